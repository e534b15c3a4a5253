#pragma once
// Factions: the static description of one side of the game, read from the faction
// files. The faction list (RTS/FactionList.h) owns them.
//
// A faction's keys fill the members of FactionFieldsStruct through the faction field
// table; the faction adds its name, display texts and the values it resolves after
// loading.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/RGBA.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class GameObjectTypeClass;
class MusicEventClass;
class SFXEventClass;

class FactionClass : public FactionFieldsStruct
{
public:
    // A faction with the defaults and this name (upper-cased), as the list stores it.
    explicit FactionClass(const std::string& name);
    // Defaults, then the element the cursor stands on (asserted non-null), then the
    // display texts and the player and enemy colours.
    explicit FactionClass(XMLDatabase* xml);
    virtual ~FactionClass() = default;

    // Reads the element (and its children, one level deeper each) into this faction.
    void Parse_Database_Entry(XMLDatabase& xml);

    const std::string&  Get_Name() const { return Name; }
    uint32_t            Get_Name_CRC() const { return NameCRC; }
    void                Set_Name(const std::string& name);   // upper-cases; sets the CRC
    const std::wstring& Get_Display_Name() const { return DisplayName; }
    const std::wstring& Get_Display_Nickname() const { return DisplayNickname; }
    bool                Is_Neutral() const { return Is_Neutral_Flag(); }
    bool                Is_Playable() const { return FactionFieldsStruct::Is_Playable; }
    bool                Get_Benefits_From_Zurrel() const { return Benefits_From_Zurrel; }
    int32_t             Get_Vorune_Alignment() const { return Vorune_Alignment; }
    FactionClass*       Get_Primary_Enemy() const { return PrimaryEnemy; }

    // The colour a player sees the faction in: with relative colours on (the caller says
    // whether they are), the local player's own faction shows the player colour and any
    // other playable, non-neutral faction the enemy colour; else the faction's colour.
    RGBAClass Get_Display_Color(bool relative_colors, const FactionClass* local_faction) const;

    // The planet-subversion multipliers by level; 1.0 (asserted) outside the list.
    float Get_Zurrel_Galactic_Production_Time_Multiplier(int level) const;
    float Get_Zurrel_Galactic_Production_Price_Multiplier(int level) const;
    float Get_Zurrel_Tactical_Production_Time_Multiplier(int level) const;
    float Get_Zurrel_Tactical_Production_Price_Multiplier(int level) const;
    float Get_Zurrel_Tactical_Build_Pad_Time_Multiplier(int level) const;
    float Get_Zurrel_Tactical_Build_Pad_Price_Multiplier(int level) const;

    // The planet-upgrade type of a subversion type 0..7 (asserted), null past the list.
    GameObjectTypeClass* Get_Automatic_Planetary_Zurrel_Upgrade_Type(int zurrel_type) const;

    // Music against an opponent: the first pair naming it, else the plain event.
    MusicEventClass* Get_Music_Event_Tactical_Win(const FactionClass* opponent) const;
    MusicEventClass* Get_Music_Event_Tactical_Lose(const FactionClass* opponent) const;
    MusicEventClass* Get_Music_Event_Strategic_Win(const FactionClass* opponent) const;
    MusicEventClass* Get_Music_Event_Strategic_Lose(const FactionClass* opponent) const;

    // Sounds by object type: the first pair naming the type; without one the generic
    // spotted sound, or null for the control changes.
    SFXEventClass* Get_Unit_Type_Spotted_SFX(const GameObjectTypeClass* type) const;
    SFXEventClass* Get_Tactical_Lose_Friendly_Control_SFX(const GameObjectTypeClass* type) const;
    SFXEventClass* Get_Tactical_Gain_Friendly_Control_SFX(const GameObjectTypeClass* type) const;
    SFXEventClass* Get_Tactical_Lose_Enemy_Control_SFX(const GameObjectTypeClass* type) const;
    SFXEventClass* Get_Tactical_Gain_Enemy_Control_SFX(const GameObjectTypeClass* type) const;
    // A taunt by index; null (asserted) for an empty list or a bad index.
    SFXEventClass* Get_Player_Taunt_SFX(int index) const;

    // Advisor hint text ids by sub game mode 0..2; bad arguments give an empty string and 0.
    int                Get_Advisor_Hint_Count(int mode) const;
    const std::string& Get_Advisor_Hint(int mode, int index) const;

    // Selection-blob material handles, looked up on first request.
    int Get_Land_Selection_Blob_Material(bool garrisoned);
    int Get_Space_Selection_Blob_Material(bool garrisoned);

    RGBAClass PlayerColor;   // copied from the game constants at construction
    RGBAClass EnemyColor;
    FactionClass* PrimaryEnemy = nullptr;   // set by the list after loading

    // Resolved by the list's post-load step.
    std::vector<GameObjectTypeClass*> BombardmentRequiredOrbitalShipTypes;
    std::vector<GameObjectTypeClass*> BombardmentProjectileTypes;
    std::vector<GameObjectTypeClass*> BombardmentParticleTypes;
    std::vector<GameObjectTypeClass*> SpaceSkirmishAIDefaultForceTypes;
    std::vector<GameObjectTypeClass*> LandSkirmishAIDefaultForceTypes;
    // Ambient and battle music per map environment 0..7.
    static constexpr int MUSIC_ENVIRONMENTS = 8;
    std::vector<MusicEventClass*> AmbientMusicEvents[MUSIC_ENVIRONMENTS];
    std::vector<MusicEventClass*> BattleMusicEvents[MUSIC_ENVIRONMENTS];

private:
    void Set_Defaults();
    void Parse_Level(XMLDatabase& xml, int depth);
    bool Is_Neutral_Flag() const { return FactionFieldsStruct::Is_Neutral; }
    static float Multiplier(const DatabaseFloatListType& list, int level, const char* expression);
    static MusicEventClass* Music_Against(const DatabaseFactionMusicListType& pairs, const MusicEventReferenceClass& plain,
                                          const FactionClass* opponent);
    static SFXEventClass* Sound_For_Type(const DatabaseNamePairListType& pairs, const GameObjectTypeClass* type);

    std::string  Name;
    uint32_t     NameCRC = 0;
    std::wstring DisplayName;
    std::wstring DisplayNickname;
    int          SelectionBlobMaterials[4] = {-1, -1, -1, -1};   // land, space, land garrison, space garrison
};

// Callers that reach the faction list through the faction.
#include "RTS/FactionList.h"
