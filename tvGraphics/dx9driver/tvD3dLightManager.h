#pragma once
// The global lights. Only the calls the device manager and the driver make are here
// so far; each does nothing until the light manager is built on top of them.

class tvD3dLightManager
{
public:
    static void Init() {}
    static void Shutdown() {}
    static void Release_Device_Objects() {}
    static void Apply_Fixed_Function_Lights() {}
};
