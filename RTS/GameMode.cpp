// The base bodies of the game mode: its lifecycle, its per-frame service order, its
// saved chunks and the loading of a saved game's map. The class is declared with the
// game-mode manager (GameModeManager.h).

#include "RTS/GameModeManager.h"

#include "RTS/BattlefieldModifiers.h"
#include "RTS/BombingRunManager.h"
#include "RTS/FoggedModelManager.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeCallbacks.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/IncomeStreamManager.h"
#include "RTS/LandRetreatCoordinator.h"
#include "RTS/PlanetaryBombardManager.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "RTS/SetupPhaseManager.h"
#include "RTS/SpaceRetreatCoordinator.h"
#include "RTS/VictoryMonitor.h"
#include "RTS/WeatherSystem.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/SaveLoad.h"
#include "ROZuv/SaveLoadTemplates.h"
#include "ROZuv/SmartPtr.h"
#include "ROZuv/Thread.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"

#include <algorithm>

namespace {

enum
{
    // Chunks of a mode, at the level of the chunk its owner opened.
    MODE_DATA_CHUNK              = 0,
    OBJECT_MANAGER_CHUNK         = 1,
    VICTORY_MONITOR_CHUNK        = 2,
    TIMELINE_CHUNK               = 3,
    STORY_MODE_CHUNK             = 4,
    MODE_SPECIFIC_CHUNK          = 8,
    SPACE_RETREAT_CHUNK          = 9,
    LAND_RETREAT_CHUNK           = 10,
    BOMBING_RUN_CHUNK            = 11,
    SETUP_PHASE_CHUNK            = 14,
    ANNOUNCED_TYPES_CHUNK        = 15,
    FOGGED_MODELS_CHUNK          = 17,
    SPECIAL_WEAPON_ROW_CHUNK     = 19,
    WEATHER_CHUNK                = 20,
    PLANETARY_BOMBARD_CHUNK      = 21,

    // Micro chunks of the mode-data chunk.
    GAME_TYPE_MICRO              = 0,
    GAME_STARTED_MICRO           = 3,
    STATE_FLAG_MICRO             = 4,
    FRAME_TIMER_MICRO            = 5,
    MAP_NAME_MICRO               = 6,
    CINEMATIC_FOLLOW_MICRO       = 7,
    GAME_SPEED_MICRO             = 8,
    ENEMY_SPOTTED_MICRO          = 9,
    INTRO_SPEECH_MICRO           = 10,
    OVERRUN_CHECK_MICRO          = 11,
    HOLOGRAM_SPEECH_MICRO        = 12,
    BATTLE_SCREEN_TYPE_MICRO     = 13,
    SCROLL_LOCKED_MICRO          = 14,
    LAST_BATTLE_WINNER_MICRO     = 17,
    LAST_BATTLE_OTHER_MICRO      = 18,
    LAST_BATTLE_LOCATION_MICRO   = 19,
    LAST_BATTLE_SUB_TYPE_MICRO   = 20,
    SPECIAL_WEAPON_ROWS_MICRO    = 21,
    HOLOGRAM_SUBTITLE_MICRO      = 22,
    REVEALED_PLAYER_MICRO        = 23,
    REINFORCEMENT_FACING_MICRO   = 24,

    // Inside the announced-types chunk: one pair chunk per entry.
    PAIR_CHUNK_ID                = 0,
    PAIR_KEY_MICRO               = 1,
    PAIR_VALUE_MICRO             = 2,

    // One element of a saved pointer row: the object's saved address.
    POINTER_ELEMENT_MICRO        = 4,
};

// Special weapons a player holds at most; every loaded row has exactly this many slots.
constexpr size_t SPECIAL_WEAPON_SLOTS = 3;
// A micro chunk holds at most 255 bytes: a text and its terminating zero fit in 254.
constexpr size_t MAX_MICRO_CHUNK_TEXT = 253;
// The object-manager load's first number when the caller gives none.
constexpr int DEFAULT_LOAD_X = 5;

PlayerClass* Player_At(int index)
{
    return PlayerList.Get_Player_By_Index(index);
}

// The text cut to at most MAX_MICRO_CHUNK_TEXT bytes, never inside a UTF-8 character.
std::string Micro_Chunk_Text(const std::string& text)
{
    if (text.size() <= MAX_MICRO_CHUNK_TEXT) return text;
    size_t end = MAX_MICRO_CHUNK_TEXT;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The file name of a path without its folders and extension ("" for ".", "..").
std::string Map_Stem(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    std::string stem = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = stem.find_last_of('.');
    if (dot != std::string::npos) stem.resize(dot);
    return stem;
}

// The render targets every mode shares: the land mode's water reflection (slots 1 to
// 3, sized by the constants) and the modes' environment map (slots 4 and 5).
constexpr int WATER_TARGET_MIN_SIZE = 256;
constexpr int WATER_TARGET_MAX_SIZE = 1024;
constexpr int ENVIRONMENT_TARGET_SIZE = 128;
SmartPtr<tvD3dRenderTarget> SharedRenderTargets[6];   // slots 1, 2 and 4
SmartPtr<tvD3dDepthBuffer>  SharedDepthBuffers[6];    // slots 3 and 5

// A target the device could not make stays out of its slot.
SmartPtr<tvD3dRenderTarget> Valid_Or_Empty(tvD3dRenderTarget* target)
{
    SmartPtr<tvD3dRenderTarget> held = target;
    if (held.Get() != nullptr && !held->Is_Valid()) held = nullptr;
    return held;
}

SmartPtr<tvD3dDepthBuffer> Valid_Or_Empty(tvD3dDepthBuffer* buffer)
{
    SmartPtr<tvD3dDepthBuffer> held = buffer;
    if (held.Get() != nullptr && held->Get_D3D_Surface() == nullptr) held = nullptr;
    return held;
}

template <class T>
void Delete_And_Clear(T*& member)
{
    delete member;
    member = nullptr;
}

} // namespace

// ---- Construction and lifecycle ------------------------------------------------------

GameModeClass::GameModeClass(int sub_type)
    : Sub_Type(sub_type)
{
    PlayerReinforcementFacing.assign(static_cast<size_t>(PlayerListClass::Get_Max_Players()), FacingStruct());
}

GameModeClass::~GameModeClass()
{
    if (VictoryMonitor != nullptr) Assert_Failed("VictoryMonitor == NULL", __FILE__, __LINE__);
    if (RetreatCoordinator != nullptr) Assert_Failed("RetreatCoordinator == NULL", __FILE__, __LINE__);
    if (LandBombingRunManager != nullptr) Assert_Failed("LandBombingRunManager == NULL", __FILE__, __LINE__);
    if (LandPlanetaryBombardManager != nullptr) {
        Assert_Failed("LandPlanetaryBombardManager == NULL", __FILE__, __LINE__);
    }
    if (IncomeStreamManager != nullptr) Assert_Failed("IncomeStreamManager == NULL", __FILE__, __LINE__);
    // A mode deleted without Shutdown still frees what it owns.
    Delete_And_Clear(VictoryMonitor);
    if (RetreatCoordinator != nullptr) {
        RetreatCoordinator->Release_Ref(reinterpret_cast<uintptr_t>(this));
        RetreatCoordinator = nullptr;
    }
    Delete_And_Clear(LandBombingRunManager);
    Delete_And_Clear(LandPlanetaryBombardManager);
    Delete_And_Clear(IncomeStreamManager);
    Delete_And_Clear(FoggedModels);
    Delete_And_Clear(SetupPhaseManager);
}

bool GameModeClass::Init(int game_type, int sub_type)
{
    GameType = game_type;
    Running = false;
    if (sub_type != SUB_GAME_MODE_GALACTIC) {
        Delete_And_Clear(SetupPhaseManager);
        SetupPhaseManager = new SetupPhaseManagerClass(this);
    }

    if (VictoryMonitor != nullptr) Assert_Failed("VictoryMonitor == NULL", __FILE__, __LINE__);
    VictoryMonitor = new VictoryMonitorClass(this, FrameSynchronizer.Get_Current_Frame());

    if (RetreatCoordinator != nullptr) Assert_Failed("RetreatCoordinator == NULL", __FILE__, __LINE__);
    if (Current_Frame != 0) Assert_Failed("FrameTimer == 0", __FILE__, __LINE__);
    RetreatCoordinatorClass* coordinator = nullptr;
    if (sub_type == SUB_GAME_MODE_SPACE) coordinator = new SpaceRetreatCoordinatorClass();
    if (sub_type == SUB_GAME_MODE_LAND) coordinator = new LandRetreatCoordinatorClass();
    if (coordinator != nullptr) {
        coordinator->Add_Ref(reinterpret_cast<uintptr_t>(this));
        RetreatCoordinator = coordinator;
        RetreatCoordinator->Init(Current_Frame);
    }

    if (LandBombingRunManager != nullptr) Assert_Failed("LandBombingRunManager == NULL", __FILE__, __LINE__);
    if (sub_type == SUB_GAME_MODE_LAND) LandBombingRunManager = new BombingRunManagerClass();
    if (LandPlanetaryBombardManager != nullptr) {
        Assert_Failed("LandPlanetaryBombardManager == NULL", __FILE__, __LINE__);
    }
    if (sub_type == SUB_GAME_MODE_LAND) LandPlanetaryBombardManager = new PlanetaryBombardManagerClass();

    if (GameModeManager.Is_Multiplayer_Tactical_Game()) {
        if (IncomeStreamManager != nullptr) Assert_Failed("IncomeStreamManager == NULL", __FILE__, __LINE__);
        IncomeStreamManager = new IncomeStreamManagerClass();
    }

    MusicUpdatePending = true;
    EnemySpottedSpeechPlayed = false;
    IntroSpeechDone = false;
    HologramSpeechID = 0;
    return true;
}

void GameModeClass::Shutdown()
{
    if (VictoryMonitor == nullptr) Assert_Failed("VictoryMonitor != NULL", __FILE__, __LINE__);
    Delete_And_Clear(VictoryMonitor);
    if (RetreatCoordinator != nullptr) {
        RetreatCoordinator->Shutdown();
        RetreatCoordinator->Release_Ref(reinterpret_cast<uintptr_t>(this));
        RetreatCoordinator = nullptr;
    }
    if (LandBombingRunManager != nullptr) LandBombingRunManager->Shutdown();
    Delete_And_Clear(LandBombingRunManager);
    if (LandPlanetaryBombardManager != nullptr) LandPlanetaryBombardManager->Shutdown();
    Delete_And_Clear(LandPlanetaryBombardManager);
    Delete_And_Clear(IncomeStreamManager);
    if (FoggedModels != nullptr) FoggedModels->Shutdown();
    Delete_And_Clear(FoggedModels);
    Delete_And_Clear(SetupPhaseManager);

    MusicUpdatePending = true;
    EnemySpottedSpeechPlayed = false;
    IntroSpeechDone = false;
    HologramSpeechID = 0;
}

void GameModeClass::Start()
{
    Running = true;
    Current_Frame = 0;
    if (Is_Sub_Type_Tactical()) {
        if (FoggedModels != nullptr) Assert_Failed("FoggedModelManager == NULL", __FILE__, __LINE__);
        Delete_And_Clear(FoggedModels);
        FoggedModels = new FoggedModelManager();
        FoggedModels->Init();
    }
    MusicUpdatePending = true;
    if (Reset_UI_Callback != nullptr) Reset_UI_Callback();
}

void GameModeClass::Stop()
{
    Running = false;
    MusicUpdatePending = true;
    if (Reset_UI_Callback != nullptr) Reset_UI_Callback();
}

void GameModeClass::Begin_Play()
{
    if (!GameModeManager.Is_Editor_Mode()) {
        if (LandBombingRunManager != nullptr) LandBombingRunManager->Initialize(this);
        if (LandPlanetaryBombardManager != nullptr) LandPlanetaryBombardManager->Initialize(this);
    }
    if (SetupPhaseManager != nullptr && Get_Sub_Type() == SUB_GAME_MODE_LAND) SetupPhaseManager->Start_Setup_Phase();
}

void GameModeClass::Activate()
{
    MusicUpdatePending = true;
}

void GameModeClass::Finish_Map_Load()
{
    if (Get_Sub_Type() == SUB_GAME_MODE_GALACTIC) return;
    if (Get_Sub_Type() != SUB_GAME_MODE_LAND && Get_Sub_Type() != SUB_GAME_MODE_SPACE) {
        Assert_Failed("false", __FILE__, __LINE__);
        return;
    }
    if (Get_Camera_Controller() == nullptr) Assert_Failed("Get_RTS_Camera()", __FILE__, __LINE__);
    Update_Scene_Skydomes();
    // A saved game holds the radar entries already: adding them again would only pile
    // up permanent duplicates with every load.
    if (SaveLoadClass::Is_Loading_Game()) return;
    if (GameModeManager.Get_Parent_Game_Mode(this) != nullptr) {
        for (int index = 0; index < PlayerList.Get_Num_Players(); ++index) {
            PlayerClass* player = Player_At(index);
            if (player == nullptr) continue;
            BattlefieldModifiersClass* mods = Get_Battlefield_Modifiers(player->Get_ID());
            if (mods != nullptr) mods->Get_Radar_Modifiers().Add(true, ModifierSourceClass(), nullptr, -1.0f);
        }
    }
    Begin_Play();
}

// ---- Shared render targets --------------------------------------------------------------

void GameModeClass::Create_Shared_Render_Targets()
{
    if (!Is_Main_Thread()) {
        Assert_Failed("Is_Main_Thread()", __FILE__, __LINE__);
        return;
    }
    Release_Shared_Render_Targets();
    if (!tvD3dDriver::Is_Device_Ready()) return;
    const int size = std::clamp(TheGameConstants.Get_Water_Render_Target_Resolution(), WATER_TARGET_MIN_SIZE,
                                WATER_TARGET_MAX_SIZE);
    SharedRenderTargets[1] = Valid_Or_Empty(tvGraphicsDriver::Create_Render_Target(size, size));
    SharedRenderTargets[2] = Valid_Or_Empty(tvGraphicsDriver::Create_Render_Target(size, size));
    SharedDepthBuffers[3] = Valid_Or_Empty(tvGraphicsDriver::Create_Depth_Buffer(size, size));
    SharedRenderTargets[4] = Valid_Or_Empty(tvGraphicsDriver::Create_Cube_Render_Target(ENVIRONMENT_TARGET_SIZE));
    SharedDepthBuffers[5] =
        Valid_Or_Empty(tvGraphicsDriver::Create_Depth_Buffer(ENVIRONMENT_TARGET_SIZE, ENVIRONMENT_TARGET_SIZE));
}

void GameModeClass::Release_Shared_Render_Targets()
{
    for (SmartPtr<tvD3dRenderTarget>& target : SharedRenderTargets) target = nullptr;
    for (SmartPtr<tvD3dDepthBuffer>& buffer : SharedDepthBuffers) buffer = nullptr;
}

tvD3dRenderTarget* GameModeClass::Get_Shared_Render_Target(int slot)
{
    return slot == 1 || slot == 2 || slot == 4 ? SharedRenderTargets[slot].Get() : nullptr;
}

tvD3dDepthBuffer* GameModeClass::Get_Shared_Depth_Buffer(int slot)
{
    return slot == 3 || slot == 5 ? SharedDepthBuffers[slot].Get() : nullptr;
}

// ---- Queries -------------------------------------------------------------------------

const char* GameModeClass::Get_Name() const
{
    static const char* const NAMES[] = {"GalacticMode", "LandMode", "SpaceMode"};
    return Sub_Type >= 0 && Sub_Type < 3 ? NAMES[Sub_Type] : "";
}

bool GameModeClass::Is_Setup_Phase_Active() const
{
    return SetupPhaseManager != nullptr && SetupPhaseManager->Is_Running();
}

void GameModeClass::Set_Map_Type(int type, bool start_weather_audio)
{
    (void)start_weather_audio;   // the weather audio joins with the audio system
    if (type < MAP_TYPE_FIRST) {
        Assert_Failed("type >= MAP_TYPE_FIRST", __FILE__, __LINE__);
        return;
    }
    if (type >= MAP_TYPE_TOTAL) {
        Assert_Failed("type < MAP_TYPE_TOTAL", __FILE__, __LINE__);
        return;
    }
    MapType = type;
}

bool GameModeClass::Is_Multiplayer_Game() const
{
    switch (GameType) {
    case GAME_TYPE_SOLO:
    case GAME_TYPE_SKIRMISH:
        return false;
    case GAME_TYPE_LOCAL_NETWORK:
    case GAME_TYPE_NETWORK:
    case GAME_TYPE_STEAM:
        return true;
    default:
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
}

bool GameModeClass::Is_Retreat_Prevented(int player_id)
{
    BattlefieldModifiersClass* mods = Get_Battlefield_Modifiers(player_id);
    if (mods == nullptr) return false;
    return mods->Get_Retreat_Prevention_Modifiers().Get_Modified_Value(BitwiseAnd<bool>());
}

bool GameModeClass::Is_Retreat_Protected(int player_id)
{
    BattlefieldModifiersClass* mods = Get_Battlefield_Modifiers(player_id);
    if (mods == nullptr) return false;
    return mods->Get_Retreat_Protection_Modifiers().Get_Modified_Value(Plus<float>(), GreaterThan<float>()) > 0.0f;
}

// ---- Per-frame service -----------------------------------------------------------------

void GameModeClass::Service(int)
{
    const int frame = Current_Frame;
    EffectiveGameSpeed = GameSpeedFactor * 1.0f * GameModeManager.Get_Game_Speed_Factor();
    // The music system chooses the mode's music once it exists; the request is taken.
    MusicUpdatePending = false;
    Service_Fog_Of_War(frame);
    TimelineTracker.Update();
    if (SetupPhaseManager != nullptr) SetupPhaseManager->Service(frame);
    const bool editor = GameModeManager.Is_Editor_Mode();
    if (!editor && RetreatCoordinator != nullptr) RetreatCoordinator->Service(frame);
    if (!editor && VictoryMonitor != nullptr) VictoryMonitor->Service(frame);
    if (LandBombingRunManager != nullptr) LandBombingRunManager->Service(frame);
    if (LandPlanetaryBombardManager != nullptr) LandPlanetaryBombardManager->Service(frame);
    if (!editor && IncomeStreamManager != nullptr) IncomeStreamManager->Service(frame);
    if (VictoryMonitor != nullptr && VictoryMonitor->Is_Victory_Pending()) End_Tactical_Battle();
}

void GameModeClass::Service_Fog_Of_War(int frame)
{
    if (!Uses_Fog_Of_War() || Is_Setup_Phase_Active()) return;
    ProfileScopeClass scope("GameModeClass Servicing FOW");
    if (FoggedModels != nullptr) FoggedModels->Service(frame);
}

// ---- Save and load -------------------------------------------------------------------

bool GameModeClass::Save(ChunkWriterClass* writer, bool map_only)
{
    if (writer == nullptr) {
        Assert_Failed("writer != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(MODE_DATA_CHUNK);
    if (!map_only) ok = Save_Micro_Chunks(writer) && ok;
    ok = writer->End_Chunk() && ok;
    ok = writer->Begin_Chunk(MODE_SPECIFIC_CHUNK) && ok;
    ok = Save_Mode_Data(writer, map_only) && ok;
    ok = writer->End_Chunk() && ok;
    if (map_only) return ok;

    if (VictoryMonitor == nullptr) Assert_Failed("VictoryMonitor != NULL", __FILE__, __LINE__);
    auto save_chunk = [&](uint32_t id, auto&& body) {
        ok = writer->Begin_Chunk(id) && ok;
        ok = body() && ok;
        ok = writer->End_Chunk() && ok;
    };
    if (VictoryMonitor != nullptr) save_chunk(VICTORY_MONITOR_CHUNK, [&] { return VictoryMonitor->Save(writer); });
    if (RetreatCoordinator != nullptr) {
        if (RetreatCoordinator->Is_Space_Retreat_Coordinator()) {
            save_chunk(SPACE_RETREAT_CHUNK, [&] { return RetreatCoordinator->Save(writer); });
        } else if (RetreatCoordinator->Is_Land_Retreat_Coordinator()) {
            save_chunk(LAND_RETREAT_CHUNK, [&] { return RetreatCoordinator->Save(writer); });
        }
    }
    if (LandBombingRunManager != nullptr) {
        save_chunk(BOMBING_RUN_CHUNK, [&] { return LandBombingRunManager->Save(writer); });
    }
    if (LandPlanetaryBombardManager != nullptr) {
        save_chunk(PLANETARY_BOMBARD_CHUNK, [&] { return LandPlanetaryBombardManager->Save(writer); });
    }
    save_chunk(TIMELINE_CHUNK, [&] { return TimelineTracker.Save(writer); });
    if (SetupPhaseManager != nullptr) save_chunk(SETUP_PHASE_CHUNK, [&] { return SetupPhaseManager->Save(writer); });
    save_chunk(ANNOUNCED_TYPES_CHUNK, [&] { return Save_Announced_Object_Types(writer); });
    if (FoggedModels != nullptr) save_chunk(FOGGED_MODELS_CHUNK, [&] { return FoggedModels->Save(writer, map_only); });
    for (const std::vector<GameObjectClass*>& row : SpecialWeapons) {
        save_chunk(SPECIAL_WEAPON_ROW_CHUNK, [&] { return Save_Special_Weapon_Row(writer, row); });
    }
    if (Get_Sub_Type() == SUB_GAME_MODE_LAND) save_chunk(WEATHER_CHUNK, [&] { return TheWeatherSystem.Save(writer); });
    return ok;
}

bool GameModeClass::Save_Micro_Chunks(ChunkWriterClass* writer) const
{
    bool ok = Write_Micro_Chunk_String(*writer, MAP_NAME_MICRO, Micro_Chunk_Text(MapName).c_str());
    ok = Write_Micro_Chunk_Value(*writer, CINEMATIC_FOLLOW_MICRO, CinematicFollowObjectID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, GAME_TYPE_MICRO, GameType) && ok;
    ok = Write_Micro_Chunk_Value(*writer, GAME_STARTED_MICRO, Running) && ok;
    ok = Write_Micro_Chunk_Value(*writer, STATE_FLAG_MICRO, StateFlag) && ok;
    ok = Write_Micro_Chunk_Value(*writer, FRAME_TIMER_MICRO, static_cast<int32_t>(Current_Frame)) && ok;
    ok = Write_Micro_Chunk_Value(*writer, LAST_BATTLE_WINNER_MICRO, LastBattleWinnerID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, LAST_BATTLE_OTHER_MICRO, LastBattleOtherPlayerID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, LAST_BATTLE_LOCATION_MICRO, LastBattleLocationID) && ok;
    ok = Write_Micro_Chunk_Value(*writer, LAST_BATTLE_SUB_TYPE_MICRO, LastBattleSubType) && ok;
    ok = Write_Micro_Chunk_Value(*writer, GAME_SPEED_MICRO, GameSpeedFactor) && ok;
    ok = Write_Micro_Chunk_Value(*writer, ENEMY_SPOTTED_MICRO, EnemySpottedSpeechPlayed) && ok;
    ok = Write_Micro_Chunk_Value(*writer, INTRO_SPEECH_MICRO, IntroSpeechDone) && ok;
    ok = Write_Micro_Chunk_Value(*writer, OVERRUN_CHECK_MICRO, OverrunCheckEnabled) && ok;
    ok = Write_Micro_Chunk_Value(*writer, HOLOGRAM_SPEECH_MICRO, HologramSpeechID) && ok;
    const uint32_t type_crc = BattleScreenObjectType != nullptr ? BattleScreenObjectType->Get_Name_CRC() : 0;
    ok = Write_Micro_Chunk_Value(*writer, BATTLE_SCREEN_TYPE_MICRO, type_crc) && ok;
    ok = Write_Micro_Chunk_Value(*writer, SCROLL_LOCKED_MICRO, ScrollLocked) && ok;
    ok = Write_Micro_Chunk_Value(*writer, SPECIAL_WEAPON_ROWS_MICRO, static_cast<int32_t>(SpecialWeapons.size())) && ok;
    ok = Write_Micro_Chunk_String(*writer, HOLOGRAM_SUBTITLE_MICRO, Micro_Chunk_Text(HologramSubtitle).c_str()) && ok;
    if (Is_Sub_Type_Tactical()) {
        // Fully revealed fog maps (micro 23) are written once the fog maps exist.
        for (const FacingStruct& facing : PlayerReinforcementFacing) {
            const float values[3] = {facing.X, facing.Y, facing.Z};
            ok = Write_Micro_Chunk(*writer, REINFORCEMENT_FACING_MICRO, values, static_cast<int>(sizeof(values))) && ok;
        }
    }
    return ok;
}

bool GameModeClass::Save_Announced_Object_Types(ChunkWriterClass* writer) const
{
    bool ok = true;
    for (const auto& entry : AnnouncedObjectTypes) {   // ascending type id
        ok = writer->Begin_Chunk(PAIR_CHUNK_ID) && ok;
        ok = Write_Micro_Chunk_Value(*writer, PAIR_KEY_MICRO, entry.first) && ok;
        ok = Write_Micro_Chunk_Value(*writer, PAIR_VALUE_MICRO, entry.second) && ok;
        ok = writer->End_Chunk() && ok;
    }
    return ok;
}

bool GameModeClass::Save_Special_Weapon_Row(ChunkWriterClass* writer, const std::vector<GameObjectClass*>& row) const
{
    bool ok = true;
    for (GameObjectClass* object : row) {
        const uint64_t address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
        ok = Write_Micro_Chunk_Value(*writer, POINTER_ELEMENT_MICRO, address) && ok;
    }
    return ok;
}

bool GameModeClass::Load(ChunkReaderClass* reader, bool map_only, int x, int y)
{
    (void)y;   // goes on to the object manager's load
    if (reader == nullptr) {
        Assert_Failed("reader != NULL", __FILE__, __LINE__);
        return false;
    }
    if (x <= -1) x = DEFAULT_LOAD_X;
    PlayerReinforcementFacing.resize(static_cast<size_t>(PlayerListClass::Get_Max_Players()));
    if (GameModeManager.Is_Multiplayer_Tactical_Game() && IncomeStreamManager == nullptr) {
        IncomeStreamManager = new IncomeStreamManagerClass();
    }

    bool ok = true;
    uint32_t battle_screen_type_crc = 0;
    size_t special_weapon_rows_read = 0;
    while (reader->Open_Chunk()) {
        const uint32_t id = reader->Cur_Chunk_ID();
        if (id == MODE_DATA_CHUNK) {
            if (!map_only) ok = Load_Micro_Chunks(reader, battle_screen_type_crc) && ok;
        } else if (id == MODE_SPECIFIC_CHUNK) {
            ok = Load_Mode_Data(reader, map_only, x) && ok;
        } else if (map_only) {
            // A map holds nothing else of the base class.
        } else if (id == VICTORY_MONITOR_CHUNK) {
            if (VictoryMonitor != nullptr) Assert_Failed("VictoryMonitor == NULL", __FILE__, __LINE__);
            Delete_And_Clear(VictoryMonitor);
            VictoryMonitor = new VictoryMonitorClass(this, 0);
            ok = VictoryMonitor->Load(reader) && ok;
        } else if (id == SPACE_RETREAT_CHUNK || id == LAND_RETREAT_CHUNK) {
            if (RetreatCoordinator != nullptr) {
                Assert_Failed("RetreatCoordinator == NULL", __FILE__, __LINE__);
                RetreatCoordinator->Release_Ref(reinterpret_cast<uintptr_t>(this));
            }
            RetreatCoordinator = id == SPACE_RETREAT_CHUNK
                                     ? static_cast<RetreatCoordinatorClass*>(new SpaceRetreatCoordinatorClass())
                                     : static_cast<RetreatCoordinatorClass*>(new LandRetreatCoordinatorClass());
            RetreatCoordinator->Add_Ref(reinterpret_cast<uintptr_t>(this));
            ok = RetreatCoordinator->Load(reader) && ok;
        } else if (id == BOMBING_RUN_CHUNK) {
            if (LandBombingRunManager != nullptr) Assert_Failed("LandBombingRunManager == NULL", __FILE__, __LINE__);
            Delete_And_Clear(LandBombingRunManager);
            LandBombingRunManager = new BombingRunManagerClass();
            ok = LandBombingRunManager->Load(reader) && ok;
        } else if (id == PLANETARY_BOMBARD_CHUNK) {
            if (LandPlanetaryBombardManager != nullptr) {
                Assert_Failed("LandPlanetaryBombardManager == NULL", __FILE__, __LINE__);
            }
            Delete_And_Clear(LandPlanetaryBombardManager);
            LandPlanetaryBombardManager = new PlanetaryBombardManagerClass();
            ok = LandPlanetaryBombardManager->Load(reader) && ok;
        } else if (id == TIMELINE_CHUNK) {
            ok = TimelineTracker.Load(reader) && ok;
        } else if (id == SETUP_PHASE_CHUNK) {
            Delete_And_Clear(SetupPhaseManager);
            SetupPhaseManager = new SetupPhaseManagerClass(this);
            ok = SetupPhaseManager->Load(reader) && ok;
        } else if (id == ANNOUNCED_TYPES_CHUNK) {
            ok = Load_Announced_Object_Types(reader) && ok;
        } else if (id == FOGGED_MODELS_CHUNK) {
            if (FoggedModels == nullptr) {
                FoggedModels = new FoggedModelManager();
                FoggedModels->Init();
            }
            ok = FoggedModels->Load(reader, map_only) && ok;
        } else if (id == SPECIAL_WEAPON_ROW_CHUNK) {
            if (special_weapon_rows_read < SpecialWeapons.size()) {
                ok = Load_Special_Weapon_Row(reader, SpecialWeapons[special_weapon_rows_read]) && ok;
            } else {
                Debug_Printf("GameModeClass::Load -- special-weapon row %d beyond the %d saved rows skipped.\n",
                             static_cast<int>(special_weapon_rows_read), static_cast<int>(SpecialWeapons.size()));
                ok = false;
            }
            ++special_weapon_rows_read;
        } else if (id == WEATHER_CHUNK) {
            if (Get_Sub_Type() != SUB_GAME_MODE_LAND) {
                Assert_Failed("SUB_GAME_MODE_LAND == Get_Sub_Type()", __FILE__, __LINE__);
            } else {
                ok = TheWeatherSystem.Load(reader) && ok;
            }
        }
        reader->Close_Chunk();
    }

    BattleScreenObjectType = nullptr;
    if (battle_screen_type_crc != 0) {
        BattleScreenObjectType = GameObjectTypeManager::Find_Object_Type_By_CRC(battle_screen_type_crc);
        if (BattleScreenObjectType == nullptr) Assert_Failed("!crc || *ptr", __FILE__, __LINE__);
    }
    return ok;
}

bool GameModeClass::Load_Micro_Chunks(ChunkReaderClass* reader, uint32_t& battle_screen_type_crc)
{
    bool ok = true;
    int32_t special_weapon_rows = 0;
    size_t facing_index = 0;
    const int max_players = PlayerListClass::Get_Max_Players();
    battle_screen_type_crc = 0;
    while (reader->Open_Micro_Chunk()) {
        switch (reader->Cur_Micro_Chunk_ID()) {
        case MAP_NAME_MICRO:          ok = reader->Read_String(MapName) && ok; break;
        case CINEMATIC_FOLLOW_MICRO:  ok = Read_Micro_Chunk_Value(*reader, CinematicFollowObjectID) && ok; break;
        case GAME_TYPE_MICRO:         ok = Read_Micro_Chunk_Value(*reader, GameType) && ok; break;
        case GAME_STARTED_MICRO:      ok = Read_Micro_Chunk_Value(*reader, Running) && ok; break;
        case STATE_FLAG_MICRO:        ok = Read_Micro_Chunk_Value(*reader, StateFlag) && ok; break;
        case FRAME_TIMER_MICRO: {
            int32_t frame = 0;
            if (Read_Micro_Chunk_Value(*reader, frame)) {
                Current_Frame = frame;
            } else {
                ok = false;
            }
            break;
        }
        case LAST_BATTLE_WINNER_MICRO:   ok = Read_Micro_Chunk_Value(*reader, LastBattleWinnerID) && ok; break;
        case LAST_BATTLE_OTHER_MICRO:    ok = Read_Micro_Chunk_Value(*reader, LastBattleOtherPlayerID) && ok; break;
        case LAST_BATTLE_LOCATION_MICRO: ok = Read_Micro_Chunk_Value(*reader, LastBattleLocationID) && ok; break;
        case LAST_BATTLE_SUB_TYPE_MICRO: ok = Read_Micro_Chunk_Value(*reader, LastBattleSubType) && ok; break;
        case GAME_SPEED_MICRO:        ok = Read_Micro_Chunk_Value(*reader, GameSpeedFactor) && ok; break;
        case ENEMY_SPOTTED_MICRO:     ok = Read_Micro_Chunk_Value(*reader, EnemySpottedSpeechPlayed) && ok; break;
        case INTRO_SPEECH_MICRO:      ok = Read_Micro_Chunk_Value(*reader, IntroSpeechDone) && ok; break;
        case OVERRUN_CHECK_MICRO:     ok = Read_Micro_Chunk_Value(*reader, OverrunCheckEnabled) && ok; break;
        case HOLOGRAM_SPEECH_MICRO:   ok = Read_Micro_Chunk_Value(*reader, HologramSpeechID) && ok; break;
        case BATTLE_SCREEN_TYPE_MICRO: ok = Read_Micro_Chunk_Value(*reader, battle_screen_type_crc) && ok; break;
        case SCROLL_LOCKED_MICRO:     ok = Read_Micro_Chunk_Value(*reader, ScrollLocked) && ok; break;
        case SPECIAL_WEAPON_ROWS_MICRO: ok = Read_Micro_Chunk_Value(*reader, special_weapon_rows) && ok; break;
        case HOLOGRAM_SUBTITLE_MICRO: ok = reader->Read_String(HologramSubtitle) && ok; break;
        case REVEALED_PLAYER_MICRO: {
            int32_t player_id = -1;
            ok = Read_Micro_Chunk_Value(*reader, player_id) && ok;
            if (player_id >= 0 && player_id < max_players) {
                EntireMapRevealPlayers.push_back(player_id);
            } else if (player_id != -1) {
                // Used as an index into the fog maps later; never taken from a file unchecked.
                Assert_Failed("player_id >= 0 && player_id < num_players", __FILE__, __LINE__);
            }
            break;
        }
        case REINFORCEMENT_FACING_MICRO: {
            float values[3] = {0.0f, 0.0f, 0.0f};
            const bool read = reader->Cur_Micro_Chunk_Length() == static_cast<int>(sizeof(values))
                              && reader->Read(values, static_cast<int>(sizeof(values)));
            ok = read && ok;
            if (facing_index >= PlayerReinforcementFacing.size()) {
                Assert_Failed("PlayerReinforcementFacing.Size() > reinforcement_index", __FILE__, __LINE__);
            } else if (read) {
                PlayerReinforcementFacing[facing_index] = FacingStruct{values[0], values[1], values[2]};
            }
            ++facing_index;
            break;
        }
        default:
            break;
        }
        reader->Close_Micro_Chunk();
    }
    // One row per possible player at most: a larger count from a file is not trusted.
    if (special_weapon_rows < 0 || special_weapon_rows > max_players) {
        Debug_Printf("GameModeClass::Load -- %d special-weapon rows capped to 0..%d.\n", special_weapon_rows,
                     max_players);
        special_weapon_rows = std::clamp(special_weapon_rows, 0, max_players);
    }
    SpecialWeapons.assign(static_cast<size_t>(special_weapon_rows), std::vector<GameObjectClass*>());
    return ok;
}

bool GameModeClass::Load_Announced_Object_Types(ChunkReaderClass* reader)
{
    bool ok = true;
    AnnouncedObjectTypes.clear();
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() != PAIR_CHUNK_ID) {
            Assert_Failed("reader->Cur_Chunk_ID() == PAIR_CHUNK_ID", __FILE__, __LINE__);
        } else {
            int32_t key = 0;
            bool value = false;
            bool has_key = false;
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == PAIR_KEY_MICRO) {
                    has_key = Read_Micro_Chunk_Value(*reader, key);
                    ok = has_key && ok;
                } else if (reader->Cur_Micro_Chunk_ID() == PAIR_VALUE_MICRO) {
                    ok = Read_Micro_Chunk_Value(*reader, value) && ok;
                }
                reader->Close_Micro_Chunk();
            }
            if (has_key) AnnouncedObjectTypes[key] = value;
        }
        reader->Close_Chunk();
    }
    return ok;
}

bool GameModeClass::Load_Special_Weapon_Row(ChunkReaderClass* reader, std::vector<GameObjectClass*>& row)
{
    bool ok = true;
    std::vector<uint64_t> addresses;
    while (reader->Open_Micro_Chunk()) {
        if (reader->Cur_Micro_Chunk_ID() == POINTER_ELEMENT_MICRO) {
            uint64_t address = 0;
            const bool read = Read_Micro_Chunk_Value(*reader, address);
            ok = read && ok;
            addresses.push_back(read ? address : 0);
        }
        reader->Close_Micro_Chunk();
    }
    if (addresses.size() > SPECIAL_WEAPON_SLOTS) {
        Debug_Printf("GameModeClass::Load -- a special-weapon row of %d slots keeps its first %d.\n",
                     static_cast<int>(addresses.size()), static_cast<int>(SPECIAL_WEAPON_SLOTS));
        addresses.resize(SPECIAL_WEAPON_SLOTS);
    }
    // The row holds its final slots before any field is queued for its fix-up.
    row.assign(SPECIAL_WEAPON_SLOTS, nullptr);
    for (size_t slot = 0; slot < addresses.size(); ++slot) {
        if (addresses[slot] != 0) SaveLoadClass::Request_Pointer_Remap(&row[slot], addresses[slot], __FILE__, __LINE__);
    }
    return ok;
}

// ---- Map loading -----------------------------------------------------------------------

bool GameModeClass::Load_Named_Map()
{
    if (MapName.empty()) {
        Assert_Failed("MapName.size() != 0", __FILE__, __LINE__);
        return false;
    }
    // A saved game names its map; only the maps folder is searched, under the name's
    // stem, so a crafted save cannot make the game open a file anywhere else.
    const std::string stem = Map_Stem(MapName);
    const std::string file_name = GameModeManager.Get_Maps_Folder() + stem + ".ted";
    FileClass file;
    if (stem.empty() || stem == "." || stem == ".." || !file.Open(file_name, FILE_OPEN_GENERIC_READ)) {
        Debug_Printf("GameModeClass::Load_Named_Map -- Unable to load map \"%s\" required for saved game.\n",
                     file_name.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
    GameModeManager.Set_Loading_Map(true);
    Debug_Printf("Loading base map '%s' \n", file_name.c_str());
    int32_t map_type = -1;
    {
        ChunkReaderClass reader(&file);
        while (reader.Open_Chunk()) {
            const uint32_t id = reader.Cur_Chunk_ID();
            if (id == 0) {
                while (reader.Open_Micro_Chunk()) {
                    if (reader.Cur_Micro_Chunk_ID() == 6) Read_Micro_Chunk_Value(reader, map_type);
                    reader.Close_Micro_Chunk();
                }
            } else if (id == 1) {
                Load_Map(&reader, true, 0, -1);
                if (map_type >= MAP_TYPE_FIRST && map_type < MAP_TYPE_TOTAL) {
                    Set_Map_Type(map_type, true);
                } else {
                    Assert_Failed("map_type >= MAP_TYPE_FIRST && map_type < MAP_TYPE_TOTAL", __FILE__, __LINE__);
                }
            } else if (id == 0x201) {
                Load_Map(&reader, true, 0, -1);
            }
            reader.Close_Chunk();
        }
    }
    file.Close();
    GameModeManager.Set_Loading_Map(false);
    MusicUpdatePending = true;
    return true;
}
