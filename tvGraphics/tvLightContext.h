#pragma once
// The global lighting of a scene: an ambient colour and exactly three directional
// lights (light 0 the key light or sun, lights 1 and 2 fill lights), with the
// spherical-harmonic fill set of the ambient and the two fill lights. Directions
// point from the lit scene toward the light.
//
// The simple scene owns one: every render hands its values to the light manager and
// pushes its fill set as the base light set of the render context. The setters do not
// recompute the fill set: callers call Update_Fill_Set after changing lights, and a
// context read from the scene data keeps the stored set. Counted; render thread only.

#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "ROZuv/QVMath/SHLighting.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

class ChunkReaderClass;
class ChunkWriterClass;

enum { TV_CHUNK_LIGHT_CONTEXT = 0x2441001 };

class tvLightContext : public RefCountClass
{
public:
    enum { DIR_LIGHT_COUNT = 3 };

    tvLightContext();
    tvLightContext(const tvLightContext& other);   // every field
    tvLightContext& operator=(const tvLightContext& other);

    // (sin a cos e, -cos a cos e, sin e) for azimuth a and elevation e in degrees: the Z
    // column of an identity turned about Z by a and then about X by 90 - e.
    static Vector3 Direction_From_Angles(float azimuth, float elevation);

    void Set_Ambient(const Vector3& colour) { m_ambient = colour; }
    // Index 0..2; another index is reported and changes nothing.
    void Set_Dir_Light(int dir_light_index, const Vector3& direction, const Vector3& diffuse, const Vector3& specular,
                       float intensity);
    // The ambient plus lights 1 and 2.
    void Update_Fill_Set();

    const Vector3&    Get_Ambient() const { return m_ambient; }
    const Vector3&    Get_Direction(int index) const { return m_direction[Clamp(index)]; }
    const Vector3&    Get_Diffuse(int index) const { return m_diffuse[Clamp(index)]; }
    const Vector3&    Get_Specular(int index) const { return m_specular[Clamp(index)]; }
    float             Get_Intensity(int index) const { return m_intensity[Clamp(index)]; }
    SHLightingStruct* Get_Fill_Set() { return &m_fillSet; }
    // What the light manager takes.
    tvLightContextValues Get_Values() const;

    // The chunk 0x2441001 of the scene data; true only when every write succeeded.
    bool Save(ChunkWriterClass& writer) const;
    // Reads every chunk 0x2441001 at the reader's level (others are skipped). True.
    bool Load(ChunkReaderClass& reader);

private:
    static int Clamp(int index) { return index < 0 || index >= DIR_LIGHT_COUNT ? 0 : index; }

    Vector3          m_ambient{ 0.05f, 0.05f, 0.05f };
    float            m_intensity[DIR_LIGHT_COUNT] = { 0.5f, 0.1f, 0.1f };
    Vector3          m_diffuse[DIR_LIGHT_COUNT] = { { 1, 1, 1 }, { 0.3f, 0.3f, 0.3f }, { 0.3f, 0.3f, 0.3f } };
    Vector3          m_specular[DIR_LIGHT_COUNT] = { { 1, 1, 1 }, { 0, 0, 0 }, { 0, 0, 0 } };
    Vector3          m_direction[DIR_LIGHT_COUNT];
    SHLightingStruct m_fillSet{};
};
