#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "ROZuv/Assert.h"

tvD3dRenderTarget* tvD3dRenderTarget::_ActiveRenderTargets[MRT_COUNT] = {};
tvD3dDepthBuffer*  tvD3dDepthBuffer::_TheActiveDepthBuffer = nullptr;

namespace
{
// The device's first back buffer size scaled, each product in single precision and
// truncated; false when there is no back buffer to measure.
bool Scaled_Back_Buffer_Size(float width_scale, float height_scale, int& width, int& height)
{
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsSurfaceClass* back = nullptr;
    if (device == nullptr || FAILED(device->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) || back == nullptr) return false;
    D3DSURFACE_DESC desc;
    const bool ok = SUCCEEDED(back->Get_Desc(desc));
    back->Release();
    if (!ok) return false;
    width = static_cast<int>(width_scale * static_cast<float>(desc.Width));
    height = static_cast<int>(height_scale * static_cast<float>(desc.Height));
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Render targets

tvD3dRenderTarget::tvD3dRenderTarget()
    : m_savedSurface(nullptr), m_renderTargetIndex(0), m_sizeMode(SIZE_FIXED), m_width(0), m_height(0),
      m_widthScale(0.0f), m_heightScale(0.0f), m_format(D3DFMT_A8R8G8B8), m_createCount(0)
{
}

tvD3dRenderTarget::~tvD3dRenderTarget()
{
    for (tvD3dRenderTarget*& active : _ActiveRenderTargets) {
        if (active == this) active = nullptr;
    }
    Release_Surfaces();
}

HRESULT tvD3dRenderTarget::Init(int width, int height, D3DFORMAT format)
{
    m_sizeMode = SIZE_FIXED;
    m_widthScale = m_heightScale = 1.0f;
    m_width = width;
    m_height = height;
    m_format = format;
    return Create();
}

HRESULT tvD3dRenderTarget::Init_Relative(float width_scale, float height_scale, D3DFORMAT format)
{
    m_sizeMode = SIZE_RELATIVE;
    m_widthScale = width_scale;
    m_heightScale = height_scale;
    Scaled_Back_Buffer_Size(width_scale, height_scale, m_width, m_height);
    m_format = format;
    return Create();
}

HRESULT tvD3dRenderTarget::Init_Cube(int edge, D3DFORMAT format)
{
    m_sizeMode = SIZE_CUBE;
    m_widthScale = m_heightScale = 1.0f;
    m_width = m_height = edge;
    m_format = format;
    return Create();
}

HRESULT tvD3dRenderTarget::Create()
{
    Release_Surfaces();
    if (m_sizeMode == SIZE_RELATIVE) Scaled_Back_Buffer_Size(m_widthScale, m_heightScale, m_width, m_height);
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsTextureClass* texture = nullptr;
    HRESULT hr = E_FAIL;
    if (device != nullptr && m_width > 0 && m_height > 0) {
        if (m_sizeMode == SIZE_CUBE) {
            hr = device->Create_Cube_Texture(static_cast<uint32_t>(m_width), 1, D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &texture);
        } else {
            hr = device->Create_Texture(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), 1,
                                        D3DUSAGE_RENDERTARGET, m_format, D3DPOOL_DEFAULT, &texture);
        }
    }
    if (FAILED(hr) || texture == nullptr) {
        Release_Surfaces();
        return E_FAIL;
    }
    if (m_sizeMode == SIZE_CUBE) m_texture = new tvD3dTextureCube(texture);
    else m_texture = new tvD3dTexture2D(texture);
    texture->Release();
    ++m_createCount;
    return S_OK;
}

void tvD3dRenderTarget::Release_Surfaces()
{
    Safe_Release(m_savedSurface);
    m_texture = nullptr;
}

GraphicsSurfaceClass* tvD3dRenderTarget::Get_Surface(int cube_face)
{
    GraphicsTextureClass* texture = Get_D3D_Texture();
    if (texture == nullptr) return nullptr;
    GraphicsSurfaceClass* surface = nullptr;
    const uint32_t face = m_sizeMode == SIZE_CUBE ? static_cast<uint32_t>(cube_face) : 0;
    if (FAILED(texture->Get_Surface(face, 0, &surface))) return nullptr;
    return surface;
}

int tvD3dRenderTarget::Get_Texture_Type() const
{
    return m_texture.Get() != nullptr ? m_texture->Get_Type() : 0;
}

GraphicsTextureClass* tvD3dRenderTarget::Get_D3D_Texture() const
{
    return m_texture.Get() != nullptr ? m_texture->Get_D3D_Texture() : nullptr;
}

void tvD3dRenderTarget::Get_Size(int* width, int* height) const
{
    if (width != nullptr) *width = m_width;
    if (height != nullptr) *height = m_height;
}

tvD3dRenderTarget* tvD3dRenderTarget::Get_Active_Render_Target(int index)
{
    QV_ASSERT(index < MRT_COUNT);
    if (index < 0 || index >= MRT_COUNT) return nullptr;
    return _ActiveRenderTargets[index];
}

// A failed bind releases the surface it saved, so the object holds nothing it did
// not bind.
HRESULT tvD3dRenderTarget::Begin_Render(int index, int cube_face)
{
    QV_ASSERT(index < MRT_COUNT);
    if (index < 0 || index >= MRT_COUNT) return E_FAIL;
    QV_ASSERT(Get_Active_Render_Target(index) == NULL);
    m_renderTargetIndex = index;
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr) return E_FAIL;
    Safe_Release(m_savedSurface);
    if (FAILED(device->Get_Render_Target(static_cast<uint32_t>(index), &m_savedSurface))) {
        m_savedSurface = nullptr;
        return E_FAIL;
    }
    GraphicsSurfaceClass* surface = Get_Surface(cube_face);
    if (surface == nullptr) {
        Safe_Release(m_savedSurface);
        return E_FAIL;
    }
    const HRESULT hr = device->Set_Render_Target(static_cast<uint32_t>(index), surface);
    surface->Release();
    if (hr == S_OK) _ActiveRenderTargets[index] = this;
    else Safe_Release(m_savedSurface);
    return hr;
}

HRESULT tvD3dRenderTarget::End_Render()
{
    QV_ASSERT(Get_Active_Render_Target(m_renderTargetIndex) == this);
    HRESULT hr = S_OK;
    if (m_savedSurface != nullptr) {
        GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
        hr = device != nullptr ? device->Set_Render_Target(static_cast<uint32_t>(m_renderTargetIndex), m_savedSurface) : E_FAIL;
        Safe_Release(m_savedSurface);
    }
    if (_ActiveRenderTargets[m_renderTargetIndex] == this) _ActiveRenderTargets[m_renderTargetIndex] = nullptr;
    return hr;
}

HRESULT tvD3dRenderTarget::Copy_Back_Buffer(int cube_face)
{
    GraphicsSurfaceClass* surf = Get_Surface(cube_face);
    GraphicsSurfaceClass* back_buffer = nullptr;
    tvD3dDevManager::Get_Back_Buffer(0, D3DBACKBUFFER_TYPE_MONO, &back_buffer);
    QV_ASSERT(back_buffer != NULL);
    QV_ASSERT(surf != NULL);
    HRESULT hr = E_FAIL;
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (surf != nullptr && back_buffer != nullptr && device != nullptr) {
        hr = device->Stretch_Rect(back_buffer, nullptr, surf, nullptr, D3DTEXF_POINT);
    }
    Safe_Release(surf);
    Safe_Release(back_buffer);
    return hr;
}

bool tvD3dRenderTarget::Release_Resource()
{
    Release_Surfaces();
    return true;
}

bool tvD3dRenderTarget::Restore_Resource()
{
    return Create() == S_OK;
}

// ---------------------------------------------------------------------------------
// Depth buffers

tvD3dDepthBuffer::tvD3dDepthBuffer()
    : m_surface(nullptr), m_savedSurface(nullptr), m_fixedSize(true), m_width(0), m_height(0), m_widthScale(1.0f),
      m_heightScale(1.0f), m_format(D3DFMT_D24S8)
{
}

tvD3dDepthBuffer::~tvD3dDepthBuffer()
{
    if (_TheActiveDepthBuffer == this) _TheActiveDepthBuffer = nullptr;
    Safe_Release(m_savedSurface);
    Release_Surfaces();
}

HRESULT tvD3dDepthBuffer::Init(int width, int height, D3DFORMAT format)
{
    m_fixedSize = true;
    m_widthScale = m_heightScale = 1.0f;
    m_width = width;
    m_height = height;
    m_format = format;
    return Create();
}

HRESULT tvD3dDepthBuffer::Init_Relative(float width_scale, float height_scale, D3DFORMAT format)
{
    m_fixedSize = false;
    m_widthScale = width_scale;
    m_heightScale = height_scale;
    Scaled_Back_Buffer_Size(width_scale, height_scale, m_width, m_height);
    m_format = format;
    return Create();
}

HRESULT tvD3dDepthBuffer::Create()
{
    Release_Surfaces();
    if (!m_fixedSize) Scaled_Back_Buffer_Size(m_widthScale, m_heightScale, m_width, m_height);
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr || m_width <= 0 || m_height <= 0 ||
        FAILED(device->Create_Depth_Stencil_Surface(static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height), m_format,
                                                    D3DMULTISAMPLE_NONE, 0, false, &m_surface))) {
        Release_Surfaces();
        return E_FAIL;
    }
    return S_OK;
}

void tvD3dDepthBuffer::Release_Surfaces()
{
    Safe_Release(m_surface);
}

HRESULT tvD3dDepthBuffer::Begin_Render()
{
    QV_ASSERT(_TheActiveDepthBuffer == NULL);
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr) return E_FAIL;
    Safe_Release(m_savedSurface);
    if (FAILED(device->Get_Depth_Stencil_Surface(&m_savedSurface))) {
        m_savedSurface = nullptr;
        return E_FAIL;
    }
    if (FAILED(device->Set_Depth_Stencil_Surface(m_surface))) {
        Safe_Release(m_savedSurface);
        return E_FAIL;
    }
    _TheActiveDepthBuffer = this;
    return S_OK;
}

HRESULT tvD3dDepthBuffer::End_Render()
{
    QV_ASSERT(_TheActiveDepthBuffer == this);
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    const HRESULT hr = device != nullptr ? device->Set_Depth_Stencil_Surface(m_savedSurface) : E_FAIL;
    Safe_Release(m_savedSurface);
    if (_TheActiveDepthBuffer == this) _TheActiveDepthBuffer = nullptr;
    return hr;
}

void tvD3dDepthBuffer::Get_Size(int* width, int* height) const
{
    if (width != nullptr) *width = m_width;
    if (height != nullptr) *height = m_height;
}

bool tvD3dDepthBuffer::Release_Resource()
{
    Release_Surfaces();
    return true;
}

bool tvD3dDepthBuffer::Restore_Resource()
{
    return Create() == S_OK;
}
