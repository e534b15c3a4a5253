#pragma once
// The asset manager: cached models and textures by normalised name.
//
// Only the texture-reload queue the driver drives is here so far: nothing is cached
// yet, so nothing is queued.

class tvAssetManager
{
public:
    static void Process_Texture_Reloads(int) {}
    static void Reload_All_Textures() {}
    static void Reload_Changed_Textures(bool) {}
};
