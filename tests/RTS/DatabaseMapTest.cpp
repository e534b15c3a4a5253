#include "RTS/DatabaseMap.h"
#include "RTS/DatabaseConversionSystem.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>
#include <cstddef>
#include <memory>

#pragma GCC diagnostic ignored "-Winvalid-offsetof"

namespace {

// A record with one member of each kind the tests map into.
struct SampleRecord
{
    bool                            Flag       = false;
    uint8_t                         Percent    = 7;
    float                           Unit       = 0.5f;
    int32_t                         Number     = 0;
    int32_t                         Hex        = 0;
    Vector3                         Position   = Vector3(9.0f, 9.0f, 9.0f);
    RGBAClass                       Color      = RGBAClass(0.0f, 0.0f, 0.0f, 0.25f);
    DatabaseIntListType             Numbers;
    DatabaseVector3ListType         Points;
    DatabaseStringDynamicVectorType Quoted;
    std::string                     Text;
    int32_t                         Layer      = -5;
    int32_t                         Ability    = 0;
    int32_t                         Ship       = 11;
    int32_t                         Combat     = 0;
    DatabaseModifierRecordStruct    Modifiers;
    MultiNameReferenceClass         OrNames;
    DatabaseIntVectorType           OrIndices;
    DatabaseValueNameGroupListType  Groups;
    DatabaseDistributionListType    Distribution;
    LinearInterpolator              Curve;
    DatabaseStringDynamicVectorType HardPointNames[DATABASE_HARD_POINT_TYPE_COUNT];
    NameReferenceClass              Type;
    DatabaseValueTextPairListType   Pairs;
    int                             BitFlag    = 0;
};

void Set_Bit_Flag(void* object, int flag)
{
    static_cast<SampleRecord*>(object)->BitFlag = flag;
}

#define OFFSET(member) offsetof(SampleRecord, member)
const DatabaseMapEntryStruct SAMPLE_FIELDS[] = {
    DB_Field("Flag", DB_MAP_BOOL, OFFSET(Flag)),
    DB_Field("Percent", DB_MAP_PERCENT_BYTE, OFFSET(Percent)),
    DB_Field("Unit", DB_MAP_UNIT_FLOAT, OFFSET(Unit)),
    DB_Field("Max_Speed", DB_MAP_INT_5, OFFSET(Number)),
    DB_Field("Speed_Alias", DB_MAP_INT_5, OFFSET(Number)),
    DB_Field("Hex", DB_MAP_HEX_12, OFFSET(Hex)),
    DB_Field("Position", DB_MAP_VECTOR3, OFFSET(Position)),
    DB_Field("Color", DB_MAP_RGBA_COLOR, OFFSET(Color)),
    DB_Field("Numbers", DB_MAP_INT_LIST, OFFSET(Numbers)),
    DB_Field("Points", DB_MAP_VECTOR3_LIST, OFFSET(Points)),
    DB_Field("Quoted", DB_MAP_QUOTED_STRING, OFFSET(Quoted)),
    DB_Field("Text", DB_MAP_STRING, OFFSET(Text)),
    DB_Field("Text", DB_MAP_STRING, OFFSET(Text)),
    DB_Converted("Layer", DB_MAP_CONVERTED_ENUM, OFFSET(Layer), &Database_Converter<TheSpaceLayerTypeConverterPtr>),
    DB_Converted("Missing_Converter", DB_MAP_CONVERTED_ENUM, OFFSET(Layer),
                 &Database_Converter<TheZurrelTypeConverterPtr>),
    DB_Field("Ability", DB_MAP_UNIT_ABILITY, OFFSET(Ability)),
    DB_Field("Ship", DB_MAP_SHIP_CLASS, OFFSET(Ship)),
    DB_Field("Combat", DB_MAP_COMBAT_MODIFIER, OFFSET(Combat)),
    DB_Field("Multiplier", DB_MAP_MODIFIER_MULTIPLIER, OFFSET(Modifiers)),
    DB_Field("Modifier_Flag", DB_MAP_MODIFIER_FLAG, OFFSET(Modifiers)),
    DB_Or_Name_List("Or_Names", OFFSET(OrNames), OFFSET(OrIndices)),
    DB_Converted("Groups", DB_MAP_ENUM_NAME_GROUPS, OFFSET(Groups),
                 &Database_Converter<TheMapEnvironmentTypeConverterPtr>),
    DB_Field("Distribution", DB_MAP_NAME_DISTRIBUTION, OFFSET(Distribution)),
    DB_Field("Curve", DB_MAP_LINEAR_CURVE, OFFSET(Curve)),
    DB_Field("Hard_Point_Names", DB_MAP_HARD_POINT_STRING_LIST, OFFSET(HardPointNames)),
    DB_Field("Type", DB_MAP_NAME_REFERENCE, OFFSET(Type)),
    DB_Converted("Pairs", DB_MAP_ENUM_STRING_PAIRS, OFFSET(Pairs),
                 &Database_Converter<TheMapEnvironmentTypeConverterPtr>),
    DB_Bit_Flag("Bit_Flag", &Set_Bit_Flag),
    DB_Field("Unused_Code", DB_MAP_UNUSED_44, OFFSET(Number)),
};
#undef OFFSET

class DatabaseMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        Search.reset(DatabaseMapperClass::Build_Search_Table(SAMPLE_FIELDS, sizeof(SAMPLE_FIELDS)));
        Layers.reset(Create_SpaceLayerType_Converter());
        Abilities.reset(Create_UnitAbilityType_Converter());
        Environments.reset(Create_MapEnvironmentType_Converter());
        TheSpaceLayerTypeConverterPtr     = Layers.get();
        TheUnitAbilityTypeConverterPtr    = Abilities.get();
        TheMapEnvironmentTypeConverterPtr = Environments.get();
    }
    void TearDown() override
    {
        TheSpaceLayerTypeConverterPtr     = nullptr;
        TheUnitAbilityTypeConverterPtr    = nullptr;
        TheMapEnvironmentTypeConverterPtr = nullptr;
        Reset_Asserts_For_Test();
    }

    bool Map(const std::string& key, const std::string& value, bool clear_lists = false)
    {
        return DatabaseMapperClass::Map_DB_Data(key, value, &Record, SAMPLE_FIELDS, Search.get(),
                                                std::size(SAMPLE_FIELDS), nullptr, clear_lists);
    }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog                                           Log;
    std::unique_ptr<DatabaseMapSearchEntryStruct[]>        Search;
    std::unique_ptr<BitfieldConversionClass<SpaceLayerType>> Layers;
    std::unique_ptr<EnumConversionClass<UnitAbilityType>>  Abilities;
    std::unique_ptr<EnumConversionClass<MapEnvironmentType>> Environments;
    SampleRecord                                           Record;
};

} // namespace

TEST_F(DatabaseMapTest, KeysAreFoundInAnyCaseAndOverLongKeysAreRefused)
{
    for (const char* key : {"Max_Speed", "MAX_SPEED", "max_speed"}) {
        Record.Number = 0;
        EXPECT_TRUE(Map(key, "12")) << key;
        EXPECT_EQ(Record.Number, 12) << key;
    }
    EXPECT_FALSE(Map("Not_A_Key", "1"));
    EXPECT_TRUE(Map("Text", "first"));
    EXPECT_TRUE(Map("Text", "")) << "an empty value is accepted";
    EXPECT_EQ(Record.Text, "first") << "and changes nothing";
    EXPECT_TRUE(Map("Speed_Alias", "40"));
    EXPECT_EQ(Record.Number, 40) << "the later alias wins";

    EXPECT_FALSE(Map(std::string(255, 'K'), "1"));
    EXPECT_FALSE(Reported("db_key_name.size() < sizeof( uppercase_key_name )"));
    EXPECT_FALSE(Map(std::string(256, 'K'), "1"));
    EXPECT_TRUE(Reported("db_key_name.size() < sizeof( uppercase_key_name )"));
}

TEST_F(DatabaseMapTest, ScalarsFollowTheirReadingRules)
{
    struct
    {
        const char* Key;
        const char* Value;
        std::function<bool(const SampleRecord&)> Check;
    } const cases[] = {
        {"Flag", "1", [](const SampleRecord& r) { return r.Flag; }},
        {"Flag", "yes", [](const SampleRecord& r) { return r.Flag; }},
        {"Flag", "True", [](const SampleRecord& r) { return r.Flag; }},
        {"Flag", "t", [](const SampleRecord& r) { return r.Flag; }},
        {"Flag", " 1", [](const SampleRecord& r) { return !r.Flag; }},
        {"Flag", "2", [](const SampleRecord& r) { return !r.Flag; }},
        {"Flag", "No", [](const SampleRecord& r) { return !r.Flag; }},
        {"Percent", "100", [](const SampleRecord& r) { return r.Percent == 100; }},
        {"Percent", "101", [](const SampleRecord& r) { return r.Percent == 100; }},
        {"Percent", "256", [](const SampleRecord& r) { return r.Percent == 0; }},
        {"Percent", "300", [](const SampleRecord& r) { return r.Percent == 44; }},
        {"Percent", "-1", [](const SampleRecord& r) { return r.Percent == 100; }},
        {"Unit", "1.5", [](const SampleRecord& r) { return r.Unit == 1.0f; }},
        {"Unit", "-0.2", [](const SampleRecord& r) { return r.Unit == 0.0f; }},
        {"Hex", "0x1F", [](const SampleRecord& r) { return r.Hex == 31; }},
        {"Hex", "zz", [](const SampleRecord& r) { return r.Hex == 0; }},
        {"Ship", "Frigate", [](const SampleRecord& r) { return r.Ship == 4; }},
        {"Ship", "Dreadnought", [](const SampleRecord& r) { return r.Ship == 4; }},
        {"Ability", "stealth", [](const SampleRecord& r) { return r.Ability == 48; }},
        {"Ability", "NOT_AN_ABILITY", [](const SampleRecord& r) { return r.Ability == -1; }},
        {"Combat", "combat_mod_speed extra", [](const SampleRecord& r) { return r.Combat == 6; }},
        {"Combat", "COMBAT_MOD_NOTHING", [](const SampleRecord& r) { return r.Combat == 6; }},
        {"Bit_Flag", "yes", [](const SampleRecord& r) { return r.BitFlag == 1; }},
        {"Position", "5", [](const SampleRecord& r) { return r.Position.X == 5 && r.Position.Y == 9 && r.Position.Z == 9; }},
        {"Position", "1 2 3 4", [](const SampleRecord& r) { return r.Position.X == 1 && r.Position.Y == 2 && r.Position.Z == 3; }},
        {"Color", "255 0 0", [](const SampleRecord& r) {
             return r.Color.Get_Red() == 1.0f && r.Color.Get_Green() == 0.0f && r.Color.Get_Alpha() == 0.25f; }},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(Map(c.Key, c.Value)) << c.Key << " = " << c.Value;
        EXPECT_TRUE(c.Check(Record)) << c.Key << " = " << c.Value;
    }
    EXPECT_TRUE(Log.Contains("DatabaseMapper: Key(Unit) needs to have a value between 0 and 1 inclusive, but value is 1.500000!"));
    EXPECT_TRUE(Log.Contains("Error: Failed to convert unit ability! (NOT_AN_ABILITY)"));
    EXPECT_TRUE(Reported("modifiertype <= COMBAT_MOD_NONE"));
}

TEST_F(DatabaseMapTest, ListsAppendOrReplaceAndKeepWhatWasComplete)
{
    EXPECT_TRUE(Map("Numbers", "1 2,3"));
    EXPECT_TRUE(Map("Numbers", "4"));
    EXPECT_EQ(Record.Numbers.Count(), 4);
    EXPECT_TRUE(Map("Numbers", "7 8", true));
    ASSERT_EQ(Record.Numbers.Count(), 2);
    EXPECT_EQ(Record.Numbers[0], 7);

    EXPECT_TRUE(Map("Points", "1,2,3, 4,5,6"));
    EXPECT_EQ(Record.Points.Count(), 2);
    EXPECT_TRUE(Map("Points", "1,2", true));
    EXPECT_EQ(Record.Points.Count(), 0);
    EXPECT_TRUE(Reported("!strtok_token"));

    EXPECT_TRUE(Map("Quoted", "\"A, b c\""));
    EXPECT_TRUE(Map("Quoted", "\""));
    EXPECT_TRUE(Map("Quoted", "no quotes"));
    ASSERT_EQ(Record.Quoted.Count(), 1) << "a lone quote mark appends nothing";
    EXPECT_EQ(Record.Quoted[0], "A, b c");

    EXPECT_TRUE(Map("Hard_Point_Names", "hard_point_engine Engine_A"));
    EXPECT_TRUE(Map("Hard_Point_Names", "HARD_POINT_ENGINE"));
    EXPECT_TRUE(Map("Hard_Point_Names", "HARD_POINT_NOTHING Engine_B"));
    EXPECT_EQ(Record.HardPointNames[0].Count(), 1);
    EXPECT_TRUE(Reported("strtok_token != NULL")) << "a missing second word is reported";
}

TEST_F(DatabaseMapTest, ConvertedValuesGroupsAndPairs)
{
    EXPECT_TRUE(Map("Layer", "Capital | Frigate"));
    EXPECT_EQ(Record.Layer, 3);
    EXPECT_FALSE(Map("Layer", "Battleship"));
    EXPECT_EQ(Record.Layer, 3);
    EXPECT_TRUE(Log.Contains("Error: Class data member <Layer>: Failed to convert value (Battleship)!"));
    EXPECT_FALSE(Map("Missing_Converter", "Zurrel_None"));
    EXPECT_TRUE(Log.Contains("Class data member Missing_Converter corresponds to an conversion type, but has no conversion object!"));

    EXPECT_TRUE(Map("Groups", "Temperate, X, Y, Desert, Z"));
    ASSERT_EQ(Record.Groups.size(), 2u);
    EXPECT_EQ(Record.Groups[0].Names.Get_Count(), 2);
    EXPECT_EQ(Record.Groups[1].Value, 2);
    EXPECT_FALSE(Map("Groups", "X, Desert", true));

    EXPECT_TRUE(Map("Pairs", "Arctic, Snowy, Urban , City"));
    ASSERT_EQ(Record.Pairs.size(), 2u);
    EXPECT_EQ(Record.Pairs[1].Text, "City");
    EXPECT_FALSE(Map("Pairs", "Arctic", true));
    EXPECT_TRUE(Log.Contains("Class data member <Pairs>: Unexpected end of string.  Missing string for conversion/string pair!"));
}

TEST_F(DatabaseMapTest, ModifiersOrListsDistributionsAndCurves)
{
    EXPECT_TRUE(Map("Multiplier", "speed_multiplier 1.5"));
    EXPECT_EQ(Record.Modifiers.Multipliers[6], 1.5f);
    EXPECT_TRUE(Map("Multiplier", "SPEED_MULTIPLIER"));
    EXPECT_EQ(Record.Modifiers.Multipliers[6], 1.5f) << "a missing value changes nothing";
    EXPECT_TRUE(Map("Modifier_Flag", "CAN_BE_SQUASHED Yes"));
    EXPECT_TRUE(Record.Modifiers.Flags[2]);
    EXPECT_TRUE(Map("Modifier_Flag", "NO_SUCH_FLAG Yes"));
    EXPECT_TRUE(Reported("modifiertype<0 || modifiertype>=MOD_TYPE_FLAG_COUNT"));

    EXPECT_TRUE(Map("Or_Names", "X|Y|Z"));
    EXPECT_EQ(Record.OrNames.Get_Count(), 3);
    EXPECT_EQ(Record.OrIndices, (DatabaseIntVectorType{0, 1}));
    EXPECT_TRUE(Map("Or_Names", "V W"));
    EXPECT_EQ(Record.OrIndices.size(), 2u) << "names without a bar add no index";

    EXPECT_TRUE(Map("Distribution", "X, 2, Y, 0, Z, 3"));
    ASSERT_EQ(Record.Distribution.size(), 2u);
    EXPECT_STREQ(Record.Distribution[1].Type.Get_Name(), "Z");
    EXPECT_EQ(Record.Distribution[1].CumulativeWeight, 5.0f);

    EXPECT_TRUE(Map("Curve", "0 0 1 10"));
    EXPECT_EQ(Record.Curve.Get_Point_Count(), 2);
    EXPECT_EQ(Record.Curve.Get_Value(0.5f), 5.0f);
    EXPECT_TRUE(Map("Curve", "0 0"));
    EXPECT_EQ(Record.Curve.Get_Point_Count(), 1) << "the curve is replaced";
    EXPECT_TRUE(Reported("counter >= 2"));

    EXPECT_TRUE(Map("Type", "None"));
    EXPECT_STREQ(Record.Type.Get_Name(), "None");
    EXPECT_FALSE(Map("Unused_Code", "1"));
}
