#pragma once
// The transform manager. Only the mirror test the cull mode needs is here so far:
// nothing is mirrored until transforms are set through it.

class tvD3dTransformManager
{
public:
    static bool Is_Mirrored() { return false; }
};
