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

#include <cstddef>
#include <cstdint>
#include <vector>

class GameObjectClass;
class GameObjectManagerClass;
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

class GameModeClass
{
public:
    explicit GameModeClass(int sub_type = SUB_GAME_MODE_GALACTIC) : Sub_Type(sub_type) {}
    virtual ~GameModeClass() = default;

    int Get_Sub_Type() const { return Sub_Type; }
    // The mode's logic frame clock, stepped by whoever runs the simulation.
    int  Get_Current_Frame() const { return Current_Frame; }
    void Set_Current_Frame(int frame) { Current_Frame = frame; }
    // True while the mode's setup phase runs (nothing pays or moves yet).
    virtual bool Is_Setup_Phase_Active() const { return false; }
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

private:
    int Sub_Type;
    int Current_Frame = 0;
    bool Running = false;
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
