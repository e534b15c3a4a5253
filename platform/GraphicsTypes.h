#pragma once
// Numbering and records of the graphics device layer.
//
// The renderer was designed against a fixed-function-era device whose numbering is
// baked into data (effect files name render states by number, model files carry
// vertex-format codes, the frame logs print them). We keep that numbering as our
// own: render states, sampler and texture-stage states, formats, vertex-format bits,
// primitive types and result codes below have the values the data expects, whichever
// backend (recording, OpenGL) carries them out.
//
// Matrices are row-vector matrices (v' = v × M), translation in row 3.

#include <cstdint>

typedef int32_t HRESULT;

// The XML layer defines these two as macros of the same meaning; whichever header
// comes first, one form serves both.
#ifndef SUCCEEDED
constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
#endif
#ifndef FAILED
constexpr bool FAILED(HRESULT hr) { return hr < 0; }
#endif

// Result codes.
constexpr HRESULT S_OK                       = 0;
constexpr HRESULT D3D_OK                     = 0;
constexpr HRESULT S_FALSE                    = 1;
constexpr HRESULT E_FAIL                     = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_OUTOFMEMORY              = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_FILE_NOT_FOUND           = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT D3DERR_OUTOFVIDEOMEMORY    = static_cast<HRESULT>(0x8876017Cu);
constexpr HRESULT D3DERR_WASSTILLDRAWING     = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT D3DERR_DRIVERINTERNALERROR = static_cast<HRESULT>(0x88760827u);
constexpr HRESULT D3DERR_NOTFOUND            = static_cast<HRESULT>(0x88760866u);
constexpr HRESULT D3DERR_DEVICELOST          = static_cast<HRESULT>(0x88760868u);
constexpr HRESULT D3DERR_DEVICENOTRESET      = static_cast<HRESULT>(0x88760869u);
constexpr HRESULT D3DERR_NOTAVAILABLE        = static_cast<HRESULT>(0x8876086Au);
constexpr HRESULT D3DERR_INVALIDCALL         = static_cast<HRESULT>(0x8876086Cu);

// The symbolic name of a result code ("D3DERR_DEVICELOST"); "UNKNOWN" for others.
const char* Get_Graphics_Error_Name(HRESULT hr);

// Pixel formats.
enum D3DFORMAT : uint32_t
{
    D3DFMT_UNKNOWN     = 0,
    D3DFMT_R8G8B8      = 20,
    D3DFMT_A8R8G8B8    = 21,
    D3DFMT_X8R8G8B8    = 22,
    D3DFMT_R5G6B5      = 23,
    D3DFMT_X1R5G5B5    = 24,
    D3DFMT_A1R5G5B5    = 25,
    D3DFMT_A4R4G4B4    = 26,
    D3DFMT_A8          = 28,
    D3DFMT_A8B8G8R8    = 32,
    D3DFMT_X8B8G8R8    = 33,
    D3DFMT_A2R10G10B10 = 35,
    D3DFMT_L8          = 50,
    D3DFMT_A8L8        = 51,
    D3DFMT_V8U8        = 60,
    D3DFMT_D32         = 71,
    D3DFMT_D15S1       = 73,
    D3DFMT_D24S8       = 75,
    D3DFMT_D24X8       = 77,
    D3DFMT_D24X4S4     = 79,
    D3DFMT_D16         = 80,
    D3DFMT_INDEX16     = 101,
    D3DFMT_INDEX32     = 102,
    D3DFMT_DXT1        = 0x31545844u,   // "DXT1"
    D3DFMT_DXT3        = 0x33545844u,   // "DXT3"
    D3DFMT_DXT5        = 0x35545844u,   // "DXT5"
};

// Levels of a full mip chain down to 1 × 1 (each level half the last, at least 1).
uint32_t Get_Mip_Chain_Length(uint32_t width, uint32_t height);
// Levels a texture gets when asked for `levels`: 0 or more than the chain means the chain.
uint32_t Get_Texture_Level_Count(uint32_t levels, uint32_t width, uint32_t height);

// Bytes per texel of an uncompressed colour format; 0 for depth, compressed and unknown.
int  Get_Format_Texel_Size(D3DFORMAT format);
// Bit counts of a format (colour channels, alpha, depth, stencil).
int  Get_Format_Alpha_Bits(D3DFORMAT format);
int  Get_Format_Min_Color_Bits(D3DFORMAT format);   // smallest of red, green, blue
int  Get_Format_Depth_Bits(D3DFORMAT format);
int  Get_Format_Stencil_Bits(D3DFORMAT format);

enum D3DRESOURCETYPE : uint32_t { D3DRTYPE_SURFACE = 1, D3DRTYPE_TEXTURE = 3, D3DRTYPE_CUBETEXTURE = 5 };
enum D3DPOOL : uint32_t { D3DPOOL_DEFAULT = 0, D3DPOOL_MANAGED = 1, D3DPOOL_SYSTEMMEM = 2, D3DPOOL_SCRATCH = 3 };
enum D3DDEVTYPE : uint32_t { D3DDEVTYPE_HAL = 1, D3DDEVTYPE_REF = 2, D3DDEVTYPE_SW = 3 };
enum D3DMULTISAMPLE_TYPE : uint32_t { D3DMULTISAMPLE_NONE = 0, D3DMULTISAMPLE_NONMASKABLE = 1 };
enum D3DSWAPEFFECT : uint32_t { D3DSWAPEFFECT_DISCARD = 1 };
enum D3DBACKBUFFER_TYPE : uint32_t { D3DBACKBUFFER_TYPE_MONO = 0 };
enum D3DCUBEMAP_FACES : uint32_t
{
    D3DCUBEMAP_FACE_POSITIVE_X = 0, D3DCUBEMAP_FACE_NEGATIVE_X = 1,
    D3DCUBEMAP_FACE_POSITIVE_Y = 2, D3DCUBEMAP_FACE_NEGATIVE_Y = 3,
    D3DCUBEMAP_FACE_POSITIVE_Z = 4, D3DCUBEMAP_FACE_NEGATIVE_Z = 5,
};
enum D3DPRIMITIVETYPE : uint32_t
{
    D3DPT_POINTLIST = 1, D3DPT_LINELIST = 2, D3DPT_LINESTRIP = 3,
    D3DPT_TRIANGLELIST = 4, D3DPT_TRIANGLESTRIP = 5, D3DPT_TRIANGLEFAN = 6,
};
enum D3DTRANSFORMSTATETYPE : uint32_t
{
    D3DTS_VIEW = 2, D3DTS_PROJECTION = 3, D3DTS_TEXTURE0 = 16, D3DTS_WORLD = 256,
};

// Usage, lock, clear, present and creation flags.
constexpr uint32_t D3DUSAGE_RENDERTARGET = 0x1;
constexpr uint32_t D3DUSAGE_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DUSAGE_WRITEONLY    = 0x8;
constexpr uint32_t D3DUSAGE_DYNAMIC      = 0x200;
constexpr uint32_t D3DLOCK_READONLY      = 0x10;
constexpr uint32_t D3DLOCK_NOOVERWRITE   = 0x1000;
constexpr uint32_t D3DLOCK_DISCARD       = 0x2000;
constexpr uint32_t D3DCLEAR_TARGET       = 0x1;
constexpr uint32_t D3DCLEAR_ZBUFFER      = 0x2;
constexpr uint32_t D3DCLEAR_STENCIL      = 0x4;
constexpr uint32_t D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL = 0x2;
constexpr uint32_t D3DPRESENT_INTERVAL_DEFAULT   = 0x0;
constexpr uint32_t D3DPRESENT_INTERVAL_ONE       = 0x1;
constexpr uint32_t D3DPRESENT_INTERVAL_TWO       = 0x2;
constexpr uint32_t D3DPRESENT_INTERVAL_THREE     = 0x4;
constexpr uint32_t D3DPRESENT_INTERVAL_FOUR      = 0x8;
constexpr uint32_t D3DPRESENT_INTERVAL_IMMEDIATE = 0x80000000u;
constexpr uint32_t D3DCREATE_SOFTWARE_VERTEXPROCESSING = 0x20;
constexpr uint32_t D3DCREATE_HARDWARE_VERTEXPROCESSING = 0x40;
constexpr uint32_t D3DCREATE_MIXED_VERTEXPROCESSING    = 0x80;
constexpr uint32_t D3DSGR_NO_CALIBRATION = 0x0;
constexpr uint32_t D3DCURSOR_IMMEDIATE_UPDATE = 0x1;

// Capability bits read by the driver.
constexpr uint32_t D3DDEVCAPS_HWTRANSFORMANDLIGHT = 0x10000;
constexpr uint32_t D3DDEVCAPS_PUREDEVICE          = 0x100000;
constexpr uint32_t D3DPMISCCAPS_NULLREFERENCE     = 0x1000;
constexpr uint32_t D3DCURSORCAPS_COLOR            = 0x1;

// Render states.
enum D3DRENDERSTATETYPE : uint32_t
{
    D3DRS_ZENABLE = 7, D3DRS_FILLMODE = 8, D3DRS_SHADEMODE = 9, D3DRS_ZWRITEENABLE = 14,
    D3DRS_ALPHATESTENABLE = 15, D3DRS_LASTPIXEL = 16, D3DRS_SRCBLEND = 19, D3DRS_DESTBLEND = 20,
    D3DRS_CULLMODE = 22, D3DRS_ZFUNC = 23, D3DRS_ALPHAREF = 24, D3DRS_ALPHAFUNC = 25,
    D3DRS_DITHERENABLE = 26, D3DRS_ALPHABLENDENABLE = 27, D3DRS_FOGENABLE = 28,
    D3DRS_SPECULARENABLE = 29, D3DRS_FOGCOLOR = 34, D3DRS_FOGTABLEMODE = 35,
    D3DRS_FOGSTART = 36, D3DRS_FOGEND = 37, D3DRS_FOGDENSITY = 38, D3DRS_RANGEFOGENABLE = 48,
    D3DRS_STENCILENABLE = 52, D3DRS_STENCILFAIL = 53, D3DRS_STENCILZFAIL = 54,
    D3DRS_STENCILPASS = 55, D3DRS_STENCILFUNC = 56, D3DRS_STENCILREF = 57,
    D3DRS_STENCILMASK = 58, D3DRS_STENCILWRITEMASK = 59, D3DRS_TEXTUREFACTOR = 60,
    D3DRS_WRAP0 = 128, D3DRS_CLIPPING = 136, D3DRS_LIGHTING = 137, D3DRS_AMBIENT = 139,
    D3DRS_COLORVERTEX = 141, D3DRS_NORMALIZENORMALS = 143, D3DRS_DIFFUSEMATERIALSOURCE = 145,
    D3DRS_SPECULARMATERIALSOURCE = 146, D3DRS_AMBIENTMATERIALSOURCE = 147, D3DRS_EMISSIVEMATERIALSOURCE = 148,
    D3DRS_COLORWRITEENABLE = 168, D3DRS_BLENDOP = 171, D3DRS_SCISSORTESTENABLE = 174,
    D3DRS_SLOPESCALEDEPTHBIAS = 175, D3DRS_TWOSIDEDSTENCILMODE = 185,
    D3DRS_CCW_STENCILFAIL = 186, D3DRS_CCW_STENCILZFAIL = 187, D3DRS_CCW_STENCILPASS = 188,
    D3DRS_CCW_STENCILFUNC = 189, D3DRS_BLENDFACTOR = 193, D3DRS_DEPTHBIAS = 195,
    D3DRS_SEPARATEALPHABLENDENABLE = 206, D3DRS_SRCBLENDALPHA = 207,
    D3DRS_DESTBLENDALPHA = 208, D3DRS_BLENDOPALPHA = 209,
};

enum D3DSAMPLERSTATETYPE : uint32_t
{
    D3DSAMP_ADDRESSU = 1, D3DSAMP_ADDRESSV = 2, D3DSAMP_ADDRESSW = 3, D3DSAMP_BORDERCOLOR = 4,
    D3DSAMP_MAGFILTER = 5, D3DSAMP_MINFILTER = 6, D3DSAMP_MIPFILTER = 7,
    D3DSAMP_MIPMAPLODBIAS = 8, D3DSAMP_MAXMIPLEVEL = 9, D3DSAMP_MAXANISOTROPY = 10,
    D3DSAMP_SRGBTEXTURE = 11, D3DSAMP_ELEMENTINDEX = 12, D3DSAMP_DMAPOFFSET = 13,
};

enum D3DTEXTURESTAGESTATETYPE : uint32_t
{
    D3DTSS_COLOROP = 1, D3DTSS_COLORARG1 = 2, D3DTSS_COLORARG2 = 3, D3DTSS_ALPHAOP = 4,
    D3DTSS_ALPHAARG1 = 5, D3DTSS_ALPHAARG2 = 6, D3DTSS_TEXCOORDINDEX = 11,
    D3DTSS_TEXTURETRANSFORMFLAGS = 24, D3DTSS_RESULTARG = 28, D3DTSS_CONSTANT = 32,
};
// Texture-coordinate transform flags (D3DTSS_TEXTURETRANSFORMFLAGS).
enum D3DTEXTURETRANSFORMFLAGS : uint32_t { D3DTTFF_DISABLE = 0, D3DTTFF_COUNT1 = 1, D3DTTFF_COUNT2 = 2, D3DTTFF_COUNT3 = 3 };

// Texture-stage operations and arguments of the fixed-function colour combiner.
enum D3DTEXTUREOP : uint32_t
{
    D3DTOP_DISABLE = 1, D3DTOP_SELECTARG1 = 2, D3DTOP_SELECTARG2 = 3, D3DTOP_MODULATE = 4,
    D3DTOP_MODULATE2X = 5, D3DTOP_MODULATE4X = 6, D3DTOP_ADD = 7, D3DTOP_ADDSIGNED = 8,
    D3DTOP_ADDSIGNED2X = 9, D3DTOP_SUBTRACT = 10, D3DTOP_ADDSMOOTH = 11, D3DTOP_BLENDDIFFUSEALPHA = 12,
    D3DTOP_BLENDTEXTUREALPHA = 13, D3DTOP_BLENDFACTORALPHA = 14, D3DTOP_BLENDCURRENTALPHA = 16,
};
constexpr uint32_t D3DTA_SELECTMASK = 0x0F, D3DTA_DIFFUSE = 0, D3DTA_CURRENT = 1, D3DTA_TEXTURE = 2,
                   D3DTA_TFACTOR = 3, D3DTA_SPECULAR = 4, D3DTA_COMPLEMENT = 0x10, D3DTA_ALPHAREPLICATE = 0x20;
// Where a lit vertex takes each material colour from.
enum D3DMATERIALCOLORSOURCE : uint32_t { D3DMCS_MATERIAL = 0, D3DMCS_COLOR1 = 1, D3DMCS_COLOR2 = 2 };
enum D3DLIGHTTYPE : uint32_t { D3DLIGHT_POINT = 1, D3DLIGHT_SPOT = 2, D3DLIGHT_DIRECTIONAL = 3 };

enum D3DCULL : uint32_t { D3DCULL_NONE = 1, D3DCULL_CW = 2, D3DCULL_CCW = 3 };
enum D3DCMPFUNC : uint32_t
{
    D3DCMP_NEVER = 1, D3DCMP_LESS = 2, D3DCMP_EQUAL = 3, D3DCMP_LESSEQUAL = 4,
    D3DCMP_GREATER = 5, D3DCMP_NOTEQUAL = 6, D3DCMP_GREATEREQUAL = 7, D3DCMP_ALWAYS = 8,
};
enum D3DBLEND : uint32_t
{
    D3DBLEND_ZERO = 1, D3DBLEND_ONE = 2, D3DBLEND_SRCCOLOR = 3, D3DBLEND_INVSRCCOLOR = 4,
    D3DBLEND_SRCALPHA = 5, D3DBLEND_INVSRCALPHA = 6, D3DBLEND_DESTALPHA = 7,
    D3DBLEND_INVDESTALPHA = 8, D3DBLEND_DESTCOLOR = 9, D3DBLEND_INVDESTCOLOR = 10,
};
enum D3DBLENDOP : uint32_t
{
    D3DBLENDOP_ADD = 1, D3DBLENDOP_SUBTRACT = 2, D3DBLENDOP_REVSUBTRACT = 3,
    D3DBLENDOP_MIN = 4, D3DBLENDOP_MAX = 5,
};
enum D3DTEXTUREADDRESS : uint32_t
{
    D3DTADDRESS_WRAP = 1, D3DTADDRESS_MIRROR = 2, D3DTADDRESS_CLAMP = 3, D3DTADDRESS_BORDER = 4,
};
enum D3DTEXTUREFILTERTYPE : uint32_t
{
    D3DTEXF_NONE = 0, D3DTEXF_POINT = 1, D3DTEXF_LINEAR = 2, D3DTEXF_ANISOTROPIC = 3,
};

// Fixed-function vertex-format bits.
constexpr uint32_t D3DFVF_XYZ       = 0x002;
constexpr uint32_t D3DFVF_XYZRHW    = 0x004;
constexpr uint32_t D3DFVF_XYZB5     = 0x00E;
constexpr uint32_t D3DFVF_NORMAL    = 0x010;
constexpr uint32_t D3DFVF_DIFFUSE   = 0x040;
constexpr uint32_t D3DFVF_SPECULAR  = 0x080;
constexpr uint32_t D3DFVF_TEX1      = 0x100;
constexpr uint32_t D3DFVF_TEX2      = 0x200;
constexpr uint32_t D3DFVF_TEX3      = 0x300;
constexpr uint32_t D3DFVF_LASTBETA_D3DCOLOR = 0x8000;
constexpr uint32_t D3DFVF_TEXCOORDSIZE3(int set) { return 1u << (set * 2 + 16); }

// Vertex declarations.
enum D3DDECLTYPE : uint8_t
{
    D3DDECLTYPE_FLOAT1 = 0, D3DDECLTYPE_FLOAT2 = 1, D3DDECLTYPE_FLOAT3 = 2,
    D3DDECLTYPE_FLOAT4 = 3, D3DDECLTYPE_D3DCOLOR = 4, D3DDECLTYPE_UBYTE4 = 5,
    D3DDECLTYPE_SHORT2 = 6, D3DDECLTYPE_SHORT4 = 7, D3DDECLTYPE_UNUSED = 17,
};
enum D3DDECLUSAGE : uint8_t
{
    D3DDECLUSAGE_POSITION = 0, D3DDECLUSAGE_BLENDWEIGHT = 1, D3DDECLUSAGE_BLENDINDICES = 2,
    D3DDECLUSAGE_NORMAL = 3, D3DDECLUSAGE_PSIZE = 4, D3DDECLUSAGE_TEXCOORD = 5,
    D3DDECLUSAGE_TANGENT = 6, D3DDECLUSAGE_BINORMAL = 7, D3DDECLUSAGE_POSITIONT = 9,
    D3DDECLUSAGE_COLOR = 10,
};
constexpr uint8_t D3DDECLMETHOD_DEFAULT = 0;

struct D3DVERTEXELEMENT9
{
    uint16_t Stream;
    uint16_t Offset;
    uint8_t  Type;
    uint8_t  Method;
    uint8_t  Usage;
    uint8_t  UsageIndex;
};
#define D3DDECL_END() { 0xFF, 0, D3DDECLTYPE_UNUSED, 0, 0, 0 }
// Elements up to (not counting) the end marker.
int Count_Vertex_Elements(const D3DVERTEXELEMENT9* elements);
// Bytes an element of this type occupies; 0 for unused.
int Get_Decl_Type_Size(uint8_t type);

// Records.
struct D3DMATRIX { float m[4][4]; };
struct D3DVECTOR { float x, y, z; };
struct D3DCOLORVALUE { float r, g, b, a; };
struct D3DRECT { int32_t x1, y1, x2, y2; };
// A window or monitor rectangle in screen (or client) pixels, right and bottom exclusive.
struct WindowRectStruct { int32_t left = 0, top = 0, right = 0, bottom = 0; };

struct D3DLIGHT9
{
    uint32_t      Type;
    D3DCOLORVALUE Diffuse, Specular, Ambient;
    D3DVECTOR     Position, Direction;
    float         Range, Falloff, Attenuation0, Attenuation1, Attenuation2, Theta, Phi;
};
struct D3DMATERIAL9 { D3DCOLORVALUE Diffuse, Ambient, Specular, Emissive; float Power; };
// The part of the render target drawn into, in pixels from its top left, and the depth
// range.
struct D3DVIEWPORT9 { uint32_t X = 0, Y = 0, Width = 0, Height = 0; float MinZ = 0.0f, MaxZ = 1.0f; };

struct D3DDISPLAYMODE
{
    uint32_t  Width = 0;
    uint32_t  Height = 0;
    uint32_t  RefreshRate = 0;
    D3DFORMAT Format = D3DFMT_UNKNOWN;
};

struct D3DADAPTER_IDENTIFIER9
{
    char     Driver[512] = {};
    char     Description[512] = {};
    char     DeviceName[32] = {};
    uint32_t VendorId = 0;
    uint32_t DeviceId = 0;
    uint32_t SubSysId = 0;
    uint32_t Revision = 0;
};

// The capabilities the driver reads.
struct D3DCAPS9
{
    D3DDEVTYPE DeviceType = D3DDEVTYPE_HAL;
    uint32_t   AdapterOrdinal = 0;
    uint32_t   PresentationIntervals = 0;
    uint32_t   CursorCaps = 0;
    uint32_t   DevCaps = 0;
    uint32_t   PrimitiveMiscCaps = 0;
    uint32_t   MaxTextureWidth = 0;
    uint32_t   MaxTextureHeight = 0;
    uint32_t   NumSimultaneousRTs = 1;
    uint32_t   VertexShaderVersion = 0;   // 0xFFFE0000 | major << 8 | minor
    uint32_t   PixelShaderVersion = 0;    // 0xFFFF0000 | major << 8 | minor
    uint32_t   MaxVertexShaderConst = 0;
};
constexpr uint32_t D3DVS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFE0000u | (major << 8) | minor; }
constexpr uint32_t D3DPS_VERSION(uint32_t major, uint32_t minor) { return 0xFFFF0000u | (major << 8) | minor; }

struct D3DPRESENT_PARAMETERS
{
    uint32_t            BackBufferWidth = 0;
    uint32_t            BackBufferHeight = 0;
    D3DFORMAT           BackBufferFormat = D3DFMT_UNKNOWN;
    uint32_t            BackBufferCount = 0;
    D3DMULTISAMPLE_TYPE MultiSampleType = D3DMULTISAMPLE_NONE;
    uint32_t            MultiSampleQuality = 0;
    D3DSWAPEFFECT       SwapEffect = D3DSWAPEFFECT_DISCARD;
    void*               hDeviceWindow = nullptr;
    bool                Windowed = true;
    bool                EnableAutoDepthStencil = false;
    D3DFORMAT           AutoDepthStencilFormat = D3DFMT_UNKNOWN;
    uint32_t            Flags = 0;
    uint32_t            FullScreen_RefreshRateInHz = 0;
    uint32_t            PresentationInterval = 0;
};

struct D3DSURFACE_DESC
{
    D3DFORMAT       Format = D3DFMT_UNKNOWN;
    D3DRESOURCETYPE Type = D3DRTYPE_SURFACE;
    uint32_t        Usage = 0;
    D3DPOOL         Pool = D3DPOOL_DEFAULT;
    uint32_t        Width = 0;
    uint32_t        Height = 0;
};

struct D3DLOCKED_RECT
{
    int32_t Pitch = 0;
    void*   pBits = nullptr;
};

struct D3DGAMMARAMP
{
    uint16_t red[256];
    uint16_t green[256];
    uint16_t blue[256];
};
