#pragma once
// The attract mode (demo maps cycling while nobody plays) as the shell's window
// procedure and input chain see it so far: user activity is noted, keys may be taken,
// and Enter on the main menu arms and starts it.
//
// The least interface until the attract mode is built; the default never runs.

#include <cstdint>

class DemoAttractManagerClass
{
public:
    virtual ~DemoAttractManagerClass() = default;

    virtual bool Note_Key(int key, intptr_t data) { (void)key; (void)data; return false; }
    virtual void Note_Mouse_Move(int x, int y) { (void)x; (void)y; }
    // Last activity time = now.
    virtual void Note_Focus_Change() {}
    virtual bool Is_Running() const { return false; }
    virtual void Arm() {}
    virtual void Start_Next_Map() {}
};

inline DemoAttractManagerClass  DefaultDemoAttractManager;
inline DemoAttractManagerClass* DemoAttractManager = &DefaultDemoAttractManager;
