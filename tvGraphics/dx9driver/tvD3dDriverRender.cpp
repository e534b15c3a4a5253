// The driver interface's forwards into the renderer: dynamic geometry, batches,
// meshes, frame effects and cube captures.

#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "ROZuv/Assert.h"

bool tvGraphicsDriver::Lock_Dynamic_Prim(int n, tvPrimVertex** v) { return tvD3dRenderer::Lock_Dynamic_Prim(n, v); }
bool tvGraphicsDriver::Lock_Dynamic_Prim_Indexed(int n, tvPrimVertex** v, int in, uint16_t** i)
{
    return tvD3dRenderer::Lock_Dynamic_Prim_Indexed(n, v, in, i);
}
bool tvGraphicsDriver::Unlock_And_Render_Prim(int type, int kind, int depth, int cull)
{
    return tvD3dRenderer::Unlock_And_Render_Prim(type, kind, depth, cull);
}
bool tvGraphicsDriver::Unlock_And_Render_Prim_Shader(int type, tvShaderInstance* shader)
{
    return tvD3dRenderer::Unlock_And_Render_Prim_Shader(type, shader);
}
bool tvGraphicsDriver::Lock_Dynamic_Lit(int n, tvLitPrimVertex** v) { return tvD3dRenderer::Lock_Dynamic_Lit(n, v); }
bool tvGraphicsDriver::Lock_Dynamic_Lit_Indexed(int n, tvLitPrimVertex** v, int in, uint16_t** i)
{
    return tvD3dRenderer::Lock_Dynamic_Lit_Indexed(n, v, in, i);
}
bool tvGraphicsDriver::Unlock_And_Render_Lit(int type, int kind, int depth, int cull)
{
    return tvD3dRenderer::Unlock_And_Render_Lit(type, kind, depth, cull);
}
bool tvGraphicsDriver::Unlock_And_Render_Lit_Shader(int type, tvShaderInstance* shader)
{
    return tvD3dRenderer::Unlock_And_Render_Lit_Shader(type, shader);
}

int  tvGraphicsDriver::Get_Max_Vertex_Batch_Size() { return tvD3dRenderer::Get_Max_Vertex_Batch_Size(); }
int  tvGraphicsDriver::Get_Max_Index_Batch_Size() { return tvD3dRenderer::Get_Max_Index_Batch_Size(); }
bool tvGraphicsDriver::Begin_Index_Batch(int count, int* handle) { return tvD3dRenderer::Begin_Index_Batch(count, handle); }
bool tvGraphicsDriver::Add_Batch_Indices(int count, uint16_t** indices, int* first)
{
    return tvD3dRenderer::Add_Batch_Indices(count, indices, first);
}
void tvGraphicsDriver::End_Index_Batch() { tvD3dRenderer::End_Index_Batch(); }
void tvGraphicsDriver::Unlock_Index_Batch() { tvD3dRenderer::Unlock_Index_Batch(); }
bool tvGraphicsDriver::Begin_Vertex_Batch(int count, int* handle) { return tvD3dRenderer::Begin_Vertex_Batch(count, handle); }
bool tvGraphicsDriver::Add_Batch_Vertices(int count, tvPrimVertex** vertices, int* first)
{
    return tvD3dRenderer::Add_Batch_Vertices(count, vertices, first);
}
void tvGraphicsDriver::End_Vertex_Batch() { tvD3dRenderer::End_Vertex_Batch(); }
void tvGraphicsDriver::Unlock_Vertex_Batch() { tvD3dRenderer::Unlock_Vertex_Batch(); }
bool tvGraphicsDriver::Begin_Lit_Vertex_Batch(int count, int* handle)
{
    return tvD3dRenderer::Begin_Lit_Vertex_Batch(count, handle);
}
bool tvGraphicsDriver::Add_Batch_Lit_Vertices(int count, tvLitPrimVertex** vertices, int* first)
{
    return tvD3dRenderer::Add_Batch_Lit_Vertices(count, vertices, first);
}
void tvGraphicsDriver::End_Lit_Vertex_Batch() { tvD3dRenderer::End_Lit_Vertex_Batch(); }
void tvGraphicsDriver::Unlock_Lit_Vertex_Batch() { tvD3dRenderer::Unlock_Lit_Vertex_Batch(); }

void tvGraphicsDriver::Render_Prim_Batch(int handle, int base, int index_handle, int start, int vertices, int primitives,
                                         int type, int kind, int depth, int cull)
{
    tvD3dRenderer::Render_Prim_Batch(handle, base, index_handle, start, vertices, primitives, type, kind, depth, cull);
}
void tvGraphicsDriver::Render_Prim_Batch_Subset(int handle, int base, int index_handle, int start, int vertices,
                                                int primitives, int type, tvShaderInstance* shader)
{
    tvD3dRenderer::Render_Prim_Batch_Subset(handle, base, index_handle, start, vertices, primitives, type, shader);
}
void tvGraphicsDriver::Render_Lit_Batch(int handle, int base, int index_handle, int start, int vertices, int primitives,
                                        int type, int kind, int depth, int cull)
{
    tvD3dRenderer::Render_Lit_Batch(handle, base, index_handle, start, vertices, primitives, type, kind, depth, cull);
}
void tvGraphicsDriver::Render_Lit_Batch_Subset(int handle, int base, int index_handle, int start, int vertices,
                                               int primitives, int type, tvShaderInstance* shader)
{
    tvD3dRenderer::Render_Lit_Batch_Subset(handle, base, index_handle, start, vertices, primitives, type, shader);
}
void tvGraphicsDriver::Render_Mesh(tvD3dMesh* mesh, int kind, int depth, int cull)
{
    tvD3dRenderer::Render_Mesh(mesh, kind, depth, cull);
}
void tvGraphicsDriver::Render_Mesh_Shader(tvD3dMesh* mesh, tvShaderInstance* shader)
{
    tvD3dRenderer::Render_Mesh_Shader(mesh, shader);
}
bool tvGraphicsDriver::Is_Effect_Available(int kind) { return tvD3dRenderer::Is_Effect_Available(kind); }
bool tvGraphicsDriver::Is_Bump_Effect_Available(int kind) { return tvD3dRenderer::Is_Bump_Effect_Available(kind); }
bool tvGraphicsDriver::Is_Dynamic_Geometry_Locked() { return tvD3dRenderer::Is_Rendering(); }

void tvGraphicsDriver::Set_Transition_Mode(int mode) { tvD3dRenderer::Set_Transition_Mode(mode); }
int  tvGraphicsDriver::Get_Transition_Mode() { return tvD3dRenderer::Get_Transition_Mode(); }
void tvGraphicsDriver::Start_Transition(const char* texture_name, const Vector2& direction, float duration)
{
    tvD3dRenderer::Start_Transition(texture_name, direction, duration);
}
void tvGraphicsDriver::Set_Transition_Value(float seconds) { tvD3dRenderer::Set_Transition_Value(seconds); }
void tvGraphicsDriver::Set_Radial_Blur(float blend_factor, float radial_blur)
{
    tvD3dRenderer::Set_Radial_Blur(blend_factor, radial_blur);
}
bool tvGraphicsDriver::Capture_Frame_Effect_Source() { return tvD3dRenderer::Capture_Frame_Effect_Source(); }
void tvGraphicsDriver::Render_Frame_Effect(float seconds) { tvD3dRenderer::Render_Frame_Effect(seconds); }
double tvGraphicsDriver::Measure_Fill_Rate() { return tvD3dRenderer::Measure_Fill_Rate(); }

bool tvGraphicsDriver::Render_To_Cube_Target(tvD3dRenderTarget* rt, tvD3dDepthBuffer* depth, tvScene* scene,
                                             const Vector3& position)
{
    if (rt == nullptr) return false;
    QV_ASSERT(rt->Get_Texture());
    if (rt->Get_Texture() == nullptr) return false;
    if (rt->Get_Texture_Type() != TEX_TYPE_CUBE) return false;
    return tvD3dRenderer::Render_To_Cube_Target(rt, depth, scene, position);
}
