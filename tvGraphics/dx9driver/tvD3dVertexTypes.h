#pragma once
// The catalogue of vertex formats meshes are drawn in.
//
// Fifteen tight vertex structs, each described by one tvD3dVertexType<V>: name,
// size, fixed-function code, vertex elements, skinning, and the conversion to and
// from tvD3dMasterVertex, the full vertex record of the model files. The driver
// registers them once in the fixed order below; everything else names a format by
// its index in that order (model files and effect annotations by name, looked up
// without regard to case). With a device, one vertex declaration per format is made
// at registration and kept across resets.
//
// Registration and shutdown run on the device thread; lookups and conversions read
// constant data and may run on the loading worker.

#include "platform/GraphicsDevice.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>

// The full vertex record of the model files: 144 bytes.
struct tvD3dMasterVertex
{
    float   Position[3];
    float   Normal[3];
    float   UV[4][2];
    float   Tangent[3];
    float   Binormal[3];
    float   Color[4];        // red, green, blue, alpha, nominally 0..1
    float   Color2[4];       // carried along; no format reads or writes it
    int32_t BoneIndex[4];
    float   BoneWeight[4];
};
static_assert(sizeof(tvD3dMasterVertex) == 144, "master vertex is 144 bytes");

// The compact record of the model files: 128 bytes.
struct tvD3dMasterVertexCompact
{
    float   Position[3];
    float   Normal[3];
    float   UV[4][2];
    float   Tangent[3];
    float   Binormal[3];
    float   Unused[4];
    int32_t BoneIndex[4];
    float   BoneWeight[4];
};
static_assert(sizeof(tvD3dMasterVertexCompact) == 128, "compact master vertex is 128 bytes");

void Init_Master_Vertex(tvD3dMasterVertex* master);   // zeros, colours (1,1,1,1), weights (1,0,0,0)
void Master_Vertex_From_Compact(tvD3dMasterVertex* master, const tvD3dMasterVertexCompact& compact);
void Dump_Master_Vertex(const tvD3dMasterVertex& master);

// Packing rules of the packed elements.
uint32_t Pack_Color(const float color[4]);                            // A << 24 | R << 16 | G << 8 | B
void     Unpack_Color(uint32_t packed, float color[4]);
void     Pack_Normal(const float normal[3], int32_t bone, int16_t out[4]);
void     Unpack_Normal(const int16_t packed[4], float normal[3], int32_t& bone);
void     Pack_UV(const float uv[2], int16_t out[2]);
void     Unpack_UV(const int16_t packed[2], float uv[2]);

class tvD3dVertexTypeInterface
{
public:
    virtual ~tvD3dVertexTypeInterface() = default;
    virtual int                      Get_Vertex_Size() const = 0;
    virtual uint32_t                 Get_FVF() const = 0;
    virtual const D3DVERTEXELEMENT9* Get_Vertex_Elements() const = 0;
    virtual const char*              Get_Name() const = 0;
    virtual bool                     Is_Skinned() const = 0;
    virtual void                     Get_Position(const void* vertex, Vector3& out) const = 0;
    virtual void                     Get_Normal(const void* vertex, Vector3& out) const = 0;
    virtual void                     From_Master(void* vertex, const tvD3dMasterVertex& master) const = 0;
    virtual void                     To_Master(tvD3dMasterVertex& master, const void* vertex) const = 0;
};

// Element-driven conversions shared by every format.
void Vertex_From_Master(const D3DVERTEXELEMENT9* elements, void* vertex, const tvD3dMasterVertex& master);
void Vertex_To_Master(const D3DVERTEXELEMENT9* elements, tvD3dMasterVertex& master, const void* vertex);
void Vertex_Get_Normal(const D3DVERTEXELEMENT9* elements, const void* vertex, Vector3& out);

// V supplies Name, FVF, Skinned and Elements as statics.
template <class V>
class tvD3dVertexType : public tvD3dVertexTypeInterface
{
public:
    int                      Get_Vertex_Size() const override { return static_cast<int>(sizeof(V)); }
    uint32_t                 Get_FVF() const override { return V::FVF; }
    const D3DVERTEXELEMENT9* Get_Vertex_Elements() const override { return V::Elements; }
    const char*              Get_Name() const override { return V::Name; }
    bool                     Is_Skinned() const override { return V::Skinned; }
    void Get_Position(const void* vertex, Vector3& out) const override
    {
        const V* v = static_cast<const V*>(vertex);
        out.Set(v->Position[0], v->Position[1], v->Position[2]);
    }
    void Get_Normal(const void* vertex, Vector3& out) const override { Vertex_Get_Normal(V::Elements, vertex, out); }
    void From_Master(void* vertex, const tvD3dMasterVertex& master) const override { Vertex_From_Master(V::Elements, vertex, master); }
    void To_Master(tvD3dMasterVertex& master, const void* vertex) const override { Vertex_To_Master(V::Elements, master, vertex); }
};

// The fifteen formats, in registry order.
#define QV_VERTEX_FORMAT(fmt_name, fvf, skinned)                 \
    static constexpr const char* Name = fmt_name;                \
    static constexpr uint32_t    FVF = fvf;                      \
    static constexpr bool        Skinned = skinned;              \
    static const D3DVERTEXELEMENT9 Elements[];

struct tvD3dVertN { float Position[3]; float Normal[3]; QV_VERTEX_FORMAT("tvD3dVertN", 0x12, false) };
struct tvD3dVertNC { float Position[3]; float Normal[3]; uint32_t Color; uint32_t Color1; QV_VERTEX_FORMAT("tvD3dVertNC", 0xD2, false) };
struct tvD3dVertNU2 { float Position[3]; float Normal[3]; float UV[2]; QV_VERTEX_FORMAT("tvD3dVertNU2", 0x112, false) };
struct tvD3dVertNU2C { float Position[3]; float Normal[3]; uint32_t Color; float UV[2]; QV_VERTEX_FORMAT("tvD3dVertNU2C", 0x152, false) };
struct tvD3dVertNU2U3 { float Position[3]; float Normal[3]; float UV[2]; float Tangent[3]; QV_VERTEX_FORMAT("tvD3dVertNU2U3", 0x40212, false) };
struct tvD3dVertNU2U3U3 { float Position[3]; float Normal[3]; float UV[2]; float Tangent[3]; float Binormal[3]; QV_VERTEX_FORMAT("tvD3dVertNU2U3U3", 0x140312, false) };
struct tvD3dVertNU2U3U3C { float Position[3]; float Normal[3]; uint32_t Color; float UV[2]; float Tangent[3]; float Binormal[3]; QV_VERTEX_FORMAT("tvD3dVertNU2U3U3C", 0x140352, false) };
struct tvD3dVertRSkinNU2 { float Position[3]; int16_t Normal[4]; int16_t UV[2]; QV_VERTEX_FORMAT("tvD3dVertRSkinNU2", 0, true) };
struct tvD3dVertRSkinNU2C { float Position[3]; int16_t Normal[4]; uint32_t Color; float UV[2]; QV_VERTEX_FORMAT("tvD3dVertRSkinNU2C", 0, true) };
struct tvD3dVertRSkinNU2U3U3 { float Position[3]; int16_t Normal[4]; float UV[2]; float Tangent[3]; float Binormal[3]; QV_VERTEX_FORMAT("tvD3dVertRSkinNU2U3U3", 0, true) };
struct tvD3dVertB4I4NU2 { float Position[3]; float Weights[4]; uint8_t Indices[4]; float Normal[3]; float UV[2]; QV_VERTEX_FORMAT("tvD3dVertB4I4NU2", 0x811E, true) };
struct tvD3dVertB4I4NU2C { float Position[3]; float Weights[4]; uint8_t Indices[4]; float Normal[3]; uint32_t Color; float UV[2]; QV_VERTEX_FORMAT("tvD3dVertB4I4NU2C", 0x815E, true) };
struct tvD3dVertB4I4NU2U3U3 { float Position[3]; float Weights[4]; uint8_t Indices[4]; float Normal[3]; float UV[2]; float Tangent[3]; float Binormal[3]; QV_VERTEX_FORMAT("tvD3dVertB4I4NU2U3U3", 0x14831E, true) };
struct tvD3dVertB4I4NU2U3U3C { float Position[3]; float Weights[4]; uint8_t Indices[4]; float Normal[3]; uint32_t Color; float UV[2]; float Tangent[3]; float Binormal[3]; QV_VERTEX_FORMAT("tvD3dVertB4I4NU2U3U3C", 0x14835E, true) };
struct tvD3dVertGrass { float Position[3]; int16_t UV[2]; float Anchor[2]; QV_VERTEX_FORMAT("tvD3dVertGrass", 0, false) };

#undef QV_VERTEX_FORMAT

// Registry.
constexpr int VERTEX_TYPE_COUNT = 15;
void        Init_Vertex_Types();
void        Shutdown_Vertex_Types();
int         Get_Vertex_Type_Count();
int         Find_Vertex_Type(const char* name);      // -1 when absent
const char* Get_Vertex_Type_Name(int index);
int         Get_Vertex_Type_Size(int index);
uint32_t    Get_Vertex_Type_FVF(int index);
bool        Is_Vertex_Type_Skinned(int index);
const D3DVERTEXELEMENT9* Get_Vertex_Type_Elements(int index);
GraphicsVertexDeclarationClass* Get_Vertex_Declaration(int index);   // no reference added
void        Get_Vertex_Position(int index, const void* vertex, Vector3& out);
void        Get_Vertex_Normal(int index, const void* vertex, Vector3& out);
void        Convert_From_Master(int index, void* dest, const tvD3dMasterVertex& master);
void        Convert_To_Master(int index, tvD3dMasterVertex* dest, const void* vertex);
