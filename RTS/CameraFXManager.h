#pragma once
// Camera effects (fades, letterboxing, scripted shakes) as the shell's input chain sees
// them: while an effect blocks input and no GUI dialog is up, the effect takes mouse and
// key events so the player cannot act under it.
//
// The least interface the window procedure needs until the effects themselves are
// built; every filter takes nothing while no effect runs.

#include "ROZuv/QVMath/Vector2.h"

class CameraFXManagerClass
{
public:
    virtual ~CameraFXManagerClass() = default;

    // Each answers true when it took the event. point is null when the chain has none.
    virtual bool Filter_Mouse(int code, const Vector2* point) { (void)code; (void)point; return false; }
    // Never takes Escape, so a blocked player can still reach the options.
    virtual bool Filter_Key(int key) { (void)key; return false; }
    virtual bool Filter_Key_Up(int key) { (void)key; return false; }
    virtual bool Blocks_Input() const { return false; }
};

// The camera-effect manager. Tests install a recording one; null is never installed.
inline CameraFXManagerClass  DefaultCameraFXManager;
inline CameraFXManagerClass* CameraFXManager = &DefaultCameraFXManager;
