#include "tvGraphics/dx9driver/tvD3dResource.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

tvD3dResource* tvD3dResource::_FirstResource = nullptr;

tvD3dResource::tvD3dResource()
    : m_nextResource(nullptr), m_prevResource(nullptr)
{
    Link();
}

tvD3dResource::tvD3dResource(const tvD3dResource&)
    : m_nextResource(nullptr), m_prevResource(nullptr)
{
    Link();
}

tvD3dResource::~tvD3dResource()
{
    Unlink();
}

void tvD3dResource::Link()
{
    tvD3dResource* obj = this;
    QV_ASSERT(obj->m_nextResource == NULL);
    QV_ASSERT(obj->m_prevResource == NULL);
    m_nextResource = _FirstResource;
    if (_FirstResource != nullptr) _FirstResource->m_prevResource = this;
    m_prevResource = nullptr;
    _FirstResource = this;
}

void tvD3dResource::Unlink()
{
    if (m_prevResource != nullptr) m_prevResource->m_nextResource = m_nextResource;
    if (m_nextResource != nullptr) m_nextResource->m_prevResource = m_prevResource;
    if (_FirstResource == this) _FirstResource = m_nextResource;
}

bool tvD3dResource::Release_All()
{
    bool all = true;
    for (tvD3dResource* resource = _FirstResource; resource != nullptr; resource = resource->m_nextResource) {
        if (!resource->Release_Resource()) all = false;
    }
    return all;
}

bool tvD3dResource::Restore_All()
{
    bool all = true;
    for (tvD3dResource* resource = _FirstResource; resource != nullptr; resource = resource->m_nextResource) {
        if (!resource->Restore_Resource()) all = false;
    }
    return all;
}

int tvD3dResource::Report_Leaks()
{
    int count = 0;
    for (tvD3dResource* resource = _FirstResource; resource != nullptr; resource = resource->m_nextResource) {
        Debug_Printf(" tvD3dResource still allocated: %p\r\n", static_cast<void*>(resource));
        ++count;
    }
    return count;
}

namespace
{
struct StateNameStruct { unsigned Value; const char* Name; };

constexpr StateNameStruct RENDER_STATE_NAMES[] = {
    { 7, "D3DRS_ZENABLE" }, { 8, "D3DRS_FILLMODE" }, { 9, "D3DRS_SHADEMODE" }, { 14, "D3DRS_ZWRITEENABLE" },
    { 15, "D3DRS_ALPHATESTENABLE" }, { 16, "D3DRS_LASTPIXEL" }, { 19, "D3DRS_SRCBLEND" }, { 20, "D3DRS_DESTBLEND" },
    { 22, "D3DRS_CULLMODE" }, { 23, "D3DRS_ZFUNC" }, { 24, "D3DRS_ALPHAREF" }, { 25, "D3DRS_ALPHAFUNC" },
    { 26, "D3DRS_DITHERENABLE" }, { 27, "D3DRS_ALPHABLENDENABLE" }, { 28, "D3DRS_FOGENABLE" },
    { 29, "D3DRS_SPECULARENABLE" }, { 34, "D3DRS_FOGCOLOR" }, { 35, "D3DRS_FOGTABLEMODE" }, { 36, "D3DRS_FOGSTART" },
    { 37, "D3DRS_FOGEND" }, { 38, "D3DRS_FOGDENSITY" }, { 48, "D3DRS_RANGEFOGENABLE" }, { 52, "D3DRS_STENCILENABLE" },
    { 53, "D3DRS_STENCILFAIL" }, { 54, "D3DRS_STENCILZFAIL" }, { 55, "D3DRS_STENCILPASS" }, { 56, "D3DRS_STENCILFUNC" },
    { 57, "D3DRS_STENCILREF" }, { 58, "D3DRS_STENCILMASK" }, { 59, "D3DRS_STENCILWRITEMASK" },
    { 60, "D3DRS_TEXTUREFACTOR" },
    { 128, "D3DRS_WRAP0" }, { 129, "D3DRS_WRAP1" }, { 130, "D3DRS_WRAP2" }, { 131, "D3DRS_WRAP3" },
    { 132, "D3DRS_WRAP4" }, { 133, "D3DRS_WRAP5" }, { 134, "D3DRS_WRAP6" }, { 135, "D3DRS_WRAP7" },
    { 136, "D3DRS_CLIPPING" }, { 137, "D3DRS_LIGHTING" }, { 139, "D3DRS_AMBIENT" }, { 140, "D3DRS_FOGVERTEXMODE" },
    { 141, "D3DRS_COLORVERTEX" }, { 142, "D3DRS_LOCALVIEWER" }, { 143, "D3DRS_NORMALIZENORMALS" },
    { 145, "D3DRS_DIFFUSEMATERIALSOURCE" }, { 146, "D3DRS_SPECULARMATERIALSOURCE" },
    { 147, "D3DRS_AMBIENTMATERIALSOURCE" }, { 148, "D3DRS_EMISSIVEMATERIALSOURCE" }, { 151, "D3DRS_VERTEXBLEND" },
    { 152, "D3DRS_CLIPPLANEENABLE" }, { 154, "D3DRS_POINTSIZE" }, { 155, "D3DRS_POINTSIZE_MIN" },
    { 156, "D3DRS_POINTSPRITEENABLE" }, { 157, "D3DRS_POINTSCALEENABLE" }, { 158, "D3DRS_POINTSCALE_A" },
    { 159, "D3DRS_POINTSCALE_B" }, { 160, "D3DRS_POINTSCALE_C" }, { 161, "D3DRS_MULTISAMPLEANTIALIAS" },
    { 162, "D3DRS_MULTISAMPLEMASK" }, { 163, "D3DRS_PATCHEDGESTYLE" }, { 165, "D3DRS_DEBUGMONITORTOKEN" },
    { 166, "D3DRS_POINTSIZE_MAX" }, { 167, "D3DRS_INDEXEDVERTEXBLENDENABLE" }, { 168, "D3DRS_COLORWRITEENABLE" },
    { 170, "D3DRS_TWEENFACTOR" }, { 171, "D3DRS_BLENDOP" }, { 172, "D3DRS_POSITIONDEGREE" },
    { 173, "D3DRS_NORMALDEGREE" }, { 174, "D3DRS_SCISSORTESTENABLE" }, { 175, "D3DRS_SLOPESCALEDEPTHBIAS" },
    { 176, "D3DRS_ANTIALIASEDLINEENABLE" }, { 178, "D3DRS_MINTESSELLATIONLEVEL" },
    { 179, "D3DRS_MAXTESSELLATIONLEVEL" }, { 180, "D3DRS_ADAPTIVETESS_X" }, { 181, "D3DRS_ADAPTIVETESS_Y" },
    { 182, "D3DRS_ADAPTIVETESS_Z" }, { 183, "D3DRS_ADAPTIVETESS_W" }, { 184, "D3DRS_ENABLEADAPTIVETESSELLATION" },
    { 185, "D3DRS_TWOSIDEDSTENCILMODE" }, { 186, "D3DRS_CCW_STENCILFAIL" }, { 187, "D3DRS_CCW_STENCILZFAIL" },
    { 188, "D3DRS_CCW_STENCILPASS" }, { 189, "D3DRS_CCW_STENCILFUNC" }, { 190, "D3DRS_COLORWRITEENABLE1" },
    { 191, "D3DRS_COLORWRITEENABLE2" }, { 192, "D3DRS_COLORWRITEENABLE3" }, { 193, "D3DRS_BLENDFACTOR" },
    { 194, "D3DRS_SRGBWRITEENABLE" }, { 195, "D3DRS_DEPTHBIAS" }, { 198, "D3DRS_WRAP8" }, { 199, "D3DRS_WRAP9" },
    { 200, "D3DRS_WRAP10" }, { 201, "D3DRS_WRAP11" }, { 202, "D3DRS_WRAP12" }, { 203, "D3DRS_WRAP13" },
    { 204, "D3DRS_WRAP14" }, { 205, "D3DRS_WRAP15" }, { 206, "D3DRS_SEPARATEALPHABLENDENABLE" },
    { 207, "D3DRS_SRCBLENDALPHA" }, { 208, "D3DRS_DESTBLENDALPHA" }, { 209, "D3DRS_BLENDOPALPHA" },
};

constexpr StateNameStruct TEXTURE_STAGE_STATE_NAMES[] = {
    { 1, "D3DTSS_COLOROP" }, { 2, "D3DTSS_COLORARG1" }, { 3, "D3DTSS_COLORARG2" }, { 4, "D3DTSS_ALPHAOP" },
    { 5, "D3DTSS_ALPHAARG1" }, { 6, "D3DTSS_ALPHAARG2" }, { 7, "D3DTSS_BUMPENVMAT00" }, { 8, "D3DTSS_BUMPENVMAT01" },
    { 9, "D3DTSS_BUMPENVMAT10" }, { 10, "D3DTSS_BUMPENVMAT11" }, { 11, "D3DTSS_TEXCOORDINDEX" },
    { 22, "D3DTSS_BUMPENVLSCALE" }, { 23, "D3DTSS_BUMPENVLOFFSET" }, { 24, "D3DTSS_TEXTURETRANSFORMFLAGS" },
    { 26, "D3DTSS_COLORARG0" }, { 27, "D3DTSS_ALPHAARG0" }, { 28, "D3DTSS_RESULTARG" }, { 32, "D3DTSS_CONSTANT" },
};

constexpr StateNameStruct SAMPLER_STATE_NAMES[] = {
    { 1, "D3DSAMP_ADDRESSU" }, { 2, "D3DSAMP_ADDRESSV" }, { 3, "D3DSAMP_ADDRESSW" }, { 4, "D3DSAMP_BORDERCOLOR" },
    { 5, "D3DSAMP_MAGFILTER" }, { 6, "D3DSAMP_MINFILTER" }, { 7, "D3DSAMP_MIPFILTER" },
    { 8, "D3DSAMP_MIPMAPLODBIAS" }, { 9, "D3DSAMP_MAXMIPLEVEL" }, { 10, "D3DSAMP_MAXANISOTROPY" },
    { 11, "D3DSAMP_SRGBTEXTURE" }, { 12, "D3DSAMP_ELEMENTINDEX" }, { 13, "D3DSAMP_DMAPOFFSET" },
};

template <size_t N>
const char* Find_Name(const StateNameStruct (&table)[N], unsigned value)
{
    for (const StateNameStruct& entry : table) {
        if (entry.Value == value) return entry.Name;
    }
    return "";
}
}  // namespace

const char* tvD3dResource::Get_Render_State_Name(unsigned value)
{
    return Find_Name(RENDER_STATE_NAMES, value);
}

const char* tvD3dResource::Get_Texture_Stage_State_Name(unsigned value)
{
    return Find_Name(TEXTURE_STAGE_STATE_NAMES, value);
}

const char* tvD3dResource::Get_Sampler_State_Name(unsigned value)
{
    return Find_Name(SAMPLER_STATE_NAMES, value);
}
