#include "platform/GraphicsDevice.h"

#include "platform/GLGraphics.h"

#include <atomic>

uint32_t GraphicsObjectClass::Release()
{
    const uint32_t left = --Count;
    if (left == 0) delete this;
    return left;
}

namespace
{
struct ErrorNameStruct { HRESULT Code; const char* Name; };
constexpr ErrorNameStruct ERROR_NAMES[] = {
    { S_OK, "S_OK" },
    { S_FALSE, "S_FALSE" },
    { E_FAIL, "E_FAIL" },
    { E_OUTOFMEMORY, "E_OUTOFMEMORY" },
    { E_FILE_NOT_FOUND, "ERROR_FILE_NOT_FOUND" },
    { D3DERR_OUTOFVIDEOMEMORY, "D3DERR_OUTOFVIDEOMEMORY" },
    { D3DERR_WASSTILLDRAWING, "D3DERR_WASSTILLDRAWING" },
    { D3DERR_DRIVERINTERNALERROR, "D3DERR_DRIVERINTERNALERROR" },
    { D3DERR_NOTFOUND, "D3DERR_NOTFOUND" },
    { D3DERR_DEVICELOST, "D3DERR_DEVICELOST" },
    { D3DERR_DEVICENOTRESET, "D3DERR_DEVICENOTRESET" },
    { D3DERR_NOTAVAILABLE, "D3DERR_NOTAVAILABLE" },
    { D3DERR_INVALIDCALL, "D3DERR_INVALIDCALL" },
};

// Per colour format: texel bytes, alpha bits, smallest colour-channel bits.
struct FormatInfoStruct { D3DFORMAT Format; int TexelSize; int AlphaBits; int ColorBits; int DepthBits; int StencilBits; };
constexpr FormatInfoStruct FORMAT_INFO[] = {
    { D3DFMT_R8G8B8, 3, 0, 8, 0, 0 },
    { D3DFMT_A8R8G8B8, 4, 8, 8, 0, 0 },
    { D3DFMT_X8R8G8B8, 4, 0, 8, 0, 0 },
    { D3DFMT_R5G6B5, 2, 0, 5, 0, 0 },
    { D3DFMT_X1R5G5B5, 2, 0, 5, 0, 0 },
    { D3DFMT_A1R5G5B5, 2, 1, 5, 0, 0 },
    { D3DFMT_A4R4G4B4, 2, 4, 4, 0, 0 },
    { D3DFMT_A8, 1, 8, 0, 0, 0 },
    { D3DFMT_A8B8G8R8, 4, 8, 8, 0, 0 },
    { D3DFMT_X8B8G8R8, 4, 0, 8, 0, 0 },
    { D3DFMT_A2R10G10B10, 4, 2, 10, 0, 0 },
    { D3DFMT_L8, 1, 0, 8, 0, 0 },
    { D3DFMT_A8L8, 2, 8, 8, 0, 0 },
    { D3DFMT_V8U8, 2, 0, 8, 0, 0 },
    { D3DFMT_D32, 0, 0, 0, 32, 0 },
    { D3DFMT_D15S1, 0, 0, 0, 15, 1 },
    { D3DFMT_D24S8, 0, 0, 0, 24, 8 },
    { D3DFMT_D24X8, 0, 0, 0, 24, 0 },
    { D3DFMT_D24X4S4, 0, 0, 0, 24, 4 },
    { D3DFMT_D16, 0, 0, 0, 16, 0 },
};

const FormatInfoStruct* Find_Format(D3DFORMAT format)
{
    for (const FormatInfoStruct& info : FORMAT_INFO) {
        if (info.Format == format) return &info;
    }
    return nullptr;
}

// One column of the format table; 0 for a format it does not list.
int Format_Info(D3DFORMAT format, int FormatInfoStruct::*column)
{
    const FormatInfoStruct* info = Find_Format(format);
    return info != nullptr ? info->*column : 0;
}

std::atomic<GraphicsSystemFactory> SystemFactory{&Create_GL_Graphics_System};
}  // namespace

const char* Get_Graphics_Error_Name(HRESULT hr)
{
    for (const ErrorNameStruct& entry : ERROR_NAMES) {
        if (entry.Code == hr) return entry.Name;
    }
    return "UNKNOWN";
}

int Get_Format_Texel_Size(D3DFORMAT format)
{
    return Format_Info(format, &FormatInfoStruct::TexelSize);
}

int Get_Format_Alpha_Bits(D3DFORMAT format)
{
    return Format_Info(format, &FormatInfoStruct::AlphaBits);
}

int Get_Format_Min_Color_Bits(D3DFORMAT format)
{
    return Format_Info(format, &FormatInfoStruct::ColorBits);
}

int Get_Format_Depth_Bits(D3DFORMAT format)
{
    return Format_Info(format, &FormatInfoStruct::DepthBits);
}

int Get_Format_Stencil_Bits(D3DFORMAT format)
{
    return Format_Info(format, &FormatInfoStruct::StencilBits);
}

int Count_Vertex_Elements(const D3DVERTEXELEMENT9* elements)
{
    int count = 0;
    if (elements == nullptr) return 0;
    while (elements[count].Stream != 0xFF) ++count;
    return count;
}

int Get_Decl_Type_Size(uint8_t type)
{
    // FLOAT1..4, D3DCOLOR, UBYTE4, SHORT2, SHORT4, UBYTE4N
    static constexpr int SIZES[] = { 4, 8, 12, 16, 4, 4, 4, 8, 4 };
    return type < sizeof(SIZES) / sizeof(SIZES[0]) ? SIZES[type] : 0;
}

void Set_Graphics_System_Factory(GraphicsSystemFactory factory)
{
    SystemFactory = factory != nullptr ? factory : &Create_GL_Graphics_System;
}

GraphicsSystemClass* Create_Graphics_System()
{
    return SystemFactory.load()();
}

uint32_t Get_Mip_Chain_Length(uint32_t width, uint32_t height)
{
    uint32_t levels = 1;
    while (width > 1 || height > 1) {
        width = width > 1 ? width / 2 : 1;
        height = height > 1 ? height / 2 : 1;
        ++levels;
    }
    return levels;
}

uint32_t Get_Texture_Level_Count(uint32_t levels, uint32_t width, uint32_t height)
{
    const uint32_t chain = Get_Mip_Chain_Length(width, height);
    return (levels == 0 || levels > chain) ? chain : levels;
}
