#pragma once
// The global lighting of a scene: an ambient colour and three directional lights
// (0 the key light or sun, 1 and 2 fill lights), with a spherical-harmonic set of
// the ambient and the two fill lights. Directions point from the scene toward the
// light. Counted; the simple scene owns one.
//
// The least form until the light sources and contexts are built: the values, their
// defaults, the fill set and what the light manager takes.

#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "ROZuv/QVMath/SHLighting.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

#include <cmath>

class tvLightContext : public RefCountClass
{
public:
    enum { DIR_LIGHT_COUNT = 3 };

    tvLightContext()
    {
        const float angles[DIR_LIGHT_COUNT][2] = { { 0.0f, 45.0f }, { 120.0f, -15.0f }, { 210.0f, -15.0f } };
        for (int i = 0; i < DIR_LIGHT_COUNT; ++i) m_direction[i] = Direction_From_Angles(angles[i][0], angles[i][1]);
        Update_Fill_Set();
    }

    // (sin a cos e, -cos a cos e, sin e) for azimuth a and elevation e in degrees.
    static Vector3 Direction_From_Angles(float azimuth, float elevation)
    {
        const float a = azimuth * 0.017453292f, e = elevation * 0.017453292f;
        return Vector3(std::sin(a) * std::cos(e), -std::cos(a) * std::cos(e), std::sin(e));
    }

    void Set_Ambient(const Vector3& colour) { m_ambient = colour; }
    void Set_Dir_Light(int index, const Vector3& direction, const Vector3& diffuse, const Vector3& specular, float intensity)
    {
        if (index < 0 || index >= DIR_LIGHT_COUNT) return;
        m_direction[index] = direction;
        m_diffuse[index] = diffuse;
        m_specular[index] = specular;
        m_intensity[index] = intensity;
    }
    // The ambient plus lights 1 and 2.
    void Update_Fill_Set()
    {
        SH_Zero(m_fillSet);
        SH_Add_Ambient(m_fillSet, m_ambient);
        for (int i = 1; i < DIR_LIGHT_COUNT; ++i) SH_Add_Directional_Light(m_fillSet, m_direction[i], m_diffuse[i], m_intensity[i]);
    }

    const Vector3&    Get_Direction(int index) const { return m_direction[index < 0 || index >= DIR_LIGHT_COUNT ? 0 : index]; }
    SHLightingStruct* Get_Fill_Set() { return &m_fillSet; }
    // What the light manager takes.
    tvLightContextValues Get_Values() const
    {
        tvLightContextValues values;
        values.Ambient = m_ambient;
        for (int i = 0; i < DIR_LIGHT_COUNT; ++i) {
            values.Direction[i] = m_direction[i];
            values.Diffuse[i] = m_diffuse[i];
            values.Specular[i] = m_specular[i];
            values.Intensity[i] = m_intensity[i];
        }
        values.FillSet = m_fillSet;
        return values;
    }

private:
    Vector3          m_ambient{ 0.05f, 0.05f, 0.05f };
    float            m_intensity[DIR_LIGHT_COUNT] = { 0.5f, 0.1f, 0.1f };
    Vector3          m_diffuse[DIR_LIGHT_COUNT] = { { 1, 1, 1 }, { 0.3f, 0.3f, 0.3f }, { 0.3f, 0.3f, 0.3f } };
    Vector3          m_specular[DIR_LIGHT_COUNT] = { { 1, 1, 1 }, { 0, 0, 0 }, { 0, 0, 0 } };
    Vector3          m_direction[DIR_LIGHT_COUNT];
    SHLightingStruct m_fillSet{};
};
