#include "Game/MainLoop.h"

#include "Game/Globals.h"
#include "QVLua/LuaNetworkDebugger.h"
#include "QVLua/LuaScript.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/SystemTimer.h"
#include "ROZuv/QVNet/Network.h"
#include "RTS/EventQueue.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/ScheduledEventQueue.h"
#include "platform/Thread.h"

namespace
{

MainLoopHostClass HeadlessHost;
MainLoopHostClass* InstalledHost = nullptr;

} // namespace

uint32_t MainLoopHostClass::Get_Elapsed_Milliseconds()
{
    return ::Get_Elapsed_Milliseconds();
}

void MainLoopHostClass::Sleep(uint32_t milliseconds)
{
    Platform_Sleep(milliseconds);
}

bool MainLoopHostClass::Pump_Messages()
{
    // No window: nothing could ever arrive, so the run is over once the pass has run.
    return true;
}

void MainLoopHostClass::Wait_Message()
{
}

void MainLoopHostClass::Service_Scripts()
{
    LuaScriptClass::Service();
}

void MainLoopHostClass::Service_Script_Debugger()
{
    LuaNetworkDebuggerClass::Service_Debug_Server();
}

bool MainLoopHostClass::Debugger_Has_Request()
{
    return LuaNetworkDebuggerClass::Is_Debugger_Connected();
}

int MainLoopHostClass::Get_Current_Frame()
{
    return static_cast<int>(FrameSynchronizer.Get_Current_Frame());
}

int MainLoopHostClass::Get_Logical_FPS()
{
    return FrameSynchronizer.Get_Logical_FPS();
}

void MainLoopHostClass::Service_Network_And_Events()
{
    {
        ProfileScopeClass scope("NetworkClass::Service");
        Get_Event_Network()->Service();
    }
    {
        ProfileScopeClass scope("OutgoingEventQueue.Service");
        OutgoingEventQueue.Service();
    }
    {
        ProfileScopeClass scope("ScheduledEventQueue.Service");
        ScheduledEventQueue.Receive_Events();
    }
    if (!GameModeManager.Is_Multiplayer_Mode() && !ScheduledEventQueue.Is_Playing_Recording()) {
        ScheduledEventQueue.Service(FrameSynchronizer.Get_Current_Frame());
    }
    if ((FrameSynchronizer.Get_Sync_State_Error() || ScheduledEventQueue.Get_Playback_Sync_Error()) &&
        !OutOfSyncHandled) {
        OutOfSyncHandled = true;
        FrameSynchronizer.Dump_Sync_Logs();
    }
}

bool MainLoopHostClass::Is_Multiplayer_Game()
{
    return GameModeManager.Is_Multiplayer_Mode();
}

bool MainLoopHostClass::Is_Attract_Demo()
{
    return GameModeManager.Is_Demo_Attract_Mode();
}

bool MainLoopHostClass::Can_Advance(uint32_t now, uint32_t& wait_ms, bool& blocked_by_event)
{
    // Paused until a game starts: nothing advances without one.
    return FrameSynchronizer.Can_Advance(now, wait_ms, blocked_by_event);
}

void MainLoopHostClass::Advance_Frame(uint32_t now)
{
    FrameSynchronizer.Advance(now);
}

void MainLoopHostClass::Service_Frame(int frame)
{
    ScheduledEventQueue.Service(static_cast<uint32_t>(frame));
    FrameSynchronizer.End_Frame();
}

bool MainLoopHostClass::Should_Render_Frame()
{
    return FrameSynchronizer.Should_Render_Frame();
}

void MainLoopHostClass::Record_Render(uint32_t render_start)
{
    FrameSynchronizer.Count_Render_Frame(render_start);
}

void MainLoopHostClass::Add_Render_Time(uint32_t milliseconds)
{
    FrameSynchronizer.Add_Real_Time(milliseconds);
}

void MainLoopHostClass::Send_Frame_Info(bool send_now)
{
    FrameSynchronizer.Send_Frame_Info(send_now);
}

MainLoopHostClass& Get_Main_Loop_Host()
{
    return InstalledHost != nullptr ? *InstalledHost : HeadlessHost;
}

void Install_Main_Loop_Host(MainLoopHostClass* host)
{
    InstalledHost = host;
}

void MainLoopClass::Run()
{
    while (!Quit_Flag) Run_Pass();
}

void MainLoopClass::Run_Pass()
{
    ProfileScopeClass pass_scope("Main Loop", true);

    // The listener stays at the origin looking along z until a game mode places it.
    {
        ProfileScopeClass scope("Message Handling");
        if (Host.Pump_Messages()) Quit_Flag = true;
    }

    {
        ProfileScopeClass scope("LuaScriptClass::Service");
        Host.Service_Scripts();
    }
    {
        ProfileScopeClass scope("LuaNetworkDebuggerClass::Service_Debug_Server");
        Host.Service_Script_Debugger();
    }

    Host.Service_Network_And_Events();
    // The other per-pass services (votes, audio, GUI and command bar) run here in
    // their fixed order as they are built.
    const int start_frame = Host.Get_Current_Frame();

    const uint32_t pass_time = Host.Get_Elapsed_Milliseconds();
    if (FirstPass) {
        LastPassTime = pass_time;
        FirstPass = false;
    }
    const uint32_t pass_delta = pass_time - LastPassTime;
    LastPassTime = pass_time;

    bool may_render = true;
    LastSleep = ~0u;
    if (Game_Has_Focus || (Host.Is_Multiplayer_Game() && !Host.Is_Attract_Demo()) || Host.Debugger_Has_Request()) {
        Run_Simulation(pass_time, may_render);
    } else {
        Host.Wait_Message();
    }

    LastPassRendered = may_render && (Windowed || Game_Has_Focus);
    if (LastPassRendered) Render_Pass(pass_delta, start_frame);
}

void MainLoopClass::Run_Simulation(uint32_t pass_time, bool& may_render)
{
    bool advanced = false;
    uint32_t wait_ms = 0;
    bool blocked_by_event = false;
    {
        ProfileScopeClass scope("FrameSynchronizer.Can_Advance");
        advanced = Host.Can_Advance(pass_time, wait_ms, blocked_by_event);
    }
    // Event stepping just stopped at an event: say which one.
    if (!advanced && PreviousAdvanced && blocked_by_event) Host.Show_Blocking_Event_Message();
    if (advanced && Host.Is_Attract_Demo() && Host.Is_Game_Held_By_Dialog()) advanced = false;
    PreviousAdvanced = advanced;

    if (advanced) {
        Host.Advance_Frame(pass_time);
        Host.Service_Frame(Host.Get_Current_Frame());
        LastAdvanceTime = pass_time;
        return;
    }

    ProfileScopeClass scope("Sleep loop");
    uint32_t sleep_ms = 0;
    if (wait_ms != 0 && wait_ms < LastRenderMilliseconds) {
        may_render = false;
        sleep_ms = wait_ms;
    } else if (!Windowed && !Game_Has_Focus) {
        // A full-screen game without the focus renders nothing, so nothing would take
        // the place of the wait and the pass would spin: it sleeps until the next frame
        // is due (at least a millisecond).
        sleep_ms = wait_ms != 0 ? wait_ms : 1;
    }
    Host.Sleep(sleep_ms);
    LastSleep = sleep_ms;

    if (Host.Is_Multiplayer_Game() && !Host.Is_Attract_Demo() &&
        pass_time - LastAdvanceTime > IMMEDIATE_FRAME_REPORT_MS) {
        Host.Send_Frame_Info(true);
        LastAdvanceTime = pass_time;
    }
}

void MainLoopClass::Render_Pass(uint32_t pass_delta, int start_frame)
{
    const uint32_t render_start = Host.Get_Elapsed_Milliseconds();
    const int end_frame = Host.Get_Current_Frame();
    // Seconds of the frames advanced in this pass: 0.03 for one frame at 30 frames per
    // second; 0 when the frame counter went back (a game ended).
    float render_step = static_cast<float>(end_frame - start_frame) * static_cast<float>(Host.Get_Logical_FPS()) / 1000.0f;
    if (render_step < 0.0f) render_step = 0.0f;
    LastRenderStep = render_step;

    if (Host.Should_Render_Frame()) Host.Render(render_step, static_cast<float>(pass_delta) / 1000.0f);

    Host.Record_Render(render_start);
    LastRenderMilliseconds = Host.Get_Elapsed_Milliseconds() - render_start;
    Host.Add_Render_Time(LastRenderMilliseconds);
}
