#include "RTS/HardPointDataManager.h"

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseMap.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

HardPointDataManagerClass HardPointDataManager;

namespace {

// Definition names are upper-cased in a buffer of this size.
constexpr size_t HARD_POINT_NAME_SIZE = 256;
// Names looked up are copied into a buffer of this size.
constexpr size_t LOOKUP_NAME_SIZE = 260;

uint32_t Upper_CRC(const std::string& upper)
{
    return CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0);
}

} // namespace

HardPointDataClass::HardPointDataClass(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("Name", name);
    Parse_Database_Record(xml, "HardPointDataClass", name, DB_TABLE_HARD_POINT, static_cast<HardPointFieldsStruct*>(this));
}

HardPointDataManagerClass::HardPointDataManagerClass() : Initialized(false)
{
    Reset();
}

HardPointDataManagerClass::~HardPointDataManagerClass()
{
    QV_ASSERT(Initialized == false);
    QV_ASSERT(HardPointDataList.empty() == true);
    Reset();
}

void HardPointDataManagerClass::Reset()
{
    Initialized = false;
    ListFileName.clear();
    XMLFileMap.clear();
    QV_ASSERT(HardPointDataList.empty() == true);
    HardPointDataList.clear();
}

bool HardPointDataManagerClass::System_Initialize(const std::string& list_file_name)
{
    QV_ASSERT(list_file_name.empty() == false);
    Debug_Printf("Creating hard point datas from XML database file %s...\n", list_file_name.c_str());
    ListFileName = list_file_name;
    if (!DatabaseListFileClass::Read_List_By_CRC(list_file_name, XMLFileMap, "key == \"File\"")) {
        return false;
    }
    for (const auto& file : XMLFileMap) {
        if (!Read_File(file.second)) {
            return false;
        }
    }
    Initialized = true;
    return true;
}

bool HardPointDataManagerClass::Read_File(const std::string& file_name)
{
    Debug_Printf("Creating hard point datas from database file %s\n", file_name.c_str());
    QV_ASSERT(file_name.size() > 0);
    const std::string path = std::string(DatabaseListFileClass::DATA_FOLDER) + file_name;
    XMLDatabase xml;
    if (!SUCCEEDED(xml.Parse_File(path, true))) {
        Debug_Printf("Error: Can't create hard point datas from database file %s\n", path.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        return false;
    }
    do {
        std::string name;
        xml.Get_Attribute("Name", name);
        if (name.size() >= HARD_POINT_NAME_SIZE) {
            // Refused: the name does not fit the buffer it is upper-cased in.
            Assert_Failed("key_name.size() < sizeof( hard_point_data_name )", __FILE__, __LINE__);
            continue;
        }
        const std::string upper = Build_Uppercase_String(name);
        const uint32_t    crc   = Upper_CRC(upper);
        auto* definition = new HardPointDataClass(xml);
        definition->Name    = upper;
        definition->NameCRC = crc;
        auto entry = HardPointDataList.find(crc);
        if (entry != HardPointDataList.end()) {
            delete entry->second;
            entry->second = definition;
        } else {
            HardPointDataList.emplace(crc, definition);
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
    return true;
}

void HardPointDataManagerClass::Resolve_References()
{
    for (auto& pair : HardPointDataList) {
        HardPointDataClass* definition = pair.second;
        if (definition == nullptr) {
            Assert_Failed("hard_point_data_pair.second != NULL", __FILE__, __LINE__);
            continue;
        }
        definition->Fire_Projectile_Type.Fixup();
        definition->Blast_Ability_Fire_Projectile_Type.Fixup();
        definition->Death_Breakoff_Prop.Fixup();
        if (GameObjectTypeManager::Get_Total_Object_Types() <= 0) {
            Assert_Failed("GameObjectTypeManager.Get_Total_Object_Types() > 0", __FILE__, __LINE__);
        }
        if (!definition->Death_Explosion_Particles.empty()) {
            definition->DeathExplosionType = GameObjectTypeManager::Find_Object_Type(definition->Death_Explosion_Particles.c_str());
            if (definition->DeathExplosionType == nullptr) {
                std::string message;
                String_Printf(message, "Errror: Hard point %s: Can't find referenced death explosion particle effect name '%s'\n",
                              definition->Name.c_str(), definition->Death_Explosion_Particles.c_str());
                Warning_Message_Popup(message.c_str());
            }
        }
    }
}

HardPointDataClass* HardPointDataManagerClass::Find_Hard_Point_Data(const std::string& name) const
{
    QV_ASSERT(Initialized == true);
    if (name.empty() || HardPointDataList.empty()) {
        return nullptr;
    }
    if (name.size() >= LOOKUP_NAME_SIZE) {
        Assert_Failed("hard_point_data_name.size() < sizeof( name_string )", __FILE__, __LINE__);
        return nullptr;
    }
    const std::string upper = Build_Uppercase_String(name);
    auto entry = HardPointDataList.find(Upper_CRC(upper));
    if (entry != HardPointDataList.end()) {
        return entry->second;
    }
    std::string message;
    String_Printf(message, "Error: Can't find hard point data named %s in XML data\n", upper.c_str());
    Debug_Print("%s", message.c_str());
    Warning_Message_Popup(message.c_str());
    Assert_Failed("hard_point_data != NULL", __FILE__, __LINE__);
    return nullptr;
}

void HardPointDataManagerClass::System_Shutdown()
{
    if (!Initialized) {
        return;
    }
    for (auto& pair : HardPointDataList) {
        delete pair.second;
    }
    HardPointDataList.clear();
    Reset();
}
