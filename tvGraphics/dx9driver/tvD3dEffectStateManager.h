#pragma once
// The state manager every effect is given: each state a pass sets goes through the
// engine's device wrappers, so the state cache filters it and the frame log shows
// it like the engine's own calls. One instance, counted; the effect manager creates
// it at Init and releases it at Shutdown.

#include "platform/Effect.h"

class tvD3dEffectStateManager : public EffectStateManagerClass
{
public:
    tvD3dEffectStateManager() = default;

    uint32_t Add_Ref() override { return ++m_refCount; }
    uint32_t Release() override;   // deletes itself at 0
    HRESULT Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) override;
    HRESULT Set_Material(const D3DMATERIAL9& material) override;
    HRESULT Set_Light(uint32_t index, const D3DLIGHT9& light) override;
    HRESULT Light_Enable(uint32_t index, bool enable) override;
    HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT Set_Texture(uint32_t stage, GraphicsTextureClass* texture) override;
    HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT Set_NPatch_Mode(float segments) override;
    HRESULT Set_FVF(uint32_t fvf) override;
    HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader) override;
    HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override;
    HRESULT Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) override;
    HRESULT Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) override;
    HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader) override;
    HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override;
    HRESULT Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) override;
    HRESULT Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) override;

private:
    ~tvD3dEffectStateManager() override = default;
    uint32_t m_refCount = 1;   // the creator's reference
};
