#pragma once
// Screen transitions: the picture of the previous scene blended over the new one for
// a short time, as a linear wipe (an edge sweeping across the screen along a
// direction, shaped by a gradient texture) or an alpha fade.
//
// The renderer owns one of each, bound to its previous-frame render target. While
// the frame-effect mode names a transition, every frame advances it by the frame
// time; a finished one ends the mode, an unfinished one draws one full-screen quad
// with its effect instance. Device thread only.

#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector2.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>

class tvD3dTransitionEffect : public RefCountClass, public MultiLinkedListMember
{
public:
    virtual void Update(float seconds) { (void)seconds; }
    virtual bool Is_Done() { return false; }
    virtual void Render() {}

protected:
    // The screen camera both transitions draw through, and their full-screen quad
    // (a two-triangle strip in every pass of the shader) in the given colour.
    static void Apply_Screen_Camera();
    static void Draw_Quad(tvShaderInstance* shader, uint32_t color);
};

class tvD3dTransitionEffectLinearWipe : public tvD3dTransitionEffect
{
public:
    tvD3dTransitionEffectLinearWipe();
    ~tvD3dTransitionEffectLinearWipe() override;

    void Set_Render_Target(tvD3dRenderTarget* target) { m_renderTarget = target; }
    void Set_Duration(float seconds) { m_duration = seconds; }
    void Restart() { m_elapsed = 0.0f; }
    void Update(float seconds) override { m_elapsed += seconds; }
    bool Is_Done() override { return !(m_duration > m_elapsed); }
    void Render() override;
    void Set_Gradient_Texture(tvD3dTexture2D* texture);
    void Set_Direction(const Vector2& direction);

    // The wipe matrix at fraction f: rows 0 and 1 are "UVec" and "VVec".
    static Matrix3D Compute_Wipe_Matrix(const Vector2& direction, float fraction);

    float Get_Elapsed() const { return m_elapsed; }
    float Get_Duration() const { return m_duration; }
    tvD3dEffectInstance* Get_Shader() const { return m_shader.Get(); }

private:
    Vector2                     m_direction{ 0, 1 };
    float                       m_duration = 1.0f;
    float                       m_elapsed = 0.0f;
    SmartPtr<tvD3dRenderTarget>   m_renderTarget;
    SmartPtr<tvD3dTexture2D>      m_gradientTexture;
    SmartPtr<tvD3dEffectInstance> m_shader;
    int32_t m_prevSceneParam = -1;
    int32_t m_wipeFractionParam = -1;
    int32_t m_uVecParam = -1;
    int32_t m_vVecParam = -1;
};

class tvD3dTransitionEffectAlphaFade : public tvD3dTransitionEffect
{
public:
    tvD3dTransitionEffectAlphaFade();
    ~tvD3dTransitionEffectAlphaFade() override;

    void Set_Render_Target(tvD3dRenderTarget* target) { m_renderTarget = target; }
    void Set_Duration(float seconds) { m_duration = seconds; }
    void Restart() { m_elapsed = 0.0f; }
    void Update(float seconds) override { m_elapsed += seconds; }
    bool Is_Done() override { return !(m_duration > m_elapsed); }
    void Render() override;

    // The quad's alpha byte at the current time.
    int   Get_Alpha_Byte() const;
    float Get_Elapsed() const { return m_elapsed; }
    tvD3dEffectInstance* Get_Shader() const { return m_shader.Get(); }

private:
    SmartPtr<tvD3dRenderTarget>   m_renderTarget;
    SmartPtr<tvD3dEffectInstance> m_shader;
    int32_t m_prevSceneParam = -1;
    float   m_duration = 1.0f;
    float   m_elapsed = 0.0f;
};
