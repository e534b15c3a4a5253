#include "tvGraphics/dx9driver/tvD3dRenderer.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvRenderContext.h"
#include "tvGraphics/tvRenderTask.h"
#include "tvGraphics/tvRenderable.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvScene.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffect.h"
#include "tvGraphics/dx9driver/tvD3dEffectInstance.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dMesh.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dTransitionEffects.h"
#include "tvGraphics/dx9driver/tvD3dVertexBatcher.h"
#include "platform/Clock.h"
#include "platform/ThreadId.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <strings.h>

namespace {

// Render states our device layer has no names for.
constexpr D3DRENDERSTATETYPE RS_COLORVERTEX = static_cast<D3DRENDERSTATETYPE>(141);
constexpr D3DRENDERSTATETYPE RS_DIFFUSEMATERIALSOURCE = static_cast<D3DRENDERSTATETYPE>(145);
constexpr uint32_t MCS_MATERIAL = 0;
constexpr uint32_t TTFF_DISABLE = 0;

uint32_t GetCurrentThreadId() { return Platform_Get_Current_Thread_Id(); }

const char* const PHASE_NAMES[PHASE_COUNT] = {
    "PHASE_TERRAIN", "PHASE_TERRAINMESH", "PHASE_FISSURE", "PHASE_OPAQUE", "PHASE_OCCLUDED", "PHASE_OPAQUE_NON_OCCLUDING",
    "PHASE_SHADOW", "PHASE_WATER", "PHASE_TRANSPARENT", "PHASE_LASERS", "PHASE_BLOOM", "PHASE_HEAT",
};
// Null: the phase has no effect.
const char* const PHASE_EFFECT_NAMES[PHASE_COUNT] = {
    "Engine\\PhaseTerrain", nullptr, "Engine\\PhaseFissure", "Engine\\PhaseOpaque", "Engine\\PhaseOccluded",
    "Engine\\PhaseOpaque", "Engine\\PhaseShadow", "Engine\\PhaseWater", "Engine\\PhaseTransparent", nullptr,
    "Engine\\PhaseBloom", "Engine\\PhaseHeat",
};
// In loading order; the last is kind 8's soft-shadow form.
const char* const KIND_EFFECT_NAMES[tvD3dRenderer::KIND_COUNT + 1] = {
    "Engine\\PrimOpaque", "Engine\\PrimAdditive", "Engine\\PrimAlpha", "Engine\\PrimModulate",
    "Engine\\PrimDepthSpriteAdditive", "Engine\\PrimDepthSpriteAlpha", "Engine\\PrimDepthSpriteModulate",
    "Engine\\PrimDiffuseAlpha", "Engine\\StencilDarken", "Engine\\StencilDarkenFinalBlur", "Engine\\PrimHeat",
    "Engine\\PrimParticleBumpAlpha", "Engine\\PrimDecalBumpAlpha", "Engine\\PrimAlphaScanlines",
    "Engine\\StencilDarkenToAlpha",
};
constexpr int KIND_STENCIL_DARKEN_TO_ALPHA = tvD3dRenderer::KIND_COUNT;

bool Is_Valid_Target(tvD3dRenderTarget* target) { return target != nullptr && target->Is_Valid(); }
bool Is_Valid_Effect(tvD3dEffect* effect) { return effect != nullptr && effect->Has_Technique(); }

void Set_Effect_Float(tvD3dEffect* effect, const char* name, float value)
{
    if (effect == nullptr || effect->Get_Effect() == nullptr) return;
    if (D3DXHANDLE handle = effect->Get_Effect()->Get_Parameter_By_Name(nullptr, name)) effect->Set_Float(handle, value);
}

void Set_Effect_Texture(tvD3dEffect* effect, const char* name, tvTexture* texture)
{
    if (effect == nullptr || effect->Get_Effect() == nullptr) return;
    if (D3DXHANDLE handle = effect->Get_Effect()->Get_Parameter_By_Name(nullptr, name)) {
        effect->Set_Texture_Param(handle, texture);
    }
}

tvRenderTask* Task_Of(MultiLinkedListMember* member)
{
    return MultiLinkedListClass<tvRenderTask>::To_Object(member);
}

void Drop(tvD3dEffect*& effect)
{
    if (effect != nullptr) effect->Release_Ref(0);
    effect = nullptr;
}

template <class T>
void Drop_Counted(T*& object)
{
    if (object != nullptr) object->Release_Ref(0);
    object = nullptr;
}

}  // namespace

// --- Device hooks -----------------------------------------------------------------------

tvD3dEffect* tvD3dRenderer::Take_Effect(const char* name)
{
    if (!tvD3dEffectManager::Is_Initialized()) return nullptr;
    tvD3dEffect* effect = tvD3dEffectManager::Find_Effect(name);
    // The manager answers a name it cannot load with its fallback: for the renderer
    // that effect is missing.
    if (effect == nullptr || effect == tvD3dEffectManager::Get_Fallback_Effect()) return nullptr;
    effect->Add_Ref(0);
    return effect;
}

bool tvD3dRenderer::Init_Device_Objects()
{
    _DeferredTasks.reserve(4096);
    tvD3dRenderTarget** targets[] = { &_FullscreenRT, &_DistortionRT, &_PrevFrameRT, &_BloomRT[0], &_BloomRT[1] };
    const float scales[] = { 1.0f, 1.0f, 1.0f, 0.25f, 0.25f };
    for (int i = 0; i < 5; ++i) {
        tvD3dRenderTarget* target = new tvD3dRenderTarget();
        target->Add_Ref(0);
        target->Init_Relative(scales[i], scales[i], D3DFMT_A8R8G8B8);
        if (!target->Is_Valid()) Drop_Counted(target);
        *targets[i] = target;
    }
    _LinearWipe = new tvD3dTransitionEffectLinearWipe();
    _LinearWipe->Add_Ref(0);
    _LinearWipe->Set_Render_Target(_PrevFrameRT);
    _AlphaFade = new tvD3dTransitionEffectAlphaFade();
    _AlphaFade->Add_Ref(0);
    _AlphaFade->Set_Render_Target(_PrevFrameRT);

    // The full-screen quad reaches a little beyond every edge.
    const float corners[8] = { -1.005f, -1.005f, 1.005f, -1.005f, -1.005f, 1.005f, 1.005f, 1.005f };
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device != nullptr) {
        if (tvD3dDevManager::Check_Result(
                device->Create_Vertex_Buffer(32, D3DUSAGE_WRITEONLY, 0, D3DPOOL_MANAGED, &_FullscreenQuadVB))) {
            void* data = nullptr;
            if (SUCCEEDED(_FullscreenQuadVB->Lock(0, 32, &data, 0))) {
                std::memcpy(data, corners, sizeof(corners));
                _FullscreenQuadVB->Unlock();
            }
        } else {
            _FullscreenQuadVB = nullptr;
        }
        const D3DVERTEXELEMENT9 elements[] = {
            { 0, 0, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0 }, D3DDECL_END(),
        };
        if (!tvD3dDevManager::Check_Result(device->Create_Vertex_Declaration(elements, &_FullscreenQuadDecl))) {
            _FullscreenQuadDecl = nullptr;
        }
        // Quad q: 4q, 4q+1, 4q+2, 4q+2, 4q+3, 4q (fan order, two triangles).
        if (tvD3dDevManager::Check_Result(tvD3dDevManager::Create_Index_Buffer(
                QUAD_INDEX_QUADS * 12, D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED, &_QuadIndexBuffer))) {
            void* data = nullptr;
            if (SUCCEEDED(_QuadIndexBuffer->Lock(0, QUAD_INDEX_QUADS * 12, &data, 0))) {
                uint16_t* index = static_cast<uint16_t*>(data);
                for (int q = 0; q < QUAD_INDEX_QUADS; ++q) {
                    const uint16_t b = static_cast<uint16_t>(q * 4);
                    const uint16_t quad[6] = { b, static_cast<uint16_t>(b + 1), static_cast<uint16_t>(b + 2),
                                               static_cast<uint16_t>(b + 2), static_cast<uint16_t>(b + 3), b };
                    std::memcpy(index + q * 6, quad, sizeof(quad));
                }
                _QuadIndexBuffer->Unlock();
            }
        } else {
            _QuadIndexBuffer = nullptr;
        }
    }
    return true;
}

bool tvD3dRenderer::Restore_Device_Objects()
{
    _PrimVB = new tvD3dPrimVB(TV_PRIM_VERTEX_FVF);
    _LitVB = new tvD3dPrimVB(TV_LIT_PRIM_VERTEX_FVF);
    _IndexBuffer = new tvD3dDynamicIndexBuffer();
    _IndexBatcher = new tvD3dIndexBatcher();
    _PrimBatcher = new tvD3dVertexBatcher(TV_PRIM_VERTEX_FVF);
    _LitBatcher = new tvD3dVertexBatcher(TV_LIT_PRIM_VERTEX_FVF);
    // The order the effects are asked for (kind 8's two forms side by side).
    static const int load_order[KIND_COUNT + 1] = { 0, 1, 2, 3, 4, 5, 6, 8, KIND_STENCIL_DARKEN_TO_ALPHA, 9, 7, 10, 11, 12, 13 };
    for (int slot : load_order) _KindEffects[slot] = Take_Effect(KIND_EFFECT_NAMES[slot]);
    if (_KindEffects[KIND_ALPHA_SCANLINES] != nullptr) _KindEffects[KIND_ALPHA_SCANLINES]->Load_Annotated_Textures();
    _GlobalEffect = Take_Effect("Engine\\Global");
    for (int phase = 0; phase < PHASE_COUNT; ++phase) {
        _PhaseEffects[phase] = PHASE_EFFECT_NAMES[phase] != nullptr ? Take_Effect(PHASE_EFFECT_NAMES[phase]) : nullptr;
    }
    _BloomEffect = Take_Effect("Engine\\SceneBloom");
    _HeatEffect = Take_Effect("Engine\\SceneHeat");
    _MotionBlurEffect = Take_Effect("Engine\\FrameEffectFakeMotionBlur");
    _DynamicGeometryTasks.reserve(1000);
    return true;
}

void tvD3dRenderer::Release_Effects()
{
    for (auto& effect : _KindEffects) Drop(effect);
    for (auto& effect : _PhaseEffects) Drop(effect);
    Drop(_GlobalEffect);
    Drop(_BloomEffect);
    Drop(_HeatEffect);
    Drop(_MotionBlurEffect);
}

void tvD3dRenderer::Invalidate_Device_Objects()
{
    delete _PrimVB;
    delete _LitVB;
    delete _IndexBuffer;
    delete _IndexBatcher;
    delete _PrimBatcher;
    delete _LitBatcher;
    _PrimVB = _LitVB = nullptr;
    _IndexBuffer = nullptr;
    _IndexBatcher = nullptr;
    _PrimBatcher = _LitBatcher = nullptr;
    tvD3dTransformManager::Release_Skin_Vertex_Buffer();
    Release_Effects();
    _PrevFrameValid = false;
    // A transition never survives a reset.
    if (_FrameEffectMode == FRAME_EFFECT_LINEAR_WIPE || _FrameEffectMode == FRAME_EFFECT_ALPHA_FADE) {
        _FrameEffectMode = FRAME_EFFECT_NONE;
    }
}

void tvD3dRenderer::Delete_Device_Objects()
{
    Safe_Release(_FullscreenQuadVB);
    Safe_Release(_FullscreenQuadDecl);
    Safe_Release(_QuadIndexBuffer);
    Drop_Counted(_FullscreenRT);
    Drop_Counted(_DistortionRT);
    Drop_Counted(_PrevFrameRT);
    Drop_Counted(_BloomRT[0]);
    Drop_Counted(_BloomRT[1]);
    Drop_Counted(_LinearWipe);
    Drop_Counted(_AlphaFade);
    Release_Effects();
    _FrameEffectMode = FRAME_EFFECT_NONE;
    _PrevFrameValid = false;
}

void tvD3dRenderer::Validate_Features()
{
    if (!Is_Valid_Target(_FullscreenRT) || !Is_Valid_Effect(_KindEffects[KIND_STENCIL_DARKEN_TO_ALPHA]) ||
        !Is_Valid_Effect(_KindEffects[KIND_STENCIL_DARKEN_FINAL_BLUR])) {
        tvGraphicsDriver::Set_Soft_Shadows(false);
    }
    if (!Is_Valid_Target(_FullscreenRT) || !Is_Valid_Target(_DistortionRT) || !Is_Valid_Effect(_KindEffects[KIND_HEAT]) ||
        !Is_Valid_Effect(_HeatEffect)) {
        tvGraphicsDriver::Set_Heat_Distortion(false);
    }
    if (!Is_Valid_Target(_FullscreenRT) || !Is_Valid_Effect(_BloomEffect) || !Is_Valid_Target(_BloomRT[0]) ||
        !Is_Valid_Target(_BloomRT[1])) {
        tvGraphicsDriver::Set_Bloom(false);
    }
    const int level = tvGraphicsDriver::Get_Shader_Level();
    if (level < 3 && tvGraphicsDriver::Get_Water_Detail() > 1) tvGraphicsDriver::Set_Water_Detail(1);
    if (level <= 0 && tvGraphicsDriver::Get_Water_Detail() != 0) tvGraphicsDriver::Set_Water_Detail(0);
}

void tvD3dRenderer::Apply_Global_Effect()
{
    if (_GlobalEffect == nullptr) return;
    _GlobalEffect->Begin(nullptr, nullptr);
    _GlobalEffect->Begin_Pass(0);
    _GlobalEffect->End_Pass();
    _GlobalEffect->End();
}

void tvD3dRenderer::Reset_Dynamic_Buffers()
{
    if (_PrimVB != nullptr) _PrimVB->Set_Discard();
    if (_LitVB != nullptr) _LitVB->Set_Discard();
    tvD3dTransformManager::Discard_Skin_Vertex_Buffer();
    if (_IndexBuffer != nullptr) _IndexBuffer->Set_Discard();
    if (_IndexBatcher != nullptr) _IndexBatcher->Reset();
    if (_PrimBatcher != nullptr) _PrimBatcher->Reset();
    if (_LitBatcher != nullptr) _LitBatcher->Reset();
}

tvD3dEffect* tvD3dRenderer::Get_Phase_Effect(int phase)
{
    return phase >= 0 && phase < PHASE_COUNT ? _PhaseEffects[phase] : nullptr;
}

tvD3dEffect* tvD3dRenderer::Get_Kind_Effect(int kind)
{
    return kind >= 0 && kind < KIND_COUNT ? Kind_Effect(kind) : nullptr;
}

// --- Phases -------------------------------------------------------------------------------

const char* tvD3dRenderer::Get_Phase_Name(int phase)
{
    if (phase >= 0 && phase < PHASE_COUNT) return PHASE_NAMES[phase];
    if (phase == PHASE_COUNT) return "PHASE_COUNT";
    return "UNKNOWN";
}

bool tvD3dRenderer::Is_Rendering()
{
    return GetCurrentThreadId() == tvGraphicsDriver::Get_Thread_ID() && _InRender;
}

void tvD3dRenderer::Render(tvRenderContext& context)
{
    Render_Phases(context, RENDER_PHASE_MASK);
    context.Delete_All_Render_Tasks();
}

void tvD3dRenderer::Flush_Dynamic_Geometry(tvRenderContext& context, int prim_vert_count, int lit_vert_count, int index_count)
{
    if (_DynamicGeometryTasks.empty()) return;
    int prim = -1, lit = -1, index = -1;
    bool prim_begun = false, lit_begun = false, index_begun = false;
    if (prim_vert_count > 0 && _PrimBatcher != nullptr) prim_begun = _PrimBatcher->Begin(prim_vert_count, &prim);
    if (lit_vert_count > 0 && _LitBatcher != nullptr) lit_begun = _LitBatcher->Begin(lit_vert_count, &lit);
    if (index_count > 0 && _IndexBatcher != nullptr) index_begun = _IndexBatcher->Begin(index_count, &index);
    QV_ASSERT(prim_vert_count > 0 || lit_vert_count > 0 || index_count > 0);
    for (tvRenderTask* task : _DynamicGeometryTasks) task->Fill_Dynamic_Geometry(context, prim, lit, index);
    if (prim_begun) _PrimBatcher->Unlock();
    if (lit_begun) _LitBatcher->Unlock();
    if (index_begun) _IndexBatcher->Unlock();
}

void tvD3dRenderer::Render_Phases(tvRenderContext& context, uint32_t mask)
{
    QV_ASSERT(GetCurrentThreadId() == tvGraphicsDriver::Get_Thread_ID());
    if (context.Get_Camera() != nullptr) tvGraphicsDriver::Set_Camera(context.Get_Camera());
    {
        ProfileScopeClass scope("Dynamic_Geometry");
        const int P = _PrimBatcher != nullptr ? _PrimBatcher->Get_Max_Batch_Size() : 65535;
        const int I = _IndexBatcher != nullptr ? _IndexBatcher->Get_Max_Batch_Size() : 65535;
        int pv = 0, lv = 0, ix = 0;
        _DynamicGeometryTasks.clear();
        _InRender = true;
        for (int phase = 0; phase < PHASE_COUNT; ++phase) {
            if (!((mask >> phase) & 1u)) continue;
            MultiLinkedListClass<tvRenderTask>& list = context.Get_Phase_List(phase);
            MultiLinkedListIterator it(&list);
            for (it.First(); !it.Is_Done();) {
                tvRenderTask* task = Task_Of(it.Current_Member());
                it.Next();
                const int p = std::max(0, task->Get_Prim_Vertex_Count());
                const int l = std::max(0, task->Get_Lit_Vertex_Count());
                const int i = std::max(0, task->Get_Index_Count());
                if (p <= 0 && l <= 0 && i <= 0) continue;
                if (pv + p >= P - 1 || lv + l >= P - 1 || ix + i >= I - 1) {
                    Flush_Dynamic_Geometry(context, pv, lv, ix);
                    _DynamicGeometryTasks.clear();
                    pv = lv = ix = 0;
                }
                if (p >= P || l >= P || i >= I) {
                    const tvRenderable* renderable = task->Get_Renderable();
                    const char* name = renderable != nullptr ? renderable->Get_Name() : nullptr;
                    Debug_Printf(" ERROR: render task for %s exceeded the dynamic geometry limits (%d pverts, %d lverts, "
                                 "%d indices)\r\n",
                                 name != nullptr ? name : "unknown", p, l, i);
                    delete task;   // leaves its phase list
                    continue;
                }
                _DynamicGeometryTasks.push_back(task);
                pv += p;
                lv += l;
                ix += i;
            }
        }
        Flush_Dynamic_Geometry(context, pv, lv, ix);
        _DynamicGeometryTasks.clear();
    }
    tvD3dLightManager::Apply_Fixed_Function_Lights();
    if (tvGraphicsDriver::Get_Shader_Level() == 0) mask &= ~(1u << PHASE_SHADOW);
    {
        ProfileScopeClass scope("Phase loop");
        for (int phase = 0; phase < PHASE_COUNT; ++phase) {
            if (!((mask >> phase) & 1u)) continue;
            if (!context.Get_Phase_List(phase).Is_Empty()) {
                Begin_Phase(context, phase);
                if (phase == PHASE_TRANSPARENT || phase == PHASE_HEAT) Render_Task_List_Depth_Sorted(context, phase);
                else Render_Task_List(context, phase);
                End_Phase(context, phase);
            }
            if (phase == PHASE_TRANSPARENT) Capture_Scene(context);
        }
    }
    {
        ProfileScopeClass scope("Heat+Bloom");
        Render_Heat(context);
        Render_Bloom(context);
    }
    if (_IndexBatcher != nullptr) _IndexBatcher->Reset();
    if (_PrimBatcher != nullptr) _PrimBatcher->Reset();
    if (_LitBatcher != nullptr) _LitBatcher->Reset();
    _InRender = false;
}

void tvD3dRenderer::Begin_Phase(tvRenderContext& context, int phase)
{
    context.Set_Current_Phase(phase);
    tvGraphicsDriver::Frame_Log_Print("\r\n**** Render Phase %s Begin ****\r\n\r\n", Get_Phase_Name(phase));
    if (tvD3dEffect* effect = Get_Phase_Effect(phase)) {
        effect->Begin(nullptr, nullptr);
        effect->Begin_Pass(0);
    }
    if (phase == PHASE_SHADOW && context.Get_Camera() != nullptr) {
        context.Get_Camera()->Set_Depth_Offset(0.001f);
        tvGraphicsDriver::Set_Camera(context.Get_Camera());
    }
}

void tvD3dRenderer::End_Phase(tvRenderContext& context, int phase)
{
    context.Set_Current_Phase(phase);
    if (tvD3dEffect* effect = Get_Phase_Effect(phase)) {
        effect->End_Pass();
        effect->Begin_Pass(1);
        effect->End_Pass();
        effect->End();
    }
    if (phase == PHASE_SHADOW) {
        if (context.Get_Camera() != nullptr) {
            context.Get_Camera()->Set_Depth_Offset(0.0f);
            tvGraphicsDriver::Set_Camera(context.Get_Camera());
        }
        Darken_Stencil_Shadows(context);
    }
}

void tvD3dRenderer::Render_Task_List(tvRenderContext& context, int phase)
{
    ProfileScopeClass scope("Task_List");
    MultiLinkedListClass<tvRenderTask>& list = context.Get_Phase_List(phase);
    if (!tvGraphicsDriver::Get_State_Sorting()) {
        MultiLinkedListIterator it(&list);
        for (it.First(); !it.Is_Done(); it.Next()) Task_Of(it.Current_Member())->Execute(context);
        return;
    }
    // State sorting: every effect-instance task joins its effect's batch, and each effect
    // with queued tasks then begins once and runs its passes over all of them; the other
    // tasks follow in list order.
    _DeferredTasks.clear();
    MultiLinkedListIterator it(&list);
    for (it.First(); !it.Is_Done(); it.Next()) {
        tvRenderTask* task = Task_Of(it.Current_Member());
        tvShaderInstance* shader = task->Get_Shader();
        if (shader == nullptr || shader->Get_Runtime_Type() != &tvD3dEffectInstance::RuntimeType) {
            _DeferredTasks.push_back(task);
            continue;
        }
        static_cast<tvD3dEffectInstance*>(shader)->Get_Effect()->Add_Batched_Task(task);
    }
    tvD3dEffectManager::Render_All_Batches(context);
    for (tvRenderTask* task : _DeferredTasks) {
        task->Execute(context);
        delete task;
    }
    _DeferredTasks.clear();
}

void tvD3dRenderer::Render_Task_List_Depth_Sorted(tvRenderContext& context, int phase)
{
    ProfileScopeClass scope("Task_List_Depth_Sort");
    tvCamera* camera = context.Get_Camera();
    const Matrix3D view = camera != nullptr ? camera->Get_View_Transform() : Matrix3D(true);
    const Vector3 position = camera != nullptr ? camera->Get_Position() : Vector3(0, 0, 0);
    const bool orthographic = camera != nullptr && camera->Get_Projection_Type() != 0;
    _DeferredTasks.clear();
    MultiLinkedListIterator it(&context.Get_Phase_List(phase));
    for (it.First(); !it.Is_Done(); it.Next()) {
        tvRenderTask* task = Task_Of(it.Current_Member());
        const Vector3 p = task->Get_Position();
        float depth;
        if (orthographic) depth = -(view[2].X * p.X + view[2].Y * p.Y + view[2].Z * p.Z + view[2].W);
        else depth = (p - position).Length2();
        task->Set_Sort_Depth(depth);
        _DeferredTasks.push_back(task);
    }
    // Farthest first; a stable total order (NaN last) keeps pictures reproducible.
    std::stable_sort(_DeferredTasks.begin(), _DeferredTasks.end(), [](const tvRenderTask* a, const tvRenderTask* b) {
        const float da = a->Get_Sort_Depth(), db = b->Get_Sort_Depth();
        if (std::isnan(da)) return false;
        if (std::isnan(db)) return true;
        return da > db;
    });
    for (tvRenderTask* task : _DeferredTasks) {
        task->Execute(context);
        delete task;
    }
    _DeferredTasks.clear();
}

// --- Render kinds ---------------------------------------------------------------------------

tvD3dEffect* tvD3dRenderer::Kind_Effect(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT) return nullptr;
    if (kind == KIND_STENCIL_DARKEN && tvGraphicsDriver::Get_Soft_Shadows() && tvGraphicsDriver::Get_Shader_Level() >= 1) {
        return _KindEffects[KIND_STENCIL_DARKEN_TO_ALPHA];
    }
    return _KindEffects[kind];
}

void tvD3dRenderer::Begin_Render_Kind(int kind, int depth_flag, int cull_mode)
{
    static const uint32_t culls[3] = { D3DCULL_NONE, D3DCULL_CW, D3DCULL_CCW };
    if (cull_mode >= 0 && cull_mode <= 2) tvD3dDevManager::Set_Render_State(D3DRS_CULLMODE, culls[cull_mode]);
    tvD3dDevManager::Set_Render_State(D3DRS_ZFUNC, depth_flag == 0 ? D3DCMP_LESSEQUAL : D3DCMP_ALWAYS);
    if (tvD3dEffect* effect = Kind_Effect(kind)) {
        effect->Begin(nullptr, nullptr);
        effect->Begin_Pass(0);
        if (kind >= KIND_DEPTH_SPRITE_ADDITIVE && kind <= KIND_DIFFUSE_ALPHA) {
            tvD3dDevManager::Set_Render_State(D3DRS_ZWRITEENABLE, 0);
        }
    }
}

void tvD3dRenderer::End_Render_Kind(int kind)
{
    if (tvD3dEffect* effect = Kind_Effect(kind)) {
        effect->End_Pass();
        effect->End();
        switch (kind) {
        case KIND_DIFFUSE_ALPHA:
        case KIND_PARTICLE_BUMP_ALPHA:
        case KIND_DECAL_BUMP_ALPHA:
            tvD3dDevManager::Set_Render_State(RS_COLORVERTEX, 0);
            tvD3dDevManager::Set_Render_State(RS_DIFFUSEMATERIALSOURCE, MCS_MATERIAL);
            break;
        case KIND_STENCIL_DARKEN_FINAL_BLUR:
            tvD3dDevManager::Set_Render_State(D3DRS_COLORWRITEENABLE, 7);
            break;
        case KIND_ALPHA_SCANLINES:
            tvD3dDevManager::Set_Texture_Stage_State(1, D3DTSS_TEXCOORDINDEX, 1);
            tvD3dDevManager::Set_Texture_Stage_State(1, D3DTSS_TEXTURETRANSFORMFLAGS, TTFF_DISABLE);
            break;
        default: break;
        }
    }
    tvD3dDevManager::Set_Render_State(D3DRS_ZWRITEENABLE, 1);
    tvD3dDevManager::Set_Render_State(D3DRS_STENCILENABLE, 0);
    tvD3dDevManager::Set_Render_State(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    tvD3dDevManager::Apply_Cull_Mode();
}

bool tvD3dRenderer::Is_Effect_Available(int kind)
{
    if (kind < 0 || kind >= KIND_COUNT) return false;
    return Is_Valid_Effect(Kind_Effect(kind));
}

bool tvD3dRenderer::Is_Bump_Effect_Available(int kind)
{
    if (kind == KIND_PARTICLE_BUMP_ALPHA) {
        tvD3dEffect* effect = _KindEffects[KIND_PARTICLE_BUMP_ALPHA];
        return Is_Valid_Effect(effect) && strcasecmp(effect->Get_Technique_Name(), "t0") != 0;
    }
    if (kind == KIND_DECAL_BUMP_ALPHA) return Is_Valid_Effect(_KindEffects[KIND_DECAL_BUMP_ALPHA]);
    return false;
}

// --- Immediate primitives -----------------------------------------------------------------------

bool tvD3dRenderer::Lock_Dynamic_Prim(int vertex_count, tvPrimVertex** vertices)
{
    *vertices = _PrimVB != nullptr ? static_cast<tvPrimVertex*>(_PrimVB->Lock(vertex_count)) : nullptr;
    if (*vertices != nullptr) FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_VERTICES, static_cast<float>(vertex_count));
    return true;
}

bool tvD3dRenderer::Lock_Dynamic_Prim_Indexed(int vertex_count, tvPrimVertex** vertices, int index_count, uint16_t** indices)
{
    Lock_Dynamic_Prim(vertex_count, vertices);
    *indices = _IndexBuffer != nullptr ? _IndexBuffer->Lock(index_count) : nullptr;
    return true;
}

bool tvD3dRenderer::Lock_Dynamic_Lit(int vertex_count, tvLitPrimVertex** vertices)
{
    *vertices = _LitVB != nullptr ? static_cast<tvLitPrimVertex*>(_LitVB->Lock(vertex_count)) : nullptr;
    if (*vertices != nullptr) FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_VERTICES, static_cast<float>(vertex_count));
    return true;
}

bool tvD3dRenderer::Lock_Dynamic_Lit_Indexed(int vertex_count, tvLitPrimVertex** vertices, int index_count,
                                             uint16_t** indices)
{
    Lock_Dynamic_Lit(vertex_count, vertices);
    *indices = _IndexBuffer != nullptr ? _IndexBuffer->Lock(index_count) : nullptr;
    return true;
}

void tvD3dRenderer::Draw_Pending(tvD3dPrimVB* buffer, bool index_pending, int primtype, bool advance)
{
    if (index_pending) {
        buffer->Draw_Dynamic_Indexed(primtype, _IndexBuffer, advance);
    } else if (primtype == TVPRIM_QUADS) {
        const int quads = std::min(buffer->Get_Count() / 4, QUAD_INDEX_QUADS);
        if (quads > 0) buffer->Draw_Indexed(TVPRIM_TRIANGLE_LIST, _QuadIndexBuffer, quads * 2, advance);
        else if (advance) buffer->Advance();
    } else {
        buffer->Draw(primtype, advance);
    }
}

bool tvD3dRenderer::Unlock_And_Render(tvD3dPrimVB* buffer, bool lit, int primtype, int kind, int depth_flag,
                                      int cull_mode)
{
    if (buffer == nullptr) return false;
    Begin_Render_Kind(kind, depth_flag, cull_mode);
    const bool fog = tvD3dLightManager::Get_Fog_Enable();
    tvD3dLightManager::Set_Fog_Enable(false);
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, lit ? 1 : 0);
    tvGraphicsDriver::Frame_Log_Print(lit ? "Unlock_And_Render_Lit: %d verts\n" : "Unlock_And_Render_Prim: %d verts\n",
                                      buffer->Get_Count());
    buffer->Unlock();
    const bool index_pending = _IndexBuffer != nullptr && _IndexBuffer->Get_Count() > 0;
    if (index_pending) _IndexBuffer->Unlock();
    if (buffer->Get_Count() > 0) Draw_Pending(buffer, index_pending, primtype, true);
    else if (index_pending) _IndexBuffer->Advance();
    FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_DRAWS, 1.0f);
    End_Render_Kind(kind);
    tvD3dLightManager::Set_Fog_Enable(fog);
    return true;
}

bool tvD3dRenderer::Unlock_And_Render_Shader(tvD3dPrimVB* buffer, bool lit, int primtype, tvShaderInstance* shader)
{
    if (buffer == nullptr) return false;
    const bool index_pending = _IndexBuffer != nullptr && _IndexBuffer->Get_Count() > 0;
    if (index_pending) _IndexBuffer->Unlock();
    buffer->Unlock();
    const int passes = shader != nullptr ? shader->Begin(nullptr, nullptr) : 0;
    for (int pass = 0; pass < passes; ++pass) {
        shader->Begin_Pass(pass);
        tvGraphicsDriver::Frame_Log_Print(lit ? "Unlock_And_Render_Lit_Shader: %d verts\n"
                                              : "Unlock_And_Render_Prim_Shader: %d verts\n",
                                          buffer->Get_Count());
        if (buffer->Get_Count() > 0) Draw_Pending(buffer, index_pending, primtype, pass == passes - 1);
        shader->End_Pass();
    }
    if (shader != nullptr) shader->End();
    // Without a pass nothing was drawn: both pending ranges retire here, so the next
    // draw never picks up this one's indices.
    if (passes <= 0) {
        buffer->Advance();
        if (index_pending) _IndexBuffer->Advance();
    }
    FrameStatisticsClass::Add(FrameStatisticsClass::DYNAMIC_DRAWS, 1.0f);
    return true;
}

bool tvD3dRenderer::Unlock_And_Render_Prim(int primtype, int kind, int depth_flag, int cull_mode)
{
    return Unlock_And_Render(_PrimVB, false, primtype, kind, depth_flag, cull_mode);
}

bool tvD3dRenderer::Unlock_And_Render_Lit(int primtype, int kind, int depth_flag, int cull_mode)
{
    return Unlock_And_Render(_LitVB, true, primtype, kind, depth_flag, cull_mode);
}

bool tvD3dRenderer::Unlock_And_Render_Prim_Shader(int primtype, tvShaderInstance* shader)
{
    return Unlock_And_Render_Shader(_PrimVB, false, primtype, shader);
}

bool tvD3dRenderer::Unlock_And_Render_Lit_Shader(int primtype, tvShaderInstance* shader)
{
    return Unlock_And_Render_Shader(_LitVB, true, primtype, shader);
}

// --- Batches --------------------------------------------------------------------------------------

bool tvD3dRenderer::Begin_Index_Batch(int count, int* handle)
{
    return _IndexBatcher != nullptr && _IndexBatcher->Begin(count, handle);
}

bool tvD3dRenderer::Add_Batch_Indices(int count, uint16_t** indices, int* first_index)
{
    return _IndexBatcher != nullptr && _IndexBatcher->Get_Range(count, indices, first_index);
}

void tvD3dRenderer::Unlock_Index_Batch()
{
    if (_IndexBatcher != nullptr) _IndexBatcher->Unlock();
}

bool tvD3dRenderer::Begin_Vertex_Batch(int count, int* handle)
{
    return _PrimBatcher != nullptr && _PrimBatcher->Begin(count, handle);
}

bool tvD3dRenderer::Add_Batch_Vertices(int count, tvPrimVertex** vertices, int* first_vertex)
{
    void* pointer = nullptr;
    const bool ok = _PrimBatcher != nullptr && _PrimBatcher->Get_Range(count, &pointer, first_vertex);
    *vertices = static_cast<tvPrimVertex*>(pointer);
    return ok;
}

void tvD3dRenderer::Unlock_Vertex_Batch()
{
    if (_PrimBatcher != nullptr) _PrimBatcher->Unlock();
}

bool tvD3dRenderer::Begin_Lit_Vertex_Batch(int count, int* handle)
{
    return _LitBatcher != nullptr && _LitBatcher->Begin(count, handle);
}

bool tvD3dRenderer::Add_Batch_Lit_Vertices(int count, tvLitPrimVertex** vertices, int* first_vertex)
{
    void* pointer = nullptr;
    const bool ok = _LitBatcher != nullptr && _LitBatcher->Get_Range(count, &pointer, first_vertex);
    *vertices = static_cast<tvLitPrimVertex*>(pointer);
    return ok;
}

void tvD3dRenderer::Unlock_Lit_Vertex_Batch()
{
    if (_LitBatcher != nullptr) _LitBatcher->Unlock();
}

void tvD3dRenderer::Draw_Batch(tvD3dVertexBatcher* batcher, int handle, int base_vertex, int index_handle,
                               int start_index, int vertex_count, int primitive_count, int primtype)
{
    if (batcher == nullptr || !batcher->Set_Stream(handle)) return;
    bool indexed = false;
    if (index_handle != -1) {
        if (_IndexBatcher == nullptr || !_IndexBatcher->Set_Indices(index_handle)) return;
        indexed = true;
    } else if (primtype == TVPRIM_QUADS) {
        if (_QuadIndexBuffer == nullptr) return;
        tvD3dDevManager::Set_Indices(_QuadIndexBuffer);
        start_index = 0;
        primitive_count = std::min(primitive_count, QUAD_INDEX_QUADS) * 2;
        primtype = TVPRIM_TRIANGLE_LIST;
        indexed = true;
    }
    if (indexed) {
        tvD3dDevManager::Draw_Indexed_Primitive(tvPrim_D3D_Type(primtype), base_vertex, 0,
                                                static_cast<uint32_t>(vertex_count), static_cast<uint32_t>(start_index),
                                                static_cast<uint32_t>(primitive_count));
    } else {
        tvD3dDevManager::Draw_Primitive(tvPrim_D3D_Type(primtype), static_cast<uint32_t>(base_vertex),
                                        static_cast<uint32_t>(primitive_count));
    }
    FrameStatisticsClass::Add(FrameStatisticsClass::DRAW_CALLS, 1.0f);
}

void tvD3dRenderer::Draw_Batch_Kind(tvD3dVertexBatcher* batcher, bool lit, int handle, int base_vertex, int index_handle,
                                    int start_index, int vertex_count, int primitive_count, int primtype, int kind,
                                    int depth_flag, int cull_mode)
{
    Begin_Render_Kind(kind, depth_flag, cull_mode);
    const bool fog = tvD3dLightManager::Get_Fog_Enable();
    tvD3dLightManager::Set_Fog_Enable(false);
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, lit ? 1 : 0);
    Draw_Batch(batcher, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count, primtype);
    End_Render_Kind(kind);
    tvD3dLightManager::Set_Fog_Enable(fog);
}

void tvD3dRenderer::Draw_Batch_Shader(tvD3dVertexBatcher* batcher, int handle, int base_vertex, int index_handle,
                                      int start_index, int vertex_count, int primitive_count, int primtype,
                                      tvShaderInstance* shader)
{
    const int passes = shader != nullptr ? shader->Begin(nullptr, nullptr) : 0;
    tvGraphicsDriver::Frame_Log_Print("Render_Prim_Batch_Subset: %d verts, %d passes\n", vertex_count, passes);
    for (int pass = 0; pass < passes; ++pass) {
        shader->Begin_Pass(pass);
        Draw_Batch(batcher, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count, primtype);
        shader->End_Pass();
    }
    if (shader != nullptr) shader->End();
}

void tvD3dRenderer::Render_Prim_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                      int primitive_count, int primtype, int kind, int depth_flag, int cull_mode)
{
    Draw_Batch_Kind(_PrimBatcher, false, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count,
                    primtype, kind, depth_flag, cull_mode);
}

void tvD3dRenderer::Render_Lit_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                     int primitive_count, int primtype, int kind, int depth_flag, int cull_mode)
{
    Draw_Batch_Kind(_LitBatcher, true, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count,
                    primtype, kind, depth_flag, cull_mode);
}

void tvD3dRenderer::Render_Prim_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index,
                                             int vertex_count, int primitive_count, int primtype, tvShaderInstance* shader)
{
    Draw_Batch_Shader(_PrimBatcher, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count,
                      primtype, shader);
}

void tvD3dRenderer::Render_Lit_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index,
                                            int vertex_count, int primitive_count, int primtype, tvShaderInstance* shader)
{
    Draw_Batch_Shader(_LitBatcher, handle, base_vertex, index_handle, start_index, vertex_count, primitive_count,
                      primtype, shader);
}

// --- Meshes --------------------------------------------------------------------------------------------

void tvD3dRenderer::Render_Mesh(tvD3dMesh* mesh, int kind, int depth_flag, int cull_mode)
{
    if (mesh == nullptr) return;
    Begin_Render_Kind(kind, depth_flag, cull_mode);
    const bool fog = tvD3dLightManager::Get_Fog_Enable();
    tvD3dLightManager::Set_Fog_Enable(false);
    tvD3dDevManager::Set_Render_State(D3DRS_LIGHTING, 0);
    mesh->Render(false);
    End_Render_Kind(kind);
    tvD3dLightManager::Set_Fog_Enable(fog);
}

void tvD3dRenderer::Render_Mesh_Shader(tvD3dMesh* mesh, tvShaderInstance* shader)
{
    if (mesh == nullptr) return;
    const int passes = shader != nullptr ? shader->Begin(nullptr, nullptr) : 0;
    for (int pass = 0; pass < passes; ++pass) {
        shader->Begin_Pass(pass);
        mesh->Render(false);
        shader->End_Pass();
    }
    if (shader != nullptr) shader->End();
}

// --- Frame effects ----------------------------------------------------------------------------------

void tvD3dRenderer::Draw_Fullscreen_Quad()
{
    if (_FullscreenQuadVB == nullptr || _FullscreenQuadDecl == nullptr) return;
    tvD3dDevManager::Set_Vertex_Declaration(_FullscreenQuadDecl);
    tvD3dDevManager::Set_Stream_Source(0, _FullscreenQuadVB, 0, 8);
    tvD3dDevManager::Draw_Primitive(D3DPT_TRIANGLESTRIP, 0, 2);
}

void tvD3dRenderer::Darken_Stencil_Shadows(tvRenderContext& context)
{
    (void)context;
    tvGraphicsDriver::Frame_Log_Print("tvD3dRenderer::Darken_Stencil_Shadows Begin\n");
    const bool soft = tvGraphicsDriver::Get_Soft_Shadows();
    // Only the blur reads the copy of the frame; the plain darkening needs no target.
    const tvD3dRenderTarget* m_fullscreenRT = _FullscreenRT;
    if (soft) QV_ASSERT(m_fullscreenRT && m_fullscreenRT->Is_Valid());

    tvCamera screen = tvCamera::Screen_Camera(2.0f);
    const tvCamera* kept = tvGraphicsDriver::Get_Camera();
    tvCamera saved = kept != nullptr ? *kept : tvCamera();
    const bool had_camera = kept != nullptr;
    tvGraphicsDriver::Set_Camera(&screen);
    tvGraphicsDriver::Set_World_Transform(Matrix3D(true));

    Vector3 shadow;
    tvD3dLightManager::Get_Shadow_Color(&shadow);
    const int red = static_cast<int>(shadow.X * 255.0f), green = static_cast<int>(shadow.Y * 255.0f),
              blue = static_cast<int>(shadow.Z * 255.0f);
    static const float corners[6][2] = { { -1, -1 }, { 1, -1 }, { 1, 1 }, { -1, -1 }, { 1, 1 }, { -1, 1 } };
    static const float uvs[6][2] = { { 0, 1 }, { 1, 1 }, { 1, 0 }, { 0, 1 }, { 1, 0 }, { 0, 0 } };
    tvPrimVertex* v = nullptr;
    Lock_Dynamic_Prim(6, &v);
    if (v != nullptr) {
        for (int i = 0; i < 6; ++i) {
            tvPrimVertex::Set(&v[i], Vector3(corners[i][0], corners[i][1], 0), Vector2(0, 0), 0, red, green, blue);
        }
    }
    tvGraphicsDriver::Set_Texture(0, nullptr, false, false);
    Unlock_And_Render_Prim(TVPRIM_TRIANGLE_LIST, KIND_STENCIL_DARKEN, 0, 0);

    // The copy is tested where it is used: a target lost since the scene began skips the blur.
    if (soft && Is_Valid_Target(_FullscreenRT)) {
        _FullscreenRT->Copy_Back_Buffer(0);
        tvTexture* texture = _FullscreenRT->Get_Texture();
        GraphicsTextureClass* d3d = texture != nullptr ? static_cast<tvD3dTexture*>(texture)->Get_D3D_Texture() : nullptr;
        for (uint32_t stage = 0; stage < 4; ++stage) tvD3dDevManager::Set_D3D_Texture(stage, d3d);
        Lock_Dynamic_Prim(6, &v);
        if (v != nullptr) {
            for (int i = 0; i < 6; ++i) {
                tvPrimVertex::Set(&v[i], Vector3(corners[i][0], corners[i][1], 0), Vector2(uvs[i][0], uvs[i][1]), 0, red,
                                  green, blue);
            }
        }
        Unlock_And_Render_Prim(TVPRIM_TRIANGLE_LIST, KIND_STENCIL_DARKEN_FINAL_BLUR, 1, 0);
        for (int stage = 0; stage < 4; ++stage) tvGraphicsDriver::Set_Texture(stage, nullptr, false, false);
    }
    if (had_camera) {
        tvGraphicsDriver::Set_Camera(&saved);
    }
    tvGraphicsDriver::Frame_Log_Print("tvD3dRenderer::Darken_Stencil_Shadows Done.\n");
}

void tvD3dRenderer::Capture_Scene(tvRenderContext& context)
{
    const tvFrameEffectOptions& options = context.Get_Frame_Effect_Options();
    const bool heat = tvGraphicsDriver::Get_Heat_Distortion() && options.Heat;
    const bool bloom = tvGraphicsDriver::Get_Bloom() && options.Bloom;
    if (!heat && !bloom) return;
    const tvD3dRenderTarget* m_fullscreenRT = _FullscreenRT;
    QV_ASSERT(m_fullscreenRT && m_fullscreenRT->Is_Valid());
    if (!Is_Valid_Target(_FullscreenRT)) return;
    _FullscreenRT->Copy_Back_Buffer(0);
    if (heat && !tvGraphicsDriver::Get_Heat_Debug()) {
        tvD3dDevManager::Clear_Device(0, nullptr, D3DCLEAR_TARGET, 0x8080FF, 1.0f, 0);
    }
}

void tvD3dRenderer::Render_Heat(tvRenderContext& context)
{
    const tvFrameEffectOptions& options = context.Get_Frame_Effect_Options();
    if (!tvGraphicsDriver::Get_Heat_Distortion() || !options.Heat || tvGraphicsDriver::Get_Heat_Debug()) return;
    if (!Is_Valid_Target(_DistortionRT) || !Is_Valid_Target(_FullscreenRT) || _HeatEffect == nullptr) return;
    _DistortionRT->Copy_Back_Buffer(0);
    Set_Effect_Texture(_HeatEffect, "SceneTexture", _FullscreenRT->Get_Texture());
    Set_Effect_Texture(_HeatEffect, "DistortionTexture", _DistortionRT->Get_Texture());
    _HeatEffect->Begin(nullptr, nullptr);
    _HeatEffect->Begin_Pass(0);
    Draw_Fullscreen_Quad();
    _HeatEffect->End_Pass();
    _HeatEffect->End();
}

void tvD3dRenderer::Render_Bloom(tvRenderContext& context)
{
    const tvFrameEffectOptions& options = context.Get_Frame_Effect_Options();
    if (!tvGraphicsDriver::Get_Bloom() || !options.Bloom) return;
    tvD3dRenderTarget* const* m_bloomRT = _BloomRT;
    QV_ASSERT(m_bloomRT[0] && m_bloomRT[0]->Is_Valid());
    QV_ASSERT(m_bloomRT[1] && m_bloomRT[1]->Is_Valid());
    if (!Is_Valid_Target(_BloomRT[0]) || !Is_Valid_Target(_BloomRT[1]) || !Is_Valid_Target(_FullscreenRT) ||
        _BloomEffect == nullptr) {
        return;
    }
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsSurfaceClass* depth = nullptr;
    if (device != nullptr) device->Get_Depth_Stencil_Surface(&depth);
    if (device != nullptr) device->Set_Depth_Stencil_Surface(nullptr);

    _BloomRT[0]->Begin_Render(0, 0);
    Set_Effect_Texture(_BloomEffect, "SceneTexture", _FullscreenRT->Get_Texture());
    Set_Effect_Float(_BloomEffect, "BloomStrength", options.BloomStrength);
    Set_Effect_Float(_BloomEffect, "BloomCutoff", options.BloomCutoff);
    Set_Effect_Float(_BloomEffect, "BloomSize", options.BloomSize);
    _BloomEffect->Begin(nullptr, nullptr);
    _BloomEffect->Begin_Pass(0);
    Draw_Fullscreen_Quad();
    _BloomEffect->End_Pass();
    _BloomRT[0]->End_Render();

    _BloomEffect->Begin_Pass(1);
    int source = 0, destination = 1;
    for (int i = 0; i < BLOOM_ITERATIONS; ++i) {
        _BloomRT[destination]->Begin_Render(0, 0);
        Set_Effect_Float(_BloomEffect, "BloomIteration", static_cast<float>(i));
        Set_Effect_Texture(_BloomEffect, "SceneTexture", _BloomRT[source]->Get_Texture());
        _BloomEffect->Commit_Changes();
        Draw_Fullscreen_Quad();
        _BloomRT[destination]->End_Render();
        std::swap(source, destination);
    }
    _BloomEffect->End_Pass();
    if (device != nullptr) device->Set_Depth_Stencil_Surface(depth);
    Safe_Release(depth);
    tvD3dDevManager::Clear_Device(0, nullptr, D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0, 1.0f, 0);
    _BloomResult = source;
    _BloomEffect->End();

    _BloomEffect->Begin(nullptr, nullptr);
    Set_Effect_Texture(_BloomEffect, "SceneTexture", _BloomRT[_BloomResult]->Get_Texture());
    _BloomEffect->Begin_Pass(2);
    Draw_Fullscreen_Quad();
    _BloomEffect->End_Pass();
    _BloomEffect->End();
}

void tvD3dRenderer::Set_Transition_Mode(int mode)
{
    _FrameEffectMode = mode;
    if (_AlphaFade != nullptr) _AlphaFade->Restart();
    if (_LinearWipe != nullptr) _LinearWipe->Restart();
}

void tvD3dRenderer::Start_Transition(const char* texture_name, const Vector2& direction, float duration)
{
    if (_LinearWipe == nullptr) return;
    // The asset manager keeps the texture; without one the driver loads it directly.
    tvD3dTexture2D* texture = nullptr;
    SmartPtr<tvD3dTexture2D> loaded;
    if (tvAssetManager* assets = Get_Asset_Manager()) {
        tvTexture* found = assets->Get_Texture(texture_name, true, true, 0);
        if (found != nullptr && tvGraphicsDriver::Get_Texture_Type(found) == tvGraphicsDriver::TEX_TYPE_2D) {
            texture = static_cast<tvD3dTexture2D*>(found);
        }
    } else {
        loaded = tvGraphicsDriver::Load_Texture(texture_name, true, true);
        texture = loaded.Get();
    }
    _LinearWipe->Set_Gradient_Texture(texture);
    _LinearWipe->Set_Direction(direction);
    _LinearWipe->Set_Duration(duration);
}

void tvD3dRenderer::Set_Transition_Value(float seconds)
{
    if (_AlphaFade != nullptr) _AlphaFade->Set_Duration(seconds);
}

void tvD3dRenderer::Set_Radial_Blur(float blend_factor, float radial_blur)
{
    if (_MotionBlurEffect == nullptr) return;
    Set_Effect_Float(_MotionBlurEffect, "BlendFactor", blend_factor);
    Set_Effect_Float(_MotionBlurEffect, "RadialBlur", radial_blur);
}

bool tvD3dRenderer::Capture_Frame_Effect_Source()
{
    if (_PrevFrameRT == nullptr) return false;
    return SUCCEEDED(_PrevFrameRT->Copy_Back_Buffer(0));
}

void tvD3dRenderer::Render_Frame_Effect(float seconds)
{
    if (_FrameEffectMode == FRAME_EFFECT_NONE) return;
    tvGraphicsDriver::Frame_Log_Print("\r\nFrame Effect Render %d\r\n---------------------\r\n", _FrameEffectMode);
    if (tvGraphicsDriver::Is_Frame_Log_Active()) tvD3dDevManager::Dump_Render_States();
    tvGraphicsDriver::Frame_Log_Print("\r\n---------------------\r\n");
    if (_FrameEffectMode == FRAME_EFFECT_LINEAR_WIPE || _FrameEffectMode == FRAME_EFFECT_ALPHA_FADE) {
        tvD3dTransitionEffect* transition = _FrameEffectMode == FRAME_EFFECT_LINEAR_WIPE
                                                ? static_cast<tvD3dTransitionEffect*>(_LinearWipe)
                                                : static_cast<tvD3dTransitionEffect*>(_AlphaFade);
        if (transition == nullptr) {
            _FrameEffectMode = FRAME_EFFECT_NONE;
        } else {
            transition->Update(seconds);
            if (transition->Is_Done()) _FrameEffectMode = FRAME_EFFECT_NONE;
            else transition->Render();
        }
    } else if (_FrameEffectMode == FRAME_EFFECT_MOTION_BLUR) {
        if (_PrevFrameValid && _MotionBlurEffect != nullptr && Is_Valid_Target(_PrevFrameRT)) {
            Set_Effect_Texture(_MotionBlurEffect, "PrevFrameTexture", _PrevFrameRT->Get_Texture());
            _MotionBlurEffect->Begin(nullptr, nullptr);
            _MotionBlurEffect->Begin_Pass(0);
            Draw_Fullscreen_Quad();
            _MotionBlurEffect->End_Pass();
            _MotionBlurEffect->End();
        }
        if (_PrevFrameRT != nullptr) {
            _PrevFrameRT->Copy_Back_Buffer(0);
            _PrevFrameValid = true;
        }
    }
    tvGraphicsDriver::Frame_Log_Print("\r\nFrame Effect Render Complete\r\n---------------------\r\n\r\n\r\n");
}

// --- Utilities ------------------------------------------------------------------------------------------

bool tvD3dRenderer::Render_To_Cube_Target(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, tvScene* scene,
                                          const Vector3& position)
{
    tvD3dRenderTarget* rt = target;
    if (rt == nullptr || scene == nullptr) return false;
    QV_ASSERT(rt->Get_Texture_Type() == tvGraphicsDriver::TEX_TYPE_CUBE);
    if (rt->Get_Texture_Type() != tvGraphicsDriver::TEX_TYPE_CUBE) return false;
    static const Vector3 looks[6] = { { 1, 0, 0 }, { -1, 0, 0 }, { 0, 1, 0 }, { 0, -1, 0 }, { 0, 0, 1 }, { 0, 0, -1 } };
    static const Vector3 ups[6] = { { 0, 1, 0 }, { 0, 1, 0 }, { 0, 0, -1 }, { 0, 0, 1 }, { 0, 1, 0 }, { 0, 1, 0 } };
    tvCamera* kept = scene->Get_Camera();
    tvCamera camera;
    camera.Set_Perspective(1.5707964f, 1.0f);
    camera.Set_Clip_Planes(10.0f, 10000.0f);
    scene->Set_Camera(&camera);
    for (int face = 0; face < 6; ++face) {
        const Vector3 l = looks[face], u = ups[face];
        const Vector3 x = Vector3::Cross_Product(-l, u);
        const Vector3 z = -l;
        Matrix3D m;
        m.Set(x.X, u.X, z.X, position.X, x.Y, u.Y, z.Y, position.Y, x.Z, u.Z, z.Z, position.Z);
        camera.Set_Transform(m);
        if (tvD3dDevManager::Begin_Scene(rt, depth, true, true, true, face)) {
            scene->Scene_Render(1);
            tvD3dDevManager::End_Scene();
        }
    }
    scene->Set_Camera(kept);
    return true;
}

double tvD3dRenderer::Measure_Fill_Rate()
{
    SmartPtr<tvD3dTexture2D> loaded;
    tvD3dTexture2D* texture = nullptr;
    if (tvAssetManager* assets = Get_Asset_Manager()) {
        tvTexture* found = assets->Get_Texture("missing_texture_xxx.tga", true, true, 0);
        if (found != nullptr && tvGraphicsDriver::Get_Texture_Type(found) == tvGraphicsDriver::TEX_TYPE_2D) {
            texture = static_cast<tvD3dTexture2D*>(found);
        }
    } else {
        loaded = tvGraphicsDriver::Load_Texture("missing_texture_xxx.tga", true, true);
        texture = loaded.Get();
    }
    tvCamera camera;
    camera.Set_Transform(Matrix3D(true));
    camera.Set_Orthographic(-20, 20, -20, 20);
    camera.Set_Clip_Planes(1, 100);
    tvGraphicsDriver::Set_Camera(&camera);
    Matrix3D world(true);
    world.Translate(0, 0, -10);
    tvGraphicsDriver::Set_World_Transform(world);
    auto idle_frames = [] {
        for (int i = 0; i < 5; ++i) {
            if (tvGraphicsDriver::Begin_Scene()) tvGraphicsDriver::End_Scene();
            tvGraphicsDriver::Page_Flip();
        }
    };
    idle_frames();
    // The process keeps its priority: raising it to real time needs privileges a game
    // does not have here, and the measurement only ranks detail levels.
    const uint32_t t0 = Platform_Get_Milliseconds();
    if (tvGraphicsDriver::Begin_Scene()) {
        static const float corners[4][4] = { { -20, 20, 0, 1 }, { 20, 20, 1, 1 }, { 20, -20, 1, 0 }, { -20, -20, 0, 0 } };
        for (int quad = 0; quad < 600; ++quad) {
            tvPrimVertex* v = nullptr;
            Lock_Dynamic_Prim(4, &v);
            if (v != nullptr) {
                for (int i = 0; i < 4; ++i) {
                    tvPrimVertex::Set(&v[i], Vector3(corners[i][0], corners[i][1], 0), Vector2(corners[i][2], corners[i][3]),
                                      0, 0, 0, 255);
                }
            }
            tvGraphicsDriver::Set_Texture(0, texture, false, false);
            Unlock_And_Render_Prim(TVPRIM_QUADS, KIND_ALPHA, 0, 0);
        }
        tvGraphicsDriver::End_Scene();
    }
    tvGraphicsDriver::Page_Flip();
    idle_frames();
    const uint32_t t1 = Platform_Get_Milliseconds();
    int width = 0, height = 0;
    tvGraphicsDriver::Get_Screen_Size(&width, &height);
    if (t1 == t0) return 0.0;
    return static_cast<double>(width) * height * 600.0 / (1000.0 * static_cast<double>(t1 - t0));
}
