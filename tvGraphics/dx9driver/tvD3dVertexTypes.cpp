#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/DynamicVector.h"
#include "ROZuv/Log.h"
#include "tvGraphics/dx9driver/tvD3dNames.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr uint8_t F2 = D3DDECLTYPE_FLOAT2, F3 = D3DDECLTYPE_FLOAT3, F4 = D3DDECLTYPE_FLOAT4;
constexpr uint8_t COL = D3DDECLTYPE_D3DCOLOR, S2 = D3DDECLTYPE_SHORT2, S4 = D3DDECLTYPE_SHORT4;
constexpr uint8_t M = D3DDECLMETHOD_DEFAULT;
constexpr uint8_t POS = D3DDECLUSAGE_POSITION, NRM = D3DDECLUSAGE_NORMAL, TEX = D3DDECLUSAGE_TEXCOORD;
constexpr uint8_t TAN = D3DDECLUSAGE_TANGENT, BIN = D3DDECLUSAGE_BINORMAL, CLR = D3DDECLUSAGE_COLOR;
constexpr uint8_t BW = D3DDECLUSAGE_BLENDWEIGHT, BI = D3DDECLUSAGE_BLENDINDICES;

// Truncates toward zero; NaN gives 0 and values beyond 32 bits are held at the edge,
// so packing never meets an undefined conversion.
int32_t Truncate(float value)
{
    if (std::isnan(value)) return 0;
    if (value >= 2147483647.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return static_cast<int32_t>(value);
}

float Read_Float(const uint8_t* at) { float value; std::memcpy(&value, at, 4); return value; }
void  Write_Floats(uint8_t* at, const float* values, int count) { std::memcpy(at, values, static_cast<size_t>(count) * 4); }
void  Read_Floats(const uint8_t* at, float* values, int count) { std::memcpy(values, at, static_cast<size_t>(count) * 4); }
}  // namespace

const D3DVERTEXELEMENT9 tvD3dVertN::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNC::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, COL, M, CLR, 0 }, { 0, 28, COL, M, CLR, 1 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNU2::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, F2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNU2C::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, COL, M, CLR, 0 }, { 0, 28, F2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNU2U3::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, F2, M, TEX, 0 }, { 0, 32, F3, M, TAN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNU2U3U3::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, F2, M, TEX, 0 }, { 0, 32, F3, M, TAN, 0 },
    { 0, 44, F3, M, BIN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertNU2U3U3C::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F3, M, NRM, 0 }, { 0, 24, COL, M, CLR, 0 }, { 0, 28, F2, M, TEX, 0 },
    { 0, 36, F3, M, TAN, 0 }, { 0, 48, F3, M, BIN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertRSkinNU2::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, S4, M, NRM, 0 }, { 0, 20, S2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertRSkinNU2C::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, S4, M, NRM, 0 }, { 0, 20, COL, M, CLR, 0 }, { 0, 24, F2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertRSkinNU2U3U3::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, S4, M, NRM, 0 }, { 0, 20, F2, M, TEX, 0 }, { 0, 28, F3, M, TAN, 0 },
    { 0, 40, F3, M, BIN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertB4I4NU2::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F4, M, BW, 0 }, { 0, 28, COL, M, BI, 0 }, { 0, 32, F3, M, NRM, 0 },
    { 0, 44, F2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertB4I4NU2C::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F4, M, BW, 0 }, { 0, 28, COL, M, BI, 0 }, { 0, 32, F3, M, NRM, 0 },
    { 0, 44, COL, M, CLR, 0 }, { 0, 48, F2, M, TEX, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertB4I4NU2U3U3::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F4, M, BW, 0 }, { 0, 28, COL, M, BI, 0 }, { 0, 32, F3, M, NRM, 0 },
    { 0, 44, F2, M, TEX, 0 }, { 0, 52, F3, M, TAN, 0 }, { 0, 64, F3, M, BIN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertB4I4NU2U3U3C::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, F4, M, BW, 0 }, { 0, 28, COL, M, BI, 0 }, { 0, 32, F3, M, NRM, 0 },
    { 0, 44, COL, M, CLR, 0 }, { 0, 48, F2, M, TEX, 0 }, { 0, 56, F3, M, TAN, 0 }, { 0, 68, F3, M, BIN, 0 }, D3DDECL_END() };
const D3DVERTEXELEMENT9 tvD3dVertGrass::Elements[] = {
    { 0, 0, F3, M, POS, 0 }, { 0, 12, S2, M, TEX, 0 }, { 0, 16, F2, M, TEX, 1 }, D3DDECL_END() };

static_assert(sizeof(tvD3dVertN) == 24 && sizeof(tvD3dVertNC) == 32 && sizeof(tvD3dVertNU2) == 32 &&
              sizeof(tvD3dVertNU2C) == 36 && sizeof(tvD3dVertNU2U3) == 44 && sizeof(tvD3dVertNU2U3U3) == 56 &&
              sizeof(tvD3dVertNU2U3U3C) == 60 && sizeof(tvD3dVertRSkinNU2) == 24 && sizeof(tvD3dVertRSkinNU2C) == 32 &&
              sizeof(tvD3dVertRSkinNU2U3U3) == 52 && sizeof(tvD3dVertB4I4NU2) == 52 && sizeof(tvD3dVertB4I4NU2C) == 56 &&
              sizeof(tvD3dVertB4I4NU2U3U3) == 76 && sizeof(tvD3dVertB4I4NU2U3U3C) == 80 && sizeof(tvD3dVertGrass) == 24,
              "vertex sizes");

// ---------------------------------------------------------------------------------
// Packing

uint32_t Pack_Color(const float color[4])
{
    const uint32_t r = static_cast<uint32_t>(Truncate(color[0] * 255.0f)) & 0xFF;
    const uint32_t g = static_cast<uint32_t>(Truncate(color[1] * 255.0f)) & 0xFF;
    const uint32_t b = static_cast<uint32_t>(Truncate(color[2] * 255.0f)) & 0xFF;
    const uint32_t a = static_cast<uint32_t>(Truncate(color[3] * 255.0f)) & 0xFF;
    return a << 24 | r << 16 | g << 8 | b;
}

void Unpack_Color(uint32_t packed, float color[4])
{
    color[0] = static_cast<float>((packed >> 16) & 0xFF) / 255.0f;
    color[1] = static_cast<float>((packed >> 8) & 0xFF) / 255.0f;
    color[2] = static_cast<float>(packed & 0xFF) / 255.0f;
    color[3] = static_cast<float>((packed >> 24) & 0xFF) / 255.0f;
}

void Pack_Normal(const float normal[3], int32_t bone, int16_t out[4])
{
    for (int i = 0; i < 3; ++i) out[i] = static_cast<int16_t>(static_cast<uint16_t>(Truncate(normal[i] * 16384.0f)));
    out[3] = static_cast<int16_t>(static_cast<uint16_t>(bone));
}

void Unpack_Normal(const int16_t packed[4], float normal[3], int32_t& bone)
{
    for (int i = 0; i < 3; ++i) normal[i] = static_cast<float>(packed[i]) / 16384.0f;
    bone = packed[3];
}

void Pack_UV(const float uv[2], int16_t out[2])
{
    for (int i = 0; i < 2; ++i) out[i] = static_cast<int16_t>(static_cast<uint16_t>(Truncate(uv[i] * 4096.0f)));
}

void Unpack_UV(const int16_t packed[2], float uv[2])
{
    for (int i = 0; i < 2; ++i) uv[i] = static_cast<float>(packed[i]) / 4096.0f;
}

// ---------------------------------------------------------------------------------
// Element-driven conversion. Every element is written from the master field of the
// same meaning; TEXCOORD1 (grass only) carries the blade's anchor in bone weights 0
// and 1; COLOR1 is written as 0 and never read back.

void Vertex_From_Master(const D3DVERTEXELEMENT9* elements, void* vertex, const tvD3dMasterVertex& master)
{
    uint8_t* base = static_cast<uint8_t*>(vertex);
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        uint8_t* at = base + e->Offset;
        switch (e->Usage) {
        case D3DDECLUSAGE_POSITION: Write_Floats(at, master.Position, 3); break;
        case D3DDECLUSAGE_NORMAL:
            if (e->Type == D3DDECLTYPE_SHORT4) {
                int16_t packed[4];
                Pack_Normal(master.Normal, master.BoneIndex[0], packed);
                std::memcpy(at, packed, 8);
            } else {
                Write_Floats(at, master.Normal, 3);
            }
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e->UsageIndex == 1) {
                Write_Floats(at, master.BoneWeight, 2);
            } else if (e->Type == D3DDECLTYPE_SHORT2) {
                int16_t packed[2];
                Pack_UV(master.UV[0], packed);
                std::memcpy(at, packed, 4);
            } else {
                Write_Floats(at, master.UV[0], 2);
            }
            break;
        case D3DDECLUSAGE_TANGENT: Write_Floats(at, master.Tangent, 3); break;
        case D3DDECLUSAGE_BINORMAL: Write_Floats(at, master.Binormal, 3); break;
        case D3DDECLUSAGE_COLOR: {
            const uint32_t packed = e->UsageIndex == 0 ? Pack_Color(master.Color) : 0;
            std::memcpy(at, &packed, 4);
            break;
        }
        case D3DDECLUSAGE_BLENDWEIGHT: Write_Floats(at, master.BoneWeight, 4); break;
        case D3DDECLUSAGE_BLENDINDICES:
            for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(master.BoneIndex[i]);
            break;
        default: break;
        }
    }
}

void Vertex_To_Master(const D3DVERTEXELEMENT9* elements, tvD3dMasterVertex& master, const void* vertex)
{
    const uint8_t* base = static_cast<const uint8_t*>(vertex);
    bool has_normal = false;
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        const uint8_t* at = base + e->Offset;
        switch (e->Usage) {
        case D3DDECLUSAGE_POSITION: Read_Floats(at, master.Position, 3); break;
        case D3DDECLUSAGE_NORMAL:
            has_normal = true;
            if (e->Type == D3DDECLTYPE_SHORT4) {
                int16_t packed[4];
                std::memcpy(packed, at, 8);
                Unpack_Normal(packed, master.Normal, master.BoneIndex[0]);
            } else {
                Read_Floats(at, master.Normal, 3);
            }
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e->UsageIndex == 1) {
                Read_Floats(at, master.BoneWeight, 2);
            } else if (e->Type == D3DDECLTYPE_SHORT2) {
                int16_t packed[2];
                std::memcpy(packed, at, 4);
                Unpack_UV(packed, master.UV[0]);
            } else {
                Read_Floats(at, master.UV[0], 2);
            }
            break;
        case D3DDECLUSAGE_TANGENT: Read_Floats(at, master.Tangent, 3); break;
        case D3DDECLUSAGE_BINORMAL: Read_Floats(at, master.Binormal, 3); break;
        case D3DDECLUSAGE_COLOR:
            if (e->UsageIndex == 0) {
                uint32_t packed;
                std::memcpy(&packed, at, 4);
                Unpack_Color(packed, master.Color);
            }
            break;
        case D3DDECLUSAGE_BLENDWEIGHT: Read_Floats(at, master.BoneWeight, 4); break;
        case D3DDECLUSAGE_BLENDINDICES:
            for (int i = 0; i < 4; ++i) master.BoneIndex[i] = at[i];
            break;
        default: break;
        }
    }
    if (!has_normal) {
        master.Normal[0] = 0.0f;
        master.Normal[1] = 0.0f;
        master.Normal[2] = 1.0f;
    }
}

void Vertex_Get_Normal(const D3DVERTEXELEMENT9* elements, const void* vertex, Vector3& out)
{
    out.Set(0.0f, 0.0f, 1.0f);
    for (const D3DVERTEXELEMENT9* e = elements; e->Stream != 0xFF; ++e) {
        if (e->Usage != D3DDECLUSAGE_NORMAL) continue;
        const uint8_t* at = static_cast<const uint8_t*>(vertex) + e->Offset;
        if (e->Type == D3DDECLTYPE_SHORT4) {
            int16_t packed[4];
            float normal[3];
            int32_t bone;
            std::memcpy(packed, at, 8);
            Unpack_Normal(packed, normal, bone);
            out.Set(normal[0], normal[1], normal[2]);
        } else {
            out.Set(Read_Float(at), Read_Float(at + 4), Read_Float(at + 8));
        }
    }
}

// ---------------------------------------------------------------------------------
// Master records

void Init_Master_Vertex(tvD3dMasterVertex* master)
{
    std::memset(master, 0, sizeof(*master));
    for (int i = 0; i < 4; ++i) {
        master->Color[i] = 1.0f;
        master->Color2[i] = 1.0f;
    }
    master->BoneWeight[0] = 1.0f;
}

void Master_Vertex_From_Compact(tvD3dMasterVertex* master, const tvD3dMasterVertexCompact& compact)
{
    Init_Master_Vertex(master);
    std::memcpy(master->Position, compact.Position, sizeof(compact.Position));
    std::memcpy(master->Normal, compact.Normal, sizeof(compact.Normal));
    std::memcpy(master->UV, compact.UV, sizeof(compact.UV));
    std::memcpy(master->Tangent, compact.Tangent, sizeof(compact.Tangent));
    std::memcpy(master->Binormal, compact.Binormal, sizeof(compact.Binormal));
    std::memcpy(master->BoneIndex, compact.BoneIndex, sizeof(compact.BoneIndex));
    std::memcpy(master->BoneWeight, compact.BoneWeight, sizeof(compact.BoneWeight));
}

void Dump_Master_Vertex(const tvD3dMasterVertex& m)
{
    Debug_Printf("Position: %f,%f,%f\r\n", m.Position[0], m.Position[1], m.Position[2]);
    Debug_Printf("Normal: %f,%f,%f\r\n", m.Normal[0], m.Normal[1], m.Normal[2]);
    Debug_Printf("Color: %f,%f,%f,%f\r\n", m.Color[0], m.Color[1], m.Color[2], m.Color[3]);
    for (int i = 0; i < 4; ++i) Debug_Printf("UV[%d]: %f,%f\r\n", i, m.UV[i][0], m.UV[i][1]);
    Debug_Printf("Tangent: %f,%f,%f\r\n", m.Tangent[0], m.Tangent[1], m.Tangent[2]);
    Debug_Printf("Binormal: %f,%f,%f\r\n", m.Binormal[0], m.Binormal[1], m.Binormal[2]);
}

// ---------------------------------------------------------------------------------
// Registry

namespace
{
DynamicVectorClass<tvD3dVertexTypeInterface*>       VertexTypes;
DynamicVectorClass<GraphicsVertexDeclarationClass*> VertexDeclarations;

template <class V>
void Register()
{
    VertexTypes.Add(new tvD3dVertexType<V>());
}
}  // namespace

void Init_Vertex_Types()
{
    VertexTypes.Resize(32);
    Register<tvD3dVertN>();
    Register<tvD3dVertNC>();
    Register<tvD3dVertNU2>();
    Register<tvD3dVertNU2C>();
    Register<tvD3dVertNU2U3>();
    Register<tvD3dVertNU2U3U3>();
    Register<tvD3dVertNU2U3U3C>();
    Register<tvD3dVertRSkinNU2>();
    Register<tvD3dVertRSkinNU2C>();
    Register<tvD3dVertRSkinNU2U3U3>();
    Register<tvD3dVertB4I4NU2>();
    Register<tvD3dVertB4I4NU2C>();
    Register<tvD3dVertB4I4NU2U3U3>();
    Register<tvD3dVertB4I4NU2U3U3C>();
    Register<tvD3dVertGrass>();
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr) return;
    VertexDeclarations.Resize(256);
    for (int i = 0; i < VertexTypes.Count(); ++i) {
        GraphicsVertexDeclarationClass* declaration = nullptr;
        if (FAILED(device->Create_Vertex_Declaration(VertexTypes[i]->Get_Vertex_Elements(), &declaration))) declaration = nullptr;
        VertexDeclarations.Add(declaration);
    }
}

void Shutdown_Vertex_Types()
{
    for (int i = 0; i < VertexTypes.Count(); ++i) delete VertexTypes[i];
    VertexTypes.Delete_All();
    for (int i = 0; i < VertexDeclarations.Count(); ++i) Safe_Release(VertexDeclarations[i]);
    VertexDeclarations.Delete_All();
}

int Get_Vertex_Type_Count() { return VertexTypes.Count(); }

int Find_Vertex_Type(const char* name)
{
    if (name == nullptr) return -1;
    for (int i = 0; i < VertexTypes.Count(); ++i) {
        if (tvD3d_Equal_No_Case(VertexTypes[i]->Get_Name(), name)) return i;
    }
    return -1;
}

namespace
{
// The type at index, or null after the vector's own range report.
tvD3dVertexTypeInterface* Type_At(int index)
{
    if (index < 0 || index >= VertexTypes.Count()) {
        QV_ASSERT(index < VertexTypes.Count());
        QV_ASSERT(index >= 0);
        return nullptr;
    }
    return VertexTypes[index];
}
}  // namespace

const char* Get_Vertex_Type_Name(int index) { auto* t = Type_At(index); return t ? t->Get_Name() : ""; }
int Get_Vertex_Type_Size(int index) { auto* t = Type_At(index); return t ? t->Get_Vertex_Size() : 0; }
uint32_t Get_Vertex_Type_FVF(int index) { auto* t = Type_At(index); return t ? t->Get_FVF() : 0; }
bool Is_Vertex_Type_Skinned(int index) { auto* t = Type_At(index); return t ? t->Is_Skinned() : false; }
const D3DVERTEXELEMENT9* Get_Vertex_Type_Elements(int index) { auto* t = Type_At(index); return t ? t->Get_Vertex_Elements() : nullptr; }

GraphicsVertexDeclarationClass* Get_Vertex_Declaration(int index)
{
    if (index < 0 || index >= VertexDeclarations.Count()) return nullptr;
    return VertexDeclarations[index];
}

void Get_Vertex_Position(int index, const void* vertex, Vector3& out) { if (auto* t = Type_At(index)) t->Get_Position(vertex, out); }
void Get_Vertex_Normal(int index, const void* vertex, Vector3& out) { if (auto* t = Type_At(index)) t->Get_Normal(vertex, out); }
void Convert_From_Master(int index, void* dest, const tvD3dMasterVertex& master) { if (auto* t = Type_At(index)) t->From_Master(dest, master); }

void Convert_To_Master(int index, tvD3dMasterVertex* dest, const void* vertex)
{
    QV_ASSERT(dest != NULL);
    if (dest == nullptr) return;
    Init_Master_Vertex(dest);
    if (auto* t = Type_At(index)) t->To_Master(*dest, vertex);
}
