#include "RTS/DifficultyAdjustmentManager.h"

#include "RTS/DatabaseMap.h"
#include "ROZuv/Assert.h"

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

DifficultyAdjustmentManagerClass* TheDifficultyAdjustmentManagerPtr = nullptr;

#define OFFSET(member) offsetof(DifficultyAdjustmentClass, member)
// The field table: fourteen floats (land build time before space, unlike the members).
extern const DatabaseMapEntryStruct DifficultyAdjustmentFields[] = {
    DB_Field("Credit_Multiplier", DB_MAP_FLOAT, OFFSET(CreditMultiplier)),
    DB_Field("Damage_Multiplier", DB_MAP_FLOAT, OFFSET(DamageMultiplier)),
    DB_Field("Galactic_Build_Time_Multiplier", DB_MAP_FLOAT, OFFSET(GalacticBuildTimeMultiplier)),
    DB_Field("Land_Build_Time_Multiplier", DB_MAP_FLOAT, OFFSET(LandBuildTimeMultiplier)),
    DB_Field("Space_Build_Time_Multiplier", DB_MAP_FLOAT, OFFSET(SpaceBuildTimeMultiplier)),
    DB_Field("Galactic_AI_Contrast_Multiplier", DB_MAP_FLOAT, OFFSET(GalacticAIContrastMultiplier)),
    DB_Field("Space_AI_Contrast_Multiplier", DB_MAP_FLOAT, OFFSET(SpaceAIContrastMultiplier)),
    DB_Field("Land_AI_Contrast_Multiplier", DB_MAP_FLOAT, OFFSET(LandAIContrastMultiplier)),
    DB_Field("Galactic_AI_Goal_Cycle_Sleep_Duration", DB_MAP_FLOAT, OFFSET(GalacticAIGoalCycleSleepDuration)),
    DB_Field("Space_AI_Goal_Cycle_Sleep_Duration", DB_MAP_FLOAT, OFFSET(SpaceAIGoalCycleSleepDuration)),
    DB_Field("Land_AI_Goal_Cycle_Sleep_Duration", DB_MAP_FLOAT, OFFSET(LandAIGoalCycleSleepDuration)),
    DB_Field("Bribe_Cost_Multiplier", DB_MAP_FLOAT, OFFSET(BribeCostMultiplier)),
    DB_Field("Health_Multiplier", DB_MAP_FLOAT, OFFSET(HealthMultiplier)),
    DB_Field("Shield_Multiplier", DB_MAP_FLOAT, OFFSET(ShieldMultiplier)),
};
extern const int DifficultyAdjustmentFieldCount = static_cast<int>(std::size(DifficultyAdjustmentFields));
#undef OFFSET

DifficultyAdjustmentManagerClass::DifficultyAdjustmentManagerClass(const std::string& type_name)
    : DatabaseObjectManagerClass<DifficultyAdjustmentClass>(type_name)
{
}

DifficultyAdjustmentManagerClass::~DifficultyAdjustmentManagerClass()
{
    Cleanup();
    File.Clear();
}

void DifficultyAdjustmentManagerClass::Cleanup_Object(DifficultyAdjustmentClass* adjustment) const
{
    delete adjustment;
}

bool DifficultyAdjustmentManagerClass::System_Initialize(const std::string& file_name, bool reload)
{
    static const DatabaseListFileTextsStruct texts = {
        "Creating difficulty adjustment objects from XML database file %s...\n",
        "Creating difficulty adjustment objects from database file %s\n",
        "Error: Can't create difficulty adjustment objects from database file %s\n",
    };
    return File.Load_Single_File(file_name, reload, texts, [this](XMLDatabase& xml, bool) { Read_Element(xml); });
}

void DifficultyAdjustmentManagerClass::Read_Element(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("Name", name);
    DifficultyAdjustmentClass* difficulty = Get_Managed_Object(name);
    if (difficulty == nullptr) {
        Add_Managed_Object(name, new DifficultyAdjustmentClass(name));
        difficulty = Get_Managed_Object(name);
    }
    if (difficulty == nullptr) {
        Assert_Failed("!difficulty", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry_Children(
        xml, "DifficultyAdjustmentClass", name, "!SUCCEEDED(result)",
        "!TheDatabaseMapper.Map_DB_Data_To_DifficultyAdjustmentClass(key, value, difficulty, &object_db)",
        [](void* object, const std::string& key, const std::string& value, XMLDatabase& cursor) {
            return TheDatabaseMapper.Map_DB_Data_To_DifficultyAdjustmentClass(key, value, object, &cursor, false);
        },
        difficulty);
}
