#include "tvGraphics/dx9driver/tvD3dEffectStateManager.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"

using DM = tvD3dDevManager;

uint32_t tvD3dEffectStateManager::Release()
{
    uint32_t left = --m_refCount;
    if (left == 0) delete this;
    return left;
}

HRESULT tvD3dEffectStateManager::Set_Transform(D3DTRANSFORMSTATETYPE s, const D3DMATRIX& m) { return DM::Set_Transform(s, m); }
HRESULT tvD3dEffectStateManager::Set_Material(const D3DMATERIAL9& m) { return DM::Set_Material(m); }
HRESULT tvD3dEffectStateManager::Set_Light(uint32_t i, const D3DLIGHT9& l) { return DM::Set_Light(i, l); }
HRESULT tvD3dEffectStateManager::Light_Enable(uint32_t i, bool e) { return DM::Light_Enable(i, e); }
HRESULT tvD3dEffectStateManager::Set_Render_State(D3DRENDERSTATETYPE s, uint32_t v) { return DM::Set_Render_State(s, v); }
HRESULT tvD3dEffectStateManager::Set_Texture(uint32_t s, GraphicsTextureClass* t) { return DM::Set_D3D_Texture(s, t); }
HRESULT tvD3dEffectStateManager::Set_Texture_Stage_State(uint32_t s, D3DTEXTURESTAGESTATETYPE t, uint32_t v)
{
    return DM::Set_Texture_Stage_State(s, t, v);
}
HRESULT tvD3dEffectStateManager::Set_Sampler_State(uint32_t s, D3DSAMPLERSTATETYPE t, uint32_t v)
{
    return DM::Set_Sampler_State(s, t, v);
}
// N-patches are not drawn by our devices; the request is accepted and dropped.
HRESULT tvD3dEffectStateManager::Set_NPatch_Mode(float) { return S_OK; }
HRESULT tvD3dEffectStateManager::Set_FVF(uint32_t fvf) { return DM::Set_FVF(fvf); }
HRESULT tvD3dEffectStateManager::Set_Vertex_Shader(GraphicsShaderClass* s) { return DM::Set_Vertex_Shader(s); }
HRESULT tvD3dEffectStateManager::Set_Vertex_Shader_Constant_F(uint32_t r, const float* d, uint32_t n)
{
    return DM::Set_Vertex_Shader_Constant_F(r, d, n);
}
HRESULT tvD3dEffectStateManager::Set_Vertex_Shader_Constant_I(uint32_t r, const int* d, uint32_t n)
{
    return DM::Set_Vertex_Shader_Constant_I(r, d, n);
}
HRESULT tvD3dEffectStateManager::Set_Vertex_Shader_Constant_B(uint32_t r, const int* d, uint32_t n)
{
    return DM::Set_Vertex_Shader_Constant_B(r, d, n);
}
HRESULT tvD3dEffectStateManager::Set_Pixel_Shader(GraphicsShaderClass* s) { return DM::Set_Pixel_Shader(s); }
HRESULT tvD3dEffectStateManager::Set_Pixel_Shader_Constant_F(uint32_t r, const float* d, uint32_t n)
{
    return DM::Set_Pixel_Shader_Constant_F(r, d, n);
}
HRESULT tvD3dEffectStateManager::Set_Pixel_Shader_Constant_I(uint32_t r, const int* d, uint32_t n)
{
    return DM::Set_Pixel_Shader_Constant_I(r, d, n);
}
HRESULT tvD3dEffectStateManager::Set_Pixel_Shader_Constant_B(uint32_t r, const int* d, uint32_t n)
{
    return DM::Set_Pixel_Shader_Constant_B(r, d, n);
}
