// The semantics the engine feeds and where each value comes from.
//
// An effect offers every parameter its chosen technique uses and that carries a
// semantic; a semantic of the table below yields a small object that writes its
// value at every Begin (and for each instance in batched drawing). The search runs
// once per technique choice, never per draw.

#include "tvGraphics/dx9driver/tvD3dEffect.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dNames.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"

namespace {

class tvD3dSimpleEngineParam : public tvD3dEngineParamInterface
{
public:
    explicit tvD3dSimpleEngineParam(D3DXHANDLE handle) : m_handle(handle) {}

protected:
    D3DXHANDLE m_handle;   // the effect parameter fed
};

// Matrices are written as the engine stores them (64 raw bytes).
template <const D3DMATRIX& (*GETTER)()>
class MatrixParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override { effect->Set_Value(m_handle, &GETTER(), 64); }
};

template <const Vector4& (*GETTER)()>
class VectorParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override { effect->Set_Vector(m_handle, &GETTER().X); }
};

template <tvTexture* (*GETTER)()>
class TextureParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override { effect->Set_Texture_Param(m_handle, GETTER()); }
};

template <float (*GETTER)()>
class FloatParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override { effect->Set_Float(m_handle, GETTER()); }
};

template <const Matrix4* (*GETTER)()>
class SphParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override
    {
        const Matrix4* m = GETTER();
        float values[48];
        for (int k = 0; k < 3; ++k)
            for (int r = 0; r < 4; ++r)
                for (int c = 0; c < 4; ++c) values[k * 16 + r * 4 + c] = m[k][r][c];
        effect->Set_Value(m_handle, values, sizeof(values));
    }
};

class ResolutionParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override
    {
        int width = 0, height = 0;
        tvD3dDevManager::Get_Target_Size(&width, &height);
        float w = static_cast<float>(width), h = static_cast<float>(height);
        // A target of no size gives no half-texel offset rather than infinity.
        float v[4] = { w, h, w > 0.0f ? 0.5f / w : 0.0f, h > 0.0f ? 0.5f / h : 0.0f };
        effect->Set_Vector(m_handle, v);
    }
};

// Light scale and wind read the render task and its scene. Without a render task
// (an effect begun outside a scene) they write neutral values: full light, no wind.
class LightScaleParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override
    {
        static const float ONE[4] = { 1, 1, 1, 1 };
        effect->Set_Vector(m_handle, ONE);
    }
};

class WindParam : public tvD3dSimpleEngineParam
{
public:
    using tvD3dSimpleEngineParam::tvD3dSimpleEngineParam;
    void Apply(tvD3dEffect* effect) override
    {
        static const float NONE[4] = { 0, 0, 0, 0 };
        effect->Set_Vector(m_handle, NONE);
    }
};

const Vector4& Camera_Position() { return tvD3dTransformManager::Get_Camera_Position(); }
const Vector4& Object_Camera_Position() { return tvD3dTransformManager::Get_Object_Camera_Position(); }
tvTexture*     Cloud_Texture() { return tvD3dLightManager::Get_Cloud_Texture(); }
tvTexture*     FOW_Texture() { return tvD3dLightManager::Get_FOW_Texture(); }
tvTexture*     Sky_Cube_Texture() { return tvD3dLightManager::Get_Sky_Cube_Texture(); }
float          Render_Time() { return tvD3dLightManager::Get_Time(); }
float          Shadow_Extrusion() { return tvD3dLightManager::Get_Shadow_Extrusion_Distance(); }

typedef std::unique_ptr<tvD3dEngineParamInterface> (*Factory)(D3DXHANDLE);

template <class T>
std::unique_ptr<tvD3dEngineParamInterface> Make(D3DXHANDLE handle) { return std::make_unique<T>(handle); }

using TM = tvD3dTransformManager;
using LM = tvD3dLightManager;

struct SemanticRow { const char* Semantic; Factory Create; };

const SemanticRow SEMANTICS[] = {
    { "MODEL", &Make<MatrixParam<&TM::Get_World_Matrix>> },
    { "WORLD", &Make<MatrixParam<&TM::Get_World_Matrix>> },
    { "VIEW", &Make<MatrixParam<&TM::Get_View_Matrix>> },
    { "PROJECTION", &Make<MatrixParam<&TM::Get_Projection_Matrix>> },
    { "VIEWINVERSE", &Make<MatrixParam<&TM::Get_Inverse_View_Matrix>> },
    { "VIEWPROJECTION", &Make<MatrixParam<&TM::Get_View_Projection_Matrix>> },
    { "WORLDINVERSE", &Make<MatrixParam<&TM::Get_Inverse_World_Matrix>> },
    { "MODELINVERSE", &Make<MatrixParam<&TM::Get_Inverse_World_Matrix>> },
    { "WORLDINVERSETRANSPOSE", &Make<MatrixParam<&TM::Get_World_Inverse_Transpose_Matrix>> },
    { "MODELINVERSETRANSPOSE", &Make<MatrixParam<&TM::Get_World_Inverse_Transpose_Matrix>> },
    { "WORLDVIEW", &Make<MatrixParam<&TM::Get_World_View_Matrix>> },
    { "MODELVIEW", &Make<MatrixParam<&TM::Get_World_View_Matrix>> },
    { "WORLDVIEWPROJECTION", &Make<MatrixParam<&TM::Get_World_View_Projection_Matrix>> },
    { "MODELVIEWPROJECTION", &Make<MatrixParam<&TM::Get_World_View_Projection_Matrix>> },
    { "WORLDVIEWINVERSE", &Make<MatrixParam<&TM::Get_Inverse_World_View_Matrix>> },
    { "EYE_POSITION", &Make<VectorParam<&Camera_Position>> },
    { "EYE_OBJ_POSITION", &Make<VectorParam<&Object_Camera_Position>> },
    { "CLOUD_TEXTURE", &Make<TextureParam<&Cloud_Texture>> },
    { "CLOUD_TEX_U", &Make<VectorParam<&LM::Get_Cloud_Tex_U_Shader>> },
    { "CLOUD_TEX_V", &Make<VectorParam<&LM::Get_Cloud_Tex_V_Shader>> },
    { "SPH_LIGHT_ALL", &Make<SphParam<&LM::Get_Sph_Light_All>> },
    { "SPH_LIGHT_FILL", &Make<SphParam<&LM::Get_Sph_Light_Fill>> },
    { "FOG_VALS", &Make<VectorParam<&LM::Get_Fog_Vals>> },
    { "DISTANCE_FADE_VALS", &Make<VectorParam<&LM::Get_Distance_Fade_Vals>> },
    { "TIME", &Make<FloatParam<&Render_Time>> },
    { "FOW_TEXTURE", &Make<TextureParam<&FOW_Texture>> },
    { "FOW_TEX_U", &Make<VectorParam<&LM::Get_FOW_Tex_U_Shader>> },
    { "FOW_TEX_V", &Make<VectorParam<&LM::Get_FOW_Tex_V_Shader>> },
    { "RESOLUTION_CONSTANTS", &Make<ResolutionParam> },
    { "SHADOW_EXTRUSION_DISTANCE", &Make<FloatParam<&Shadow_Extrusion>> },
    { "LIGHT_SCALE", &Make<LightScaleParam> },
    { "WIND_BEND_VECTOR", &Make<WindParam> },
    { "WIND_GRASS_PARAMS", &Make<WindParam> },
    { "SKY_CUBE_TEXTURE", &Make<TextureParam<&Sky_Cube_Texture>> },
};

}   // namespace

std::unique_ptr<tvD3dEngineParamInterface> Create_Engine_Param(D3DXHANDLE handle, const D3DXPARAMETER_DESC& desc)
{
    if (desc.Semantic == nullptr) return nullptr;
    for (const SemanticRow& row : SEMANTICS)
        if (tvD3d_Equal_No_Case(row.Semantic, desc.Semantic)) return row.Create(handle);
    return nullptr;
}
