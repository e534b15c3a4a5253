#pragma once
// The material interface of every draw: begun with the render context and render
// task, walked pass by pass, ended. Effects and effect instances implement it; the
// base answers the parameter queries with "no parameters".
//
// Counted (RefCountClass): freed when the last reference goes.

#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RuntimeType.h"

#include <cstdint>

class tvRenderContext;
class tvRenderTask;
class tvTexture;
class Vector3;
class Vector4;
class Matrix3D;
class Matrix4;

// Parameter kinds of the by-index setters.
enum
{
    SHADER_PARAM_FLOAT = 0, SHADER_PARAM_VECTOR2 = 1, SHADER_PARAM_VECTOR3 = 2, SHADER_PARAM_VECTOR4 = 3,
    SHADER_PARAM_MATRIX3D = 4, SHADER_PARAM_MATRIX4 = 5, SHADER_PARAM_TEXTURE = 6,
};

class tvShaderInstance : public RefCountClass, public MultiLinkedListMember
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvShaderInstance", no parent

    tvShaderInstance() = default;
    tvShaderInstance(const tvShaderInstance& other);   // copies phase, processing kind and owner mesh

    virtual const RuntimeTypeStruct* Get_Runtime_Type() const { return &RuntimeType; }
    virtual tvShaderInstance* Clone();                 // unsupported: asserts and returns null
    virtual const char*       Get_Name() const { return "UnNamed"; }
    virtual bool              Is_CPU_Skinned() const { return false; }
    virtual int               Begin(tvRenderContext* context, tvRenderTask* task) = 0;   // the pass count
    virtual void              Begin_Pass(int pass) = 0;
    virtual void              End_Pass() = 0;
    virtual void              End() = 0;
    virtual void              Set_Owner_Mesh(uint64_t mesh) { m_ownerMesh = mesh; }
    virtual int               Get_Version() const { return 0; }
    virtual int               Get_Parameter_Count() { return 0; }
    virtual int               Get_Parameter_Type(int) { return -1; }
    virtual const char*       Get_Parameter_Name(int) { return nullptr; }
    virtual int               Get_Parameter_Index(const char* name);   // -1 when absent
    virtual void              Set_Parameter_Float(int, float) {}
    virtual void              Set_Parameter_Vector3(int, const Vector3*) {}
    virtual void              Set_Parameter_Vector4(int, const Vector4*) {}
    virtual void              Set_Parameter_Matrix3D(int, const Matrix3D*) {}
    virtual void              Set_Parameter_Matrix4(int, const Matrix4*) {}
    virtual void              Set_Parameter_Texture(int, tvTexture*) {}

    int      Get_Render_Phase() const { return m_renderPhase; }
    void     Set_Render_Phase(int phase) { m_renderPhase = phase; }   // a renderable's non-occluding switch moves it
    int      Get_Vertex_Proc() const { return m_vertexProc; }
    uint64_t Get_Owner_Mesh() const { return m_ownerMesh; }

protected:
    int      m_renderPhase = 3;   // PHASE_OPAQUE
    int      m_vertexProc = 0;    // 0 none, 1 Mesh, 2 RSkin, 3 Tree, 4 Grass, 5 ShadowVolume, 6 RSkinShadowVolume
    uint64_t m_ownerMesh = 0;     // the mesh the instance draws (an identity only)
};
