#pragma once
// The game-mode manager as the shell and the players see it so far: whether a mode is
// active, the game type (so the shell can tell a multiplayer game), the kinds of game
// the player list asks about, the active mode's camera controller and audio
// settings, and the game-play UI's held-Shift state.
//
// The least interface of the window procedure, the input chain and the hot reload
// until the game modes are built. Modes are pushed by whoever starts a game; the
// manager does not own them.

#include <vector>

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

private:
    int Sub_Type;
    int Current_Frame = 0;
};

class GameModeManagerClass
{
public:
    GameModeClass* Get_Active_Mode() const { return Modes.empty() ? nullptr : Modes.back(); }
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
    // True while the active mode is a land or space battle.
    bool Is_Sub_Mode_Tactical() const
    {
        return !Modes.empty() && (Get_Sub_Type() == SUB_GAME_MODE_LAND || Get_Sub_Type() == SUB_GAME_MODE_SPACE);
    }
    // A tactical mode runs either as a multiplayer-style battle or on its own (no mode
    // below it, so no campaign around it) outside the editor.
    bool Is_Multiplayer_Tactical_Game() const
    {
        return Is_Sub_Mode_Tactical() && (Multiplayer_Style_Battle || (Modes.size() == 1 && !Editor_Mode));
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
    // The game-play UI's held-Shift order-queueing state.
    void Set_Shift_Held(bool held) { Shift_Held = held; }
    bool Is_Shift_Held() const { return Shift_Held; }

    // Until games are started through the manager: the mode stack and game type.
    void Push_Mode(GameModeClass* mode) { Modes.push_back(mode); }
    void Pop_Mode(bool flag = false) { (void)flag; if (!Modes.empty()) Modes.pop_back(); }
    void Set_Game_Type(int type) { Game_Type = type; }
    void Set_Editor_Mode(bool on) { Editor_Mode = on; }
    void Set_Multiplayer_Style_Battle(bool on) { Multiplayer_Style_Battle = on; }

private:
    std::vector<GameModeClass*> Modes;
    int  Game_Type = GAME_TYPE_SOLO;
    bool Demo_Attract_Mode = false;
    bool Editor_Mode = false;
    bool Multiplayer_Style_Battle = false;   // a battle played by skirmish rules
    int  Multiplayer_Game_Type = SKIRMISH_GAME_TYPE_INVALID;
    bool Shift_Held = false;
};

inline GameModeManagerClass GameModeManager;

// Re-reads the tactical camera constants when their file changed. Nothing to read
// until the camera constants are built.
inline void Check_For_Tactical_Camera_Reload() {}
