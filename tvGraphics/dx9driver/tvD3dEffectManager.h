#pragma once
// The effect manager: loads, keeps and reloads the effect files.
//
// Only the calls the device manager makes are here so far. Reloads are counted so the
// device manager's level changes can be checked until effects exist.

class tvD3dEffectManager
{
public:
    static void Init() {}
    static void Shutdown() {}
    static void Reload_All_Effects() { ++_ReloadCount; }
    static int  Get_Reload_Count() { return _ReloadCount; }

private:
    static inline int _ReloadCount = 0;   // reloads since the program started
};
