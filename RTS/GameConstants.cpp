#include "RTS/GameConstants.h"

#include "RTS/DatabaseConversionSystem.h"
#include "RTS/Faction.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/XMLDatabase.h"

#include <cstring>
#include <memory>

GameConstantsClass TheGameConstants;

namespace {

// The depth of the element Parse_Database_Entry is in; 0 for the top-level elements.
int ParseDepth = 0;

// The write time of a disk file; 0 when it cannot be opened or lies in an archive.
uint64_t Read_File_Time(const std::string& name, bool& opened)
{
    FileClass file;
    opened = file.Open(name, FILE_OPEN_GENERIC_READ);
    if (!opened) {
        return 0;
    }
    uint64_t time = file.Get_File_Time();
    file.Close();
    return time;
}

} // namespace

GameConstantsClass::GameConstantsClass()
{
    Set_Initial_Values(Values);
    Set_Defaults();
}

// ---------------------------------------------------------------------------------------
// Load cycle
// ---------------------------------------------------------------------------------------

bool GameConstantsClass::System_Initialize(const std::string& xml_data_filename)
{
    XMLFileTime = 0;
    QV_ASSERT(xml_data_filename.empty() == false);
    Set_Defaults();

    XMLDatabase xml;
    XMLResultType result = xml.Parse_File(xml_data_filename, true);
    if (FAILED(result)) {
        Debug_Printf("Error - can't open XML file %s\n", xml_data_filename.c_str());
        QV_ASSERT(SUCCEEDED(result));
        Debug_Printf("Error: Can't create database data from file %s\n", xml_data_filename.c_str());
        return false;
    }
    bool opened = false;
    XMLFileTime = Read_File_Time(xml_data_filename, opened);

    Clear_Damage_Armor_Data();
    ParseDepth = 0;
    do {
        Parse_Database_Entry(xml);
    } while (SUCCEEDED(xml.Next_Sibling()));
    Post_Process_Database();

    IsLoaded    = true;
    XMLFileName = xml_data_filename;
    return true;
}

void GameConstantsClass::System_Shutdown()
{
    Set_Defaults();
}

void GameConstantsClass::Parse_Database_Entry(XMLDatabase& xml)
{
    do {
        std::string key;
        std::string value;
        xml.Get_Key(&key);
        xml.Get_Value(&value);
        if (value == "TBD") {
            Debug_Printf("Warning: GameConstantsClass::Parse_Database_Entry() - key %s value is TBD.\n", key.c_str());
        } else if (!value.empty() &&
                   !TheDatabaseMapper.Map_DB_Data_To_GameConstantsClass(key, value, &Values, &xml, false)) {
            Debug_Printf("Warning: GameConstantsClass::Parse_Database_Entry() - Unprocessed entry '%s'.\n", key.c_str());
        }
        if (xml.Has_Children() && SUCCEEDED(xml.Enter_First_Child())) {
            ++ParseDepth;
            Parse_Database_Entry(xml);
            xml.Return_To_Parent();
            --ParseDepth;
        }
        // The caller steps through the top-level elements itself.
        if (ParseDepth == 0) {
            return;
        }
    } while (SUCCEEDED(xml.Next_Sibling()));
}

void GameConstantsClass::Set_Defaults()
{
    Set_Default_Values(Values);
    Clear_Damage_Armor_Data();
    CategoryRankingMasks.clear();
    RaidForceRequiredFaction = nullptr;
    IsLoaded = false;
}

void GameConstantsClass::Clear_Damage_Armor_Data()
{
    DamageTypeNames.clear();
    ArmorTypeNames.clear();
    Values.Damage_To_Armor_Mod.clear();
    DamageTypeCRCs.clear();
    ArmorTypeCRCs.clear();
    TotalDamageTypes = 0;
    TotalArmorTypes  = 0;
    std::memset(DamageVsArmorModTable, 0, sizeof(DamageVsArmorModTable));
}

void GameConstantsClass::Post_Process_Database()
{
    DamageTypeNames = Values.Damage_Types;
    ArmorTypeNames  = Values.Armor_Types;
    QV_ASSERT(DamageTypeNames.size() > 0);
    QV_ASSERT(DamageTypeNames.size() <= MAX_DAMAGE_TYPES);
    QV_ASSERT(ArmorTypeNames.size() > 0);
    QV_ASSERT(ArmorTypeNames.size() <= MAX_ARMOR_TYPES);
    QV_ASSERT(Values.Damage_To_Armor_Mod.size() > 0);

    TotalDamageTypes = Build_Type_CRCs(DamageTypeNames, DamageTypeCRCs, "Damage_Default", true);
    TotalArmorTypes  = Build_Type_CRCs(ArmorTypeNames, ArmorTypeCRCs, "Armor_Default", false);
    for (int d = 0; d < TotalDamageTypes; ++d) {
        for (int a = 0; a < TotalArmorTypes; ++a) {
            DamageVsArmorModTable[d][a] = 1.0f;
        }
    }
    Apply_Damage_To_Armor_Mods();
}

// The number of types in use (at most 128) and the CRC of each of them.
int GameConstantsClass::Build_Type_CRCs(const std::vector<std::string>& names, std::vector<uint32_t>& crcs,
                                        const char* default_name, bool is_damage)
{
    int total = static_cast<int>(names.size());
    if (total <= 0) {
        Assert_Failed(is_damage ? "TotalDamageTypes > 0" : "TotalArmorTypes > 0", __FILE__, __LINE__);
    } else if (names[0] != default_name) {
        Assert_Failed(is_damage ? "DamageTypeNames[ 0 ] == \"Damage_Default\"" : "ArmorTypeNames[ 0 ] == \"Armor_Default\"",
                      __FILE__, __LINE__);
    }
    if (total > MAX_DAMAGE_TYPES) {
        total = MAX_DAMAGE_TYPES;
    }
    crcs.clear();
    for (int i = 0; i < total; ++i) {
        crcs.push_back(CRC32_Text(names[static_cast<size_t>(i)]));
    }
    return total;
}

void GameConstantsClass::Apply_Damage_To_Armor_Mods()
{
    const DatabaseDamageArmorModListType& DamageToArmorModsList = Values.Damage_To_Armor_Mod;
    for (size_t entry_index = 0; entry_index < DamageToArmorModsList.size(); ++entry_index) {
        const DatabaseDamageArmorModStruct& entry = DamageToArmorModsList[entry_index];
        int damage = Get_Damage_Type_Index(CRC32_Text(entry.DamageTypeName));
        int armor  = Get_Armor_Type_Index(CRC32_Text(entry.ArmorTypeName));
        char text[512];
        if (damage < 0 || damage >= TotalDamageTypes) {
            std::snprintf(text, sizeof(text),
                          "Error: GameConstants.XML - Referenced Damage type '%s' in table not found in types list!\n",
                          entry.DamageTypeName.c_str());
            Warning_Message_Popup(text);
        }
        if (armor < 0 || armor >= TotalArmorTypes) {
            std::snprintf(text, sizeof(text),
                          "Error: GameConstants.XML - Referenced Amor type '%s' in table not found in types list!\n",
                          entry.ArmorTypeName.c_str());
            Warning_Message_Popup(text);
        }
        if (damage < 0 || damage >= TotalDamageTypes || armor < 0 || armor >= TotalArmorTypes) {
            continue;
        }
        QV_ASSERT(DamageToArmorModsList[ entry_index ].Modifier >= 0.0f);
        if (entry.Modifier >= 0.0f) {
            DamageVsArmorModTable[damage][armor] = entry.Modifier;
        }
    }
}

void GameConstantsClass::Resolve_References()
{
    ReferencesResolved = true;
    QV_ASSERT(TheGameObjectCategoryTypeConverterPtr != NULL);
    if (TheGameObjectCategoryTypeConverterPtr != nullptr) {
        CategoryRankingMasks.clear();
        for (const std::string& name : Values.Unit_Command_Rankings_By_Category) {
            uint64_t category_mask = 0;
            bool success = TheGameObjectCategoryTypeConverterPtr->String_To_UInt(name, category_mask);
            if (!success) {
                Debug_Printf("GameConstants.XML Error: Named category type '%s' not found.\n", name.c_str());
                QV_ASSERT(success == true);
                continue;
            }
            QV_ASSERT(category_mask != GAME_OBJECT_CATEGORY_NONE);
            CategoryRankingMasks.push_back(category_mask);
        }
    }

    RaidForceRequiredFaction = nullptr;
    if (!Values.Raid_Force_Required_Faction.empty()) {
        RaidForceRequiredFaction = FactionList.Find_Faction_By_Name(Values.Raid_Force_Required_Faction);
        QV_ASSERT(RaidForceRequiredFaction != NULL);
    }

    NameReferenceClass* references[] = {
        &Values.GUI_Move_Command_Ack_Effect,       &Values.GUI_Double_Click_Move_Command_Ack_Effect,
        &Values.GUI_Attack_Move_Command_Ack_Effect, &Values.GUI_Guard_Move_Command_Ack_Effect,
        &Values.Zurrel_Particle_Name,              &Values.Zurrel_Particle_Line_Name,
        &Values.Hack_Super_Weapon_Required_Type,   &Values.First_Strike_Particle,
    };
    for (NameReferenceClass* reference : references) {
        reference->Fixup();
    }
}

void GameConstantsClass::Hot_Reload()
{
    if (!IsLoaded) {
        return;
    }
    bool opened = false;
    uint64_t time = Read_File_Time(XMLFileName, opened);
    // A file that went missing keeps the running constants rather than wiping them.
    if (!opened || time == XMLFileTime) {
        Debug_Printf("Skipping hot reloading TheGameConstants - %s (no changes in XML file)\n", XMLFileName.c_str());
        return;
    }
    Debug_Printf("Hot reloading TheGameConstants - %s\n", XMLFileName.c_str());
    // A fresh object reads the file, so nothing of the last load survives in lists or
    // keys without defaults; a file that no longer parses leaves the constants as they were.
    auto fresh = std::make_unique<GameConstantsClass>();
    if (!fresh->System_Initialize(XMLFileName)) {
        return;
    }
    if (ReferencesResolved) {
        fresh->Resolve_References();
    }
    *this = *fresh;
}

// ---------------------------------------------------------------------------------------
// Damage against armour
// ---------------------------------------------------------------------------------------

float GameConstantsClass::Get_Damage_Vs_Armor_Modifier(int damage_type_index, int armor_type_index) const
{
    if (damage_type_index < 0) {
        Assert_Failed("damage_type_index < 0", __FILE__, __LINE__);
        return 1.0f;
    }
    if (damage_type_index >= TotalDamageTypes) {
        Assert_Failed("damage_type_index >= TotalDamageTypes", __FILE__, __LINE__);
        return 1.0f;
    }
    if (armor_type_index < 0) {
        Assert_Failed("armor_type_index < 0", __FILE__, __LINE__);
        return 1.0f;
    }
    if (armor_type_index >= TotalArmorTypes) {
        Assert_Failed("armor_type_index >= TotalArmorTypes", __FILE__, __LINE__);
        return 1.0f;
    }
    float modifier = DamageVsArmorModTable[damage_type_index][armor_type_index];
    if (modifier < 0.0f) {
        Assert_Failed("DamageVsArmorModTable[ damage_type_index ][ armor_type_index ] < 0.0f", __FILE__, __LINE__);
        return 1.0f;
    }
    return modifier;
}

float GameConstantsClass::Get_Damage_Vs_Armor_Modifier_By_CRC(uint32_t damage_name_crc, uint32_t armor_name_crc) const
{
    return Get_Damage_Vs_Armor_Modifier(Get_Damage_Type_Index(damage_name_crc), Get_Armor_Type_Index(armor_name_crc));
}

int GameConstantsClass::Find_Type_Index(const std::vector<uint32_t>& crcs, int total, uint32_t name_crc)
{
    for (int i = 0; i < total && i < static_cast<int>(crcs.size()); ++i) {
        if (crcs[static_cast<size_t>(i)] == name_crc) {
            return i;
        }
    }
    return -1;
}

int GameConstantsClass::Get_Damage_Type_Index(uint32_t name_crc) const
{
    return Find_Type_Index(DamageTypeCRCs, TotalDamageTypes, name_crc);
}

int GameConstantsClass::Get_Armor_Type_Index(uint32_t name_crc) const
{
    return Find_Type_Index(ArmorTypeCRCs, TotalArmorTypes, name_crc);
}

// ---------------------------------------------------------------------------------------
// Command rankings
// ---------------------------------------------------------------------------------------

int GameConstantsClass::Get_First_Command_Ranking_Index(uint64_t category_mask) const
{
    if (category_mask == 0) {
        return -1;
    }
    for (size_t i = 0; i < CategoryRankingMasks.size(); ++i) {
        if ((CategoryRankingMasks[i] & category_mask) != 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int GameConstantsClass::Get_Last_Command_Ranking_Index(uint64_t category_mask) const
{
    if (category_mask == 0) {
        return -1;
    }
    for (size_t i = CategoryRankingMasks.size(); i > 0; --i) {
        if ((CategoryRankingMasks[i - 1] & category_mask) != 0) {
            return static_cast<int>(i - 1);
        }
    }
    return -1;
}

// ---------------------------------------------------------------------------------------
// Per-language and per-hard-point names
// ---------------------------------------------------------------------------------------

std::string GameConstantsClass::Get_Localized_Name(const std::string (&names)[GAME_CONSTANTS_LANGUAGE_TOTAL],
                                                   int language, const char* empty_text) const
{
    if (language < GAME_CONSTANTS_LANGUAGE_FIRST) {
        Assert_Failed("language < LANGUAGE_FIRST", __FILE__, __LINE__);
        return std::string();
    }
    if (language >= GAME_CONSTANTS_LANGUAGE_TOTAL) {
        Assert_Failed("language >= LANGUAGE_TOTAL", __FILE__, __LINE__);
        return std::string();
    }
    if (names[language].empty()) {
        Assert_Failed(empty_text, __FILE__, __LINE__);
        return std::string();
    }
    return names[language];
}

std::string GameConstantsClass::Get_Localized_Splash_Screen_Name(int language, int variant) const
{
    if (variant == 1) {
        return Values.Localized_UK_English_Splash_Screen;
    }
    return Get_Localized_Name(Values.Localized_Splash_Screen, language,
                              "LocalizedSplashScreenNames[ language ].size() == 0");
}

std::string GameConstantsClass::Get_Localized_Menu_Overlay_Name(int language) const
{
    return Get_Localized_Name(Values.Localized_Menu_Overlay, language,
                              "LocalizedMenuOverlayNames[ language ].size() == 0");
}

namespace {

bool Hard_Point_Type_In_Range(int hard_point_type)
{
    if (hard_point_type < HARD_POINT_FIRST || hard_point_type >= HARD_POINT_TOTAL) {
        Assert_Failed("hard_point_type < HARD_POINT_FIRST || hard_point_type >= HARD_POINT_TOTAL", __FILE__, __LINE__);
        return false;
    }
    return true;
}

} // namespace

int GameConstantsClass::Get_Reticle_Count(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                          int hard_point_type)
{
    return Hard_Point_Type_In_Range(hard_point_type) ? lists[hard_point_type].Get_Size() : 0;
}

std::string GameConstantsClass::Get_Reticle_Name(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                                 int hard_point_type, int index, const char* bound_text)
{
    if (!Hard_Point_Type_In_Range(hard_point_type)) {
        return std::string();
    }
    if (index < 0) {
        Assert_Failed("index < 0", __FILE__, __LINE__);
        return std::string();
    }
    if (index >= lists[hard_point_type].Get_Size()) {
        Assert_Failed(bound_text, __FILE__, __LINE__);
        return std::string();
    }
    return lists[hard_point_type][index];
}

std::string GameConstantsClass::Get_Single_Reticle_Name(const DatabaseStringDynamicVectorType (&lists)[HARD_POINT_TOTAL],
                                                        int hard_point_type, const char* size_text)
{
    if (!Hard_Point_Type_In_Range(hard_point_type)) {
        return std::string();
    }
    if (lists[hard_point_type].Get_Size() != 1) {
        Assert_Failed(size_text, __FILE__, __LINE__);
        return std::string();
    }
    return lists[hard_point_type][0];
}

int GameConstantsClass::Get_Hard_Point_Enemy_Target_Reticle_Texture_Count(int hard_point_type) const
{
    return Get_Reticle_Count(Values.HardPoint_Target_Reticle_Enemy_Texture, hard_point_type);
}

std::string GameConstantsClass::Get_Hard_Point_Enemy_Target_Reticle_Texture_Name(int hard_point_type, int index) const
{
    return Get_Reticle_Name(Values.HardPoint_Target_Reticle_Enemy_Texture, hard_point_type, index,
                            "index >= HardPointEnemyTargetReticleTextureNames[ hard_point_type ].Get_Size()");
}

int GameConstantsClass::Get_Hard_Point_Enemy_Target_Reticle_Tracked_Texture_Count(int hard_point_type) const
{
    return Get_Reticle_Count(Values.HardPoint_Target_Reticle_Enemy_Tracked_Texture, hard_point_type);
}

std::string GameConstantsClass::Get_Hard_Point_Enemy_Target_Reticle_Tracked_Texture_Name(int hard_point_type,
                                                                                        int index) const
{
    return Get_Reticle_Name(Values.HardPoint_Target_Reticle_Enemy_Tracked_Texture, hard_point_type, index,
                            "index >= HardPointEnemyTargetReticleTrackedTextureNames[ hard_point_type ].Get_Size()");
}

int GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Texture_Count(int hard_point_type) const
{
    return Get_Reticle_Count(Values.HardPoint_Target_Reticle_Friendly_Texture, hard_point_type);
}

std::string GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Texture_Name(int hard_point_type,
                                                                                   int index) const
{
    return Get_Reticle_Name(Values.HardPoint_Target_Reticle_Friendly_Texture, hard_point_type, index,
                            "index >= HardPointFriendlyTargetReticleTextureNames[ hard_point_type ].Get_Size()");
}

int GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Tracked_Texture_Count(int hard_point_type) const
{
    return Get_Reticle_Count(Values.HardPoint_Target_Reticle_Friendly_Tracked_Texture, hard_point_type);
}

std::string GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Tracked_Texture_Name(int hard_point_type,
                                                                                           int index) const
{
    return Get_Reticle_Name(Values.HardPoint_Target_Reticle_Friendly_Tracked_Texture, hard_point_type, index,
                            "index >= HardPointFriendlyTargetReticleTrackedTextureNames[ hard_point_type ].Get_Size()");
}

int GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Repairing_Texture_Count(int hard_point_type) const
{
    return Get_Reticle_Count(Values.HardPoint_Target_Reticle_Friendly_Repairing_Texture, hard_point_type);
}

std::string GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Repairing_Texture_Name(int hard_point_type,
                                                                                             int index) const
{
    return Get_Reticle_Name(
        Values.HardPoint_Target_Reticle_Friendly_Repairing_Texture, hard_point_type, index,
        "index >= HardPointFriendlyTargetReticleRepairingTextureNames[ hard_point_type ].Get_Size()");
}

std::string GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Disabled_Texture_Name(int hard_point_type) const
{
    return Get_Single_Reticle_Name(Values.HardPoint_Target_Reticle_Friendly_Disabled_Texture, hard_point_type,
                                   "HardPointFriendlyTargetReticleDisabledTextureName[ hard_point_type ].Get_Size() != 1");
}

std::string
GameConstantsClass::Get_Hard_Point_Friendly_Target_Reticle_Disabled_Tracked_Texture_Name(int hard_point_type) const
{
    return Get_Single_Reticle_Name(
        Values.HardPoint_Target_Reticle_Friendly_Disabled_Tracked_Texture, hard_point_type,
        "HardPointFriendlyTargetReticleDisabledTrackedTextureName[ hard_point_type ].Get_Size() != 1");
}

// ---------------------------------------------------------------------------------------
// Zurrel presentation
// ---------------------------------------------------------------------------------------

float GameConstantsClass::Get_Zurrel_Choice_Income_Percentage(int zurrel_type) const
{
    if (zurrel_type < 0 || zurrel_type >= GAME_CONSTANTS_ZURREL_TOTAL) {
        Assert_Failed("zurrel_type >= ZURREL_FIRST && zurrel_type < ZURREL_TOTAL", __FILE__, __LINE__);
        return 0.0f;
    }
    const DatabaseFloatListType& list = Values.Zurrel_Choice_Income_Percentage;
    if (zurrel_type >= list.Get_Size()) {
        Assert_Failed("zurrel_type < Zurrel_Choice_Income_Percentage.Get_Size()", __FILE__, __LINE__);
        return 0.0f;
    }
    return list[zurrel_type];
}

float GameConstantsClass::Get_Zurrel_Level_Entry(const DatabaseFloatListType& list, int zurrel_type)
{
    if (zurrel_type < GAME_CONSTANTS_ZURREL_NONE || zurrel_type >= GAME_CONSTANTS_ZURREL_TOTAL) {
        Assert_Failed("zurrel_type >= ZURREL_NONE && zurrel_type < ZURREL_TOTAL", __FILE__, __LINE__);
        return 1.0f;
    }
    int entry = zurrel_type == GAME_CONSTANTS_ZURREL_NONE ? 0 : 1;
    if (entry >= list.Get_Size()) {
        Assert_Failed("level < list.Get_Size()", __FILE__, __LINE__);
        return 1.0f;
    }
    return list[entry];
}

float GameConstantsClass::Get_Particle_Brightness_For_Zurrel(int zurrel_type) const
{
    return Get_Zurrel_Level_Entry(Values.Particle_Brightness_Per_Zurrel_Level, zurrel_type);
}

float GameConstantsClass::Get_Particle_Scale_For_Zurrel(int zurrel_type) const
{
    return Get_Zurrel_Level_Entry(Values.Particle_Scale_Per_Zurrel_Level, zurrel_type);
}

float GameConstantsClass::Get_Particle_Energy_For_Zurrel(int zurrel_type) const
{
    return Get_Zurrel_Level_Entry(Values.Particle_Energy_Per_Zurrel_Level, zurrel_type);
}

const char* GameConstantsClass::Get_Indexed_Name(const DatabaseStringDynamicVectorType& list, int index)
{
    if (index < 0 || index >= list.Get_Size()) {
        return nullptr;
    }
    return list[index].c_str();
}

const char* GameConstantsClass::Get_Zurrel_Choice_Icon_Name(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Choice_Icon_Name, index);
}

const char* GameConstantsClass::Get_Zurrel_Choice_Name(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Choice_Name, index);
}

const char* GameConstantsClass::Get_Zurrel_Choice_Benefit(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Choice_Benefit, index);
}

const char* GameConstantsClass::Get_Zurrel_Mission_Requirement_Icon_Name(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Mission_Requirement_Icon_Name, index);
}

const char* GameConstantsClass::Get_Zurrel_Choice_Encyclopedia(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Choice_Encyclopedia, index);
}

const char* GameConstantsClass::Get_Zurrel_Planet_Icon(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Planet_Icon, index);
}

const char* GameConstantsClass::Get_Zurrel_Planet_Icon_Encyclopedia_Name(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Planet_Icon_Encyclopedia_Name, index);
}

const char* GameConstantsClass::Get_Zurrel_Planet_Icon_Encyclopedia_Desc(int index) const
{
    return Get_Indexed_Name(Values.Zurrel_Planet_Icon_Encyclopedia_Desc, index);
}

// ---------------------------------------------------------------------------------------
// Bounties
// ---------------------------------------------------------------------------------------

float GameConstantsClass::Get_Default_Bounty_SP(uint64_t category_mask) const
{
    auto found = Values.Default_Bounty_By_Category_SP.find(category_mask);
    return found != Values.Default_Bounty_By_Category_SP.end() ? found->second : 0.0f;
}

float GameConstantsClass::Get_Default_Bounty_MP(uint64_t category_mask) const
{
    auto found = Values.Default_Bounty_By_Category_MP.find(category_mask);
    return found != Values.Default_Bounty_By_Category_MP.end() ? found->second : 0.0f;
}
