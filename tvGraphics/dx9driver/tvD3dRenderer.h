#pragma once
// The renderer: phases, task lists and the device objects it owns.
//
// Only the calls the device manager and the driver make are here so far; each does
// nothing until the renderer is built on top of them.

class tvD3dRenderer
{
public:
    static void Validate_Features() {}              // lowers settings the device cannot serve
    static bool Init_Device_Objects() { return true; }
    static bool Restore_Device_Objects() { return true; }
    static void Invalidate_Device_Objects() {}
    static void Delete_Device_Objects() {}
    static void Apply_Global_Effect() {}
    static void Reset_Dynamic_Buffers() {}
};
