#pragma once
// The main loop's host while the game has a real window: the window's messages are
// pumped into the window procedure, waiting blocks on the window system, and the data
// hot reload is serviced once per pass after the messages.
//
// Headless the start-up keeps the loop's headless host: nothing could ever arrive to
// end the run. Main thread only.

#include "Game/MainLoop.h"
#include "platform/WindowMessage.h"

class MainWindowHostClass : public MainLoopHostClass
{
public:
    // Dispatches every waiting message to WndProc; true when the quit message came
    // (the pumping stops there for the pass).
    bool Pump_Messages() override;
    // Blocks until the next message arrives and dispatches it.
    void Wait_Message() override;
};

// Dispatches one message to the window procedure; true when it was the quit message.
bool Dispatch_Window_Message(const WindowMessageStruct& message);

// Takes one waiting message, if any, and dispatches it: the window's step while a
// script is halted at a breakpoint and the main loop does not run. The quit message
// goes back in the queue for the main loop's next pump.
void Pump_One_Window_Message();
