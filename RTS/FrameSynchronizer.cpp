// The frame synchroniser: pacing, lock-step gating, frame CRCs and timing changes.

#include "RTS/FrameSynchronizer.h"

#include "QVLua/LuaScript.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/QVNet/Network.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"
#include "ROZuv/SyncLog.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/EventQueue.h"
#include "RTS/Events/FrameInfoEvent.h"
#include "RTS/Events/FrameSyncEvent.h"
#include "RTS/Events/PerformanceMetricsEvent.h"
#include "RTS/FogOfWar.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameScoringManager.h"
#include "RTS/LockstepPlayers.h"
#include "RTS/ScheduledEventQueue.h"
#include "RTS/SyncLogPrintf.h"

FrameSynchronizerClass FrameSynchronizer;

namespace
{

// Target frames per second by speed setting 0..4.
const int GAME_SPEED_TABLE[FrameSynchronizerClass::MAX_SPEED_SETTING + 1] = {10, 20, 30, 45, 60};

// Verbose pacing lines ("waiting for player ...").
bool VerboseLogging = false;

constexpr uint32_t SYNC_LOG_FRAME_CRC = 8;

bool Is_Network_Game_Type(int type)
{
    return type == GAME_TYPE_LOCAL_NETWORK || type == GAME_TYPE_NETWORK || type == GAME_TYPE_STEAM;
}

void Frame_Sync_Callback(int max_ahead, int send_rate)
{
    FrameSynchronizer.Apply_Frame_Sync(max_ahead, send_rate);
}

void Performance_Callback(int player_id, int worst_ping, int render_fps)
{
    FrameSynchronizer.Record_Performance_Metrics(player_id, worst_ping, render_fps);
}

}   // namespace

std::string Player_Log_Name(int player_id)
{
    std::string name;
    PlayerClass* player = (player_id >= 0 && player_id < FrameSynchronizerClass::MAX_PLAYERS) ? LockstepPlayers::By_ID(player_id) : nullptr;
    if (player == nullptr) return name;
    for (wchar_t c : LockstepPlayers::Name(player)) name += (c > 0 && c < 128) ? static_cast<char>(c) : '?';
    return name;
}

void FrameSynchronizerClass::PlayerFrameHistory::Reset()
{
    for (FrameHistoryEntry& entry : Frames) entry = FrameHistoryEntry();
    LastFrame = -1;
}

FrameSynchronizerClass::FrameSynchronizerClass()
{
    for (PlayerFrameHistory*& history : TheirFrameHistory) history = new PlayerFrameHistory;
    for (RAMFileClass*& file : SyncLogFiles) file = nullptr;
    Set_Frame_Sync_Callback(&Frame_Sync_Callback);
    Set_Performance_Callback(&Performance_Callback);
    LowLatencyTiming = false;
    Reset_State();
}

FrameSynchronizerClass::~FrameSynchronizerClass()
{
    for (PlayerFrameHistory*& history : TheirFrameHistory) {
        delete history;
        history = nullptr;
    }
    for (RAMFileClass*& file : SyncLogFiles) {
        delete file;
        file = nullptr;
    }
}

void FrameSynchronizerClass::Reset_State()
{
    Frame = 0;
    RenderCount = 0;
    MaxAhead = 0;
    FrameSendRate = 0;
    AheadFactor = 2;
    DontTouch = false;
    TargetFPS = 30;
    ActualFPS = 0;
    LogicalFPS = LOGICAL_FPS;
    SecondsPerFrame = 1.0f / static_cast<float>(LOGICAL_FPS);
    LastAdvance = 0;
    FPSMeasureFrame = 0;
    FPSMeasureTime = 0;
    RenderMeasureCount = 0;
    RenderMeasureTime = 0;
    RenderFPS = 0;
    LobbyRenderFPS = LobbyRenderFPS;   // kept across games
    Paused = true;
    SyncStateError = false;
    OutOfSyncDetected = false;
    WritingOutOfSyncReport = false;
    ForceOutOfSync = false;
    CinematicRateCap = false;
    SyncErrorFrame = 0;
    RescheduleFromFrame = 0;
    RescheduleToFrame = 0;
    WorstPing = 0;
    WaitingForPlayer = -1;
    SyncPacketID = 0;
    Halted = false;
    SingleStep = false;
    StopAtNextEvent = false;
    StopAtNextEventArmed = false;
    FastForward = false;
    LockstepMode = false;
    RealTimeSeconds = 0.0f;
    LastCRC = 0;
    LastCRCFrame = 0;
    LastSyncCRC = 0;
    LastSyncCRCFrame = 0;
    GameSpeed = 2;
    TacticalSpeed = 2;
    StrategicSpeed = 2;
    for (FrameHistoryEntry& entry : MyFrameHistory) entry = FrameHistoryEntry();
    for (PlayerFrameHistory* history : TheirFrameHistory) history->Reset();
    for (PlayerMetricsStruct& metrics : PlayerMetrics) metrics = PlayerMetricsStruct();
}

void FrameSynchronizerClass::Reset()
{
    Reset_State();
    Debug_Printf("FrameSynchronizer.Reset: FrameSendRate = %d, MaxAhead = %d, TargetFPS = %d, LogicalFPS = %d\n",
                 FrameSendRate, MaxAhead, TargetFPS, LogicalFPS);
}

void FrameSynchronizerClass::Init()
{
    Reset();
    switch (GameModeManager.Get_Game_Type()) {
    case GAME_TYPE_SOLO:
    case GAME_TYPE_SKIRMISH:
        FrameSendRate = 0;
        AheadFactor = 2;
        MaxAhead = 0;
        break;
    case GAME_TYPE_LOCAL_NETWORK:
    case GAME_TYPE_STEAM:
        FrameSendRate = 1;
        AheadFactor = 2;
        MaxAhead = 2;
        break;
    case GAME_TYPE_NETWORK:
        FrameSendRate = LowLatencyTiming ? 2 : 5;
        AheadFactor = 2;
        MaxAhead = FrameSendRate * 2;
        break;
    default:
        QV_ASSERT(!"FrameSynchronizerClass::Init -- unknown game type");
        break;
    }
    TargetFPS = LOGICAL_FPS;
    ActualFPS = LOGICAL_FPS;
    LogicalFPS = LOGICAL_FPS;
    GameSpeed = TacticalSpeed = StrategicSpeed = 2;
    SecondsPerFrame = 1.0f / static_cast<float>(LogicalFPS);
    Debug_Printf("FrameSynchronizer.Init: FrameSendRate = %d, MaxAhead = %d, TargetFPS = %d, LogicalFPS = %d\n",
                 FrameSendRate, MaxAhead, TargetFPS, LogicalFPS);
}

void FrameSynchronizerClass::Init_At_Frame(uint32_t frame)
{
    Init();
    Frame = frame;
}

// ---------------------------------------------------------------------------------
// Advancing
// ---------------------------------------------------------------------------------

bool FrameSynchronizerClass::Can_Advance(uint32_t now, uint32_t& wait_ms, bool& stopped_at_event)
{
    wait_ms = 0;
    stopped_at_event = false;
    WaitingForPlayer = -1;
    if (Paused) return false;
    const int game_type = GameModeManager.Get_Game_Type();
    if (game_type == GAME_TYPE_SOLO || game_type == GAME_TYPE_SKIRMISH) return Can_Advance_Solo(now, wait_ms, stopped_at_event);
    if (Is_Network_Game_Type(game_type)) return Can_Advance_Network(now);
    QV_ASSERT(!"FrameSynchronizerClass::Can_Advance -- unknown game type");
    return false;
}

bool FrameSynchronizerClass::Can_Advance_Solo(uint32_t now, uint32_t& wait_ms, bool& stopped_at_event)
{
    if (TargetFPS != 0) {
        const int rate = CinematicRateCap ? 30 : (FastForward ? 120 : TargetFPS);
        const uint32_t interval = 1000u / static_cast<uint32_t>(rate);
        if (now - LastAdvance < interval) {
            wait_ms = interval + LastAdvance - now;
            return false;
        }
    }
    if (Halted && !SingleStep) return false;
    SingleStep = false;
    if (StopAtNextEvent && StopAtNextEventArmed && ScheduledEventQueue.Has_Playback_Event_Due(Frame + 1)) {
        stopped_at_event = true;
        return false;
    }
    if (StopAtNextEvent) StopAtNextEventArmed = true;
    LastAdvance = now;
    return true;
}

bool FrameSynchronizerClass::Is_Other_Lockstep_Player(int index, int local_id, int& player_id) const
{
    PlayerClass* player = LockstepPlayers::At(index);
    if (player == nullptr || player->Get_ID() == local_id || !LockstepPlayers::Is_Human(player) || !LockstepPlayers::Is_Active(player)) return false;
    player_id = player->Get_ID();
    if (player_id < 0 || player_id >= MAX_PLAYERS) return false;
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    if (manager == nullptr || manager->Get_Player_Connection(player_id) == nullptr) {
        QV_ASSERT(!"FrameSynchronizerClass -- an active human player has no connection");
        return false;
    }
    return true;
}

bool FrameSynchronizerClass::Commands_Are_In(int player_id, const PlayerFrameHistory& history)
{
    // Commands that execute at Frame + 1 were counted in the sender's report of frame
    // Frame - MaxAhead at the latest; the report of Frame - MaxAhead + 1 (or the newest
    // one, when the sender is not that far: MaxAhead 0) covers them. A report that never
    // arrived was filled in from a later one; an entry we do not hold holds us back.
    uint32_t check = Frame + 1 - static_cast<uint32_t>(MaxAhead);
    if (static_cast<int64_t>(check) > history.LastFrame) check = static_cast<uint32_t>(history.LastFrame);
    const FrameHistoryEntry& entry = history.Frames[check & FRAME_HISTORY_MASK];
    if (entry.Frame != static_cast<int>(check)) {
        Debug_Printf("My current frame number: %d\n", static_cast<int>(Frame));
        Debug_Printf("Frame index: %d ; Player %d frame: %d ; My frame %d.\n", static_cast<int>(check & FRAME_HISTORY_MASK),
                     player_id, entry.Frame, MyFrameHistory[check & FRAME_HISTORY_MASK].Frame);
        return false;
    }
    const int received = ScheduledEventQueue.Get_Player_Event_Count(player_id);
    if (received < entry.CommandCount) {
        Debug_Printf("FrameSynchronizer waiting for player %s. received_commands = %d, their_commands = %d\n",
                     Player_Log_Name(player_id).c_str(), received, entry.CommandCount);
        return false;
    }
    return true;
}

bool FrameSynchronizerClass::Can_Advance_Network(uint32_t now)
{
    if (LockstepPlayers::Human_Count() <= 1) return true;
    const int local_id = LockstepPlayers::Local_ID();
    const int count = LockstepPlayers::Count();

    // The slowest other player.
    bool found = false;
    bool all_behind = true;
    uint32_t smallest = 0;
    int slowest = -1;
    for (int index = 0; index < count; ++index) {
        int player_id = -1;
        if (!Is_Other_Lockstep_Player(index, local_id, player_id)) continue;
        const PlayerFrameHistory* history = TheirFrameHistory[player_id];
        if (history->LastFrame == -1) return false;   // not reported yet
        const uint32_t last = static_cast<uint32_t>(history->LastFrame);
        if (!found || last < smallest) {
            smallest = last;
            slowest = player_id;
            found = true;
        } else if (last >= Frame) {
            all_behind = false;
        }
    }
    if (!found) return true;
    if (Frame > smallest && Frame - smallest >= static_cast<uint32_t>(MaxAhead)) {
        WaitingForPlayer = slowest;
        if (VerboseLogging) {
            Debug_Printf("FrameSynchronizer waiting for player %s. My frame = %d, their frame = %d, MaxAhead = %d\n",
                         Player_Log_Name(slowest).c_str(), static_cast<int>(Frame),
                         static_cast<int>(smallest), MaxAhead);
        }
        return false;
    }
    if (TargetFPS != 0) {
        const uint32_t interval = all_behind ? 1000u / static_cast<uint32_t>(TargetFPS + 5) : 1000u / static_cast<uint32_t>(TargetFPS + 10);
        if (now - LastAdvance < interval) {
            if (VerboseLogging) {
                Debug_Printf("FrameSynchronizer waiting for TargetFPS timer to expire. time = %u, ms = %u, LastAdvance = %u\n",
                             now, interval, LastAdvance);
            }
            return false;
        }
    }
    for (int index = 0; index < count; ++index) {
        int player_id = -1;
        if (!Is_Other_Lockstep_Player(index, local_id, player_id)) continue;
        if (!Commands_Are_In(player_id, *TheirFrameHistory[player_id])) return false;
    }
    LastAdvance = now;
    return true;
}

void FrameSynchronizerClass::Advance(uint32_t now)
{
    QV_ASSERT(!DontTouch);
    DontTouch = true;
    ++Frame;
    if (FPSMeasureTime == 0) {
        FPSMeasureTime = now;
        FPSMeasureFrame = Frame;
    } else if (now - FPSMeasureTime > 1000) {
        ActualFPS = static_cast<int>(Frame - FPSMeasureFrame);
        FPSMeasureFrame = Frame;
        FPSMeasureTime = now;
    }
    Debug_Printf("__________________________Frame Advance to %d________________________________\n", static_cast<int>(Frame));
    Sync_Log_Printf(0xFFFFFFFFu, "__________________________Frame %d________________________________\n", static_cast<int>(Frame));
}

bool FrameSynchronizerClass::Needs_Frame_CRC() const
{
    if (GameModeManager.Is_Multiplayer_Mode()) return true;
    return ScheduledEventQueue.Is_Started_From_Setup() &&
           (ScheduledEventQueue.Is_Recording() || ScheduledEventQueue.Is_Playing_Recording());
}

void FrameSynchronizerClass::End_Frame()
{
    ProfileScopeClass scope("FrameSynchronizerClass::End_Frame");
    QV_ASSERT(DontTouch);
    DontTouch = false;
    if (!Needs_Frame_CRC() || !GameModeManager.Is_Active_Mode_Started() || GameModeManager.Is_Demo_Attract_Mode()) return;

    uint32_t sync_crc = 0;
    uint32_t crc = Calculate_Frame_CRC(sync_crc);
    if (ScheduledEventQueue.Is_Playing_Recording() && ScheduledEventQueue.Is_Started_From_Setup()) crc = sync_crc;
    LastCRC = crc;
    LastSyncCRC = sync_crc;
    LastCRCFrame = LastSyncCRCFrame = Frame;
    const int command_count = OutgoingEventQueue.Get_Player_Event_Count(LockstepPlayers::Local_ID());
    FrameHistoryEntry& entry = MyFrameHistory[Frame & FRAME_HISTORY_MASK];
    entry.Frame = static_cast<int>(Frame);
    entry.CRC = crc;
    entry.CommandCount = command_count;
    Debug_Printf("FrameSynchronizer::End_Frame     Frame %d, event_count %d\n", static_cast<int>(Frame), command_count);

    if (GameModeManager.Is_Multiplayer_Mode()) {
        Send_Frame_Info(false);
        Send_Performance_Metrics();
        Adjust_Timing();
        if (Is_Sync_Object_Dump_Enabled()) {
            Get_Event_Object_Access().Write_Sync_Dump(Get_Sync_Log_File(static_cast<int>(Frame & FRAME_HISTORY_MASK)));
        }
    }
}

// ---------------------------------------------------------------------------------
// Frame CRC
// ---------------------------------------------------------------------------------

uint32_t FrameSynchronizerClass::Calculate_Frame_CRC(uint32_t& sync_crc)
{
    const uint32_t gom = Get_Event_Object_Access().Get_CRC();
    const uint32_t rnd = CRC32_Update_Int(static_cast<int>(SyncRandom.Get_Seed()), 0);
    const uint32_t plr = LockstepPlayers::CRC();
    Sync_Log_Printf(SYNC_LOG_FRAME_CRC, "FrameSynchronizerClass::Calculate_Frame_CRC -- GOM:0x%8.8X, RND:0x%8.8X, PLR:0x%8.8X\n", gom,
                    rnd, plr);
    const uint32_t lua = LuaScriptClass::Calculate_Scripts_CRC(0, false);
    const uint32_t scor = TheGameScoringManagerClass::Get_CRC();
    Sync_Log_Printf(SYNC_LOG_FRAME_CRC, "FrameSynchronizerClass::Calculate_Frame_CRC -- LUA:0x%8.8X, SCOR:0x%8.8X\n", lua, scor);
    sync_crc = gom + rnd + plr;
    Sync_Log_Printf(SYNC_LOG_FRAME_CRC, "FrameSynchronizerClass::Calculate_Frame_CRC -- no_scoring_crc = 0x%8.8X\n", sync_crc);
    uint32_t full = sync_crc + (ForceOutOfSync ? 1u : 0u) + lua + scor;
    if (GameModeClass* mode = GameModeManager.Get_Active_Mode()) {
        const int battle = (mode->Get_Sub_Type() == SUB_GAME_MODE_LAND || mode->Get_Sub_Type() == SUB_GAME_MODE_SPACE) ? 1 : 0;
        const int fog = Is_Fog_Of_War_On() ? 1 : 0;
        full = CRC32_Update_Int(fog * 256 + battle, full);
    }
    return full;
}

uint32_t FrameSynchronizerClass::Get_Frame_CRC(uint32_t frame) const
{
    if (frame == LastCRCFrame) return LastCRC;
    const FrameHistoryEntry& entry = MyFrameHistory[frame & FRAME_HISTORY_MASK];
    return entry.Frame == static_cast<int>(frame) ? entry.CRC : 0;
}

// ---------------------------------------------------------------------------------
// Scheduling and timing changes
// ---------------------------------------------------------------------------------

uint32_t FrameSynchronizerClass::Get_Execution_Frame() const
{
    const int extra = (FrameSendRate - 1 > 1) ? FrameSendRate - 1 : 1;
    uint32_t result = Frame + 1 + static_cast<uint32_t>(MaxAhead) + static_cast<uint32_t>(extra);
    if (FrameSendRate != 0) result = result / static_cast<uint32_t>(FrameSendRate) * static_cast<uint32_t>(FrameSendRate);
    if (MaxAhead == 0 && result == Frame) result = Frame + 1;
    return result;
}

uint32_t FrameSynchronizerClass::Unwrap_Frame(uint32_t wire_frame) const
{
    const uint32_t span = 1u << WIRE_FRAME_BITS;
    const uint32_t mask = span - 1u;
    uint32_t candidate = (Frame & ~mask) | (wire_frame & mask);
    // The nearest of the three candidates around the current frame.
    if (candidate > Frame && candidate - Frame > span / 2 && candidate >= span) {
        candidate -= span;
    } else if (candidate < Frame && Frame - candidate > span / 2) {
        candidate += span;
    }
    return candidate;
}

void FrameSynchronizerClass::Apply_Frame_Sync(int new_max_ahead, int new_send_rate)
{
    if (new_max_ahead > MaxAhead) {
        RescheduleFromFrame = Frame + static_cast<uint32_t>(MaxAhead);
        RescheduleToFrame = Frame + static_cast<uint32_t>(new_max_ahead - MaxAhead);
        if (FrameSendRate != 0 && new_send_rate > 0) {
            const uint32_t rate = static_cast<uint32_t>(new_send_rate);
            RescheduleToFrame = (RescheduleToFrame + 2 * rate) / rate * rate;
        }
        QV_ASSERT(RescheduleToFrame >= RescheduleFromFrame);
        Debug_Printf("Recorded period of event vulnerability from frame %d to frame %d\n", static_cast<int>(RescheduleFromFrame),
                     static_cast<int>(RescheduleToFrame));
    }
    MaxAhead = new_max_ahead;
    FrameSendRate = new_send_rate;
    Debug_Printf("Adjusted MaxAhead to %d\n", MaxAhead);
    Debug_Printf("Adjusted FrameSendRate to %d\n", FrameSendRate);
}

uint32_t FrameSynchronizerClass::Reschedule_Frame(uint32_t frame)
{
    if (!GameModeManager.Is_Multiplayer_Mode() || GameModeManager.Is_Demo_Attract_Mode() || FrameSendRate <= 0) return frame;
    if (RescheduleFromFrame <= frame && frame < RescheduleToFrame) {
        Debug_Printf("Moving scheduled event from frame %d to frame %d due to MaxAhead change\n", static_cast<int>(frame),
                     static_cast<int>(RescheduleToFrame));
        return RescheduleToFrame;
    }
    const uint32_t rate = static_cast<uint32_t>(FrameSendRate);
    if (frame % rate == 0) return frame;
    if (RescheduleToFrame == 0 || frame >= RescheduleToFrame) {
        const uint32_t result = (frame + rate) / rate * rate;
        Debug_Printf("Moving scheduled event from frame %d to frame %d due to FrameSendRate change\n", static_cast<int>(frame),
                     static_cast<int>(result));
        return result;
    }
    QV_ASSERT(RescheduleToFrame % rate == 0);
    Debug_Printf("Moving scheduled event from frame %d to frame %d due to FrameSendRate change\n", static_cast<int>(frame),
                 static_cast<int>(RescheduleToFrame));
    return RescheduleToFrame;
}

// ---------------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------------

const FrameSynchronizerClass::PlayerFrameHistory* FrameSynchronizerClass::Get_Player_Frame_History(int player_id) const
{
    return (player_id >= 0 && player_id < MAX_PLAYERS) ? TheirFrameHistory[player_id] : nullptr;
}

void FrameSynchronizerClass::Register_Frame_Information(int player_id, uint32_t frame, int command_count, uint32_t crc)
{
    if (player_id < 0 || player_id >= MAX_PLAYERS) return;
    PlayerFrameHistory& history = *TheirFrameHistory[player_id];
    frame = Unwrap_Frame(frame);
    if (history.LastFrame != -1 && static_cast<uint32_t>(history.LastFrame) >= frame) return;
    history.LastFrame = static_cast<int>(frame);
    history.Frames[frame & FRAME_HISTORY_MASK] = {static_cast<int>(frame), crc, command_count};
    Debug_Printf("FrameSynchronizerClass::Register_Frame_Information:\tplayer %d (%s), frame %d, command_count %d\n", player_id,
                 Player_Log_Name(player_id).c_str(), static_cast<int>(frame), command_count);

    // Compared only with my own entry of that very frame (an entry of another lap of
    // the ring says nothing about this one).
    const FrameHistoryEntry& mine = MyFrameHistory[frame & FRAME_HISTORY_MASK];
    if (Frame != 0 && frame <= Frame && mine.Frame == static_cast<int>(frame) && (crc & 0xFFFFu) != (mine.CRC & 0xFFFFu) &&
        !SyncStateError) {
        SyncStateError = true;
        OutOfSyncDetected = true;
        SyncErrorFrame = Frame;
        Debug_Printf("Sync Error!\n");
        Debug_Printf("    My Frame    = %d\n", static_cast<int>(Frame));
        Debug_Printf("    Their Frame = %d\n", static_cast<int>(frame));
        Debug_Printf("    Player ID   = %d\n", player_id);
    }

    // Frames whose reports were lost (or not yet written on this lap) take this
    // report's count: the commands it counts include theirs.
    for (uint32_t back = 1; back <= 128 && back <= frame; ++back) {
        const uint32_t f = frame - back;
        FrameHistoryEntry& entry = history.Frames[f & FRAME_HISTORY_MASK];
        if (entry.Frame == static_cast<int>(f)) continue;
        entry = {static_cast<int>(f), 0, command_count};
    }
}

void FrameSynchronizerClass::Record_Performance_Metrics(int player_id, int worst_ping, int render_fps)
{
    if (player_id < 0 || player_id >= MAX_PLAYERS) {
        QV_ASSERT(player_id >= 0 && player_id < MAX_PLAYERS);
        return;
    }
    Debug_Printf("Player %s has worst average ping time of %d\n", Player_Log_Name(player_id).c_str(),
                 worst_ping);
    PlayerMetrics[player_id].WorstPing = worst_ping;
    PlayerMetrics[player_id].RenderFPS = render_fps;
}

int FrameSynchronizerClass::Get_Player_Worst_Ping(int player_id) const
{
    return (player_id >= 0 && player_id < MAX_PLAYERS) ? PlayerMetrics[player_id].WorstPing : 0;
}

int FrameSynchronizerClass::Get_Player_Render_FPS(int player_id) const
{
    if (player_id == LockstepPlayers::Local_ID()) return RenderFPS;
    return (player_id >= 0 && player_id < MAX_PLAYERS) ? PlayerMetrics[player_id].RenderFPS : 0;
}

bool FrameSynchronizerClass::May_Send_Reports() const
{
    if (Paused && FrameSendRate <= 0) return false;
    QV_ASSERT(FrameSendRate != 0);
    QV_ASSERT(GameModeManager.Is_Multiplayer_Mode() && !GameModeManager.Is_Demo_Attract_Mode());
    return !DontTouch && FrameSendRate > 0;
}

void FrameSynchronizerClass::Send_Frame_Info(bool force)
{
    if (!May_Send_Reports()) return;
    if (!force && Frame % static_cast<uint32_t>(FrameSendRate) != 0) return;
    const FrameHistoryEntry& entry = MyFrameHistory[Frame & FRAME_HISTORY_MASK];
    FrameInfoEventClass* event = new FrameInfoEventClass;
    event->Set_Report(static_cast<int>(Frame), entry.CommandCount, entry.CRC);
    OutgoingEventQueue.Add(event);
}

void FrameSynchronizerClass::Send_Performance_Metrics()
{
    if (!May_Send_Reports()) return;
    if (Frame % (16u * static_cast<uint32_t>(FrameSendRate)) != 0) return;
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    if (manager == nullptr) return;
    int worst = 0;
    for (int i = 0; i < manager->Get_Connection_Count(); ++i) {
        ConnectionClass* connection = manager->Get_Connection(i);
        if (connection == nullptr || !connection->Is_Established() || connection->Is_Failing()) continue;
        if (connection->Get_Average_Ping() > worst) worst = connection->Get_Average_Ping();
    }
    if (worst == 0) return;
    WorstPing = worst;
    PerformanceMetricsEventClass* event = new PerformanceMetricsEventClass;
    event->Set_Metrics(worst, RenderFPS);
    OutgoingEventQueue.Add(event);
}

void FrameSynchronizerClass::Adjust_Timing()
{
    const int game_type = GameModeManager.Get_Game_Type();
    if ((game_type != GAME_TYPE_NETWORK && game_type != GAME_TYPE_STEAM) || LockstepMode || DontTouch) return;
    if (Paused && FrameSendRate <= 0) return;
    PlayerClass* local = LockstepPlayers::Local();
    if (local == nullptr || !LockstepPlayers::Is_Host(local) || FrameSendRate <= 0) return;
    if (Frame % (64u * static_cast<uint32_t>(FrameSendRate)) != 0) return;

    int ping = 0;
    for (const PlayerMetricsStruct& metrics : PlayerMetrics) {
        if (metrics.WorstPing > ping) ping = metrics.WorstPing;
    }
    NetworkClass* network = Get_Event_Network();
    if (ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr) {
        for (int i = 0; i < manager->Get_Connection_Count(); ++i) {
            ConnectionClass* connection = manager->Get_Connection(i);
            if (connection != nullptr && connection->Get_Average_Ping() > ping) ping = connection->Get_Average_Ping();
        }
    }
    WorstPing = ping;
    int fps = TargetFPS;
    if (TargetFPS - ActualFPS > 10) fps = (TargetFPS - ActualFPS) / 2 + ActualFPS;
    QV_ASSERT(fps != 0);
    if (fps < 6) return;
    int latency = ping * 120 / 100 / (1000 / fps);
    Debug_Printf("Adjust_Timing - fps = %d, raw frame_latency = %d\n", fps, latency);
    int rate = latency * 2 / 3;
    const int minimum = LowLatencyTiming ? 4 : 6;
    if (rate < minimum) rate = minimum;
    Debug_Printf("Adjust_Timing - frame_latency = %d\n", rate);
    rate = rate / 2;
    if (rate > 64 / AheadFactor) rate = 64 / AheadFactor;
    const int ahead = AheadFactor * rate;
    if (ahead == MaxAhead) return;
    QV_ASSERT(ahead < MAX_AHEAD_LIMIT && rate > 1);
    Debug_Printf("Creating timing event. New MaxAhead = %d, new FrameSendRate = %d\n", ahead, rate);
    FrameSyncEventClass* event = new FrameSyncEventClass;
    event->Set_Timing(ahead, rate);
    OutgoingEventQueue.Add(event);
}

void FrameSynchronizerClass::Force_Lockstep(bool on)
{
    if (!on || LockstepMode) return;
    LockstepMode = true;
    Debug_Printf("Creating timing event. New MaxAhead = %d, new FrameSendRate = %d\n", 0, 1);
    FrameSyncEventClass* event = new FrameSyncEventClass;
    event->Set_Timing(0, 1);
    OutgoingEventQueue.Add(event);
}

void FrameSynchronizerClass::Raise_Sync_Error(const char* reason)
{
    Debug_Printf("FrameSynchronizerClass -- lock-step fault on frame %d: %s\n", static_cast<int>(Frame), reason);
    if (SyncStateError) return;
    SyncStateError = true;
    OutOfSyncDetected = true;
    SyncErrorFrame = Frame;
    Debug_Printf("Sync Error!\n");
}

// ---------------------------------------------------------------------------------
// Speed and measurements
// ---------------------------------------------------------------------------------

void FrameSynchronizerClass::Set_Game_Speed(int tactical_speed, int strategic_speed)
{
    if (tactical_speed >= 0 && tactical_speed <= MAX_SPEED_SETTING) {
        TacticalSpeed = tactical_speed;
    } else {
        QV_ASSERT(tactical_speed >= 0 && tactical_speed <= MAX_SPEED_SETTING);
    }
    if (strategic_speed >= 0 && strategic_speed <= MAX_SPEED_SETTING) {
        StrategicSpeed = strategic_speed;
    } else {
        QV_ASSERT(strategic_speed >= 0 && strategic_speed <= MAX_SPEED_SETTING);
    }
    Apply_Game_Speed();
}

void FrameSynchronizerClass::Apply_Game_Speed()
{
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode == nullptr || GameModeManager.Is_Demo_Attract_Mode()) return;
    GameSpeed = mode->Get_Sub_Type() == SUB_GAME_MODE_GALACTIC ? StrategicSpeed : TacticalSpeed;
    TargetFPS = GAME_SPEED_TABLE[GameSpeed];
}

int FrameSynchronizerClass::Get_Frames_For_Seconds(float seconds) const
{
    const float frames = seconds * static_cast<float>(LogicalFPS);
    return static_cast<int>(frames >= 0.0f ? frames + 0.5f : frames - 0.5f);
}

void FrameSynchronizerClass::Count_Render_Frame(uint32_t now)
{
    ++RenderCount;
    if (RenderMeasureTime == 0) {
        RenderMeasureCount = RenderCount;
        RenderMeasureTime = now;
    } else if (now - RenderMeasureTime > 1000) {
        RenderFPS = RenderCount - RenderMeasureCount;
        RenderMeasureCount = RenderCount;
        RenderMeasureTime = now;
    }
}

void FrameSynchronizerClass::Set_Sync_Dump_Active(bool active)
{
    FrameSynchronizer.WritingOutOfSyncReport = active;
}

bool FrameSynchronizerClass::Is_Sync_Dump_Active()
{
    return FrameSynchronizer.WritingOutOfSyncReport;
}

RAMFileClass* FrameSynchronizerClass::Get_Sync_Log_File(int index)
{
    if (index < 0 || index >= FRAME_HISTORY_SIZE) return nullptr;
    if (SyncLogFiles[index] == nullptr) SyncLogFiles[index] = new RAMFileClass;
    return SyncLogFiles[index];
}
