#pragma once
// The frame synchroniser: the logic frame clock and the lock-step.
//
// It owns the logic frame counter and decides, once per pass of the main loop,
// whether the simulation may advance one frame. A solo or skirmish game is paced by
// the target frame rate of its game speed. A network game runs the lock-step: every
// machine executes the same commands at the same frames; a machine runs at most
// MaxAhead frames ahead of the slowest other player, and never enters a frame before
// it holds every command the others have announced for it. At the end of every frame
// it computes a CRC of the synchronised state, keeps it in a ring of 256 frames and
// reports frame, command count and CRC to the others every FrameSendRate frames;
// their reports are compared with its own ring to detect a game out of sync. The
// host adapts MaxAhead and FrameSendRate to the measured latency with frame-sync
// events, which every machine applies at the same frame.
//
// Frames travel in 26 bits: a frame read from the wire is taken as the frame nearest
// to this machine's own that has those low bits (Unwrap_Frame).
//
// Seconds become frames through one shared helper (Seconds_To_Frames), so every
// subsystem forms the product alike (seconds × rate in single precision) and only
// the rounding rule, named by the caller, differs.
//
// Main thread only. Simulation code never reads the wall clock: the times passed in
// are the main loop's program clock, used only for pacing.

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

class RAMFileClass;
class FrameSyncEventClass;

class FrameSynchronizerClass
{
public:
    // Logic frames per game second; every machine of a game runs at this rate.
    static constexpr int LOGICAL_FPS = 30;
    // Frame histories are a ring indexed by frame & FRAME_HISTORY_MASK.
    static constexpr int FRAME_HISTORY_SIZE = 256;
    static constexpr int FRAME_HISTORY_MASK = FRAME_HISTORY_SIZE - 1;
    // Ids of players with a history: 0 .. MAX_PLAYERS - 1.
    static constexpr int MAX_PLAYERS = 101;
    static constexpr int MAX_SPEED_SETTING = 4;
    // MaxAhead must stay below what a frame-sync event carries and the ring covers.
    static constexpr int MAX_AHEAD_LIMIT = 128;
    // Frames on the wire.
    static constexpr uint32_t WIRE_FRAME_BITS = 26;

    struct FrameHistoryEntry
    {
        int      Frame = -1;   // -1: empty
        uint32_t CRC = 0;
        int      CommandCount = 0;
    };

    struct PlayerFrameHistory
    {
        FrameHistoryEntry Frames[FRAME_HISTORY_SIZE];
        int               LastFrame = -1;   // newest frame reported; -1 none yet
        void Reset();
    };

    struct PlayerMetricsStruct
    {
        int WorstPing = 0;
        int RenderFPS = 0;
    };

    FrameSynchronizerClass();
    ~FrameSynchronizerClass();
    FrameSynchronizerClass(const FrameSynchronizerClass&) = delete;
    FrameSynchronizerClass& operator=(const FrameSynchronizerClass&) = delete;

    // ---- Game lifecycle ------------------------------------------------------------
    void Reset();
    // Reset, then the timing of the game type.
    void Init();
    void Init_At_Frame(uint32_t frame);

    // ---- Each pass and each frame ----------------------------------------------------
    // now: the program clock. wait_ms: in solo games the milliseconds until the next
    // frame is due. stopped_at_event: replay stepping held the frame before an event.
    bool Can_Advance(uint32_t now, uint32_t& wait_ms, bool& stopped_at_event);
    void Advance(uint32_t now);
    void End_Frame();

    // ---- Scheduling ----------------------------------------------------------------------
    // The frame at which a command sent now executes.
    uint32_t Get_Execution_Frame() const;
    // Where a due event of that frame really executes, after a timing change.
    uint32_t Reschedule_Frame(uint32_t frame);
    void     Apply_Frame_Sync(int new_max_ahead, int new_send_rate);
    // The full frame nearest to the current one whose low 26 bits are the wire's.
    uint32_t Unwrap_Frame(uint32_t wire_frame) const;

    // ---- Reports of the other players --------------------------------------------------
    void Register_Frame_Information(int player_id, uint32_t frame, int command_count, uint32_t crc);
    void Record_Performance_Metrics(int player_id, int worst_ping, int render_fps);
    void Send_Frame_Info(bool force);
    void Send_Performance_Metrics();
    void Adjust_Timing();
    // Marks the game out of sync (once), with the reason on the log.
    void Raise_Sync_Error(const char* reason);

    // ---- Frame CRC -------------------------------------------------------------------------
    uint32_t Calculate_Frame_CRC(uint32_t& sync_crc);
    uint32_t Get_Frame_CRC(uint32_t frame) const;

    // ---- Speed, pacing and debugging aids ----------------------------------------------
    void Set_Game_Speed(int tactical_speed, int strategic_speed);
    void Apply_Game_Speed();
    int  Get_Frames_For_Seconds(float seconds) const;
    bool Should_Render_Frame() const { return !FastForward || (Frame % 4) == 0; }
    int  Get_Player_Render_FPS(int player_id) const;
    void Count_Render_Frame(uint32_t now);
    void Add_Real_Time(uint32_t milliseconds) { RealTimeSeconds += static_cast<float>(milliseconds) / 1000.0f; }
    void Set_Halted(bool halted) { Halted = halted; FastForward = false; }
    void Request_Single_Step() { SingleStep = true; }
    void Set_Stop_At_Next_Event() { StopAtNextEvent = true; StopAtNextEventArmed = false; }
    void Cancel_Stop_At_Next_Event() { StopAtNextEvent = false; StopAtNextEventArmed = false; }
    void Set_Fast_Forward(bool on) { FastForward = on; }
    void Set_Low_Latency_Timing(bool on) { LowLatencyTiming = on; }
    void Pause() { Paused = true; }
    void Unpause() { Paused = false; }
    void Force_Out_Of_Sync() { ForceOutOfSync = true; }
    void Set_Cinematic_Rate_Cap(bool on) { CinematicRateCap = on; }
    void Force_Lockstep(bool on);
    void Store_Lobby_Render_FPS() { LobbyRenderFPS = RenderFPS; }

    // ---- Sync checks, dumps and diagnostics ----------------------------------------------
    // In lock-step mode only: sends the value to every other player and compares it
    // with theirs; returns the new check number (0 outside lock-step mode).
    int  Sync_Check(const char* file_name, int line, const void* value, int size);
    void Dump_Sync_Logs();
    void Print_Advance_Info();
    static void Set_Sync_Dump_Active(bool active);
    static bool Is_Sync_Dump_Active();
    // The per-frame dump ring: the memory file of a frame index (created on first use).
    RAMFileClass* Get_Sync_Log_File(int index);
    // Where sync dumps go: "log" below this folder (the current folder unless set).
    void Set_Dump_Root(const char* folder) { DumpRoot = folder != nullptr ? folder : ""; }

    // ---- Accessors -----------------------------------------------------------------------
    uint32_t Get_Current_Frame() const { return Frame; }
    // Until games are started here: whoever steps the simulation sets the frame.
    void     Set_Current_Frame(uint32_t frame) { Frame = frame; }
    int      Get_Logical_FPS() const { return LogicalFPS; }
    // The current frame in game seconds.
    float    Get_Current_Time() const { return static_cast<float>(Frame) / static_cast<float>(LOGICAL_FPS); }
    float    Get_Seconds_Per_Frame() const { return SecondsPerFrame; }
    bool     Is_Halted() const { return Halted; }
    bool     Get_Sync_State_Error() const { return SyncStateError; }
    uint32_t Get_Sync_Error_Frame() const { return SyncErrorFrame; }
    uint32_t Get_Last_Sync_CRC() const { return LastSyncCRC; }
    uint32_t Get_Last_Sync_CRC_Frame() const { return LastSyncCRCFrame; }
    int      Get_Render_Count() const { return RenderCount; }
    int      Get_Tactical_Speed() const { return TacticalSpeed; }
    int      Get_Strategic_Speed() const { return StrategicSpeed; }
    int      Get_Target_FPS() const { return TargetFPS; }
    float    Get_Real_Time_Seconds() const { return RealTimeSeconds; }
    bool     Is_Fast_Forward() const { return FastForward; }
    int      Get_Render_FPS() const { return RenderFPS; }
    uint32_t Get_Last_Advance() const { return LastAdvance; }
    int      Get_Waiting_For_Player() const { return WaitingForPlayer; }
    int      Get_Actual_FPS() const { return ActualFPS; }
    int      Get_Frame_Send_Rate() const { return FrameSendRate; }
    int      Get_Max_Ahead() const { return MaxAhead; }
    int      Get_Worst_Ping() const { return WorstPing; }
    int      Get_Player_Worst_Ping(int player_id) const;
    int      Get_Lobby_Render_FPS() const { return LobbyRenderFPS; }
    bool     Is_Paused() const { return Paused; }
    // True from the frame advance to End_Frame: the frame's simulation is running.
    bool     Is_In_Frame() const { return DontTouch; }
    bool     Is_Lockstep_Mode() const { return LockstepMode; }
    int      Get_Sync_Packet_ID() const { return SyncPacketID; }
    uint32_t Get_Reschedule_From_Frame() const { return RescheduleFromFrame; }
    uint32_t Get_Reschedule_To_Frame() const { return RescheduleToFrame; }
    const FrameHistoryEntry&  Get_My_Frame_History(uint32_t frame) const { return MyFrameHistory[frame & FRAME_HISTORY_MASK]; }
    const PlayerFrameHistory* Get_Player_Frame_History(int player_id) const;

    // Set once a loss of synchronisation was detected (the sync error or a playback's
    // mismatch) / while its dumps are written; the object code reads both.
    bool OutOfSyncDetected = false;
    bool WritingOutOfSyncReport = false;

private:
    void Reset_State();
    bool Can_Advance_Solo(uint32_t now, uint32_t& wait_ms, bool& stopped_at_event);
    bool Can_Advance_Network(uint32_t now);
    bool Is_Other_Lockstep_Player(int index, int local_id, int& player_id) const;
    bool Commands_Are_In(int player_id, const PlayerFrameHistory& history);
    bool May_Send_Reports() const;
    bool Needs_Frame_CRC() const;

    uint32_t Frame;
    int      RenderCount;
    int      MaxAhead;
    int      FrameSendRate;
    int      AheadFactor;
    bool     DontTouch;
    int      TargetFPS;
    int      ActualFPS;
    int      LogicalFPS;
    float    SecondsPerFrame;
    uint32_t SyncErrorFrame;
    uint32_t RescheduleFromFrame;
    uint32_t RescheduleToFrame;
    bool     Paused;
    bool     SyncStateError;
    bool     ForceOutOfSync;
    bool     CinematicRateCap;
    uint32_t FPSMeasureFrame;
    uint32_t FPSMeasureTime;
    int      RenderFPS;
    int      LobbyRenderFPS;
    int      RenderMeasureCount;
    uint32_t RenderMeasureTime;
    uint32_t LastAdvance;
    FrameHistoryEntry    MyFrameHistory[FRAME_HISTORY_SIZE];
    PlayerFrameHistory*  TheirFrameHistory[MAX_PLAYERS];
    PlayerMetricsStruct  PlayerMetrics[MAX_PLAYERS];
    int      WorstPing;
    int      WaitingForPlayer;
    int      SyncPacketID;
    RAMFileClass* SyncLogFiles[FRAME_HISTORY_SIZE];
    int      GameSpeed;
    int      TacticalSpeed;
    int      StrategicSpeed;
    float    RealTimeSeconds;
    uint32_t LastCRC;
    uint32_t LastCRCFrame;
    uint32_t LastSyncCRC;
    uint32_t LastSyncCRCFrame;
    bool     Halted;
    bool     SingleStep;
    bool     StopAtNextEvent;
    bool     StopAtNextEventArmed;
    bool     LowLatencyTiming;
    bool     FastForward;
    bool     LockstepMode;
    std::string DumpRoot;
};

extern FrameSynchronizerClass FrameSynchronizer;

// What a failed value sync check does after its report (the player that differs):
// the program stops unless a handler is installed (tests).
using SyncCheckFailureHandlerType = void (*)(int player_id);
void Set_Sync_Check_Failure_Handler(SyncCheckFailureHandlerType handler);

// A player's name in plain characters for the log (non-ASCII as '?').
std::string Player_Log_Name(int player_id);

// How a fractional frame count becomes whole frames.
enum class FrameRoundingType
{
    TRUNCATE,        // towards zero
    ADD_HALF,        // + 0.5, then towards zero (modifier end frames, scheduled creations)
    NEAREST,         // nearest, halves away from zero
};

// seconds × the logical frame rate, rounded as asked; a value outside the int range
// (or NaN) gives the nearest end of the range (0 for NaN) instead of undefined behaviour.
inline int Seconds_To_Frames(float seconds, FrameRoundingType rounding)
{
    float frames = seconds * static_cast<float>(FrameSynchronizerClass::LOGICAL_FPS);
    if (rounding == FrameRoundingType::ADD_HALF) {
        frames = frames + 0.5f;
    } else if (rounding == FrameRoundingType::NEAREST) {
        frames = std::round(frames);   // exact; halves away from zero
    }
    if (frames != frames) return 0;
    if (frames >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (frames <= -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(frames);
}
