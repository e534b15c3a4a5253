#pragma once
// The game-play UI (selection, orders, the game view's mouse and keys) as the shell's
// input chain sees it so far.
//
// The least interface of the window procedure and the input chain until the game-play
// UI is built; the default takes nothing and never drags.

#include "ROZuv/QVMath/Vector2.h"

#include <cstdint>

class GamePlayUIClass
{
public:
    virtual ~GamePlayUIClass() = default;

    // GUI event numbers; already_taken says another consumer took the event (a
    // release that ends a drag must still arrive); notches only for the wheel.
    virtual bool Mouse_Input(int event, const Vector2& point, bool already_taken, int wheel_notches)
    {
        (void)event; (void)point; (void)already_taken; (void)wheel_notches;
        return false;
    }
    virtual bool Key_Down(int key, intptr_t data) { (void)key; (void)data; return false; }
    virtual bool Key_Up(int key, intptr_t data) { (void)key; (void)data; return false; }
    virtual bool Is_Drag_Selecting() const { return false; }
    virtual bool Is_Facing_Drag() const { return false; }
};

inline GamePlayUIClass  DefaultGamePlayUI;
inline GamePlayUIClass* GamePlayUI = &DefaultGamePlayUI;
