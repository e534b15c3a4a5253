#include "tvGraphics/dx9driver/tvD3dEnumeration.h"

#include <algorithm>

namespace
{
// Display formats and back-buffer formats in the order they are tried.
constexpr D3DFORMAT ADAPTER_FORMATS[] = { D3DFMT_X8R8G8B8, D3DFMT_X1R5G5B5, D3DFMT_R5G6B5, D3DFMT_A2R10G10B10 };
constexpr D3DFORMAT BACK_BUFFER_FORMATS[] = { D3DFMT_A8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_A2R10G10B10,
                                              D3DFMT_R5G6B5, D3DFMT_A1R5G5B5, D3DFMT_X1R5G5B5 };
constexpr D3DFORMAT DEPTH_STENCIL_FORMATS[] = { D3DFMT_D16, D3DFMT_D15S1, D3DFMT_D24X8, D3DFMT_D24S8,
                                                D3DFMT_D24X4S4, D3DFMT_D32 };
constexpr D3DDEVTYPE DEVICE_TYPES[] = { D3DDEVTYPE_HAL, D3DDEVTYPE_SW, D3DDEVTYPE_REF };
constexpr uint32_t PRESENT_INTERVALS[] = { D3DPRESENT_INTERVAL_IMMEDIATE, D3DPRESENT_INTERVAL_DEFAULT,
                                           D3DPRESENT_INTERVAL_ONE, D3DPRESENT_INTERVAL_TWO,
                                           D3DPRESENT_INTERVAL_THREE, D3DPRESENT_INTERVAL_FOUR };
}  // namespace

HRESULT tvD3dEnumeration::Enumerate()
{
    if (D3D == nullptr) return D3DERR_NOTAVAILABLE;
    AdapterInfoList.clear();
    const uint32_t adapter_count = D3D->Get_Adapter_Count();
    for (uint32_t ordinal = 0; ordinal < adapter_count; ++ordinal) {
        tvD3dAdapterInfo adapter;
        adapter.AdapterOrdinal = ordinal;
        D3D->Get_Adapter_Identifier(ordinal, adapter.AdapterIdentifier);
        std::vector<D3DFORMAT> adapter_formats;
        for (D3DFORMAT format : ADAPTER_FORMATS) {
            const uint32_t count = D3D->Get_Adapter_Mode_Count(ordinal, format);
            for (uint32_t i = 0; i < count; ++i) {
                D3DDISPLAYMODE mode;
                if (FAILED(D3D->Enum_Adapter_Modes(ordinal, format, i, mode))) continue;
                if (mode.Width < AppMinFullscreenWidth || mode.Height < AppMinFullscreenHeight ||
                    Get_Format_Min_Color_Bits(mode.Format) < static_cast<int>(AppMinColorChannelBits)) {
                    continue;
                }
                adapter.DisplayModes.push_back(mode);
                if (std::find(adapter_formats.begin(), adapter_formats.end(), mode.Format) == adapter_formats.end()) {
                    adapter_formats.push_back(mode.Format);
                }
            }
        }
        Enumerate_Devices(adapter, adapter_formats);
        if (!adapter.DeviceInfos.empty()) AdapterInfoList.push_back(std::move(adapter));
    }
    return AdapterInfoList.empty() ? D3DERR_NOTAVAILABLE : D3D_OK;
}

void tvD3dEnumeration::Enumerate_Devices(tvD3dAdapterInfo& adapter, const std::vector<D3DFORMAT>& adapter_formats)
{
    for (D3DDEVTYPE type : DEVICE_TYPES) {
        tvD3dDeviceInfo device;
        device.AdapterOrdinal = adapter.AdapterOrdinal;
        device.DevType = type;
        if (FAILED(D3D->Get_Device_Caps(adapter.AdapterOrdinal, type, device.Caps))) continue;
        Enumerate_Combos(device, adapter_formats);
        if (!device.DeviceCombos.empty()) adapter.DeviceInfos.push_back(std::move(device));
    }
}

void tvD3dEnumeration::Enumerate_Combos(tvD3dDeviceInfo& device, const std::vector<D3DFORMAT>& adapter_formats)
{
    for (D3DFORMAT adapter_format : adapter_formats) {
        for (D3DFORMAT back_buffer : BACK_BUFFER_FORMATS) {
            if (Get_Format_Alpha_Bits(back_buffer) < static_cast<int>(AppMinAlphaChannelBits)) continue;
            for (bool windowed : { false, true }) {
                if (FAILED(D3D->Check_Device_Type(device.AdapterOrdinal, device.DevType, adapter_format, back_buffer, windowed))) continue;
                tvD3dDeviceCombo combo;
                combo.AdapterOrdinal = device.AdapterOrdinal;
                combo.DevType = device.DevType;
                combo.AdapterFormat = adapter_format;
                combo.BackBufferFormat = back_buffer;
                combo.IsWindowed = windowed;
                Build_Combo_Lists(combo, device.Caps);
                if (AppUsesDepthBuffer && combo.DepthStencilFormats.empty()) continue;
                if (combo.VertexProcessingTypes.empty()) continue;
                device.DeviceCombos.push_back(std::move(combo));
            }
        }
    }
}

void tvD3dEnumeration::Build_Combo_Lists(tvD3dDeviceCombo& combo, const D3DCAPS9& caps)
{
    if (AppUsesDepthBuffer) {
        for (D3DFORMAT depth : DEPTH_STENCIL_FORMATS) {
            if (Get_Format_Depth_Bits(depth) < static_cast<int>(AppMinDepthBits) ||
                Get_Format_Stencil_Bits(depth) < static_cast<int>(AppMinStencilBits)) {
                continue;
            }
            if (FAILED(D3D->Check_Device_Format(combo.AdapterOrdinal, combo.DevType, combo.AdapterFormat,
                                                D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, depth)) ||
                FAILED(D3D->Check_Depth_Stencil_Match(combo.AdapterOrdinal, combo.DevType, combo.AdapterFormat,
                                                      combo.BackBufferFormat, depth))) {
                continue;
            }
            combo.DepthStencilFormats.push_back(depth);
        }
    }
    combo.MultiSampleTypes.push_back(D3DMULTISAMPLE_NONE);
    combo.MultiSampleQualities.push_back(1);

    const bool hardware = (caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0;
    const bool pure = hardware && (caps.DevCaps & D3DDEVCAPS_PUREDEVICE) != 0;
    const int kinds[] = { 3, 2, 1, 0 };
    for (int kind : kinds) {
        if ((kind == 3 && !pure) || (kind == 2 && !hardware) || (kind == 1 && (!hardware || !AppUsesMixedVP))) continue;
        if (ConfirmDeviceCallback != nullptr && !ConfirmDeviceCallback(caps, kind, combo.BackBufferFormat)) continue;
        combo.VertexProcessingTypes.push_back(kind);
    }

    for (uint32_t interval : PRESENT_INTERVALS) {
        if (combo.IsWindowed && (interval == D3DPRESENT_INTERVAL_TWO || interval == D3DPRESENT_INTERVAL_THREE ||
                                 interval == D3DPRESENT_INTERVAL_FOUR)) {
            continue;
        }
        if (interval == D3DPRESENT_INTERVAL_DEFAULT || (caps.PresentationIntervals & interval) != 0) {
            combo.PresentIntervals.push_back(interval);
        }
    }
}
