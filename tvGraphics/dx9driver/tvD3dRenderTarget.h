#pragma once
// Off-screen targets: a texture the device can draw into (2-D or cube) and a
// depth-stencil surface.
//
// Both live in the device's default pool, so both are device resources: they keep
// how they were sized (fixed, a fraction of the back buffer, or a cube edge) and are
// rebuilt from it after a reset; a relative target then follows the new back-buffer
// size. Users that keep anything drawn into a target compare its creation count with
// the one they saw last. Binding is explicit: Begin_Render saves what the device had
// bound and binds this object, End_Render puts the saved one back. One render target
// per device slot and one depth buffer are active at a time (tables without
// references). Device thread only.

#include "platform/GraphicsDevice.h"
#include "tvGraphics/dx9driver/tvD3dResource.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

class tvTexture;

class tvRenderTarget : public RefCountClass, public MultiLinkedListMember
{
};

class tvD3dRenderTarget : public tvRenderTarget, public tvD3dResource
{
public:
    static constexpr int MRT_COUNT = 4;
    enum { SIZE_RELATIVE = 0, SIZE_FIXED = 1, SIZE_CUBE = 2 };

    tvD3dRenderTarget();
    ~tvD3dRenderTarget() override;

    HRESULT Init(int width, int height, D3DFORMAT format);
    HRESULT Init_Relative(float width_scale, float height_scale, D3DFORMAT format);
    HRESULT Init_Cube(int edge, D3DFORMAT format);
    HRESULT Create();
    void    Release_Surfaces();

    HRESULT Begin_Render(int index, int cube_face);
    HRESULT End_Render();
    HRESULT Copy_Back_Buffer(int cube_face);
    // Counted surface of level 0 (of the face for a cube); null without a texture.
    GraphicsSurfaceClass* Get_Surface(int cube_face);

    bool                  Is_Valid() const { return m_texture.Get() != nullptr; }
    tvTexture*            Get_Texture() const { return m_texture.Get(); }
    int                   Get_Texture_Type() const;
    GraphicsTextureClass* Get_D3D_Texture() const;
    void                  Get_Size(int* width, int* height) const;
    int                   Get_Create_Count() const { return m_createCount; }
    int                   Get_Size_Mode() const { return m_sizeMode; }

    bool Release_Resource() override;
    bool Restore_Resource() override;

    static tvD3dRenderTarget* Get_Active_Render_Target(int index = 0);

private:
    SmartPtr<tvTexture>   m_texture;            // wraps the device texture; null when not created
    GraphicsSurfaceClass* m_savedSurface;       // bound in the slot before Begin_Render
    int                   m_renderTargetIndex;  // slot of the last Begin_Render
    int                   m_sizeMode;
    int                   m_width, m_height;
    float                 m_widthScale, m_heightScale;
    D3DFORMAT             m_format;
    int                   m_createCount;        // successful creations

    static tvD3dRenderTarget* _ActiveRenderTargets[MRT_COUNT];
};

class tvDepthBuffer : public RefCountClass, public MultiLinkedListMember
{
};

class tvD3dDepthBuffer : public tvDepthBuffer, public tvD3dResource
{
public:
    tvD3dDepthBuffer();
    ~tvD3dDepthBuffer() override;

    HRESULT Init(int width, int height, D3DFORMAT format);
    HRESULT Init_Relative(float width_scale, float height_scale, D3DFORMAT format);
    HRESULT Create();
    void    Release_Surfaces();
    HRESULT Begin_Render();
    HRESULT End_Render();
    void    Get_Size(int* width, int* height) const;
    GraphicsSurfaceClass* Get_D3D_Surface() const { return m_surface; }

    bool Release_Resource() override;
    bool Restore_Resource() override;

    static tvD3dDepthBuffer* Get_Active_Depth_Buffer() { return _TheActiveDepthBuffer; }

private:
    GraphicsSurfaceClass* m_surface;
    GraphicsSurfaceClass* m_savedSurface;
    bool                  m_fixedSize;
    int                   m_width, m_height;
    float                 m_widthScale, m_heightScale;
    D3DFORMAT             m_format;

    static tvD3dDepthBuffer* _TheActiveDepthBuffer;
};
