#pragma once
// The display enumeration: which adapters, display modes, device types and device
// combinations (display format, back-buffer format, windowed or not, with their
// depth-stencil formats, multisample types, vertex-processing kinds and present
// intervals) the graphics system offers, filtered by the limits the device manager
// sets. Lists keep the system's order; formats are tried in a fixed order so the
// first entries are the preferred ones.

#include "platform/GraphicsDevice.h"

#include <vector>

struct tvD3dDeviceCombo
{
    uint32_t                         AdapterOrdinal = 0;
    D3DDEVTYPE                       DevType = D3DDEVTYPE_HAL;
    D3DFORMAT                        AdapterFormat = D3DFMT_UNKNOWN;
    D3DFORMAT                        BackBufferFormat = D3DFMT_UNKNOWN;
    bool                             IsWindowed = false;
    std::vector<D3DFORMAT>           DepthStencilFormats;
    std::vector<D3DMULTISAMPLE_TYPE> MultiSampleTypes;
    std::vector<uint32_t>            MultiSampleQualities;
    std::vector<int>                 VertexProcessingTypes;   // 3 pure hardware, 2 hardware, 1 mixed, 0 software
    std::vector<uint32_t>            PresentIntervals;
};

struct tvD3dDeviceInfo
{
    uint32_t                      AdapterOrdinal = 0;
    D3DDEVTYPE                    DevType = D3DDEVTYPE_HAL;
    D3DCAPS9                      Caps;
    std::vector<tvD3dDeviceCombo> DeviceCombos;
};

struct tvD3dAdapterInfo
{
    uint32_t                     AdapterOrdinal = 0;
    D3DADAPTER_IDENTIFIER9       AdapterIdentifier;
    std::vector<D3DDISPLAYMODE>  DisplayModes;
    std::vector<tvD3dDeviceInfo> DeviceInfos;
};

// Accepts or refuses a device for a vertex-processing kind.
typedef bool (*tvConfirmDeviceCallback)(const D3DCAPS9& caps, int vertex_processing, D3DFORMAT back_buffer_format);

class tvD3dEnumeration
{
public:
    // Limits.
    uint32_t AppMinFullscreenWidth = 640;
    uint32_t AppMinFullscreenHeight = 480;
    uint32_t AppMinColorChannelBits = 5;
    uint32_t AppMinAlphaChannelBits = 0;
    uint32_t AppMinDepthBits = 24;
    uint32_t AppMinStencilBits = 1;
    bool     AppUsesDepthBuffer = true;
    bool     AppUsesMixedVP = false;
    tvConfirmDeviceCallback ConfirmDeviceCallback = nullptr;

    std::vector<tvD3dAdapterInfo> AdapterInfoList;

    void    Set_D3D(GraphicsSystemClass* d3d) { D3D = d3d; }
    // Fills AdapterInfoList; D3DERR_NOTAVAILABLE without a system object.
    HRESULT Enumerate();

private:
    void Enumerate_Devices(tvD3dAdapterInfo& adapter, const std::vector<D3DFORMAT>& adapter_formats);
    void Enumerate_Combos(tvD3dDeviceInfo& device, const std::vector<D3DFORMAT>& adapter_formats);
    void Build_Combo_Lists(tvD3dDeviceCombo& combo, const D3DCAPS9& caps);

    GraphicsSystemClass* D3D = nullptr;
};
