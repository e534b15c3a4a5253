#pragma once
// The game-mode manager as the shell sees it so far: whether a mode is active, the
// game type (so the shell can tell a multiplayer game), the active mode's camera
// controller and audio settings, and the game-play UI's held-Shift state.
//
// The least interface of the window procedure, the input chain and the hot reload
// until the game modes are built. Modes are pushed by whoever starts a game; the
// manager does not own them.

#include <cstdint>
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

// The game's settings record, kept whole by recordings (and saves): eight 32-bit
// values, a byte of option flags and three spare bytes, 36 bytes little-endian.
// DebugGame (in the first spare byte; 0 in records written before it existed) says
// every player agreed to a debug game: only then do synchronised console lines run.
struct GameSettingsStruct
{
    static constexpr int BYTES = 36;

    int32_t Values[8] = {};
    uint8_t OptionFlags = 0;
    uint8_t DebugGame = 0;
    uint8_t Spare[2] = {};

    void To_Bytes(uint8_t bytes[BYTES]) const
    {
        for (int i = 0; i < 8; ++i) {
            for (int b = 0; b < 4; ++b) bytes[i * 4 + b] = static_cast<uint8_t>(static_cast<uint32_t>(Values[i]) >> (8 * b));
        }
        bytes[32] = OptionFlags;
        bytes[33] = DebugGame;
        bytes[34] = Spare[0];
        bytes[35] = Spare[1];
    }
    void From_Bytes(const uint8_t bytes[BYTES])
    {
        for (int i = 0; i < 8; ++i) {
            uint32_t value = 0;
            for (int b = 0; b < 4; ++b) value |= static_cast<uint32_t>(bytes[i * 4 + b]) << (8 * b);
            Values[i] = static_cast<int32_t>(value);
        }
        OptionFlags = bytes[32];
        DebugGame = bytes[33];
        Spare[0] = bytes[34];
        Spare[1] = bytes[35];
    }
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
    // Set once the mode's game has started (its objects run).
    bool Is_Started() const { return Started; }
    void Set_Started(bool started) { Started = started; }

private:
    int Sub_Type;
    int Current_Frame = 0;
    bool Started = false;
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
    bool Is_Editor_Mode() const { return Editor_Mode; }
    void Set_Editor_Mode(bool on) { Editor_Mode = on; }
    // An active mode whose game has started.
    bool Is_Active_Mode_Started() const { return !Modes.empty() && Modes.back()->Is_Started(); }
    bool Is_Galactic_Game_Paused() const { return Galactic_Game_Paused; }
    void Set_Galactic_Game_Paused(bool paused) { Galactic_Game_Paused = paused; }
    // The game's settings record and random seed, as recordings carry them.
    GameSettingsStruct&       Get_Game_Settings() { return Game_Settings; }
    const GameSettingsStruct& Get_Game_Settings() const { return Game_Settings; }
    int  Get_Random_Seed() const { return Random_Seed; }
    void Set_Random_Seed(int seed) { Random_Seed = seed; }
    // The game-play UI adds the keep-groups flag to move orders while this is 1; every
    // new selection clears it.
    void Set_Keep_Groups_Mode(int mode) { Keep_Groups_Mode = mode; }
    int  Get_Keep_Groups_Mode() const { return Keep_Groups_Mode; }
    // The game-play UI's held-Shift order-queueing state.
    void Set_Shift_Held(bool held) { Shift_Held = held; }
    bool Is_Shift_Held() const { return Shift_Held; }

    // Until games are started through the manager: the mode stack and game type.
    void Push_Mode(GameModeClass* mode) { Modes.push_back(mode); }
    void Pop_Mode(bool flag = false) { (void)flag; if (!Modes.empty()) Modes.pop_back(); }
    void Set_Game_Type(int type) { Game_Type = type; }

private:
    std::vector<GameModeClass*> Modes;
    int  Game_Type = GAME_TYPE_SOLO;
    bool Demo_Attract_Mode = false;
    bool Shift_Held = false;
    bool Editor_Mode = false;
    bool Galactic_Game_Paused = false;
    GameSettingsStruct Game_Settings;
    int  Random_Seed = 0;
    int  Keep_Groups_Mode = 0;
};

inline GameModeManagerClass GameModeManager;

// Re-reads the tactical camera constants when their file changed. Nothing to read
// until the camera constants are built.
inline void Check_For_Tactical_Camera_Reload() {}
