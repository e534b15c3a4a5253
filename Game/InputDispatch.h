#pragma once
// Input dispatch: every mouse and keyboard message the window procedure passes on is
// offered, in a fixed order, to the consumers of input (camera effects, running
// cinematics, GUI dialogs, the event-message list, the command bar, the game-play UI,
// and for keys the console, the profiler display, the attract mode, the developer hot
// keys and the mapped game commands). Each consumer answers whether it took the event;
// the first that takes it ends the chain, except where a rule below says otherwise
// (a left click also closes the in-game chat box and still reaches the game; a left
// release always reaches the game-play UI so a drag-selection can end).
//
// Each consumer has its own event numbering (the GUI's is the GUI framework's, which
// the game-play UI shares). Mouse positions arrive as two signed 16-bit halves of
// lparam in client pixels and are passed on as a pixel point, a GUI point (0..1 over
// the render target), or, for the wheel, both coordinates set to the wheel delta.
//
// Stateless apart from the mouse capture: a button press captures the mouse and its
// release lets it go, so a drag that leaves the window still ends in the game.
// Main thread only, inside the message pump. Every handler answers whether the event
// was taken; the window procedure ignores the answer.

#include <cstdint>

class PlatformWindowClass;

bool Handle_Mouse_Move(uintptr_t wparam, intptr_t lparam);
bool Handle_Left_Button_Down(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Left_Button_Up(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Left_Double_Click(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Right_Button_Down(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Right_Button_Up(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Right_Double_Click(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Middle_Button_Down(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Middle_Button_Up(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Middle_Double_Click(PlatformWindowClass* window, uintptr_t wparam, intptr_t lparam);
bool Handle_Mouse_Wheel(uintptr_t wparam, intptr_t lparam);
bool Handle_Key_Down(int virtual_key, intptr_t key_data);
bool Handle_Char(uintptr_t character, intptr_t key_data);
// The key-up chain the window procedure runs after its own filters.
bool Handle_Key_Up(int virtual_key, intptr_t key_data);

// Closes the in-game chat box when it is open and the pointer is over no dialog or
// over another dialog than the chat box; true when it closed it.
bool Check_Chat_Box_Dismissal();

// The wheel's notch count and GUI event for a delta: notches = |delta| / 120 (so a
// delta below one notch gives 0); event 9 forward (delta 0 or more), 10 back.
void Wheel_Notches(int delta, int& notches, int& gui_event);
