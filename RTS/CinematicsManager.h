#pragma once
// Running cinematics as the shell's input chain sees them: while one runs it takes the
// input it wants and may end itself on a key.
//
// The least interface the window procedure needs until cinematics are built.

#include "ROZuv/QVMath/Vector2.h"

#include <cstdint>

// Cinematic states the shell looks at.
enum
{
    CINEMATIC_STATE_NONE           = 0,
    CINEMATIC_STATE_STORY_CONTROLLED = 4,   // run by the story system; Escape goes to it
};

class CinematicsManagerClass
{
public:
    virtual ~CinematicsManagerClass() = default;

    virtual bool Is_Cinematic_Playing() const { return false; }
    virtual int  Get_State() const { return CINEMATIC_STATE_NONE; }
    // Each answers true when it took the event; point is null when the chain has none.
    virtual bool Filter_Mouse(int code, const Vector2* point) { (void)code; (void)point; return false; }
    virtual bool Filter_Key(int key, intptr_t data) { (void)key; (void)data; return false; }
    virtual bool Filter_Key_Up(int key, intptr_t data) { (void)key; (void)data; return false; }
};

inline CinematicsManagerClass  DefaultCinematicsManager;
inline CinematicsManagerClass* CinematicsManager = &DefaultCinematicsManager;
