#pragma once
// A local light: point, directional or spot, with colour, intensity, a range with a
// fall-off (near and far attenuation), a cone for spot lights, an optional countdown
// after which it fades out, and an optional splash of light on the terrain under it.
// Lights come from model files (chunk 0x1300) or from the game's light types, whose
// names (radius, falloff start, auto-destruct time, blob) are kept as second names of
// the same settings.
//
// Defined for every input: a far distance at or below the near one lights fully up
// to the far distance, equal cone angles give a hard cone edge, and an object at the
// light's own position is lit from straight above.
//
// The splash is only a switch and a radius until the terrain is built.

#include "tvGraphics/tvRenderable.h"
#include "ROZuv/QVMath/Vector3.h"

#include "ROZuv/QVMath/SHLighting.h"

#include <algorithm>
#include <string>

class ChunkReaderClass;
class ChunkWriterClass;
class tvModelLoadContext;

enum
{
    TV_CHUNK_LIGHT_SOURCE = 0x1300,
    TV_CHUNK_LIGHT_SOURCE_NAME = 0x1301,
    TV_CHUNK_LIGHT_SOURCE_DATA = 0x1302,
};

class tvLightSource : public tvRenderable
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvLightSource", parent tvRenderable
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }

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

    enum { LIGHT_POINT = 0, LIGHT_DIRECTIONAL = 1, LIGHT_SPOT = 2 };

    // The settings under their model-file names.
    void  Set_Kind(int kind) { Kind = kind; }
    int   Get_Kind() const { return Kind; }
    void  Set_Enabled(bool enabled) { Enabled = enabled; }
    bool  Is_Enabled() const { return Enabled; }
    void  Set_Color(const Vector3& colour) { Diffuse = colour; }
    void  Set_Far_Attenuation(float distance) { Radius = distance; }
    float Get_Far_Attenuation() const { return Radius; }
    void  Set_Near_Attenuation(float distance) { FalloffStart = distance; }
    float Get_Near_Attenuation() const { return FalloffStart; }
    void  Set_Remaining_Life(float seconds) { AutoDestructTime = seconds; }
    void  Set_Fade_Time(float seconds) { AutoDestructFadeTime = seconds; }
    void  Enable_Splash(bool on) { BlobEnabled = on; }
    void  Set_Splash_Radius(float radius) { BlobRadius = radius; }
    // Full cone angles in radians; recomputes the cone's cosine and scale.
    void  Set_Cone_Angles(float hotspot, float falloff);
    float Get_Hotspot_Angle() const { return HotspotAngle; }
    float Get_Falloff_Angle() const { return FalloffAngle; }
    // Strength at a distance: 1 up to the near distance, falling to 0 at the far one,
    // 0 beyond it.
    float Attenuation(float distance) const;
    // Strength of a spot light along a unit direction from the light: 1 inside the
    // hotspot cone, 0 outside the falloff cone.
    float Cone_Factor(const Vector3& direction_from_light);
    // Adds this light's contribution for an object at the position to a light set;
    // planar measures the distance without Z. Nothing when disabled or out of range.
    void  Add_To_Light_Set(const Vector3& object_position, SHLightingStruct& set, bool planar = false);
    static void Copy_Settings(tvLightSource& destination, const tvLightSource& source);

    // Lifetime: a light with remaining life counts it down on its scene's think list.
    // When it runs out the light goes dark and hidden at once; a light in a scene asks
    // to be released (the scene removes it after the think walk), and a light on a
    // model leaves the model at the model's next queuing, never inside the walk.
    void Render_Think(float seconds) override;
    void On_Added_To_Scene(tvScene* scene) override;
    void On_Removed_From_Scene(tvScene* scene) override;
    bool Is_Expired() const { return Expired; }

    // The body of a chunk 0x1300 and back. True.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);
    bool Save(ChunkWriterClass& writer) const;

private:
    std::string Name;
    Vector3     Diffuse{1.0f, 1.0f, 1.0f};          // colour
    float       Intensity            = 0.5f;
    float       Radius               = 10.0f;       // far attenuation: nothing beyond is lit
    float       FalloffStart         = 5.0f;        // near attenuation: full strength up to here
    float       AutoDestructTime     = 0.0f;        // remaining life; counts down when above 0
    float       AutoDestructFadeTime = 0.0f;        // the last seconds of life over which it fades
    bool        BlobEnabled          = false;       // terrain splash on
    float       BlobRadius           = 30.0f;       // splash size
    bool        Enabled              = true;
    bool        Expired              = false;       // its life ran out
    int         Kind                 = LIGHT_POINT;
    float       HotspotAngle         = 0.17453294f;   // 10 degrees
    float       FalloffAngle         = 0.34906587f;   // 20 degrees
    float       FalloffCos           = 0.98480775f;   // cos(falloff / 2)
    float       FalloffScale         = 1.0f / (0.9961947f - 0.98480775f);   // 1 / (cos(hotspot / 2) - falloff cos)
};
