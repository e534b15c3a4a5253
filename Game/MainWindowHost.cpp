#include "Game/MainWindowHost.h"

#include "Game/AssetReload.h"
#include "Game/Init.h"
#include "Game/MainWindow.h"

namespace
{

// How long one wait for a message may block before the loop looks again.
constexpr uint32_t WAIT_SLICE_MS = 100;

} // namespace

bool Dispatch_Window_Message(const WindowMessageStruct& message)
{
    if (message.Message == WM_QUIT) return true;
    WndProc(message.Window, message.Message, message.WParam, message.LParam);
    return false;
}

void Pump_One_Window_Message()
{
    WindowMessageStruct message;
    if (!WindowSystemClass::Peek_Message(message)) return;
    if (Dispatch_Window_Message(message)) WindowSystemClass::Post_Quit_Message(int(message.WParam));
}

bool MainWindowHostClass::Pump_Messages()
{
    WindowMessageStruct message;
    while (WindowSystemClass::Peek_Message(message)) {
        if (Dispatch_Window_Message(message)) return true;
    }
    Service_Asset_Reload_Request(Get_Elapsed_Milliseconds(), IsGameInitialized);
    return false;
}

void MainWindowHostClass::Wait_Message()
{
    WindowMessageStruct message;
    while (!WindowSystemClass::Wait_Message(message, WAIT_SLICE_MS)) {
        if (WindowSystemClass::Is_Headless()) return;
    }
    // The quit message must reach the loop's next pump, so it goes back in the queue.
    if (Dispatch_Window_Message(message)) WindowSystemClass::Post_Quit_Message(int(message.WParam));
}
