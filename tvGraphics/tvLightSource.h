#pragma once
// A point light: colour, intensity, radius and falloff, an optional countdown after
// which it fades out, and an optional blob of light on the terrain under it.
//
// The least interface until the scene graph is built: the settings and the copy
// operation; the blob is only a flag and a radius so far.

#include "tvGraphics/tvRenderable.h"
#include "ROZuv/QVMath/Vector3.h"

#include <algorithm>
#include <string>

class tvLightSource : public tvRenderable
{
public:
    void Set_Name(const std::string& name) { Name = name; }
    void Set_Diffuse(const Vector3& diffuse) { Diffuse = diffuse; }
    void Set_Intensity(float intensity) { Intensity = intensity; }
    void Set_Radius(float radius) { Radius = radius; }
    void Set_Falloff_Start(float distance) { FalloffStart = distance; }
    void Set_Auto_Destruct_Time(float seconds) { AutoDestructTime = seconds; }
    void Set_Auto_Destruct_Fade_Time(float seconds) { AutoDestructFadeTime = seconds; }
    void Enable_Blob(bool enable) { BlobEnabled = enable; }
    void Set_Blob_Radius(float radius) { BlobRadius = radius; }

    const char* Get_Name() const override { return Name.c_str(); }
    tvRenderable* Clone() const override { return new tvLightSource(*this); }
    // The cube the light reaches.
    void Get_Obj_Space_Bounds(AABoxClass& box) const override
    {
        box = AABoxClass(Vector3(-Radius, -Radius, -Radius), Vector3(Radius, Radius, Radius));
    }

    const Vector3& Get_Diffuse() const { return Diffuse; }
    float Get_Intensity() const { return Intensity; }
    float Get_Radius() const { return Radius; }
    float Get_Falloff_Start() const { return FalloffStart; }
    float Get_Auto_Destruct_Time() const { return AutoDestructTime; }
    float Get_Auto_Destruct_Fade_Time() const { return AutoDestructFadeTime; }
    bool  Is_Blob_Enabled() const { return BlobEnabled; }
    float Get_Blob_Radius() const { return BlobRadius; }
    // Diffuse x intensity, faded by the remaining time over the fade time when that is positive.
    Vector3 Get_Color() const
    {
        float scale = Intensity;
        if (AutoDestructFadeTime > 0.0f) {
            scale *= std::clamp(AutoDestructTime / AutoDestructFadeTime, 0.0f, 1.0f);
        }
        return Diffuse * scale;
    }

private:
    std::string Name;
    Vector3     Diffuse{1.0f, 1.0f, 1.0f};
    float       Intensity            = 1.0f;
    float       Radius               = 0.0f;
    float       FalloffStart         = 0.0f;
    float       AutoDestructTime     = 0.0f;
    float       AutoDestructFadeTime = 0.0f;
    bool        BlobEnabled          = false;
    float       BlobRadius           = 0.0f;
};
