#pragma once
// The global fog-of-war switch (0 or 1), part of every frame's checksum.
//
// The least interface until fog of war is built: the switch alone, off at start.

inline bool& Fog_Of_War_Switch()
{
    static bool on = false;
    return on;
}
inline bool Is_Fog_Of_War_On() { return Fog_Of_War_Switch(); }
inline void Set_Fog_Of_War_On(bool on) { Fog_Of_War_Switch() = on; }
