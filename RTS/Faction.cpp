#include "RTS/Faction.h"

#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/DatabaseMap.h"
#include "RTS/DatabaseMapTables.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/ShadowBlobManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Colors.h"
#include "ROZuv/CRC.h"
#include "ROZuv/GameText.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <strings.h>

namespace {

const std::string EMPTY_TEXT;

// Player and enemy colours until the game constants carry them: their defaults.
const RGBAClass DEFAULT_PLAYER_COLOR(0, 255, 0, 255);
const RGBAClass DEFAULT_ENEMY_COLOR(255, 0, 0, 255);

} // namespace

FactionClass::FactionClass(const std::string& name)
{
    Set_Defaults();
    Set_Name(name);
}

FactionClass::FactionClass(XMLDatabase* xml)
{
    Set_Defaults();
    if (xml == nullptr) {
        Assert_Failed("database_object_entry != NULL", __FILE__, __LINE__);
        return;
    }
    Parse_Database_Entry(*xml);
}

void FactionClass::Set_Defaults()
{
    const RGBAClass* standard = TheColors.Get_Color(1);
    Color = Display_Font_Color = Big_Fleet_Color = *standard;
    Bribed_Color = *TheColors.Get_Color(20);
    No_Colorization_Color = RGBAClass(0.7f, 0.7f, 0.8f, 1.0f);
    Vorune_Alignment = -1;
    Credits_Accumulation_Factor = 1.0f;
    Hyperspace_Speed_Factor = 1.0f;
    Space_Tactical_Unit_Cap = 40;
    Space_Retreat_Countdown_Seconds = 15.99f;
    Space_Retreat_Pursue_Max_Speed_Mod_Factor = 1.0f;
    Space_Retreat_Units_Damaged_Mod_Factor = 1.0f;
    Space_Retreat_Flight_Move_Increment = 250.0f;
    Space_Retreat_Unit_Increment_Wait_Frames = 2;
    Space_Retreat_Off_Map_Dest_Pos = Vector3(12000.0f, 12000.0f, 0.0f);
    Land_Retreat_Countdown_Seconds = 15.99f;
    Land_Retreat_Pursue_Max_Speed_Mod_Factor = 1.0f;
    Land_Retreat_Units_Damaged_Mod_Factor = 1.0f;
    Bombing_Run_Blob_Size = 10.0f;
    PlayerColor = DEFAULT_PLAYER_COLOR;
    EnemyColor  = DEFAULT_ENEMY_COLOR;
}

void FactionClass::Set_Name(const std::string& name)
{
    Name = name;
    String_To_Upper(Name);
    NameCRC = CRC32_Bytes(Name.data(), static_cast<int>(Name.size()), 0);
}

void FactionClass::Parse_Database_Entry(XMLDatabase& xml)
{
    std::string name;
    xml.Get_Attribute("Name", name);
    Name    = name;
    NameCRC = CRC32_Bytes(name.data(), static_cast<int>(name.size()), 0);
    Parse_Level(xml, 0);
    DisplayName.clear();
    DisplayNickname.clear();
    if (!Text_ID.empty()) {
        TheGameText.Find_Text(Text_ID, DisplayName, true);
    }
    if (!Text_Nickname_ID.empty()) {
        TheGameText.Find_Text(Text_Nickname_ID, DisplayNickname, true);
    } else {
        DisplayNickname = DisplayName;
    }
}

void FactionClass::Parse_Level(XMLDatabase& xml, int depth)
{
    do {
        std::string key;
        std::string value;
        xml.Get_Key(&key);
        xml.Get_Value(&value);
        if (!value.empty()) {
            if (value == "TBD") {
                Debug_Printf("Warning: FactionClass::Parse_Database_Entry() - %s key %s value is TBD.\n", Name.c_str(),
                             key.c_str());
            } else if (!TheDatabaseMapper.Map_DB_Data_To_FactionClass(key, value, static_cast<FactionFieldsStruct*>(this),
                                                                      &xml, false)) {
                Debug_Printf("Warning: FactionClass::Parse_Database_Entry() - Unprocessed entry '%s' in object '%s'.\n",
                             key.c_str(), Name.c_str());
            }
        }
        if (xml.Has_Children() && SUCCEEDED(xml.Enter_First_Child())) {
            Parse_Level(xml, depth + 1);
            xml.Return_To_Parent();
        }
    } while (depth > 0 && SUCCEEDED(xml.Next_Sibling()));
}

RGBAClass FactionClass::Get_Display_Color(bool relative_colors, const FactionClass* local_faction) const
{
    if (relative_colors) {
        if (local_faction == this) {
            return PlayerColor;
        }
        if (!Is_Neutral_Flag() && FactionFieldsStruct::Is_Playable) {
            return EnemyColor;
        }
    }
    return Color;
}

float FactionClass::Multiplier(const DatabaseFloatListType& list, int level, const char* expression)
{
    if (level < 0 || level >= list.Count()) {
        Assert_Failed(expression, __FILE__, __LINE__);
        return 1.0f;
    }
    return list[level];
}

float FactionClass::Get_Zurrel_Galactic_Production_Time_Multiplier(int level) const
{
    return Multiplier(Zurrel_Galactic_Production_Time_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelGalacticProductionTimeMultipliers.Get_Count()");
}
float FactionClass::Get_Zurrel_Galactic_Production_Price_Multiplier(int level) const
{
    return Multiplier(Zurrel_Galactic_Production_Price_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelGalacticProductionPriceMultipliers.Get_Count()");
}
float FactionClass::Get_Zurrel_Tactical_Production_Time_Multiplier(int level) const
{
    return Multiplier(Zurrel_Tactical_Production_Time_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelTacticalProductionTimeMultipliers.Get_Count()");
}
float FactionClass::Get_Zurrel_Tactical_Production_Price_Multiplier(int level) const
{
    return Multiplier(Zurrel_Tactical_Production_Price_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelTacticalProductionPriceMultipliers.Get_Count()");
}
float FactionClass::Get_Zurrel_Tactical_Build_Pad_Time_Multiplier(int level) const
{
    return Multiplier(Zurrel_Tactical_Build_Pad_Time_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelTacticalBuildPadTimeMultipliers.Get_Count()");
}
float FactionClass::Get_Zurrel_Tactical_Build_Pad_Price_Multiplier(int level) const
{
    return Multiplier(Zurrel_Tactical_Build_Pad_Price_Multipliers, level,
                      "zurrel_level < 0 || zurrel_level >= ZurrelTacticalBuildPadPriceMultipliers.Get_Count()");
}

GameObjectTypeClass* FactionClass::Get_Automatic_Planetary_Zurrel_Upgrade_Type(int zurrel_type) const
{
    if (zurrel_type <= -1 || zurrel_type >= 8) {
        Assert_Failed("zurrel_type <= ZURREL_NONE || zurrel_type >= ZURREL_COUNT", __FILE__, __LINE__);
        return nullptr;
    }
    if (zurrel_type >= Automatic_Planetary_Zurrel_Upgrade_Type.Get_Count()) {
        return nullptr;
    }
    return Automatic_Planetary_Zurrel_Upgrade_Type.Get(zurrel_type);
}

MusicEventClass* FactionClass::Music_Against(const DatabaseFactionMusicListType& pairs,
                                             const MusicEventReferenceClass& plain, const FactionClass* opponent)
{
    if (opponent != nullptr) {
        for (int i = 0; i < pairs.Count(); ++i) {
            if (pairs[i].Faction.Get() == opponent) {
                return pairs[i].MusicEvent.Get();
            }
        }
    }
    return plain.Get();
}

MusicEventClass* FactionClass::Get_Music_Event_Tactical_Win(const FactionClass* opponent) const
{
    return Music_Against(Music_Event_Tactical_Win_Vs_Faction, Music_Event_Tactical_Win, opponent);
}
MusicEventClass* FactionClass::Get_Music_Event_Tactical_Lose(const FactionClass* opponent) const
{
    return Music_Against(Music_Event_Tactical_Lose_Vs_Faction, Music_Event_Tactical_Lose, opponent);
}
MusicEventClass* FactionClass::Get_Music_Event_Strategic_Win(const FactionClass* opponent) const
{
    return Music_Against(Music_Event_Strategic_Win_Vs_Faction, Music_Event_Strategic_Win, opponent);
}
MusicEventClass* FactionClass::Get_Music_Event_Strategic_Lose(const FactionClass* opponent) const
{
    return Music_Against(Music_Event_Strategic_Lose_Vs_Faction, Music_Event_Strategic_Lose, opponent);
}

// The pairs name their type and sound; both are looked up when asked.
SFXEventClass* FactionClass::Sound_For_Type(const DatabaseNamePairListType& pairs, const GameObjectTypeClass* type)
{
    if (type == nullptr) {
        return nullptr;
    }
    for (const DatabaseNamePairStruct& pair : pairs) {
        const GameObjectTypeClass* named =
            pair.FirstObject != nullptr ? pair.FirstObject : GameObjectTypeManager::Find_Object_Type(pair.First.c_str());
        if (named == type) {
            return TheSFXEventManager.Find_Event(pair.Second.c_str());
        }
    }
    return nullptr;
}

SFXEventClass* FactionClass::Get_Unit_Type_Spotted_SFX(const GameObjectTypeClass* type) const
{
    SFXEventClass* event = Sound_For_Type(SFXEvent_Unit_Type_Spotted, type);
    return event != nullptr ? event : SFXEvent_Generic_Unit_Spotted.Get();
}
SFXEventClass* FactionClass::Get_Tactical_Lose_Friendly_Control_SFX(const GameObjectTypeClass* type) const
{
    return Sound_For_Type(SFXEvent_Tactical_Lose_Friendly_Control, type);
}
SFXEventClass* FactionClass::Get_Tactical_Gain_Friendly_Control_SFX(const GameObjectTypeClass* type) const
{
    return Sound_For_Type(SFXEvent_Tactical_Gain_Friendly_Control, type);
}
SFXEventClass* FactionClass::Get_Tactical_Lose_Enemy_Control_SFX(const GameObjectTypeClass* type) const
{
    return Sound_For_Type(SFXEvent_Tactical_Lose_Enemy_Control, type);
}
SFXEventClass* FactionClass::Get_Tactical_Gain_Enemy_Control_SFX(const GameObjectTypeClass* type) const
{
    return Sound_For_Type(SFXEvent_Tactical_Gain_Enemy_Control, type);
}

SFXEventClass* FactionClass::Get_Player_Taunt_SFX(int index) const
{
    if (SFXEvent_Player_Taunt.Count() == 0) {
        Assert_Failed("SFXEventPlayerTaunts.Get_Size() == 0", __FILE__, __LINE__);
        return nullptr;
    }
    if (index < 0 || index >= SFXEvent_Player_Taunt.Count()) {
        Assert_Failed(index < 0 ? "index < 0" : "index >= SFXEventPlayerTaunts.Get_Size()", __FILE__, __LINE__);
        return nullptr;
    }
    return SFXEvent_Player_Taunt[index].Get();
}

int FactionClass::Get_Advisor_Hint_Count(int mode) const
{
    if (mode < 0 || mode > 2) {
        Assert_Failed(mode < 0 ? "mode < SUB_GAME_MODE_FIRST" : "mode >= SUB_GAME_MODE_TOTAL", __FILE__, __LINE__);
        return 0;
    }
    const DatabaseStringVectorType* lists[] = {&Galactic_Advisor_Hints, &Land_Advisor_Hints, &Space_Advisor_Hints};
    return static_cast<int>(lists[mode]->size());
}

const std::string& FactionClass::Get_Advisor_Hint(int mode, int index) const
{
    if (mode < 0 || mode > 2) {
        Assert_Failed(mode < 0 ? "mode < SUB_GAME_MODE_FIRST" : "mode >= SUB_GAME_MODE_TOTAL", __FILE__, __LINE__);
        return EMPTY_TEXT;
    }
    const DatabaseStringVectorType* lists[] = {&Galactic_Advisor_Hints, &Land_Advisor_Hints, &Space_Advisor_Hints};
    const DatabaseStringVectorType& list = *lists[mode];
    if (index < 0 || index >= static_cast<int>(list.size())) {
        Assert_Failed(index < 0 ? "index < 0" : "index >= static_cast<int>(AdvisorHints[mode].size())", __FILE__,
                      __LINE__);
        return EMPTY_TEXT;
    }
    return list[static_cast<size_t>(index)];
}

int FactionClass::Get_Land_Selection_Blob_Material(bool garrisoned)
{
    int& handle = SelectionBlobMaterials[garrisoned ? 2 : 0];
    if (handle == -1) {
        handle = TheShadowBlobManager.Get_Material_Handle(garrisoned ? Land_Mode_Garrison_Selection_Blob_Material_Name
                                                                     : Land_Mode_Selection_Blob_Material_Name);
    }
    return handle;
}

int FactionClass::Get_Space_Selection_Blob_Material(bool garrisoned)
{
    int& handle = SelectionBlobMaterials[garrisoned ? 3 : 1];
    if (handle == -1) {
        handle = TheShadowBlobManager.Get_Material_Handle(garrisoned ? Space_Mode_Garrison_Selection_Blob_Material_Name
                                                                     : Space_Mode_Selection_Blob_Material_Name);
    }
    return handle;
}
