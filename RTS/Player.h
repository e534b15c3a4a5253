#pragma once
// One participant of a game: a human at this or another machine, a computer player, or
// the neutral owner of unclaimed planets.
//
// A player is lock-step state: every machine holds the same players with the same ids,
// statuses, credits and lists, and everything a player keeps that reaches the
// simulation is iterated in a defined order (lists front to back, the production
// modifier maps by the name CRC of their object type). Real-time members (the taunt and
// fleet-warning throttles) only pace notices for the local player.
//
// The player list creates, numbers, services, saves and loads the players and holds one
// reference on each; everything else names a player by its id. The player owns its AI
// player, tactical build queue, file transfer and ally list; it never owns its faction,
// object types or black-market items. Main thread only.

#include "RTS/Abilities/SpecialAbilityLocking.h"
#include "RTS/FrameCountdownTimer.h"
#include "RTS/ModifierList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVNet/Connection.h"
#include "ROZuv/QVSignal/SignalGenerator.h"
#include "ROZuv/RGBA.h"
#include "ROZuv/RefCount.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class AIPlayerClass;
class BlackMarketItemClass;
class ChunkReaderClass;
class ChunkWriterClass;
class FactionClass;
class FileTransferClass;
class GameModeClass;
class GameObjectTypeClass;
class TacticalBuildQueue;

constexpr int PLAYER_MIN_TECH_LEVEL = 0;
constexpr int PLAYER_MAX_TECH_LEVEL = 5;
constexpr int NUM_CONTROL_GROUPS = 10;

// A player's standing towards another player id.
enum PlayerAllyStatusType
{
    PLAYER_ALLY_FIRST   = 0,
    PLAYER_ALLY_FRIEND  = 0,
    PLAYER_ALLY_ENEMY   = 1,
    PLAYER_ALLY_NEUTRAL = 2,
    PLAYER_ALLY_TOTAL   = 3,
};

// One galactic statistics sample (20 bytes in a save).
struct ChartSample
{
    int   Frame = 0;        // the galactic mode's frame
    float Economy = 0.0f;   // credits
    int   Planets = 0;      // planets owned
    int   Tech = 0;         // tech level
    float Military = 0.0f;  // military value
};

// Orders object types by the CRC of their name, so that maps keyed by type are walked
// alike on every machine (never by address).
struct ObjectTypeNameCRCOrder
{
    bool operator()(const GameObjectTypeClass* a, const GameObjectTypeClass* b) const;
};

class PlayerClass : public SignalGeneratorClass, public RefCountClass
{
public:
    static constexpr int INVALID_PLAYER_ID = -1;
    // Advisor hints may not show before this frame of a mode.
    static constexpr int FIRST_HINT_FRAME = 90;
    // Subversion counters, one per subversion type.
    static constexpr int ZURREL_COUNT = 8;
    // The number of advisor-hint slots: galactic, land, space.
    static constexpr int HINT_MODES = 3;

    struct HistoricallyBuiltObjectType
    {
        GameObjectTypeClass* Type = nullptr;   // never null in the list
        int                  BuiltCount = 0;   // above 0
        bool operator==(const HistoricallyBuiltObjectType& other) const
        {
            return Type == other.Type && BuiltCount == other.BuiltCount;
        }
    };
    using TypeListType = DynamicVectorClass<GameObjectTypeClass*>;
    using ProductionModifierMapType = std::map<GameObjectTypeClass*, ModifierList<float>, ObjectTypeNameCRCOrder>;

    // The player list's Add_Player: team 0. The player list's Load: an empty name, team
    // -1 and the credit value marked changed.
    explicit PlayerClass(const std::wstring& name);
    PlayerClass();
    ~PlayerClass() override;

    // ---- Accessors ---------------------------------------------------------------
    int                   Get_ID() const { return NetworkID; }
    int                   Get_Index() const { return Index; }
    const std::wstring*   Get_Name() const { return &Name; }
    FactionClass*         Get_Faction() const { return Faction; }
    float                 Get_Credits() const { return Credits; }
    int                   Get_Tech_Level() const { return TechLevel; }
    int                   Get_Team() const { return Team; }
    bool                  Is_Active() const { return IsActive; }
    bool                  Is_Human() const { return IsHuman; }
    bool                  Is_Tutorial_Player() const { return TutorialPlayer; }
    AIPlayerClass*        Get_AI_Player() const { return AIPlayer; }
    ::TacticalBuildQueue* Get_Tactical_Build_Queue() const { return TacticalBuildQueue; }
    FileTransferClass*    Get_File_Transfer() const { return FileTransfer; }
    uint32_t              Get_Network_Address() const { return NetworkAddress.Get_Address(); }
    TypeListType&         Get_Pending_Garrison_Reinforcements() { return PendingGarrisonReinforcements; }
    int                   Get_GameSpy_Stats_Player_ID() const { return OnlineStatsPlayerID; }
    bool                  Has_AI_Player() const { return AIPlayer != nullptr; }
    bool                  Is_AI_Player() const { return Has_AI_Player() && !Is_Human(); }
    // True when the player's faction is neutral.
    bool                  Is_Neutral() const;

    // ---- Identity ------------------------------------------------------------------
    // The colour of the player's colour index (the player list's table).
    RGBAClass    Get_Color() const;
    // The faction list's faction at the index; null (nothing changed) when there is none.
    PlayerClass* Set_Faction_By_Index(int index);
    // The n-th playable faction; null (nothing changed) when there is none.
    PlayerClass* Set_Playable_Faction_By_Index(int n);
    void         Set_Faction(FactionClass* faction) { Faction = faction; }
    // "Human" (any case) detaches the AI player; another name attaches a new AI player
    // of that type unless one of that type (any case) is attached already.
    void         Set_AI_Player(const std::string& type_name);

    // ---- Game-mode hooks -------------------------------------------------------------
    void Mode_Started(GameModeClass* mode);
    void Mode_Shutdown(GameModeClass* mode);
    void Mode_Released(GameModeClass* mode);

    // ---- Ally table ------------------------------------------------------------------
    // Statuses towards player ids. A player is its own friend unless it is neutral; a
    // bad id is reported (and gives no status), a bad status reported and stored.
    void         Set_Ally_Status(int player_id, int status);
    int          Get_Ally_Status(int player_id) const;
    bool         Is_Ally(const PlayerClass* player) const;
    bool         Is_Ally(int player_id) const;   // false for -1
    bool         Is_Enemy(const PlayerClass* player) const;
    bool         Is_Enemy(int player_id) const;  // false for -1
    // The first player that counts this one as its enemy, or null.
    PlayerClass* Get_Enemy() const;

    // ---- Economy (kept as the economy finds it; see its own operations) ---------------
    // Adds credits; positive amounts are scaled by an attached AI's credit multiplier;
    // the balance never drops below 0. Returns the new balance.
    float Add_Credits(float amount, bool tell_ai = false);
    // The running total of credits received from income streams: the first statistics
    // value, saved with the player.
    float Add_Stream_Income(float amount) { Statistics[0] = Statistics[0] + amount; return Statistics[0]; }
    float Get_Stream_Income() const       { return Statistics[0]; }

    // ---- Counts the object manager keeps ---------------------------------------------
    // Placed remote bombs and the units that place them; a count below 0 is reported.
    // (Taking the bombs out of play with the last bomber comes with the bomb rules.)
    int  Add_Remote_Bombs(int delta)
    {
        NumRemoteBombs += delta;
        QV_ASSERT(NumRemoteBombs >= 0);
        return NumRemoteBombs;
    }
    int  Add_Remote_Bombers(int delta)
    {
        NumRemoteBombers += delta;
        QV_ASSERT(NumRemoteBombers >= 0);
        return NumRemoteBombers;
    }
    int  Get_Remote_Bomb_Count() const { return NumRemoteBombs; }
    int  Get_Remote_Bomber_Count() const { return NumRemoteBombers; }
    void Set_Tech_Level(int level) { TechLevel = level; }
    // The player's last garrison left play; the garrison countdown comes with its rules.
    void Garrisons_Lost() {}
    // The population capacity is recounted once the population cap is built.
    void Recalculate_Population_Capacity() {}

    // ---- Modifiers -------------------------------------------------------------------
    // The reductions of one type, created (capped at 0.99) when missing; null for a null
    // type.
    ModifierList<float>* Get_Production_Time_Modifiers(GameObjectTypeClass* type);
    ModifierList<float>* Get_Production_Price_Modifiers(GameObjectTypeClass* type);
    // Drops the expired weather-proofing entries; true when none is left, else the
    // combined (and-ed) value of the rest.
    bool Is_Affected_By_Weather();
    SimpleModifierListClass<bool>& Get_Affected_By_Weather_Mods() { return WeatherModifiers; }

    // ---- Save and load ---------------------------------------------------------------
    // The player's chunks; the flag goes on to the AI player's save. True when every
    // chunk and write succeeded.
    bool Save(ChunkWriterClass* writer, bool flag);
    // Chunk after chunk until none is left; unknown chunks are skipped. False when any
    // part failed (the list then drops the player).
    bool Load(ChunkReaderClass* reader, bool flag);
    // Chunk 0: the scalar data.
    bool Load_Player_Data(ChunkReaderClass* reader);

    // The most UTF-16 units of a saved name: with its terminating unit it fills one
    // micro chunk.
    static constexpr int MAX_SAVED_NAME_UNITS = 126;
    // The list took the loaded player: its saved address now names it for the pointer
    // fix-ups, and its garrison countdown restarts from the frame the game is loaded at.
    void Register_Loaded_Player();
    // Runs the garrison countdowns of the players just loaded from the game's frame
    // (after every chunk is read, when the game's frame is known).
    static void Restart_Loaded_Garrison_Countdowns(void* user_data);

private:
    friend class PlayerListClass;

    // Reports an id outside 0 .. Get_Max_Players() - 1; false for one.
    bool Check_Player_ID(int player_id) const;
    void Create_Allies_List();
    ModifierList<float>* Find_Or_Add(ProductionModifierMapType& map, GameObjectTypeClass* type);

    // Save, one chunk (or group of chunks) each.
    bool Save_Player_Data(ChunkWriterClass& writer);
    bool Save_Lists(ChunkWriterClass& writer);
    bool Save_Type_Pool(ChunkWriterClass& writer, uint32_t chunk_id, int micro_id, const TypeListType& list);
    bool Save_Modifier_Map(ChunkWriterClass& writer, uint32_t chunk_id, uint32_t type_chunk, uint32_t list_chunk,
                           int micro_id, const ProductionModifierMapType& map);
    bool Save_Chart_Data(ChunkWriterClass& writer);
    bool Save_Control_Groups(ChunkWriterClass& writer);
    bool Save_Planet_Upgrades(ChunkWriterClass& writer);

    // Load, one chunk each.
    bool Load_Data_Micro_Chunk(ChunkReaderClass& reader, int id, int& zurrel_count);
    bool Load_Build_History(ChunkReaderClass& reader);
    bool Load_Type_List(ChunkReaderClass& reader, int size_id, int entry_id, const char* size_text,
                        const char* entry_text, TypeListType& list);
    bool Load_Black_Market(ChunkReaderClass& reader);
    bool Load_Allies(ChunkReaderClass& reader);
    bool Load_Type_Pool(ChunkReaderClass& reader, int micro_id, TypeListType& list);
    bool Load_Modifier_Map(ChunkReaderClass& reader, uint32_t type_chunk, uint32_t list_chunk, int micro_id,
                           ProductionModifierMapType& map);
    bool Load_Chart_Data(ChunkReaderClass& reader);
    bool Load_Control_Groups(ChunkReaderClass& reader);
    bool Load_Planet_Upgrades(ChunkReaderClass& reader);

public:
    // ---- Data, in declaration order ------------------------------------------------
    std::wstring                Name;                          // display name
    int                         Index = -1;                    // position in the list's id order
    int                         NetworkID = -1;                // the player id, 0 .. 100
    int                         ColorIndex = -1;               // into the player list's colours
    int                         Team = 0;                      // -1 none
    IPAddressClass              NetworkAddress;                // the peer's address
    bool                        IsLocal = true;                // sits at this machine
    bool                        IsHost = true;                 // hosts the multiplayer game
    bool                        IsHuman = true;
    bool                        HasQuit = false;               // its quit-game event ran
    bool                        IsDropped = false;             // the disconnect dialog dropped it
    FactionClass*               Faction = nullptr;             // not owned
    float                       Credits = 0.0f;
    float                       CreditCap = -1.0f;             // negative: none
    float                       Statistics[3] = {};            // kept and saved, never read here
    int                         TechLevel = 0;
    int                         MaxTechLevel = PLAYER_MAX_TECH_LEVEL;
    DynamicVectorClass<int>     ControlGroups[NUM_CONTROL_GROUPS];   // object ids
    bool                        IsActive = true;               // takes part in the game
    bool                        CreditValueChanged = false;    // a planet's credit value changed
    bool                        IsAI = false;                  // the set-up made it a computer player
    bool                        PreGameInfoReceived = false;
    bool                        SetupPhaseReady = false;       // ended the tactical setup phase
    GameObjectTypeClass*        HomePlanetType = nullptr;
    DynamicVectorClass<HistoricallyBuiltObjectType> HistoricallyBuiltObjectsList;
    TypeListType                UnlockedBuildObjectsList;
    TypeListType                LockedBuildObjectsList;
    TypeListType                DisabledBuildObjectsList;
    ProductionModifierMapType   ProductionTimeModifiers;       // per-type time reductions
    ProductionModifierMapType   ProductionPriceModifiers;      // per-type price reductions
    SimpleModifierListClass<float> ProductionCostModifiers;    // player-wide cost adjustment
    TypeListType                HistoricallyCapturedPlanetsList;
    TypeListType                StartingForces;                // skirmish forces
    TypeListType                ReinforcementPool;             // entries may be null
    TypeListType                PendingGarrisonReinforcements;
    FrameCountdownTimerClass    GarrisonCountdown;
    bool                        GarrisonCountdownActive = false;
    TypeListType                GalaxyWideSpaceUpgrades{true};   // process-heap storage
    TypeListType                GalaxyWideLandUpgrades{true};
    DynamicVectorClass<int>     PlanetSpecificUpgradePlanetIDs;  // parallel to the types
    TypeListType                PlanetSpecificUpgradeTypes;
    AIPlayerClass*              AIPlayer = nullptr;            // owned
    int                         ViewAll = 0;                   // 1: sees every object
    std::unique_ptr<int[]>      PlayerAlliesList;              // a status per player id
    SpecialAbilityLockingClass  AbilityTypeLocks;
    int                         LobbyEntryIndex = -1;
    int                         OnlineStatsPlayerID = -1;
    bool                        ReinforcementsEnabled = true;
    ::TacticalBuildQueue*       TacticalBuildQueue = nullptr;  // owned
    int                         LastControlGroupIndex = -1;
    int                         LastControlGroupFrame = -1;
    int                         LastTauntTime = 0;             // real-time milliseconds
    int                         LastFleetWarningTime = 0;      // real-time milliseconds
    int                         AIDifficulty = 1;              // 0 easy, 1 medium, 2 hard
    bool                        TutorialPlayer = false;
    std::vector<ChartSample>    ChartData;
    int                         NextHintFrame[HINT_MODES] = {FIRST_HINT_FRAME, FIRST_HINT_FRAME, FIRST_HINT_FRAME};
    int                         NextHintIndex[HINT_MODES] = {};
    bool                        HintsEnabled[HINT_MODES] = {true, true, true};
    int                         LastStrategicPopulation = 0;
    bool                        TacticalPopulationCapReached = true;
    int                         PopulationCapacity = 0;
    bool                        MapDownloadRequired = false;
    SimpleModifierListClass<bool> WeatherModifiers;            // weather-proofing adds false
    FileTransferClass*          FileTransfer = nullptr;        // owned
    DynamicVectorClass<BlackMarketItemClass*> BlackMarketAbilityList;
    bool                        BlackMarketTutorial = false;
    bool                        SabotageTutorial = false;
    int                         NumRemoteBombs = 0;
    int                         NumRemoteBombers = 0;
    int                         BountyCollected = 0;
    int                         ZurrelCounts[ZURREL_COUNT] = {};
    int                         AIPerceptionIndex = -1;        // not saved
    int                         ManualFireStartFrame = 0;
    int                         ManualFireCooldownFrames = 0;
    int                         ClanID = -1;
    bool                        NoStructuresLeft = false;      // periodic income passes it by

private:
    uint64_t LoadedAddress = 0;   // the address a loaded player was saved at, until registered
};

// Callers that reach the player list through the player.
#include "RTS/PlayerList.h"
