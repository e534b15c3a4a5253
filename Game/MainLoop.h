#pragma once
// The main loop: on the main thread until Quit_Flag is set, each pass runs in a fixed
// order the window messages, the per-pass services, at most one step of the lock-step
// simulation and at most one rendered frame.
//
// Simulation and rendering are decoupled. The frame synchroniser decides whether a
// frame may advance; when it may not, the loop sleeps for the synchroniser's wait only
// when that wait is shorter than the last render took (and then skips rendering in
// that pass), otherwise it yields and renders. The renderers get a step computed from
// how many frames advanced in the pass: 0 or 0.03 at 30 frames per second.
//
// What the loop talks to comes through a MainLoopHostClass: the millisecond clock,
// sleeping, the window messages, the per-pass services (the script system, the
// network script debugger, the network and the event queues so far) and the frame
// synchroniser with the simulation and rendering behind it. The default host runs headless: there is no window, so no one
// could ever send input or close it; its message pump reports a quit on the first
// pass, and a headless run makes one pass and ends through the exit path. A window
// layer installs a host of its own whose pump dispatches the window's messages.
// Tests drive the loop with a fake clock.
//
// Main thread only.

#include <cstdint>

class MainLoopHostClass
{
public:
    virtual ~MainLoopHostClass() = default;

    // Platform. Milliseconds of the program's clock (32-bit, wrapping).
    virtual uint32_t Get_Elapsed_Milliseconds();
    virtual void     Sleep(uint32_t milliseconds);   // 0 yields the rest of the time slice
    // Removes and dispatches every waiting window message. True when the quit message
    // was among them (the pumping stops there for this pass).
    virtual bool     Pump_Messages();
    // Blocks until the next window message arrives.
    virtual void     Wait_Message();

    // The per-pass services that run after the messages, in this order.
    virtual void     Service_Scripts();           // the script system's per-pass service
    virtual void     Service_Script_Debugger();   // the network script debugger's
    // The network, the outgoing and the received events; outside a multiplayer game and
    // a playback the commands issued run in this pass, before the next frame. A game
    // found out of sync gets its sync dumps (once).
    virtual void     Service_Network_And_Events();

    // The game being played.
    virtual bool     Is_Multiplayer_Game();
    virtual bool     Is_Attract_Demo();
    // A script debugger is connected: the game keeps advancing without the focus, so
    // the tool sees the scripts run while it has the focus itself.
    virtual bool     Debugger_Has_Request();
    // The GUI has an active dialog that holds the game (the attract demo waits for it).
    virtual bool     Is_Game_Held_By_Dialog() { return false; }

    // The frame synchroniser (its frame and logical rate). Without a game nothing advances.
    virtual int      Get_Current_Frame();
    virtual int      Get_Logical_FPS();
    virtual bool     Can_Advance(uint32_t now, uint32_t& wait_ms, bool& blocked_by_event);
    virtual void     Advance_Frame(uint32_t now);
    virtual bool     Should_Render_Frame();
    virtual void     Record_Render(uint32_t render_start);
    virtual void     Add_Render_Time(uint32_t milliseconds);
    virtual void     Send_Frame_Info(bool send_now);
    // Names, in the in-game messages, the event that holds the next frame back.
    virtual void     Show_Blocking_Event_Message() {}

    // The services of a frame that advanced, from its due events to the end of the
    // frame (checksum and frame report), in their fixed order.
    virtual void     Service_Frame(int frame);
    // One rendered frame: the renderers' think steps with render_step, the UI scene
    // with ui_seconds, then the scene.
    virtual void     Render(float render_step, float ui_seconds) { (void)render_step; (void)ui_seconds; }

private:
    bool OutOfSyncHandled = false;   // the sync dumps of this game were written
};

class MainLoopClass
{
public:
    explicit MainLoopClass(MainLoopHostClass& host) : Host(host) {}

    // Passes until Quit_Flag is set; the pass that sees the quit message completes.
    void Run();
    // One pass.
    void Run_Pass();

    // A frame report goes out at once after this long without an advance in a
    // multiplayer game, so the others see this machine is still there.
    static constexpr uint32_t IMMEDIATE_FRAME_REPORT_MS = 500;

    // What the last pass decided, for diagnostics and tests.
    bool     Last_Pass_Advanced() const { return PreviousAdvanced; }
    bool     Last_Pass_Rendered() const { return LastPassRendered; }
    uint32_t Last_Sleep() const         { return LastSleep; }   // ms; ~0u when the pass did not sleep
    float    Last_Render_Step() const   { return LastRenderStep; }

private:
    void Run_Simulation(uint32_t pass_time, bool& may_render);
    void Render_Pass(uint32_t pass_delta, int start_frame);

    MainLoopHostClass& Host;
    bool     FirstPass = true;
    uint32_t LastPassTime = 0;            // the previous pass's time, for the pass delta
    uint32_t LastAdvanceTime = 0;         // last advance or immediate frame report
    uint32_t LastRenderMilliseconds = 0;  // how long the previous render took
    bool     PreviousAdvanced = false;    // whether the previous decision allowed a frame
    bool     LastPassRendered = false;
    uint32_t LastSleep = ~0u;
    float    LastRenderStep = 0.0f;
};

// The host the program's loop runs with: a headless one until a window layer
// installs its own (null restores the headless host).
MainLoopHostClass& Get_Main_Loop_Host();
void Install_Main_Loop_Host(MainLoopHostClass* host);
