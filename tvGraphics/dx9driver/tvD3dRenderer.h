#pragma once
// The renderer: draws one frame of a scene phase by phase, owns the dynamic
// geometry buffers and batchers, the render kinds' effects and the screen-space
// frame effects.
//
// A scene render fills a render context with tasks filed into twelve phases and
// hands it to Render. All dynamic geometry of the frame is written first (every task
// takes its ranges of the batchers, one lock per batcher per flush), then the phases
// are drawn in their fixed order, each non-empty phase bracketed by its phase effect
// (pass 0 sets the phase's device state, pass 1 restores it), the transparent and
// heat phases sorted far to near. Around the phases run the stencil-shadow
// darkening (end of PHASE_SHADOW), the scene capture (after PHASE_TRANSPARENT) and
// heat and bloom (after the loop). Once per frame the game runs the frame effect: a
// screen transition (wipe, fade) or the fake motion blur.
//
// A static service: its state lives from the device hooks the device manager calls
// (Init/Restore/Invalidate/Delete_Device_Objects). An effect the effect manager
// cannot load (it answers with its fallback) counts as missing: its phase draws
// without a bracket, its render kind with the current states. Device thread only.

#include "tvGraphics/dx9driver/tvD3dPrimVB.h"

#include <cstdint>
#include <utility>
#include <vector>

class tvCamera;
class tvD3dDepthBuffer;
class tvD3dEffect;
class tvD3dMesh;
class tvD3dRenderTarget;
class tvD3dTransitionEffectAlphaFade;
class tvD3dTransitionEffectLinearWipe;
class tvD3dVertexBatcher;
class tvD3dIndexBatcher;
class tvRenderContext;
class tvRenderTask;
class tvScene;
class tvShaderInstance;
class Vector2;
class Vector3;

class tvD3dRenderer
{
public:
    // Render kinds: the built-in primitive effects.
    enum
    {
        KIND_OPAQUE = 0, KIND_ADDITIVE, KIND_ALPHA, KIND_MODULATE, KIND_DEPTH_SPRITE_ADDITIVE, KIND_DEPTH_SPRITE_ALPHA,
        KIND_DEPTH_SPRITE_MODULATE, KIND_DIFFUSE_ALPHA, KIND_STENCIL_DARKEN, KIND_STENCIL_DARKEN_FINAL_BLUR, KIND_HEAT,
        KIND_PARTICLE_BUMP_ALPHA, KIND_DECAL_BUMP_ALPHA, KIND_ALPHA_SCANLINES, KIND_COUNT
    };
    // Frame-effect modes.
    enum { FRAME_EFFECT_NONE = 0, FRAME_EFFECT_LINEAR_WIPE = 1, FRAME_EFFECT_ALPHA_FADE = 2, FRAME_EFFECT_MOTION_BLUR = 3 };
    // Every phase but PHASE_BLOOM.
    static constexpr uint32_t RENDER_PHASE_MASK = 0xBFF;
    static constexpr int BLOOM_ITERATIONS = 4;
    static constexpr int QUAD_INDEX_QUADS = 16384;

    // --- Device hooks --------------------------------------------------------------
    static bool Init_Device_Objects();
    static bool Restore_Device_Objects();
    static void Invalidate_Device_Objects();
    static void Delete_Device_Objects();
    // Scene begin: switches off what the device cannot serve; applies "Engine\Global".
    static void Validate_Features();
    static void Apply_Global_Effect();
    static void Reset_Dynamic_Buffers();

    // --- Phases ----------------------------------------------------------------------
    static void        Render(tvRenderContext& context);
    static void        Render_Phases(tvRenderContext& context, uint32_t mask);
    static const char* Get_Phase_Name(int phase);
    static bool        Is_Rendering();

    // --- Immediate primitives ---------------------------------------------------------
    static bool Lock_Dynamic_Prim(int vertex_count, tvPrimVertex** vertices);
    static bool Lock_Dynamic_Prim_Indexed(int vertex_count, tvPrimVertex** vertices, int index_count, uint16_t** indices);
    static bool Lock_Dynamic_Lit(int vertex_count, tvLitPrimVertex** vertices);
    static bool Lock_Dynamic_Lit_Indexed(int vertex_count, tvLitPrimVertex** vertices, int index_count, uint16_t** indices);
    static bool Unlock_And_Render_Prim(int primtype, int kind, int depth_flag, int cull_mode);
    static bool Unlock_And_Render_Prim_Shader(int primtype, tvShaderInstance* shader);
    static bool Unlock_And_Render_Lit(int primtype, int kind, int depth_flag, int cull_mode);
    static bool Unlock_And_Render_Lit_Shader(int primtype, tvShaderInstance* shader);

    // --- Batches ---------------------------------------------------------------------------
    static int  Get_Max_Vertex_Batch_Size() { return 65535; }
    static int  Get_Max_Index_Batch_Size() { return 65535; }
    static bool Begin_Index_Batch(int count, int* handle);
    static bool Add_Batch_Indices(int count, uint16_t** indices, int* first_index);
    static void End_Index_Batch() {}
    static void Unlock_Index_Batch();
    static bool Begin_Vertex_Batch(int count, int* handle);
    static bool Add_Batch_Vertices(int count, tvPrimVertex** vertices, int* first_vertex);
    static void End_Vertex_Batch() {}
    static void Unlock_Vertex_Batch();
    static bool Begin_Lit_Vertex_Batch(int count, int* handle);
    static bool Add_Batch_Lit_Vertices(int count, tvLitPrimVertex** vertices, int* first_vertex);
    static void End_Lit_Vertex_Batch() {}
    static void Unlock_Lit_Vertex_Batch();
    static void Render_Prim_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                  int primitive_count, int primtype, int kind, int depth_flag, int cull_mode);
    static void Render_Prim_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                         int primitive_count, int primtype, tvShaderInstance* shader);
    static void Render_Lit_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                 int primitive_count, int primtype, int kind, int depth_flag, int cull_mode);
    static void Render_Lit_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                        int primitive_count, int primtype, tvShaderInstance* shader);

    // --- Meshes (null draws nothing) ---------------------------------------------------------
    static void Render_Mesh(tvD3dMesh* mesh, int kind, int depth_flag, int cull_mode);
    static void Render_Mesh_Shader(tvD3dMesh* mesh, tvShaderInstance* shader);

    // --- Queries ---------------------------------------------------------------------------
    static bool Is_Effect_Available(int kind);
    static bool Is_Bump_Effect_Available(int kind);

    // --- Frame effects -----------------------------------------------------------------------
    static void Darken_Stencil_Shadows(tvRenderContext& context);
    static void Capture_Scene(tvRenderContext& context);
    static void Render_Heat(tvRenderContext& context);
    static void Render_Bloom(tvRenderContext& context);
    static void Draw_Fullscreen_Quad();
    static void Set_Transition_Mode(int mode);
    static int  Get_Transition_Mode() { return _FrameEffectMode; }
    static void Start_Transition(const char* texture_name, const Vector2& direction, float duration);
    static void Set_Transition_Value(float seconds);
    static void Set_Radial_Blur(float blend_factor, float radial_blur);
    static bool Capture_Frame_Effect_Source();
    static void Render_Frame_Effect(float seconds);

    // --- Utilities ---------------------------------------------------------------------------
    static bool Render_To_Cube_Target(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, tvScene* scene,
                                      const Vector3& position);

    // Megapixels per second of full-screen alpha quads (hardware detection); 0 when the
    // measured time is too short to divide by.
    static double Measure_Fill_Rate();

    // --- Inspection (tests, statistics) --------------------------------------------------------
    static tvD3dPrimVB*             Get_Prim_Buffer() { return _PrimVB; }
    static tvD3dPrimVB*             Get_Lit_Buffer() { return _LitVB; }
    static tvD3dDynamicIndexBuffer* Get_Index_Buffer() { return _IndexBuffer; }
    static tvD3dVertexBatcher*      Get_Prim_Batcher() { return _PrimBatcher; }
    static tvD3dVertexBatcher*      Get_Lit_Batcher() { return _LitBatcher; }
    static tvD3dIndexBatcher*       Get_Index_Batcher() { return _IndexBatcher; }
    static GraphicsBufferClass*     Get_Quad_Index_Buffer() { return _QuadIndexBuffer; }
    static tvD3dEffect*             Get_Phase_Effect(int phase);
    static tvD3dEffect*             Get_Kind_Effect(int kind);
    static tvD3dRenderTarget*       Get_Fullscreen_Target() { return _FullscreenRT; }
    static tvD3dRenderTarget*       Get_Distortion_Target() { return _DistortionRT; }
    static tvD3dRenderTarget*       Get_Previous_Frame_Target() { return _PrevFrameRT; }
    static tvD3dRenderTarget*       Get_Bloom_Target(int index) { return (index == 0 || index == 1) ? _BloomRT[index] : nullptr; }
    static int                      Get_Bloom_Result_Index() { return _BloomResult; }
    static bool                     Is_Previous_Frame_Valid() { return _PrevFrameValid; }
    static tvD3dTransitionEffectLinearWipe* Get_Linear_Wipe() { return _LinearWipe; }
    static tvD3dTransitionEffectAlphaFade*  Get_Alpha_Fade() { return _AlphaFade; }

private:
    static void Begin_Phase(tvRenderContext& context, int phase);
    static void End_Phase(tvRenderContext& context, int phase);
    static void Render_Task_List(tvRenderContext& context, int phase);
    static void Render_Task_List_Depth_Sorted(tvRenderContext& context, int phase);
    static void Flush_Dynamic_Geometry(tvRenderContext& context, int prim_count, int lit_count, int index_count);
    static void Begin_Render_Kind(int kind, int depth_flag, int cull_mode);
    static void End_Render_Kind(int kind);
    static tvD3dEffect* Kind_Effect(int kind);
    static bool Unlock_And_Render(tvD3dPrimVB* buffer, bool lit, int primtype, int kind, int depth_flag, int cull_mode);
    static bool Unlock_And_Render_Shader(tvD3dPrimVB* buffer, bool lit, int primtype, tvShaderInstance* shader);
    static void Draw_Pending(tvD3dPrimVB* buffer, bool index_pending, int primtype, bool advance);
    static void Draw_Batch(tvD3dVertexBatcher* batcher, int handle, int base_vertex, int index_handle, int start_index,
                           int vertex_count, int primitive_count, int primtype);
    // A batch draw bracketed by a render kind (fog off, lighting as given), or walked
    // through a shader's passes.
    static void Draw_Batch_Kind(tvD3dVertexBatcher* batcher, bool lit, int handle, int base_vertex, int index_handle,
                                int start_index, int vertex_count, int primitive_count, int primtype, int kind,
                                int depth_flag, int cull_mode);
    static void Draw_Batch_Shader(tvD3dVertexBatcher* batcher, int handle, int base_vertex, int index_handle,
                                  int start_index, int vertex_count, int primitive_count, int primtype,
                                  tvShaderInstance* shader);
    static void Release_Effects();
    static tvD3dEffect* Take_Effect(const char* name);

    static inline tvD3dPrimVB*             _PrimVB = nullptr;
    static inline tvD3dPrimVB*             _LitVB = nullptr;
    static inline tvD3dDynamicIndexBuffer* _IndexBuffer = nullptr;
    static inline tvD3dVertexBatcher*      _PrimBatcher = nullptr;
    static inline tvD3dVertexBatcher*      _LitBatcher = nullptr;
    static inline tvD3dIndexBatcher*       _IndexBatcher = nullptr;
    static inline GraphicsBufferClass*     _QuadIndexBuffer = nullptr;
    static inline GraphicsBufferClass*     _FullscreenQuadVB = nullptr;
    static inline GraphicsVertexDeclarationClass* _FullscreenQuadDecl = nullptr;

    static inline tvD3dEffect* _PhaseEffects[12] = {};
    static inline tvD3dEffect* _KindEffects[KIND_COUNT + 1] = {};   // the last: "Engine\StencilDarkenToAlpha"
    static inline tvD3dEffect* _GlobalEffect = nullptr;
    static inline tvD3dEffect* _BloomEffect = nullptr;
    static inline tvD3dEffect* _HeatEffect = nullptr;
    static inline tvD3dEffect* _MotionBlurEffect = nullptr;

    static inline tvD3dRenderTarget* _FullscreenRT = nullptr;
    static inline tvD3dRenderTarget* _DistortionRT = nullptr;
    static inline tvD3dRenderTarget* _PrevFrameRT = nullptr;
    static inline tvD3dRenderTarget* _BloomRT[2] = {};
    static inline int  _BloomResult = 0;
    static inline int  _FrameEffectMode = FRAME_EFFECT_NONE;
    static inline bool _PrevFrameValid = false;
    static inline tvD3dTransitionEffectLinearWipe* _LinearWipe = nullptr;
    static inline tvD3dTransitionEffectAlphaFade*  _AlphaFade = nullptr;

    static inline std::vector<tvRenderTask*> _DeferredTasks;
    static inline std::vector<tvRenderTask*> _DynamicGeometryTasks;
    // State sorting: effect-instance tasks with their effect's group, and the effects.
    static inline bool _InRender = false;
};
