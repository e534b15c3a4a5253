#pragma once
// The game-mode manager as the shell and the players see it so far: whether a mode is
// active, the game type (so the shell can tell a multiplayer game), the kinds of game
// the player list asks about, the active mode's camera controller and audio
// settings, and the game-play UI's held-Shift state.
//
// The least interface of the window procedure, the input chain and the hot reload
// until the game modes are built. Modes are pushed by whoever starts a game; the
// manager does not own them.

#include "RTS/GameplayOptions.h"
#include "RTS/TimelineTracker.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class BattlefieldModifiersClass;
class BombingRunManagerClass;
class ChunkReaderClass;
class ChunkWriterClass;
class FoggedModelManager;
class GameObjectClass;
class GameObjectManagerClass;
class GameObjectTypeClass;
class IncomeStreamManagerClass;
class PlanetaryBombardManagerClass;
class RetreatCoordinatorClass;
class SetupPhaseManagerClass;
class VictoryMonitorClass;
class tvD3dDepthBuffer;
class tvD3dRenderTarget;
class StoryModeClass;
class Vector3;

class TacticalCameraControllerClass
{
public:
    virtual ~TacticalCameraControllerClass() = default;
    // Leaves the current scripted camera move.
    virtual void End_Camera_Move(bool with_transition) { (void)with_transition; }
};

// Sub types of a game mode.
enum SubGameModeType
{
    SUB_GAME_MODE_GALACTIC = 0,
    SUB_GAME_MODE_LAND     = 1,
    SUB_GAME_MODE_SPACE    = 2,
};

// Skirmish game types: the multiplayer and skirmish set-up's choice.
enum
{
    SKIRMISH_GAME_TYPE_INVALID                = 0,
    SKIRMISH_GAME_TYPE_CAMPAIGN               = 1,
    SKIRMISH_GAME_TYPE_TEAM_LAND              = 2,
    SKIRMISH_GAME_TYPE_TEAM_SPACE             = 3,
    SKIRMISH_GAME_TYPE_CAPTURE_CONTROL_POINTS = 4,
};

// Game types.
enum
{
    GAME_TYPE_NONE          = -1,
    GAME_TYPE_SOLO          = 0,
    GAME_TYPE_LOCAL_NETWORK = 1,
    GAME_TYPE_NETWORK       = 2,
    GAME_TYPE_SKIRMISH      = 3,
    GAME_TYPE_STEAM         = 4,
};

// The game mode: what the galactic map, a land battle and a space battle share.
//
// A mode owns its managers (the victory monitor; in tactical modes the retreat
// coordinator, the setup phase and the fogged models; in land modes the bombing runs
// and the planetary bombardment; the income streams of a multiplayer tactical game),
// runs them once per logic frame in a fixed order that is part of the lock-step
// contract (Service, in GameMode.cpp), saves and loads itself as numbered chunks, and
// keeps the small records battle rules lean on. The game-mode manager creates a mode,
// calls Init, Start and Activate, drives it every frame and deletes it after Stop and
// Shutdown; a mode loaded from a saved game is filled by Load without Init or Start.
// With no game-mode callbacks installed a mode runs headless.
//
// Until the galactic, land and space modes exist the base answers the sub type given
// at construction and neutral values for the slots each mode must supply.
class GameModeClass
{
public:
    // The facing (Euler angles) in which one player's reinforcements arrive.
    struct FacingStruct
    {
        float X = 0.0f;
        float Y = 0.0f;
        float Z = 0.0f;
        bool operator==(const FacingStruct& other) const { return X == other.X && Y == other.Y && Z == other.Z; }
    };
    typedef void (*LoadProgressCallbackType)(float fraction);
    // Map environment types 0..7; the last (space) starts no weather audio.
    static constexpr int MAP_TYPE_FIRST = 0;
    static constexpr int MAP_TYPE_TOTAL = 8;
    static constexpr int MAP_TYPE_SPACE = 7;

    // Every member at its initial value; one reinforcement facing per possible player.
    explicit GameModeClass(int sub_type = SUB_GAME_MODE_GALACTIC);
    // Expects Shutdown to have run: each manager still held is reported and dropped.
    virtual ~GameModeClass();
    GameModeClass(const GameModeClass&) = delete;
    GameModeClass& operator=(const GameModeClass&) = delete;

    // --- Lifecycle (GameMode.cpp) ------------------------------------------------------
    // Creates the managers of the sub type; always true.
    virtual bool Init(int game_type, int sub_type);
    // Deletes what Init, Start and Load created.
    virtual void Shutdown();
    // Begins the game at frame 0; a tactical mode gets its fogged models.
    virtual void Start();
    // Once the map and starting forces are in place: the battle managers, the AI, the
    // mode-starting signal and a land battle's setup phase.
    void         Begin_Play();
    virtual void Stop();
    virtual void Activate();
    virtual void Pause_Game() { StateFlag = true; }
    virtual void Resume_Game() { StateFlag = false; }
    virtual bool Is_Paused() const { return StateFlag; }
    virtual void Prepare_For_Mode_Switch() {}
    virtual void Resume_After_Mode_Switch() {}
    virtual void Post_Load() {}
    // After a tactical map or a saved game loaded: the permanent radar entry of every
    // player in a battle fought from the galactic game, then play begins (unless a
    // saved game is loading).
    virtual void Finish_Map_Load();
    virtual void Update_Scene_Skydomes() {}
    virtual void Set_Audio_3D_Factors() {}

    // --- Save and load --------------------------------------------------------------
    // The base chunks at the level of the chunk the caller opened; map_only writes an
    // empty chunk 0, the objects and the mode data only.
    virtual bool Save(ChunkWriterClass* writer, bool map_only);
    // x of -1 or less becomes 5; x and y go on to the object manager's load.
    virtual bool Load(ChunkReaderClass* reader, bool map_only, int x, int y);
    virtual bool Save_Map(ChunkWriterClass* writer) { (void)writer; return false; }
    virtual bool Load_Map(ChunkReaderClass* reader, bool flag, int x, int y)
    {
        (void)reader; (void)flag; (void)x; (void)y;
        return false;
    }
    virtual bool Save_Mode_Data(ChunkWriterClass* writer, bool map_only) { (void)writer; (void)map_only; return true; }
    virtual bool Load_Mode_Data(ChunkReaderClass* reader, bool map_only, int x)
    {
        (void)reader; (void)map_only; (void)x;
        return true;
    }
    // Rebuilds a loaded game's map from the maps folder: the saved name's stem plus
    // ".ted", never the saved path itself. False when no name is set or nothing opens.
    bool Load_Named_Map();

    // --- Frames ---------------------------------------------------------------------
    // One logic frame; the order of its steps is part of the lock-step contract.
    virtual void Service(int frame);
    virtual void Render_Service(float elapsed) { (void)elapsed; }
    // The frame clock grows by one unless the mode is paused.
    void Advance_Frame() { if (!Is_Paused()) ++Current_Frame; }

    // --- Shared render targets (water reflection 1-3, environment map 4-5) -------------
    // Made when the graphics device is created (main thread), replacing what the slots
    // held; skipped without a device, and a failed creation leaves its slot empty.
    static void Create_Shared_Render_Targets();
    // Empties the five slots when the device is lost.
    static void Release_Shared_Render_Targets();
    // Slots 1, 2 and 4 hold render targets, 3 and 5 depth buffers; null for an empty
    // slot or another number.
    static tvD3dRenderTarget* Get_Shared_Render_Target(int slot);
    static tvD3dDepthBuffer*  Get_Shared_Depth_Buffer(int slot);

    // --- Queries and records ----------------------------------------------------------
    virtual const char* Get_Name() const;
    virtual bool Is_Sub_Type_Tactical() const { return Is_Tactical(); }
    virtual bool Is_Sub_Type_Strategic() const { return Is_Galactic(); }
    // The player's battlefield modifiers; the galactic mode has none.
    virtual BattlefieldModifiersClass* Get_Battlefield_Modifiers(int player_id) { (void)player_id; return nullptr; }
    virtual bool Uses_Fog_Of_War() const { return false; }
    VictoryMonitorClass*          Get_Victory_Monitor() const                { return VictoryMonitor; }
    RetreatCoordinatorClass*      Get_Retreat_Coordinator() const            { return RetreatCoordinator; }
    BombingRunManagerClass*       Get_Land_Bombing_Run_Manager() const       { return LandBombingRunManager; }
    PlanetaryBombardManagerClass* Get_Land_Planetary_Bombard_Manager() const { return LandPlanetaryBombardManager; }
    IncomeStreamManagerClass*     Get_Income_Stream_Manager() const          { return IncomeStreamManager; }
    SetupPhaseManagerClass*       Get_Setup_Phase_Manager() const            { return SetupPhaseManager; }
    FoggedModelManager*           Get_Fogged_Model_Manager() const           { return FoggedModels; }
    int  Get_Map_Type() const { return MapType; }
    // A type outside 0..7 is reported and not stored; with the flag, any type but
    // space starts the weather audio.
    void Set_Map_Type(int type, bool start_weather_audio);
    // Game types 1, 2 and 4 are networked, 0 and 3 not; another is reported, false.
    bool Is_Multiplayer_Game() const;
    // From the player's battlefield modifiers; false without them (the galactic mode).
    bool Is_Retreat_Prevented(int player_id);
    bool Is_Retreat_Protected(int player_id);
    int  Get_Game_Type() const { return GameType; }
    const std::string& Get_Map_Name() const { return MapName; }
    void Set_Map_Name(const std::string& name) { MapName = name; }
    float Get_Effective_Game_Speed() const { return EffectiveGameSpeed; }
    void Set_Load_Progress_Callback(LoadProgressCallbackType callback) { LoadProgressCallback = callback; }
    // Forwards a loading fraction to the loading screen when a callback is set.
    void Update_Load_Progress(float fraction) { if (LoadProgressCallback != nullptr) LoadProgressCallback(fraction); }
    // The last tactical battle, kept by the galactic mode.
    void Set_Last_Battle(int winner_id, int other_player_id, int location_id, int sub_type)
    {
        LastBattleWinnerID = winner_id;
        LastBattleOtherPlayerID = other_player_id;
        LastBattleLocationID = location_id;
        LastBattleSubType = sub_type;
    }
    int Get_Last_Battle_Winner_ID() const { return LastBattleWinnerID; }
    // Per player id, the special-weapon objects (not owned).
    std::vector<std::vector<GameObjectClass*>>& Get_Special_Weapons() { return SpecialWeapons; }
    std::vector<FacingStruct>& Get_Player_Reinforcement_Facing() { return PlayerReinforcementFacing; }
    // Player ids whose fog maps are revealed whole once the maps are built (filled by Load).
    const std::vector<int>& Get_Entire_Map_Reveal_Players() const { return EntireMapRevealPlayers; }
    // Object types whose first-sighting sound has played, by type id (saved in key order).
    std::map<int32_t, bool>& Get_Announced_Object_Types() { return AnnouncedObjectTypes; }
    // The highest tech level of any player, updated every frame.
    int  Get_Current_Timeline() const { return TimelineTracker.Get_Current_Timeline(); }
    const GameObjectTypeClass* Get_Battle_Screen_Object_Type() const { return BattleScreenObjectType; }
    void Set_Battle_Screen_Object_Type(const GameObjectTypeClass* type) { BattleScreenObjectType = type; }

    int Get_Sub_Type() const { return Sub_Type; }
    // The mode's logic frame clock, stepped by whoever runs the simulation.
    int  Get_Current_Frame() const { return Current_Frame; }
    void Set_Current_Frame(int frame) { Current_Frame = frame; }
    // True while the mode's setup phase runs (nothing pays or moves yet).
    virtual bool Is_Setup_Phase_Active() const;
    // Re-applies the mode's two audio parameters from the audio constants.
    virtual void Apply_Audio_Settings() {}
    // The mode's tactical camera controller; null when it has none.
    virtual TacticalCameraControllerClass* Get_Camera_Controller() { return nullptr; }

    bool Is_Galactic() const { return Sub_Type == SUB_GAME_MODE_GALACTIC; }
    bool Is_Tactical() const { return Sub_Type != SUB_GAME_MODE_GALACTIC; }
    bool Is_Sub_Mode_Tactical() const { return Is_Tactical(); }
    // Set while the mode runs (between its start and its stop).
    bool Is_Running() const { return Running; }
    void Set_Running(bool running) { Running = running; }

    // The mode's two object managers: the synchronised one (lock-step objects) and
    // the non-synchronised one. Until modes build their own, whoever sets up the mode
    // hands them in; the mode does not own them here.
    GameObjectManagerClass* Get_Object_Manager() const { return ObjectManager; }
    GameObjectManagerClass* Get_Non_Synchronized_Object_Manager() const { return NonSynchronizedObjectManager; }
    void Set_Object_Managers(GameObjectManagerClass* synchronized, GameObjectManagerClass* non_synchronized)
    {
        ObjectManager = synchronized;
        NonSynchronizedObjectManager = non_synchronized;
    }

    // The box of the mode's map for the culling trees: false while the mode has no map.
    virtual bool Get_Map_Bounds(Vector3& min, Vector3& max) const { (void)min; (void)max; return false; }
    // Largest object radius kept out of the culling trees' roots, for the collidable
    // trees and for the space-layer tree.
    virtual float Get_Culling_Object_Radius() const { return 500.0f; }
    virtual float Get_Space_Layer_Culling_Object_Radius() const { return 500.0f; }
    // The mode drops what it holds of an object leaving play.
    virtual void Forget_Object(GameObjectClass* object) { (void)object; }
    // The mode's story mode; null when it has none.
    virtual StoryModeClass* Get_Story_Mode() const { return nullptr; }

protected:
    // Steps of the base bodies, for the modes that add their own around them.
    void Service_Fog_Of_War(int frame);
    bool Save_Micro_Chunks(ChunkWriterClass* writer) const;
    bool Load_Micro_Chunks(ChunkReaderClass* reader, uint32_t& battle_screen_type_crc);
    bool Save_Announced_Object_Types(ChunkWriterClass* writer) const;
    bool Load_Announced_Object_Types(ChunkReaderClass* reader);
    bool Save_Special_Weapon_Row(ChunkWriterClass* writer, const std::vector<GameObjectClass*>& row) const;
    bool Load_Special_Weapon_Row(ChunkReaderClass* reader, std::vector<GameObjectClass*>& row);
    // The end of a tactical battle, once the victory monitor reports a victory.
    virtual void End_Tactical_Battle() {}

    int32_t MapType = -1;                  // map environment, 0..7
    int32_t GameType = -1;                 // the game type given to Init
    VictoryMonitorClass*          VictoryMonitor = nullptr;              // owned
    RetreatCoordinatorClass*      RetreatCoordinator = nullptr;          // owned: one reference
    BombingRunManagerClass*       LandBombingRunManager = nullptr;       // owned, land modes
    PlanetaryBombardManagerClass* LandPlanetaryBombardManager = nullptr; // owned, land modes
    std::string MapName;                   // the map file the mode was built from
    bool    StateFlag = false;             // the tactical modes' paused flag (saved)
    bool    MusicUpdatePending = true;     // the next service chooses the mode's music
    TimelineTrackerClass TimelineTracker;  // the era the game has reached
    int32_t CinematicFollowObjectID = -1;
    LoadProgressCallbackType LoadProgressCallback = nullptr;
    float   EffectiveGameSpeed = 1.0f;     // recomputed at every service
    float   GameSpeedFactor = 1.0f;        // the mode's own factor (saved)
    std::map<int32_t, bool> AnnouncedObjectTypes;
    bool    EnemySpottedSpeechPlayed = false;
    std::vector<FacingStruct> PlayerReinforcementFacing;   // one per possible player
    IncomeStreamManagerClass* IncomeStreamManager = nullptr;   // owned, multiplayer tactical games
    SetupPhaseManagerClass*   SetupPhaseManager = nullptr;     // owned, tactical modes
    FoggedModelManager*       FoggedModels = nullptr;          // owned, tactical modes from Start
    const GameObjectTypeClass* BattleScreenObjectType = nullptr;   // not owned; saved by name CRC
    std::vector<std::vector<GameObjectClass*>> SpecialWeapons;    // per player id, not owned
    std::vector<int> EntireMapRevealPlayers;
    int32_t LastBattleWinnerID = -1;
    int32_t LastBattleOtherPlayerID = -1;
    int32_t LastBattleLocationID = 0x3FFFFF;
    int32_t LastBattleSubType = -1;
    bool    OverrunCheckEnabled = true;
    bool    IntroSpeechDone = false;
    bool    ScrollLocked = false;
    int32_t HologramSpeechID = 0;          // the speech whose hologram plays; 0 none
    std::string HologramSubtitle;          // shown with the playing hologram

private:
    int Sub_Type;
    int Current_Frame = 0;
    bool Running = false;                  // between Start and Stop
    GameObjectManagerClass* ObjectManager = nullptr;
    GameObjectManagerClass* NonSynchronizedObjectManager = nullptr;
};

class GameModeManagerClass
{
public:
    GameModeClass* Get_Active_Mode() const { return Modes.empty() ? nullptr : Modes.back(); }
    // The running game's options; the set-up dialogs copy a whole record in.
    GameplayOptionsClass&       Get_Game_Settings()       { return Game_Settings; }
    const GameplayOptionsClass& Get_Game_Settings() const { return Game_Settings; }
    void Set_Game_Settings(const GameplayOptionsClass& settings) { Game_Settings = settings; }
    // Where maps are found when a saved game's map is rebuilt.
    const std::string& Get_Maps_Folder() const { return Maps_Folder; }
    void Set_Maps_Folder(const std::string& folder) { Maps_Folder = folder; }
    // Set while a map file is being read into a mode.
    bool Is_Loading_Map() const { return Loading_Map; }
    void Set_Loading_Map(bool loading) { Loading_Map = loading; }
    // The manager's factor on the game speed.
    float Get_Game_Speed_Factor() const { return Game_Speed_Factor; }
    int  Get_Mode_Count() const { return int(Modes.size()); }
    // The active mode's sub type; galactic without a mode.
    int  Get_Sub_Type() const { return Modes.empty() ? SUB_GAME_MODE_GALACTIC : Modes.back()->Get_Sub_Type(); }
    int  Get_Game_Type() const { return Game_Type; }
    // The active mode's logic frame; 0 without a mode (the clock of modifier end frames).
    unsigned Get_Current_Frame() const { return Modes.empty() ? 0u : static_cast<unsigned>(Modes.back()->Get_Current_Frame()); }
    // True for the local-network, network and Steam game types.
    bool Is_Multiplayer_Mode() const
    {
        return Game_Type == GAME_TYPE_LOCAL_NETWORK || Game_Type == GAME_TYPE_NETWORK || Game_Type == GAME_TYPE_STEAM;
    }
    bool Is_Demo_Attract_Mode() const { return Demo_Attract_Mode; }
    bool Is_Editor_Mode() const { return Editor_Mode; }
    // A tactical mode runs either as a multiplayer-style battle or on its own (no mode
    // below it, so no campaign around it) outside the editor.
    bool Is_Multiplayer_Tactical_Game() const
    {
        return !Modes.empty() && Is_Sub_Mode_Tactical() &&
               (Multiplayer_Style_Battle || (Get_Parent_Game_Mode(Get_Active_Mode()) == nullptr && !Editor_Mode));
    }
    bool Is_Single_Player_Skirmish() const
    {
        return !Modes.empty() && Game_Type == GAME_TYPE_SKIRMISH && Multiplayer_Game_Type != SKIRMISH_GAME_TYPE_CAMPAIGN;
    }
    bool Is_Multiplayer_Skirmish() const
    {
        return !Modes.empty() && Is_Multiplayer_Mode() && Multiplayer_Game_Type != SKIRMISH_GAME_TYPE_CAMPAIGN;
    }
    int  Get_Multiplayer_Game_Type() const { return Multiplayer_Game_Type; }
    void Set_Multiplayer_Game_Type(int type) { Multiplayer_Game_Type = type; }
    // The kind of map a skirmish of the game type is played on: the galactic campaign
    // (1) on a galactic map, land battles (2) and control-point captures (4) on land
    // maps, space battles (3) on space maps; -1 for any other type. The keyword the
    // map's game-type keywords must hold: "CONTROL" for type 4, else none.
    static int Get_Skirmish_Map_Type(int game_type)
    {
        static const int MAP_TYPES[] = {-1, SUB_GAME_MODE_GALACTIC, SUB_GAME_MODE_LAND, SUB_GAME_MODE_SPACE, SUB_GAME_MODE_LAND};
        return game_type >= 0 && game_type < 5 ? MAP_TYPES[game_type] : -1;
    }
    static const char* Get_Skirmish_Map_Keyword(int game_type) { return game_type == 4 ? "CONTROL" : ""; }
    void Set_Demo_Attract_Mode(bool on) { Demo_Attract_Mode = on; }
    // An active mode whose game has started (it runs).
    bool Is_Active_Mode_Started() const { return !Modes.empty() && Modes.back()->Is_Running(); }
    // The game's random seed, as recordings carry it.
    int  Get_Random_Seed() const { return Random_Seed; }
    void Set_Random_Seed(int seed) { Random_Seed = seed; }
    // The game-play UI adds the keep-groups flag to move orders while this is 1; every
    // new selection clears it.
    void Set_Keep_Groups_Mode(int mode) { Keep_Groups_Mode = mode; }
    int  Get_Keep_Groups_Mode() const { return Keep_Groups_Mode; }
    // The game-play UI's held-Shift order-queueing state.
    void Set_Shift_Held(bool held) { Shift_Held = held; }
    bool Is_Shift_Held() const { return Shift_Held; }

    bool Is_Sub_Mode_Tactical() const { return Get_Sub_Type() != SUB_GAME_MODE_GALACTIC; }

    // The game-wide counter of synchronised object ids: hands out the counter and adds
    // one, stepping over the invalid id 0x3FFFFF. Ids past the 22-bit field of the
    // command events can no longer be ordered; the first one is reported loudly.
    int32_t Next_Object_ID();
    // Loading: a loaded id not below the counter moves it to id + 1.
    void Reserve_Object_ID(int32_t id) { if (id >= NextObjectID) NextObjectID = id + 1; }
    // A running game ended: ids start again at 1.
    void Reset_Object_IDs() { NextObjectID = 1; ObjectIDOverflowReported = false; }
    int32_t Peek_Next_Object_ID() const { return NextObjectID; }

    // The mode under the given one on the stack (the galactic mode of a battle), or null.
    GameModeClass* Get_Parent_Game_Mode(const GameModeClass* mode) const;
    // The object of that id in the synchronised manager of the mode under the given one.
    GameObjectClass* Find_Object_In_Parent_Mode(const GameModeClass* mode, int32_t object_id) const;

    // The galactic pause: a counter, paused while above 0.
    void Pause_Galactic_Game() { ++GalacticPauseCounter; }
    void Resume_Galactic_Game() { if (GalacticPauseCounter > 0) --GalacticPauseCounter; }
    bool Is_Galactic_Game_Paused() const { return GalacticPauseCounter > 0; }
    // A campaign tactical battle queued to follow the galactic turn.
    bool Is_Campaign_Tactical_Conflict_Queued() const { return CampaignTacticalConflictQueued; }
    void Set_Campaign_Tactical_Conflict_Queued(bool queued) { CampaignTacticalConflictQueued = queued; }

    // Until games are started through the manager: the mode stack and game type.
    void Push_Mode(GameModeClass* mode) { Modes.push_back(mode); }
    void Pop_Mode(bool flag = false) { (void)flag; if (!Modes.empty()) Modes.pop_back(); }
    void Set_Game_Type(int type) { Game_Type = type; }
    void Set_Editor_Mode(bool on) { Editor_Mode = on; }
    void Set_Multiplayer_Style_Battle(bool on) { Multiplayer_Style_Battle = on; }

private:
    GameplayOptionsClass Game_Settings;   // the running game's rules
    std::string Maps_Folder = ".\\Data\\Art\\Maps\\";
    bool  Loading_Map = false;
    float Game_Speed_Factor = 1.0f;
    std::vector<GameModeClass*> Modes;
    int  Game_Type = GAME_TYPE_SOLO;
    bool Demo_Attract_Mode = false;
    bool Editor_Mode = false;
    bool Multiplayer_Style_Battle = false;   // a battle played by skirmish rules
    int  Multiplayer_Game_Type = SKIRMISH_GAME_TYPE_INVALID;
    bool Shift_Held = false;
    int32_t NextObjectID = 1;                 // next synchronised object id
    bool ObjectIDOverflowReported = false;    // the first id past the event field was reported
    int  GalacticPauseCounter = 0;
    bool CampaignTacticalConflictQueued = false;
    int  Random_Seed = 0;
    int  Keep_Groups_Mode = 0;
};

inline GameModeManagerClass GameModeManager;

// Re-reads the tactical camera constants when their file changed. Nothing to read
// until the camera constants are built.
inline void Check_For_Tactical_Camera_Reload() {}
