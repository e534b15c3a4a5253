#include "platform/RecordingGraphics.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{
// One image in memory: a texture level, a back buffer or a depth surface. Depth
// formats keep no texels (they cannot be locked).
struct ImageStruct
{
    uint32_t             Width = 0;
    uint32_t             Height = 0;
    D3DFORMAT            Format = D3DFMT_UNKNOWN;
    int32_t              Pitch = 0;
    std::vector<uint8_t> Bytes;
    bool                 Locked = false;
};

ImageStruct Make_Image(uint32_t width, uint32_t height, D3DFORMAT format)
{
    ImageStruct image;
    image.Width = width;
    image.Height = height;
    image.Format = format;
    image.Pitch = static_cast<int32_t>(width) * Get_Format_Texel_Size(format);
    image.Bytes.assign(static_cast<size_t>(image.Pitch) * height, 0);
    return image;
}

HRESULT Lock_Image(ImageStruct& image, D3DLOCKED_RECT& locked)
{
    if (image.Locked || Get_Format_Texel_Size(image.Format) == 0) return D3DERR_INVALIDCALL;
    image.Locked = true;
    locked.Pitch = image.Pitch;
    locked.pBits = image.Bytes.data();
    return D3D_OK;
}

HRESULT Unlock_Image(ImageStruct& image)
{
    if (!image.Locked) return D3DERR_INVALIDCALL;
    image.Locked = false;
    return D3D_OK;
}

uint32_t Round_Up_Power_Of_Two(uint32_t value)
{
    uint32_t result = 1;
    while (result < value) result <<= 1;
    return result;
}

// Counts itself in the device's shared figures for its whole life.
class LiveCounter
{
public:
    LiveCounter(std::shared_ptr<RecordingSharedStruct> shared, bool default_pool)
        : Shared(std::move(shared)), DefaultPool(default_pool)
    {
        ++Shared->LiveObjects;
        if (DefaultPool) ++Shared->LiveDefaultPool;
    }
    ~LiveCounter()
    {
        --Shared->LiveObjects;
        if (DefaultPool) --Shared->LiveDefaultPool;
    }

private:
    std::shared_ptr<RecordingSharedStruct> Shared;
    bool DefaultPool;
};

class RecordingTexture;

class RecordingSurface : public GraphicsSurfaceClass
{
public:
    // A surface of its own (back buffer, depth-stencil surface).
    RecordingSurface(std::shared_ptr<RecordingSharedStruct> shared, ImageStruct image, uint32_t usage, D3DPOOL pool, bool counted)
        : Live(std::move(shared), counted && pool == D3DPOOL_DEFAULT), Own(std::move(image)), Usage(usage), Pool(pool) {}
    // A level of a texture; holds a reference on it.
    RecordingSurface(std::shared_ptr<RecordingSharedStruct> shared, RecordingTexture* owner, uint32_t face, uint32_t level);
    ~RecordingSurface() override;

    ImageStruct& Image();
    HRESULT Get_Desc(D3DSURFACE_DESC& desc) override;
    HRESULT Lock_Rect(D3DLOCKED_RECT& locked, uint32_t) override { return Lock_Image(Image(), locked); }
    HRESULT Unlock_Rect() override { return Unlock_Image(Image()); }

private:
    LiveCounter       Live;
    ImageStruct       Own;
    RecordingTexture* Owner = nullptr;
    uint32_t          Face = 0;
    uint32_t          Level = 0;
    uint32_t          Usage = 0;
    D3DPOOL           Pool = D3DPOOL_DEFAULT;
};

class RecordingTexture : public GraphicsTextureClass
{
public:
    RecordingTexture(std::shared_ptr<RecordingSharedStruct> shared, D3DRESOURCETYPE type, uint32_t width, uint32_t height,
                     uint32_t levels, uint32_t usage, D3DFORMAT format, D3DPOOL pool)
        : Shared(shared), Live(shared, pool == D3DPOOL_DEFAULT), Type(type), Levels(levels), Usage(usage), Pool(pool)
    {
        const uint32_t faces = type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
        for (uint32_t face = 0; face < faces; ++face) {
            uint32_t w = width, h = height;
            for (uint32_t level = 0; level < levels; ++level) {
                Images.push_back(Make_Image(w, h, format));
                w = std::max(1u, w / 2);
                h = std::max(1u, h / 2);
            }
        }
    }

    ImageStruct* Image(uint32_t face, uint32_t level)
    {
        const uint32_t faces = Type == D3DRTYPE_CUBETEXTURE ? 6 : 1;
        if (face >= faces || level >= Levels) return nullptr;
        return &Images[face * Levels + level];
    }

    D3DRESOURCETYPE Get_Type() const override { return Type; }
    uint32_t Get_Level_Count() const override { return Levels; }
    HRESULT Get_Level_Desc(uint32_t level, D3DSURFACE_DESC& desc) override
    {
        ImageStruct* image = Image(0, level);
        if (image == nullptr) return D3DERR_INVALIDCALL;
        desc.Format = image->Format;
        desc.Type = D3DRTYPE_SURFACE;
        desc.Usage = Usage;
        desc.Pool = Pool;
        desc.Width = image->Width;
        desc.Height = image->Height;
        return D3D_OK;
    }
    HRESULT Lock_Rect(uint32_t face, uint32_t level, D3DLOCKED_RECT& locked, uint32_t) override
    {
        ImageStruct* image = Image(face, level);
        if (image == nullptr || (Usage & D3DUSAGE_RENDERTARGET) != 0) return D3DERR_INVALIDCALL;
        return Lock_Image(*image, locked);
    }
    HRESULT Unlock_Rect(uint32_t face, uint32_t level) override
    {
        ImageStruct* image = Image(face, level);
        return image == nullptr ? D3DERR_INVALIDCALL : Unlock_Image(*image);
    }
    HRESULT Get_Surface(uint32_t face, uint32_t level, GraphicsSurfaceClass** surface) override
    {
        if (surface == nullptr || Image(face, level) == nullptr) return D3DERR_INVALIDCALL;
        *surface = new RecordingSurface(Shared, this, face, level);
        return D3D_OK;
    }
    uint32_t Get_Usage() const { return Usage; }
    D3DPOOL  Get_Pool() const { return Pool; }

private:
    std::shared_ptr<RecordingSharedStruct> Shared;
    LiveCounter              Live;
    D3DRESOURCETYPE          Type;
    uint32_t                 Levels;
    uint32_t                 Usage;
    D3DPOOL                  Pool;
    std::vector<ImageStruct> Images;   // face-major, then level
};

RecordingSurface::RecordingSurface(std::shared_ptr<RecordingSharedStruct> shared, RecordingTexture* owner, uint32_t face, uint32_t level)
    : Live(std::move(shared), false), Owner(owner), Face(face), Level(level), Usage(owner->Get_Usage()), Pool(owner->Get_Pool())
{
    Owner->Add_Ref();
}

RecordingSurface::~RecordingSurface()
{
    if (Owner != nullptr) Owner->Release();
}

ImageStruct& RecordingSurface::Image()
{
    return Owner != nullptr ? *Owner->Image(Face, Level) : Own;
}

HRESULT RecordingSurface::Get_Desc(D3DSURFACE_DESC& desc)
{
    const ImageStruct& image = Image();
    desc.Format = image.Format;
    desc.Type = D3DRTYPE_SURFACE;
    desc.Usage = Usage;
    desc.Pool = Pool;
    desc.Width = image.Width;
    desc.Height = image.Height;
    return D3D_OK;
}

class RecordingBuffer : public GraphicsBufferClass
{
public:
    RecordingBuffer(std::shared_ptr<RecordingSharedStruct> shared, uint32_t length, D3DPOOL pool)
        : Live(std::move(shared), pool == D3DPOOL_DEFAULT), Bytes(length, 0) {}
    uint32_t Get_Length() const override { return static_cast<uint32_t>(Bytes.size()); }
    HRESULT Lock(uint32_t offset, uint32_t size, void** data, uint32_t) override
    {
        if (Locked || data == nullptr || offset > Bytes.size()) return D3DERR_INVALIDCALL;
        if (size != 0 && size > Bytes.size() - offset) return D3DERR_INVALIDCALL;
        Locked = true;
        *data = Bytes.data() + offset;
        return D3D_OK;
    }
    HRESULT Unlock() override
    {
        if (!Locked) return D3DERR_INVALIDCALL;
        Locked = false;
        return D3D_OK;
    }

private:
    LiveCounter          Live;
    std::vector<uint8_t> Bytes;
    bool                 Locked = false;
};

class RecordingDeclaration : public GraphicsVertexDeclarationClass
{
public:
    RecordingDeclaration(std::shared_ptr<RecordingSharedStruct> shared, const D3DVERTEXELEMENT9* elements)
        : Live(std::move(shared), false), Elements(elements, elements + Count_Vertex_Elements(elements) + 1) {}
    const D3DVERTEXELEMENT9* Get_Elements() const override { return Elements.data(); }

private:
    LiveCounter                    Live;
    std::vector<D3DVERTEXELEMENT9> Elements;
};

class RecordingShader : public GraphicsShaderClass
{
public:
    RecordingShader(std::shared_ptr<RecordingSharedStruct> shared, const void* code, uint32_t size)
        : Live(std::move(shared), false),
          Code(static_cast<const uint8_t*>(code), static_cast<const uint8_t*>(code) + size) {}
    HRESULT Get_Function(void* data, uint32_t* size) override
    {
        if (size == nullptr) return D3DERR_INVALIDCALL;
        if (data != nullptr) {
            if (*size < Code.size()) return D3DERR_INVALIDCALL;
            if (!Code.empty()) std::memcpy(data, Code.data(), Code.size());
        }
        *size = static_cast<uint32_t>(Code.size());
        return D3D_OK;
    }

private:
    LiveCounter          Live;
    std::vector<uint8_t> Code;
};

class RecordingSwapChain : public GraphicsSwapChainClass
{
public:
    RecordingSwapChain(std::shared_ptr<RecordingSharedStruct> shared, const D3DPRESENT_PARAMETERS& params)
        : Live(shared, true)
    {
        BackBuffer = new RecordingSurface(shared, Make_Image(params.BackBufferWidth, params.BackBufferHeight, D3DFMT_A8R8G8B8),
                                          D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    }
    ~RecordingSwapChain() override { Safe_Release(BackBuffer); }
    HRESULT Present() override { return D3D_OK; }
    HRESULT Get_Back_Buffer(uint32_t index, D3DBACKBUFFER_TYPE, GraphicsSurfaceClass** surface) override
    {
        if (index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
        BackBuffer->Add_Ref();
        *surface = BackBuffer;
        return D3D_OK;
    }

private:
    LiveCounter           Live;
    GraphicsSurfaceClass* BackBuffer = nullptr;
};

void Replace(GraphicsSurfaceClass*& slot, GraphicsSurfaceClass* surface)
{
    if (surface != nullptr) surface->Add_Ref();
    Safe_Release(slot);
    slot = surface;
}

ImageStruct& Image_Of(GraphicsSurfaceClass* surface)
{
    return static_cast<RecordingSurface*>(surface)->Image();
}
}  // namespace

// ---------------------------------------------------------------------------------
// Device

RecordingGraphicsDeviceClass::RecordingGraphicsDeviceClass(const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params,
                                                           const std::vector<D3DFORMAT>& missing_formats)
    : Caps(caps), MissingTextureFormats(missing_formats), Params(params), Shared(std::make_shared<RecordingSharedStruct>())
{
    Make_Back_Buffer();
}

RecordingGraphicsDeviceClass::~RecordingGraphicsDeviceClass()
{
    Drop_Bindings();
    Safe_Release(BackBuffer);
    Safe_Release(AutoDepth);
}

void RecordingGraphicsDeviceClass::Drop_Bindings()
{
    for (GraphicsSurfaceClass*& target : RenderTargets) Safe_Release(target);
    Safe_Release(DepthSurface);
    for (GraphicsTextureClass*& texture : Textures) Safe_Release(texture);
}

// The back buffer and the automatic depth surface belong to the device itself and
// do not count as default-pool resources the caller must release before a reset.
void RecordingGraphicsDeviceClass::Make_Back_Buffer()
{
    Drop_Bindings();
    Safe_Release(BackBuffer);
    Safe_Release(AutoDepth);
    BackBuffer = new RecordingSurface(Shared, Make_Image(Params.BackBufferWidth, Params.BackBufferHeight,
                                                         Params.BackBufferFormat == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : Params.BackBufferFormat),
                                      D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, false);
    Replace(RenderTargets[0], BackBuffer);
    if (Params.EnableAutoDepthStencil) {
        AutoDepth = new RecordingSurface(Shared, Make_Image(Params.BackBufferWidth, Params.BackBufferHeight, Params.AutoDepthStencilFormat),
                                         D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, false);
        Replace(DepthSurface, AutoDepth);
    }
}

int RecordingGraphicsDeviceClass::Count_Calls(const std::string& prefix) const
{
    int count = 0;
    for (const std::string& call : Calls) {
        if (call.compare(0, prefix.size(), prefix) == 0 && (call.size() == prefix.size() || call[prefix.size()] == ' ')) ++count;
    }
    return count;
}

HRESULT RecordingGraphicsDeviceClass::Record(const char* name, const char* format, ...)
{
    ++CallCount;
    if (Recording) {
        std::string line = name;
        if (format != nullptr) {
            char buffer[512];
            va_list args;
            va_start(args, format);
            vsnprintf(buffer, sizeof(buffer), format, args);
            va_end(args);
            line += ' ';
            line += buffer;
        }
        Calls.push_back(std::move(line));
    }
    auto failure = Failures.find(name);
    return failure != Failures.end() ? failure->second : D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Test_Cooperative_Level()
{
    HRESULT hr = Record("TestCooperativeLevel");
    return FAILED(hr) ? hr : CooperativeLevel;
}

HRESULT RecordingGraphicsDeviceClass::Reset(D3DPRESENT_PARAMETERS& params)
{
    HRESULT hr = Record("Reset", "%ux%u", params.BackBufferWidth, params.BackBufferHeight);
    if (FAILED(hr)) return hr;
    if (CooperativeLevel == D3DERR_DEVICELOST) return D3DERR_DEVICELOST;
    if (Shared->LiveDefaultPool != 0) return D3DERR_INVALIDCALL;   // default-pool resources still alive
    Params = params;
    Make_Back_Buffer();
    CooperativeLevel = D3D_OK;
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Present()
{
    HRESULT hr = Record("Present");
    if (FAILED(hr)) return hr;
    return CooperativeLevel == D3DERR_DEVICENOTRESET ? D3DERR_DEVICELOST : CooperativeLevel;
}

HRESULT RecordingGraphicsDeviceClass::Get_Device_Caps(D3DCAPS9& caps)
{
    caps = Caps;
    return D3D_OK;
}

uint32_t RecordingGraphicsDeviceClass::Get_Available_Texture_Mem()
{
    return AvailableTextureMem;
}

HRESULT RecordingGraphicsDeviceClass::Evict_Managed_Resources()
{
    return Record("EvictManagedResources");
}

HRESULT RecordingGraphicsDeviceClass::Get_Back_Buffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE, GraphicsSurfaceClass** surface)
{
    HRESULT hr = Record("GetBackBuffer", "%u %u", swap_chain, index);
    if (FAILED(hr)) return hr;
    if (swap_chain != 0 || index != 0 || surface == nullptr) return D3DERR_INVALIDCALL;
    BackBuffer->Add_Ref();
    *surface = BackBuffer;
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Additional_Swap_Chain(D3DPRESENT_PARAMETERS& params, GraphicsSwapChainClass** chain)
{
    HRESULT hr = Record("CreateAdditionalSwapChain", "%ux%u", params.BackBufferWidth, params.BackBufferHeight);
    if (FAILED(hr)) return hr;
    if (chain == nullptr) return D3DERR_INVALIDCALL;
    *chain = new RecordingSwapChain(Shared, params);
    return D3D_OK;
}

void RecordingGraphicsDeviceClass::Set_Gamma_Ramp(uint32_t swap_chain, uint32_t flags, const D3DGAMMARAMP& ramp)
{
    Record("SetGammaRamp", "%u %u", swap_chain, flags);
    Gamma = ramp;
    GammaSet = true;
}

HRESULT RecordingGraphicsDeviceClass::Create_Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage,
                                                     D3DFORMAT format, D3DPOOL pool, GraphicsTextureClass** texture)
{
    HRESULT hr = Record("CreateTexture", "%ux%u %u %u %u %u", width, height, levels, usage, static_cast<uint32_t>(format),
                        static_cast<uint32_t>(pool));
    if (FAILED(hr)) return hr;
    if (texture == nullptr || width == 0 || height == 0 || Get_Format_Texel_Size(format) == 0) return D3DERR_INVALIDCALL;
    if (std::find(MissingTextureFormats.begin(), MissingTextureFormats.end(), format) != MissingTextureFormats.end()) {
        return D3DERR_INVALIDCALL;
    }
    if ((usage & D3DUSAGE_RENDERTARGET) != 0 && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if (PowerOfTwoOnly) {
        width = Round_Up_Power_Of_Two(width);
        height = Round_Up_Power_Of_Two(height);
    }
    levels = Get_Texture_Level_Count(levels, width, height);
    *texture = new RecordingTexture(Shared, D3DRTYPE_TEXTURE, width, height, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Cube_Texture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                                          D3DPOOL pool, GraphicsTextureClass** texture)
{
    HRESULT hr = Record("CreateCubeTexture", "%u %u %u %u %u", edge, levels, usage, static_cast<uint32_t>(format),
                        static_cast<uint32_t>(pool));
    if (FAILED(hr)) return hr;
    if (texture == nullptr || edge == 0 || Get_Format_Texel_Size(format) == 0) return D3DERR_INVALIDCALL;
    levels = Get_Texture_Level_Count(levels, edge, edge);
    *texture = new RecordingTexture(Shared, D3DRTYPE_CUBETEXTURE, edge, edge, levels, usage, format, pool);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Depth_Stencil_Surface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                                   D3DMULTISAMPLE_TYPE, uint32_t, bool, GraphicsSurfaceClass** surface)
{
    HRESULT hr = Record("CreateDepthStencilSurface", "%ux%u %u", width, height, static_cast<uint32_t>(format));
    if (FAILED(hr)) return hr;
    if (surface == nullptr || width == 0 || height == 0 || Get_Format_Depth_Bits(format) == 0) return D3DERR_INVALIDCALL;
    *surface = new RecordingSurface(Shared, Make_Image(width, height, format), D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT, true);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Vertex_Buffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool,
                                                           GraphicsBufferClass** buffer)
{
    HRESULT hr = Record("CreateVertexBuffer", "%u %u 0x%x %u", length, usage, fvf, static_cast<uint32_t>(pool));
    if (FAILED(hr)) return hr;
    if (buffer == nullptr || length == 0) return D3DERR_INVALIDCALL;
    *buffer = new RecordingBuffer(Shared, length, pool);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Index_Buffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool,
                                                          GraphicsBufferClass** buffer)
{
    HRESULT hr = Record("CreateIndexBuffer", "%u %u %u %u", length, usage, static_cast<uint32_t>(format), static_cast<uint32_t>(pool));
    if (FAILED(hr)) return hr;
    if (buffer == nullptr || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32)) return D3DERR_INVALIDCALL;
    *buffer = new RecordingBuffer(Shared, length, pool);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Vertex_Declaration(const D3DVERTEXELEMENT9* elements, GraphicsVertexDeclarationClass** declaration)
{
    HRESULT hr = Record("CreateVertexDeclaration", "%d", Count_Vertex_Elements(elements));
    if (FAILED(hr)) return hr;
    if (elements == nullptr || declaration == nullptr) return D3DERR_INVALIDCALL;
    *declaration = new RecordingDeclaration(Shared, elements);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Vertex_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader)
{
    HRESULT hr = Record("CreateVertexShader", "%u", size);
    if (FAILED(hr)) return hr;
    if (shader == nullptr || (code == nullptr && size != 0)) return D3DERR_INVALIDCALL;
    *shader = new RecordingShader(Shared, code, size);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Create_Pixel_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader)
{
    HRESULT hr = Record("CreatePixelShader", "%u", size);
    if (FAILED(hr)) return hr;
    if (shader == nullptr || (code == nullptr && size != 0)) return D3DERR_INVALIDCALL;
    *shader = new RecordingShader(Shared, code, size);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Set_Render_Target(uint32_t index, GraphicsSurfaceClass* surface)
{
    HRESULT hr = Record("SetRenderTarget", "%u %p", index, static_cast<void*>(surface));
    if (FAILED(hr)) return hr;
    if (index >= 4 || (index == 0 && surface == nullptr)) return D3DERR_INVALIDCALL;
    Replace(RenderTargets[index], surface);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Get_Render_Target(uint32_t index, GraphicsSurfaceClass** surface)
{
    HRESULT hr = Record("GetRenderTarget", "%u", index);
    if (FAILED(hr)) return hr;
    if (index >= 4 || surface == nullptr) return D3DERR_INVALIDCALL;
    if (RenderTargets[index] == nullptr) return D3DERR_NOTFOUND;
    RenderTargets[index]->Add_Ref();
    *surface = RenderTargets[index];
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Set_Depth_Stencil_Surface(GraphicsSurfaceClass* surface)
{
    HRESULT hr = Record("SetDepthStencilSurface", "%p", static_cast<void*>(surface));
    if (FAILED(hr)) return hr;
    Replace(DepthSurface, surface);
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Get_Depth_Stencil_Surface(GraphicsSurfaceClass** surface)
{
    HRESULT hr = Record("GetDepthStencilSurface");
    if (FAILED(hr)) return hr;
    if (surface == nullptr) return D3DERR_INVALIDCALL;
    if (DepthSurface == nullptr) return D3DERR_NOTFOUND;
    DepthSurface->Add_Ref();
    *surface = DepthSurface;
    return D3D_OK;
}

// Nearest-texel copy between images of the same texel size.
HRESULT RecordingGraphicsDeviceClass::Stretch_Rect(GraphicsSurfaceClass* source, const WindowRectStruct* source_rect,
                                                   GraphicsSurfaceClass* dest, const WindowRectStruct* dest_rect,
                                                   D3DTEXTUREFILTERTYPE filter)
{
    HRESULT hr = Record("StretchRect", "%p %p %u", static_cast<void*>(source), static_cast<void*>(dest), static_cast<uint32_t>(filter));
    if (FAILED(hr)) return hr;
    if (source == nullptr || dest == nullptr) return D3DERR_INVALIDCALL;
    ImageStruct& from = Image_Of(source);
    ImageStruct& to = Image_Of(dest);
    const int texel = Get_Format_Texel_Size(from.Format);
    if (texel == 0 || texel != Get_Format_Texel_Size(to.Format)) return D3DERR_INVALIDCALL;
    const WindowRectStruct whole_from{ 0, 0, static_cast<int32_t>(from.Width), static_cast<int32_t>(from.Height) };
    const WindowRectStruct whole_to{ 0, 0, static_cast<int32_t>(to.Width), static_cast<int32_t>(to.Height) };
    const WindowRectStruct& s = source_rect != nullptr ? *source_rect : whole_from;
    const WindowRectStruct& d = dest_rect != nullptr ? *dest_rect : whole_to;
    const int sw = s.right - s.left, sh = s.bottom - s.top, dw = d.right - d.left, dh = d.bottom - d.top;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || s.left < 0 || s.top < 0 || d.left < 0 || d.top < 0 ||
        s.right > whole_from.right || s.bottom > whole_from.bottom || d.right > whole_to.right || d.bottom > whole_to.bottom) {
        return D3DERR_INVALIDCALL;
    }
    for (int y = 0; y < dh; ++y) {
        const int sy = s.top + static_cast<int>(static_cast<int64_t>(y) * sh / dh);
        for (int x = 0; x < dw; ++x) {
            const int sx = s.left + static_cast<int>(static_cast<int64_t>(x) * sw / dw);
            std::memcpy(&to.Bytes[static_cast<size_t>(d.top + y) * to.Pitch + static_cast<size_t>(d.left + x) * texel],
                        &from.Bytes[static_cast<size_t>(sy) * from.Pitch + static_cast<size_t>(sx) * texel], texel);
        }
    }
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Clear(uint32_t rect_count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil)
{
    HRESULT hr = Record("Clear", "%u 0x%x 0x%08x %g %u", rect_count, flags, color, static_cast<double>(z), stencil);
    if (FAILED(hr)) return hr;
    if ((flags & D3DCLEAR_TARGET) == 0 || RenderTargets[0] == nullptr) return D3D_OK;
    ImageStruct& image = Image_Of(RenderTargets[0]);
    if (Get_Format_Texel_Size(image.Format) != 4) return D3D_OK;
    const D3DRECT whole{ 0, 0, static_cast<int32_t>(image.Width), static_cast<int32_t>(image.Height) };
    const uint32_t count = rects != nullptr ? rect_count : 1;
    for (uint32_t i = 0; i < count; ++i) {
        const D3DRECT& r = rects != nullptr ? rects[i] : whole;
        const int32_t x1 = std::max(r.x1, 0), y1 = std::max(r.y1, 0);
        const int32_t x2 = std::min(r.x2, whole.x2), y2 = std::min(r.y2, whole.y2);
        for (int32_t y = y1; y < y2; ++y) {
            for (int32_t x = x1; x < x2; ++x) {
                std::memcpy(&image.Bytes[static_cast<size_t>(y) * image.Pitch + static_cast<size_t>(x) * 4], &color, 4);
            }
        }
    }
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Begin_Scene()
{
    HRESULT hr = Record("BeginScene");
    if (FAILED(hr)) return hr;
    if (InScene) return D3DERR_INVALIDCALL;
    InScene = true;
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::End_Scene()
{
    HRESULT hr = Record("EndScene");
    if (FAILED(hr)) return hr;
    if (!InScene) return D3DERR_INVALIDCALL;
    InScene = false;
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Set_Viewport(const D3DVIEWPORT9& viewport)
{
    return Record("SetViewport", "%u %u %u %u", viewport.X, viewport.Y, viewport.Width, viewport.Height);
}

HRESULT RecordingGraphicsDeviceClass::Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    return Record("SetTransform", "%u (%g,%g,%g)", static_cast<uint32_t>(state), static_cast<double>(matrix.m[3][0]),
                  static_cast<double>(matrix.m[3][1]), static_cast<double>(matrix.m[3][2]));
}

HRESULT RecordingGraphicsDeviceClass::Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value)
{
    HRESULT hr = Record("SetRenderState", "%u %u", static_cast<uint32_t>(state), value);
    if (SUCCEEDED(hr) && state < 256) RenderStates[state] = value;
    return hr;
}

HRESULT RecordingGraphicsDeviceClass::Get_Render_State(D3DRENDERSTATETYPE state, uint32_t* value)
{
    HRESULT hr = Record("GetRenderState", "%u", static_cast<uint32_t>(state));
    if (FAILED(hr)) return hr;
    if (value == nullptr || state >= 256) return D3DERR_INVALIDCALL;
    *value = RenderStates[state];
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value)
{
    return Record("SetSamplerState", "%u %u %u", sampler, static_cast<uint32_t>(type), value);
}

HRESULT RecordingGraphicsDeviceClass::Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value)
{
    return Record("SetTextureStageState", "%u %u %u", stage, static_cast<uint32_t>(type), value);
}

HRESULT RecordingGraphicsDeviceClass::Set_Texture(uint32_t sampler, GraphicsTextureClass* texture)
{
    HRESULT hr = Record("SetTexture", "%u %p", sampler, static_cast<void*>(texture));
    if (FAILED(hr)) return hr;
    if (sampler >= 16) return D3D_OK;
    if (texture != nullptr) texture->Add_Ref();
    Safe_Release(Textures[sampler]);
    Textures[sampler] = texture;
    return D3D_OK;
}

HRESULT RecordingGraphicsDeviceClass::Set_Vertex_Shader(GraphicsShaderClass* shader)
{
    return Record("SetVertexShader", "%p", static_cast<void*>(shader));
}

HRESULT RecordingGraphicsDeviceClass::Set_Pixel_Shader(GraphicsShaderClass* shader)
{
    return Record("SetPixelShader", "%p", static_cast<void*>(shader));
}

HRESULT RecordingGraphicsDeviceClass::Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count)
{
    if (data == nullptr || count == 0) return Record("SetVertexShaderConstantF", "%u %u", start, count);
    return Record("SetVertexShaderConstantF", "%u %u (%g,%g,%g,%g)", start, count, static_cast<double>(data[0]),
                  static_cast<double>(data[1]), static_cast<double>(data[2]), static_cast<double>(data[3]));
}

HRESULT RecordingGraphicsDeviceClass::Set_Vertex_Shader_Constant_I(uint32_t start, const int*, uint32_t count)
{
    return Record("SetVertexShaderConstantI", "%u %u", start, count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Vertex_Shader_Constant_B(uint32_t start, const int*, uint32_t count)
{
    return Record("SetVertexShaderConstantB", "%u %u", start, count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Pixel_Shader_Constant_F(uint32_t start, const float*, uint32_t count)
{
    return Record("SetPixelShaderConstantF", "%u %u", start, count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Pixel_Shader_Constant_I(uint32_t start, const int*, uint32_t count)
{
    return Record("SetPixelShaderConstantI", "%u %u", start, count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Pixel_Shader_Constant_B(uint32_t start, const int*, uint32_t count)
{
    return Record("SetPixelShaderConstantB", "%u %u", start, count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Light(uint32_t index, const D3DLIGHT9&)
{
    return Record("SetLight", "%u", index);
}

HRESULT RecordingGraphicsDeviceClass::Light_Enable(uint32_t index, bool enable)
{
    return Record("LightEnable", "%u %d", index, enable ? 1 : 0);
}

HRESULT RecordingGraphicsDeviceClass::Set_Material(const D3DMATERIAL9&)
{
    return Record("SetMaterial");
}

HRESULT RecordingGraphicsDeviceClass::Set_FVF(uint32_t fvf)
{
    return Record("SetFVF", "0x%x", fvf);
}

HRESULT RecordingGraphicsDeviceClass::Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration)
{
    return Record("SetVertexDeclaration", "%p", static_cast<void*>(declaration));
}

HRESULT RecordingGraphicsDeviceClass::Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride)
{
    return Record("SetStreamSource", "%u %p %u %u", stream, static_cast<void*>(buffer), offset, stride);
}

HRESULT RecordingGraphicsDeviceClass::Set_Indices(GraphicsBufferClass* buffer)
{
    return Record("SetIndices", "%p", static_cast<void*>(buffer));
}

HRESULT RecordingGraphicsDeviceClass::Set_Software_Vertex_Processing(bool software)
{
    return Record("SetSoftwareVertexProcessing", "%d", software ? 1 : 0);
}

HRESULT RecordingGraphicsDeviceClass::Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count)
{
    return Record("DrawPrimitive", "%u %u %u", static_cast<uint32_t>(type), start_vertex, primitive_count);
}

HRESULT RecordingGraphicsDeviceClass::Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index,
                                                             uint32_t vertex_count, uint32_t start_index, uint32_t primitive_count)
{
    return Record("DrawIndexedPrimitive", "%u %d %u %u %u %u", static_cast<uint32_t>(type), base_vertex, min_index,
                  vertex_count, start_index, primitive_count);
}

HRESULT RecordingGraphicsDeviceClass::Set_Cursor_Properties(uint32_t hot_x, uint32_t hot_y, GraphicsSurfaceClass* image)
{
    HRESULT hr = Record("SetCursorProperties", "%u %u", hot_x, hot_y);
    return SUCCEEDED(hr) && image == nullptr ? D3DERR_INVALIDCALL : hr;
}

void RecordingGraphicsDeviceClass::Set_Cursor_Position(int x, int y, uint32_t flags)
{
    Record("SetCursorPosition", "%d %d %u", x, y, flags);
}

bool RecordingGraphicsDeviceClass::Show_Cursor(bool show)
{
    Record("ShowCursor", "%d", show ? 1 : 0);
    return true;
}

// ---------------------------------------------------------------------------------
// System

RecordingAdapterStruct RecordingGraphicsSystemClass::Make_Adapter(const char* description, uint32_t vendor,
                                                                  uint32_t width, uint32_t height, uint32_t refresh)
{
    RecordingAdapterStruct adapter;
    snprintf(adapter.Identifier.Description, sizeof(adapter.Identifier.Description), "%s", description);
    snprintf(adapter.Identifier.Driver, sizeof(adapter.Identifier.Driver), "recording");
    adapter.Identifier.VendorId = vendor;
    adapter.Identifier.DeviceId = 0x0001;
    adapter.DesktopMode = { width, height, refresh, D3DFMT_X8R8G8B8 };
    adapter.Modes.push_back(adapter.DesktopMode);
    adapter.Caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    adapter.Caps.CursorCaps = D3DCURSORCAPS_COLOR;
    adapter.Caps.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    adapter.Caps.MaxTextureWidth = 4096;
    adapter.Caps.MaxTextureHeight = 4096;
    adapter.Caps.NumSimultaneousRTs = 4;
    adapter.Caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    adapter.Caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    adapter.Caps.MaxVertexShaderConst = 256;
    return adapter;
}

RecordingGraphicsSystemClass::RecordingGraphicsSystemClass()
{
    RecordingAdapterStruct adapter = Make_Adapter("Recording Adapter", 0x10DE, 1024, 768, 60);
    adapter.Modes = {
        { 800, 600, 60, D3DFMT_X8R8G8B8 },
        { 1024, 768, 60, D3DFMT_X8R8G8B8 },
        { 1024, 768, 75, D3DFMT_X8R8G8B8 },
        { 1280, 1024, 60, D3DFMT_X8R8G8B8 },
    };
    Adapters.push_back(adapter);
}

RecordingGraphicsSystemClass::~RecordingGraphicsSystemClass() = default;

const RecordingAdapterStruct* RecordingGraphicsSystemClass::Adapter(uint32_t adapter) const
{
    return adapter < Adapters.size() ? &Adapters[adapter] : nullptr;
}

bool RecordingGraphicsSystemClass::Has_Device_Type(const RecordingAdapterStruct& adapter, D3DDEVTYPE type) const
{
    return std::find(adapter.DeviceTypes.begin(), adapter.DeviceTypes.end(), type) != adapter.DeviceTypes.end();
}

uint32_t RecordingGraphicsSystemClass::Get_Adapter_Count()
{
    return static_cast<uint32_t>(Adapters.size());
}

HRESULT RecordingGraphicsSystemClass::Get_Adapter_Identifier(uint32_t adapter, D3DADAPTER_IDENTIFIER9& identifier)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr) return D3DERR_INVALIDCALL;
    identifier = record->Identifier;
    return D3D_OK;
}

uint32_t RecordingGraphicsSystemClass::Get_Adapter_Mode_Count(uint32_t adapter, D3DFORMAT format)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr) return 0;
    return static_cast<uint32_t>(std::count_if(record->Modes.begin(), record->Modes.end(),
                                               [format](const D3DDISPLAYMODE& mode) { return mode.Format == format; }));
}

HRESULT RecordingGraphicsSystemClass::Enum_Adapter_Modes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE& mode)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr) return D3DERR_INVALIDCALL;
    for (const D3DDISPLAYMODE& candidate : record->Modes) {
        if (candidate.Format != format) continue;
        if (index == 0) {
            mode = candidate;
            return D3D_OK;
        }
        --index;
    }
    return D3DERR_INVALIDCALL;
}

HRESULT RecordingGraphicsSystemClass::Get_Adapter_Display_Mode(uint32_t adapter, D3DDISPLAYMODE& mode)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr) return D3DERR_INVALIDCALL;
    mode = record->DesktopMode;
    return D3D_OK;
}

void* RecordingGraphicsSystemClass::Get_Adapter_Monitor(uint32_t adapter)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    return record != nullptr ? record->Monitor : nullptr;
}

HRESULT RecordingGraphicsSystemClass::Get_Device_Caps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9& caps)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr || !Has_Device_Type(*record, type)) return D3DERR_NOTAVAILABLE;
    caps = record->Caps;
    caps.DeviceType = type;
    caps.AdapterOrdinal = adapter;
    return D3D_OK;
}

// Displays scan out X8R8G8B8, R5G6B5, X1R5G5B5 or A2R10G10B10; back buffers of the
// same depth (an alpha channel allowed) are accepted.
HRESULT RecordingGraphicsSystemClass::Check_Device_Type(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                                        D3DFORMAT back_buffer_format, bool)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr || !Has_Device_Type(*record, type)) return D3DERR_NOTAVAILABLE;
    const bool same_kind =
        (adapter_format == D3DFMT_X8R8G8B8 && (back_buffer_format == D3DFMT_X8R8G8B8 || back_buffer_format == D3DFMT_A8R8G8B8)) ||
        (adapter_format == D3DFMT_X1R5G5B5 && (back_buffer_format == D3DFMT_X1R5G5B5 || back_buffer_format == D3DFMT_A1R5G5B5)) ||
        (adapter_format == D3DFMT_R5G6B5 && back_buffer_format == D3DFMT_R5G6B5) ||
        (adapter_format == D3DFMT_A2R10G10B10 && back_buffer_format == D3DFMT_A2R10G10B10);
    return same_kind ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingGraphicsSystemClass::Check_Device_Format(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT,
                                                          uint32_t usage, D3DRESOURCETYPE, D3DFORMAT format)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr || !Has_Device_Type(*record, type)) return D3DERR_NOTAVAILABLE;
    if (std::find(record->MissingTextureFormats.begin(), record->MissingTextureFormats.end(), format) !=
        record->MissingTextureFormats.end()) {
        return D3DERR_NOTAVAILABLE;
    }
    if ((usage & D3DUSAGE_DEPTHSTENCIL) != 0) return Get_Format_Depth_Bits(format) > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
    return Get_Format_Texel_Size(format) > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingGraphicsSystemClass::Check_Depth_Stencil_Match(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT, D3DFORMAT, D3DFORMAT depth_format)
{
    const RecordingAdapterStruct* record = Adapter(adapter);
    if (record == nullptr || !Has_Device_Type(*record, type)) return D3DERR_NOTAVAILABLE;
    return Get_Format_Depth_Bits(depth_format) > 0 ? D3D_OK : D3DERR_NOTAVAILABLE;
}

HRESULT RecordingGraphicsSystemClass::Create_Device(uint32_t adapter, D3DDEVTYPE type, void*, uint32_t flags,
                                                    D3DPRESENT_PARAMETERS& params, GraphicsDeviceClass** device)
{
    char line[128];
    snprintf(line, sizeof(line), "CreateDevice %u %u 0x%x %ux%u", adapter, static_cast<uint32_t>(type), flags,
             params.BackBufferWidth, params.BackBufferHeight);
    Calls.push_back(line);
    if (CreateDeviceFailures > 0) {
        --CreateDeviceFailures;
        return CreateDeviceFailure;
    }
    D3DCAPS9 caps;
    if (device == nullptr || FAILED(Get_Device_Caps(adapter, type, caps))) return D3DERR_INVALIDCALL;
    RecordingGraphicsDeviceClass* created = new RecordingGraphicsDeviceClass(caps, params, Adapters[adapter].MissingTextureFormats);
    Device = created;
    *device = created;
    return D3D_OK;
}

bool RecordingGraphicsSystemClass::Get_Window_Rect(void* window, WindowRectStruct& rect)
{
    auto found = Windows.find(window);
    if (found == Windows.end()) return false;
    rect = found->second.WindowRect;
    return true;
}

bool RecordingGraphicsSystemClass::Get_Client_Rect(void* window, WindowRectStruct& rect)
{
    auto found = Windows.find(window);
    if (found == Windows.end()) return false;
    rect = found->second.ClientRect;
    return true;
}

bool RecordingGraphicsSystemClass::Get_Monitor_Rect(void* monitor, WindowRectStruct& rect)
{
    auto found = Monitors.find(monitor);
    if (found == Monitors.end()) return false;
    rect = found->second;
    return true;
}

void RecordingGraphicsSystemClass::Place_Window(void* window, const WindowRectStruct& rect, bool topmost)
{
    char line[128];
    snprintf(line, sizeof(line), "PlaceWindow %d %d %d %d %d", rect.left, rect.top, rect.right, rect.bottom, topmost ? 1 : 0);
    Calls.push_back(line);
    auto found = Windows.find(window);
    if (found == Windows.end()) return;
    found->second.WindowRect = rect;
    found->second.Topmost = topmost;
}

void RecordingGraphicsSystemClass::Set_Window_Fullscreen_Style(void* window, bool fullscreen)
{
    Calls.push_back(fullscreen ? "WindowStyle fullscreen" : "WindowStyle windowed");
    auto found = Windows.find(window);
    if (found != Windows.end()) found->second.FullscreenStyle = fullscreen;
}

void RecordingGraphicsSystemClass::Clip_Cursor(const WindowRectStruct* rect)
{
    CursorClipped = rect != nullptr;
}

bool RecordingGraphicsSystemClass::Get_Cursor_Position(void* window, int& x, int& y)
{
    if (Windows.find(window) == Windows.end()) return false;
    x = 0;
    y = 0;
    return true;
}
