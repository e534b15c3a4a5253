#include "tvGraphics/dx9driver/tvD3dTransitionEffects.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "ROZuv/Assert.h"

#include <algorithm>

namespace {

tvD3dEffectInstance* Create_Instance(const char* effect_name)
{
    tvD3dEffectInstance* instance = new tvD3dEffectInstance();
    if (!instance->Init_From_Name(effect_name)) {
        delete instance;
        return nullptr;
    }
    return instance;
}

int Parameter(tvD3dEffectInstance* shader, const char* name)
{
    return shader != nullptr ? shader->Get_Parameter_Index(name) : -1;
}

void Set_Texture_Parameter(tvD3dEffectInstance* shader, int index, tvTexture* texture)
{
    if (shader != nullptr && index != -1) shader->Set_Parameter_Texture(index, texture);
}

}  // namespace

void tvD3dTransitionEffect::Apply_Screen_Camera()
{
    const tvCamera camera = tvCamera::Screen_Camera(1.1f);
    tvGraphicsDriver::Set_Camera(&camera);
    tvGraphicsDriver::Set_World_Transform(Matrix3D(true));
}

void tvD3dTransitionEffect::Draw_Quad(tvShaderInstance* shader, uint32_t color)
{
    int w = 0, h = 0;
    tvGraphicsDriver::Get_Target_Size(&w, &h);
    const float du = w > 0 ? 0.5f / w : 0.0f, dv = h > 0 ? 0.5f / h : 0.0f;
    static const float corners[4][4] = { { -1, -1, 0, 1 }, { 1, -1, 1, 1 }, { -1, 1, 0, 0 }, { 1, 1, 1, 0 } };
    tvPrimVertex* v = nullptr;
    tvD3dRenderer::Lock_Dynamic_Prim(4, &v);
    if (v == nullptr) return;
    for (int i = 0; i < 4; ++i) {
        v[i].X = corners[i][0];
        v[i].Y = corners[i][1];
        v[i].Z = 0.0f;
        v[i].U = corners[i][2] + du;
        v[i].V = corners[i][3] + dv;
        v[i].Color = color;
    }
    tvD3dRenderer::Unlock_And_Render_Prim_Shader(TVPRIM_TRIANGLE_STRIP, shader);
}

// --- Linear wipe --------------------------------------------------------------------------

tvD3dTransitionEffectLinearWipe::tvD3dTransitionEffectLinearWipe()
{
    m_shader = Create_Instance("Engine\\FrameEffectWipe");
    m_prevSceneParam = Parameter(m_shader.Get(), "PrevSceneTexture");
    m_wipeFractionParam = Parameter(m_shader.Get(), "WipeFraction");
    m_uVecParam = Parameter(m_shader.Get(), "UVec");
    m_vVecParam = Parameter(m_shader.Get(), "VVec");
}

tvD3dTransitionEffectLinearWipe::~tvD3dTransitionEffectLinearWipe()
{
    m_shader = nullptr;
    m_gradientTexture = nullptr;
    m_renderTarget = nullptr;
}

void tvD3dTransitionEffectLinearWipe::Set_Gradient_Texture(tvD3dTexture2D* texture)
{
    m_gradientTexture = texture;
    const int gradient_tex_param = Parameter(m_shader.Get(), "GradientTexture");
    QV_ASSERT(gradient_tex_param != -1);
    if (gradient_tex_param == -1) return;
    m_shader->Set_Parameter_Texture(gradient_tex_param, texture);
}

void tvD3dTransitionEffectLinearWipe::Set_Direction(const Vector2& direction)
{
    m_direction = direction;
    const int wipe_dir_param = Parameter(m_shader.Get(), "WipeDirection");
    QV_ASSERT(wipe_dir_param != -1);
    if (wipe_dir_param == -1) return;
    const Vector3 value(direction.X, direction.Y, 0.0f);
    m_shader->Set_Parameter_Vector3(wipe_dir_param, &value);
}

Matrix3D tvD3dTransitionEffectLinearWipe::Compute_Wipe_Matrix(const Vector2& d, float fraction)
{
    Matrix3D m(true);
    // Columns (-d.y, d.x, 0), (d.x, d.y, 0), (0, 0, 1).
    m[0].X = -d.Y; m[0].Y = d.X; m[0].Z = 0.0f;
    m[1].X = d.X;  m[1].Y = d.Y; m[1].Z = 0.0f;
    m[2].X = 0.0f; m[2].Y = 0.0f; m[2].Z = 1.0f;
    const float o = -0.6f + fraction * (2.4f - (-0.6f));
    m.Translate(0.0f, o, 0.0f);
    m.Invert();
    return m;
}

void tvD3dTransitionEffectLinearWipe::Render()
{
    const float f = m_duration != 0.0f ? m_elapsed / m_duration : 1.0f;
    Apply_Screen_Camera();
    tvD3dEffectInstance* shader = m_shader.Get();
    Set_Texture_Parameter(shader, m_prevSceneParam, m_renderTarget ? m_renderTarget->Get_Texture() : nullptr);
    if (shader != nullptr && m_wipeFractionParam != -1) shader->Set_Parameter_Float(m_wipeFractionParam, f);
    const Matrix3D wipe = Compute_Wipe_Matrix(m_direction, f);
    if (shader != nullptr && m_uVecParam != -1) shader->Set_Parameter_Vector4(m_uVecParam, &wipe[0]);
    if (shader != nullptr && m_vVecParam != -1) shader->Set_Parameter_Vector4(m_vVecParam, &wipe[1]);
    Draw_Quad(shader, 0xFFFFFFFFu);
    Set_Texture_Parameter(shader, m_prevSceneParam, nullptr);
}

// --- Alpha fade ---------------------------------------------------------------------------

tvD3dTransitionEffectAlphaFade::tvD3dTransitionEffectAlphaFade()
{
    m_shader = Create_Instance("Engine\\FrameEffectAlpha");
    m_prevSceneParam = Parameter(m_shader.Get(), "PrevSceneTexture");
}

tvD3dTransitionEffectAlphaFade::~tvD3dTransitionEffectAlphaFade()
{
    m_shader = nullptr;
    m_renderTarget = nullptr;
}

int tvD3dTransitionEffectAlphaFade::Get_Alpha_Byte() const
{
    const float a = m_duration != 0.0f ? std::clamp(1.0f - m_elapsed / m_duration, 0.0f, 1.0f) : 0.0f;
    return static_cast<int>(a * 255.0f);
}

void tvD3dTransitionEffectAlphaFade::Render()
{
    tvD3dEffectInstance* shader = m_shader.Get();
    Set_Texture_Parameter(shader, m_prevSceneParam, m_renderTarget ? m_renderTarget->Get_Texture() : nullptr);
    Apply_Screen_Camera();
    const uint32_t alpha = static_cast<uint32_t>(Get_Alpha_Byte());
    Draw_Quad(shader, (alpha << 24) | 0x00FFFFFFu);
    Set_Texture_Parameter(shader, m_prevSceneParam, nullptr);
}
