#include "tvGraphics/dx9driver/tvD3dDevManager.h"

#include "tvGraphics/dx9driver/tvD3dDriver.h"
#include "tvGraphics/dx9driver/tvD3dEffectManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "tvGraphics/dx9driver/tvD3dResource.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/tvAssetManager.h"
#include "platform/MessageBox.h"
#include "platform/Thread.h"
#include "platform/ThreadId.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool                    tvD3dDevManager::m_bIsInitted = false;
uint32_t                tvD3dDevManager::m_d3dThreadID = 0;
GraphicsSystemClass*    tvD3dDevManager::_D3D = nullptr;
GraphicsDeviceClass*    tvD3dDevManager::m_pd3dDevice = nullptr;
tvD3dEnumeration        tvD3dDevManager::_Enumeration;
tvD3dWindowRecord       tvD3dDevManager::_MainWindow;
std::map<void*, tvD3dWindowRecord> tvD3dDevManager::_SwapChains;
std::map<void*, tvD3dWindowRecord> tvD3dDevManager::_WindowsToRecreate;
void*                   tvD3dDevManager::_SavedCurrentWindow = nullptr;
tvD3dWindowRecord*      tvD3dDevManager::_CurrentWindow = nullptr;
GraphicsSurfaceClass*   tvD3dDevManager::_MainRenderSurface = nullptr;
bool                    tvD3dDevManager::m_bWindowed = true;
bool                    tvD3dDevManager::_Active = false;
int                     tvD3dDevManager::_PauseCount = 0;
bool                    tvD3dDevManager::_Minimized = false;
bool                    tvD3dDevManager::_Maximized = false;
bool                    tvD3dDevManager::_IgnoreSizeChange = false;
bool                    tvD3dDevManager::_ClipCursorWhenFullscreen = true;
bool                    tvD3dDevManager::_StartFullscreen = false;
int                     tvD3dDevManager::_RequestedWidth = 0;
int                     tvD3dDevManager::_RequestedHeight = 0;
int                     tvD3dDevManager::_RequestedRefresh = 0;
void*                   tvD3dDevManager::_Monitor = nullptr;
D3DPRESENT_PARAMETERS   tvD3dDevManager::_PresentParams;
tvD3dDeviceSettings     tvD3dDevManager::_Settings;
D3DCAPS9                tvD3dDevManager::_Caps;
D3DADAPTER_IDENTIFIER9  tvD3dDevManager::_AdapterIdentifier;
std::string             tvD3dDevManager::_DeviceDescription;
uint32_t                tvD3dDevManager::_TextureMemory = 0;
bool                    tvD3dDevManager::_DeviceObjectsCreated = false;
bool                    tvD3dDevManager::_DeviceObjectsRestored = false;
bool                    tvD3dDevManager::_ErrorShown = false;
uint32_t                tvD3dDevManager::_ClearColor = 0;
int                     tvD3dDevManager::_ShaderLevel = 3;
int                     tvD3dDevManager::_WaterLevel = 2;
int                     tvD3dDevManager::_RequestedShaderLevel = -1;
int                     tvD3dDevManager::_RequestedWaterLevel = -1;
bool                    tvD3dDevManager::_LightWorkaround = false;
void                    (*tvD3dDevManager::_FatalExit)(int) = std::exit;

namespace
{
const char* const WINDOW_TITLE = "D3D9 Application";
constexpr int CREATE_ATTEMPTS = 5;
constexpr unsigned CREATE_RETRY_MILLISECONDS = 1000;

bool Same_Size(const WindowRectStruct& a, const WindowRectStruct& b)
{
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

int Width_Of(const WindowRectStruct& rect) { return rect.right - rect.left; }
int Height_Of(const WindowRectStruct& rect) { return rect.bottom - rect.top; }
}  // namespace

// -----------------------------------------------------------------------------------
// Thread checks

bool tvD3dDevManager::Check_Thread(const char*)
{
    return Platform_Get_Current_Thread_Id() == m_d3dThreadID;
}

GraphicsSystemClass* tvD3dDevManager::Get_D3D()
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == m_d3dThreadID);
    return _D3D;
}

GraphicsDeviceClass* tvD3dDevManager::Get_D3D_Device()
{
    QV_ASSERT((Platform_Get_Current_Thread_Id() == m_d3dThreadID) || (m_pd3dDevice == NULL));
    return m_pd3dDevice;
}

const D3DCAPS9& tvD3dDevManager::Get_Device_Caps()
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == m_d3dThreadID);
    return _Caps;
}

// -----------------------------------------------------------------------------------
// Init and settings

bool tvD3dDevManager::Init(void* window, void* focus_window, tvConfirmDeviceCallback confirm, bool require_reference,
                           bool windowed, int width, int height, int refresh_rate, void* monitor)
{
    QV_ASSERT(m_bIsInitted == false);
    m_bIsInitted = true;
    m_d3dThreadID = Platform_Get_Current_Thread_Id();
    _MainWindow = tvD3dWindowRecord();
    _MainWindow.hWnd = window;
    _RequestedWidth = width;
    _RequestedHeight = height;
    _RequestedRefresh = refresh_rate;
    _Monitor = monitor;
    _StartFullscreen = !windowed;
    m_bWindowed = true;
    _Active = false;
    _PauseCount = 0;
    _Minimized = _Maximized = _IgnoreSizeChange = false;
    _ClipCursorWhenFullscreen = true;
    _DeviceDescription.clear();

    _D3D = Create_Graphics_System();
    if (_D3D == nullptr) {
        Show_Error(D3DAPPERR_NODIRECT3D, ERROR_FATAL);
        return false;
    }
    _Enumeration = tvD3dEnumeration();
    _Enumeration.Set_D3D(_D3D);
    _Enumeration.ConfirmDeviceCallback = confirm;
    _Enumeration.AppMinAlphaChannelBits = 8;
    _Enumeration.AppUsesMixedVP = true;
    HRESULT hr = _Enumeration.Enumerate();
    if (FAILED(hr)) {
        Safe_Release(_D3D);
        Show_Error(hr, ERROR_FATAL);
        return false;
    }
    _MainWindow.hWndFocus = focus_window != nullptr ? focus_window : window;
    Refresh_Window_Rects(_MainWindow);
    if (!Choose_Initial_Settings(require_reference, monitor)) {
        Safe_Release(_D3D);
        Show_Error(D3DAPPERR_NOCOMPATIBLEDEVICES, ERROR_FATAL);
        return false;
    }
    _CurrentWindow = &_MainWindow;
    return true;
}

void tvD3dDevManager::Refresh_Window_Rects(tvD3dWindowRecord& record)
{
    if (_D3D == nullptr) return;
    _D3D->Get_Window_Rect(record.hWnd, record.WindowRect);
    _D3D->Get_Client_Rect(record.hWnd, record.ClientRect);
}

bool tvD3dDevManager::Choose_Initial_Settings(bool require_reference, void* monitor)
{
    const bool fullscreen = Find_Fullscreen_Settings(false, require_reference, monitor);
    const bool windowed = Find_Windowed_Settings(false, require_reference, monitor);
    if ((fullscreen && _StartFullscreen) || (!windowed && fullscreen)) _Settings.IsWindowed = false;
    return fullscreen || windowed;
}

bool tvD3dDevManager::Find_Windowed_Settings(bool require_hal, bool require_ref, void* monitor)
{
    D3DDISPLAYMODE desktop;
    if (FAILED(_D3D->Get_Adapter_Display_Mode(0, desktop))) return false;
    const tvD3dAdapterInfo* best_adapter = nullptr;
    const tvD3dDeviceInfo* best_device = nullptr;
    const tvD3dDeviceCombo* best = nullptr;
    for (const tvD3dAdapterInfo& adapter : _Enumeration.AdapterInfoList) {
        if (monitor != nullptr && _D3D->Get_Adapter_Monitor(adapter.AdapterOrdinal) != monitor) continue;
        for (const tvD3dDeviceInfo& device : adapter.DeviceInfos) {
            if (require_hal && device.DevType != D3DDEVTYPE_HAL) continue;
            if (require_ref && device.DevType != D3DDEVTYPE_REF) continue;
            for (const tvD3dDeviceCombo& combo : device.DeviceCombos) {
                if (!combo.IsWindowed || combo.AdapterFormat != desktop.Format) continue;
                const bool hal = combo.DevType == D3DDEVTYPE_HAL;
                const bool match = combo.AdapterFormat == combo.BackBufferFormat;
                if (best == nullptr || (best->DevType != D3DDEVTYPE_HAL && hal) || (hal && match)) {
                    best_adapter = &adapter;
                    best_device = &device;
                    best = &combo;
                    if (hal && match) goto found;
                }
            }
        }
    }
found:
    if (best == nullptr) return false;
    tvD3dDeviceSettings::Half& half = _Settings.Windowed;
    half.AdapterInfo = best_adapter;
    half.DeviceInfo = best_device;
    half.DeviceCombo = best;
    half.DisplayMode = desktop;
    half.Width = static_cast<uint32_t>(std::max(0, Width_Of(_MainWindow.ClientRect)));
    half.Height = static_cast<uint32_t>(std::max(0, Height_Of(_MainWindow.ClientRect)));
    half.DepthStencilBufferFormat = best->DepthStencilFormats.empty() ? D3DFMT_UNKNOWN : best->DepthStencilFormats[0];
    half.MultisampleType = best->MultiSampleTypes.empty() ? D3DMULTISAMPLE_NONE : best->MultiSampleTypes[0];
    half.MultisampleQuality = 0;
    half.VertexProcessingType = best->VertexProcessingTypes.empty() ? 0 : best->VertexProcessingTypes[0];
    half.PresentInterval = best->PresentIntervals.empty() ? D3DPRESENT_INTERVAL_DEFAULT : best->PresentIntervals[0];
    _Settings.IsWindowed = true;
    return true;
}

bool tvD3dDevManager::Find_Fullscreen_Settings(bool require_hal, bool require_ref, void* monitor)
{
    const tvD3dAdapterInfo* best_adapter = nullptr;
    const tvD3dDeviceInfo* best_device = nullptr;
    const tvD3dDeviceCombo* best = nullptr;
    D3DDISPLAYMODE best_desktop;
    for (const tvD3dAdapterInfo& adapter : _Enumeration.AdapterInfoList) {
        if (monitor != nullptr && _D3D->Get_Adapter_Monitor(adapter.AdapterOrdinal) != monitor) continue;
        D3DDISPLAYMODE desktop;
        if (FAILED(_D3D->Get_Adapter_Display_Mode(adapter.AdapterOrdinal, desktop))) continue;
        for (const tvD3dDeviceInfo& device : adapter.DeviceInfos) {
            if (require_hal && device.DevType != D3DDEVTYPE_HAL) continue;
            if (require_ref && device.DevType != D3DDEVTYPE_REF) continue;
            for (const tvD3dDeviceCombo& combo : device.DeviceCombos) {
                if (combo.IsWindowed) continue;
                const bool hal = combo.DevType == D3DDEVTYPE_HAL;
                const bool a = combo.AdapterFormat == desktop.Format;
                const bool b = combo.AdapterFormat == combo.BackBufferFormat;
                if (best == nullptr || (best->DevType != D3DDEVTYPE_HAL && hal) ||
                    (hal && best->AdapterFormat != best_desktop.Format && a) || (hal && a && b)) {
                    best_adapter = &adapter;
                    best_device = &device;
                    best = &combo;
                    best_desktop = desktop;
                    if (hal && a && b) goto found;
                }
            }
        }
    }
found:
    if (best == nullptr) return false;

    // The mode: the requested one exactly; else the desktop size at its highest
    // refresh rate; else the desktop's width; else the first listed.
    D3DDISPLAYMODE chosen;
    int rank = 0;   // 0 nothing, 1 first listed, 2 desktop width, 3 desktop size
    for (const D3DDISPLAYMODE& mode : best_adapter->DisplayModes) {
        if (mode.Format != best->AdapterFormat) continue;
        if (static_cast<int>(mode.Width) == _RequestedWidth && static_cast<int>(mode.Height) == _RequestedHeight &&
            static_cast<int>(mode.RefreshRate) == _RequestedRefresh) {
            chosen = mode;
            rank = 4;
            break;
        }
        const bool desktop_size = mode.Width == best_desktop.Width && mode.Height == best_desktop.Height;
        if (desktop_size) {
            if (rank < 3 || mode.RefreshRate > chosen.RefreshRate) {
                chosen = mode;
                rank = 3;
            }
        } else if (mode.Width == best_desktop.Width) {
            if (rank < 2) {
                chosen = mode;
                rank = 2;
            }
        } else if (rank == 0) {
            chosen = mode;
            rank = 1;
        }
    }
    if (rank == 0) return false;

    tvD3dDeviceSettings::Half& half = _Settings.Fullscreen;
    half.AdapterInfo = best_adapter;
    half.DeviceInfo = best_device;
    half.DeviceCombo = best;
    half.DisplayMode = chosen;
    half.DepthStencilBufferFormat = best->DepthStencilFormats.empty() ? D3DFMT_UNKNOWN : best->DepthStencilFormats[0];
    half.MultisampleType = best->MultiSampleTypes.empty() ? D3DMULTISAMPLE_NONE : best->MultiSampleTypes[0];
    half.MultisampleQuality = 0;
    half.VertexProcessingType = best->VertexProcessingTypes.empty() ? 0 : best->VertexProcessingTypes[0];
    half.PresentInterval = D3DPRESENT_INTERVAL_DEFAULT;
    _Settings.IsWindowed = false;
    return true;
}

void tvD3dDevManager::Build_Present_Parameters(void* window, const WindowRectStruct* rect)
{
    if (window == nullptr) window = _MainWindow.hWnd;
    if (rect == nullptr) rect = &_MainWindow.ClientRect;
    const tvD3dDeviceSettings::Half& half = _Settings.Current();
    D3DPRESENT_PARAMETERS params;
    params.Windowed = _Settings.IsWindowed;
    params.BackBufferCount = 1;
    params.MultiSampleType = half.MultisampleType;
    params.MultiSampleQuality = half.MultisampleQuality;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.EnableAutoDepthStencil = _Enumeration.AppUsesDepthBuffer;
    params.AutoDepthStencilFormat = half.DepthStencilBufferFormat;
    params.Flags = D3DPRESENTFLAG_DISCARD_DEPTHSTENCIL;
    params.hDeviceWindow = window;
    if (_Settings.IsWindowed) {
        params.BackBufferWidth = static_cast<uint32_t>(std::max(0, Width_Of(*rect)));
        params.BackBufferHeight = static_cast<uint32_t>(std::max(0, Height_Of(*rect)));
        params.FullScreen_RefreshRateInHz = 0;
    } else {
        params.BackBufferWidth = half.DisplayMode.Width;
        params.BackBufferHeight = half.DisplayMode.Height;
        params.FullScreen_RefreshRateInHz = half.DisplayMode.RefreshRate;
    }
    params.BackBufferFormat = _Settings.BackBufferFormat();
    params.PresentationInterval = half.PresentInterval;
    _PresentParams = params;
}

// -----------------------------------------------------------------------------------
// Device life

void tvD3dDevManager::Apply_Window_Style()
{
    if (_D3D != nullptr) _D3D->Set_Window_Fullscreen_Style(_MainWindow.hWnd, !m_bWindowed);
}

void tvD3dDevManager::Place_On_Monitor(bool log_rect)
{
    WindowRectStruct rect;
    if (!_D3D->Get_Monitor_Rect(_Monitor, rect)) {
        rect = { 0, 0, static_cast<int32_t>(_PresentParams.BackBufferWidth), static_cast<int32_t>(_PresentParams.BackBufferHeight) };
    }
    if (log_rect) {
        Debug_Printf("Reset3DEnvironment - Rect = %d, %d, %d, %d\n", rect.left, rect.top, Width_Of(rect), Height_Of(rect));
    }
    _D3D->Place_Window(_MainWindow.hWnd, rect, true);
}

void tvD3dDevManager::Return_To_Windowed()
{
    m_bWindowed = true;
    _Settings.IsWindowed = true;
    Apply_Window_Style();
    _D3D->Place_Window(_MainWindow.hWnd, _MainWindow.WindowRect, false);
}

HRESULT tvD3dDevManager::Create_Device()
{
    m_bWindowed = _Settings.IsWindowed;
    Release3DEnvironment();
    HRESULT hr = Create3DEnvironment();
    if (FAILED(hr)) {
        if (!m_bWindowed) Return_To_Windowed();
        Show_Error(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, ERROR_FATAL);
    }
    return hr;
}

HRESULT tvD3dDevManager::Create3DEnvironment()
{
    m_bWindowed = _Settings.IsWindowed;
    Apply_Window_Style();
    Build_Present_Parameters(nullptr, nullptr);
    const tvD3dDeviceSettings::Half& half = _Settings.Current();
    if (half.DeviceInfo != nullptr && (half.DeviceInfo->Caps.PrimitiveMiscCaps & D3DPMISCCAPS_NULLREFERENCE) != 0) {
        Show_Error(D3DAPPERR_NULLREFDEVICE, ERROR_WARNING);
    }
    uint32_t flags = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    if (half.VertexProcessingType == 1) flags = D3DCREATE_MIXED_VERTEXPROCESSING;
    else if (half.VertexProcessingType >= 2) flags = D3DCREATE_HARDWARE_VERTEXPROCESSING;

    uint32_t adapter = _Settings.AdapterOrdinal();
    D3DDEVTYPE type = _Settings.DevType();
    for (uint32_t i = 0; i < _D3D->Get_Adapter_Count(); ++i) {
        D3DADAPTER_IDENTIFIER9 identifier;
        if (SUCCEEDED(_D3D->Get_Adapter_Identifier(i, identifier)) && strcmp(identifier.Description, "NVIDIA NVPerfHUD") == 0) {
            adapter = i;
            type = D3DDEVTYPE_REF;
            break;
        }
    }

    HRESULT hr = E_FAIL;
    for (int attempt = 0; attempt < CREATE_ATTEMPTS; ++attempt) {
        hr = _D3D->Create_Device(adapter, type, _MainWindow.hWndFocus, flags, _PresentParams, &m_pd3dDevice);
        if (SUCCEEDED(hr)) break;
        m_pd3dDevice = nullptr;
        if (attempt + 1 < CREATE_ATTEMPTS) Platform_Sleep(CREATE_RETRY_MILLISECONDS);
    }
    if ((hr & 0xFFFF) == 380) Debug_Printf("Out of video memory!\n");

    if (SUCCEEDED(hr)) {
        _TextureMemory = m_pd3dDevice->Get_Available_Texture_Mem();
        if (m_bWindowed) _D3D->Place_Window(_MainWindow.hWnd, _MainWindow.WindowRect, false);
        else Place_On_Monitor(false);
        m_pd3dDevice->Get_Device_Caps(_Caps);
        _D3D->Get_Adapter_Identifier(adapter, _AdapterIdentifier);
        Apply_Requested_Levels();
        Request_Shader_Level(_ShaderLevel);
        Request_Water_Level(_WaterLevel);
        Apply_Requested_Levels();

        const D3DDEVTYPE chosen_type = _Settings.DevType();
        _DeviceDescription = chosen_type == D3DDEVTYPE_REF ? "REF" : chosen_type == D3DDEVTYPE_HAL ? "HAL" : "SW";
        const bool hal = chosen_type == D3DDEVTYPE_HAL;
        if (flags == D3DCREATE_HARDWARE_VERTEXPROCESSING) _DeviceDescription += hal ? " (hw vp)" : " (simulated hw vp)";
        else if (flags == D3DCREATE_MIXED_VERTEXPROCESSING) _DeviceDescription += hal ? " (mixed vp)" : " (simulated mixed vp)";
        else _DeviceDescription += " (sw vp)";
        if (hal && half.AdapterInfo != nullptr) {
            _DeviceDescription += ": ";
            _DeviceDescription += half.AdapterInfo->AdapterIdentifier.Description;
        }
        if (_DeviceDescription.size() > 1023) _DeviceDescription.resize(1023);

        _D3D->Clip_Cursor(m_bWindowed ? nullptr : &_MainWindow.WindowRect);

        hr = Device_Created();
        if (FAILED(hr)) {
            Device_Destroyed();
        } else {
            _DeviceObjectsCreated = true;
            hr = Device_Restored();
            if (SUCCEEDED(hr)) {
                _DeviceObjectsRestored = true;
                return S_OK;
            }
            Device_Lost();
        }
        Release3DEnvironment();
    }

    // Fallback to the reference device.
    if (hr == D3DAPPERR_MEDIANOTFOUND) return hr;
    if (hr != E_FILE_NOT_FOUND && _Settings.DevType() == D3DDEVTYPE_HAL && Find_Windowed_Settings(false, true, nullptr)) {
        Return_To_Windowed();
        Show_Error(hr, ERROR_SWITCH_TO_REF);
        return Create3DEnvironment();
    }
    return hr;
}

void tvD3dDevManager::Release3DEnvironment()
{
    if (m_pd3dDevice == nullptr) return;
    if (_DeviceObjectsRestored) {
        _DeviceObjectsRestored = false;
        Device_Lost();
    }
    if (_DeviceObjectsCreated) {
        _DeviceObjectsCreated = false;
        Device_Destroyed();
    }
    tvD3dResource::Report_Leaks();
    tvD3dTexture::Report_Leaks();
    const uint32_t left = m_pd3dDevice->Release();
    m_pd3dDevice = nullptr;
    if (left != 0) Show_Error(D3DAPPERR_NONZEROREFCOUNT, ERROR_FATAL);
}

HRESULT tvD3dDevManager::Reset3DEnvironment()
{
    if (_DeviceObjectsRestored) {
        _DeviceObjectsRestored = false;
        Device_Lost();
    }
    if (m_bWindowed) Release_Swap_Chains();
    HRESULT hr = m_pd3dDevice->Reset(_PresentParams);
    if (FAILED(hr)) {
        if (hr == D3DERR_DEVICELOST) {
            Debug_Printf("Failed to reset the device - D3DERR_DEVICELOST\n");
        } else {
            if (hr == E_OUTOFMEMORY || hr == D3DERR_OUTOFVIDEOMEMORY || hr == D3DERR_DRIVERINTERNALERROR || hr == D3DERR_INVALIDCALL) {
                Debug_Printf("%s\r\n", Get_Graphics_Error_Name(hr));
            }
            QV_ASSERT(SUCCEEDED(hr));
        }
        return hr;
    }
    Debug_Printf("Reset the device. W=%d, H=%d\n", static_cast<int>(_PresentParams.BackBufferWidth),
                 static_cast<int>(_PresentParams.BackBufferHeight));
    if (m_bWindowed) Recreate_Swap_Chains();
    else Place_On_Monitor(true);
    _D3D->Clip_Cursor(m_bWindowed ? nullptr : &_MainWindow.WindowRect);
    hr = Device_Restored();
    if (FAILED(hr)) {
        Device_Lost();
        return hr;
    }
    _DeviceObjectsRestored = true;
    if (_CurrentWindow != nullptr && _CurrentWindow != &_MainWindow && _CurrentWindow->SwapChain != nullptr) {
        HRESULT res = m_pd3dDevice->Set_Render_Target(0, _MainRenderSurface);
        QV_ASSERT(res == S_OK);
        GraphicsSurfaceClass* back = nullptr;
        res = _CurrentWindow->SwapChain->Get_Back_Buffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
        QV_ASSERT(res == S_OK);
        if (back != nullptr) {
            res = m_pd3dDevice->Set_Render_Target(0, back);
            QV_ASSERT(res == S_OK);
            back->Release();
        }
    }
    return S_OK;
}

HRESULT tvD3dDevManager::Device_Created()
{
    tvD3dEffectManager::Init();
    tvD3dRenderer::Init_Device_Objects();
    return S_OK;
}

HRESULT tvD3dDevManager::Device_Restored()
{
    tvD3dResource::Restore_All();
    tvD3dRenderer::Restore_Device_Objects();
    return S_OK;
}

void tvD3dDevManager::Device_Lost()
{
    tvD3dRenderer::Invalidate_Device_Objects();
    tvD3dResource::Release_All();
    tvD3dLightManager::Release_Device_Objects();
}

void tvD3dDevManager::Device_Destroyed()
{
    tvD3dRenderer::Delete_Device_Objects();
    tvD3dEffectManager::Shutdown();
}

// Resets a live device to the present parameters just changed (a failure is fatal) and
// ends the pause the caller began.
HRESULT tvD3dDevManager::Reset_And_Resume()
{
    HRESULT hr = S_OK;
    if (m_pd3dDevice != nullptr) {
        hr = Reset3DEnvironment();
        if (FAILED(hr)) Show_Error(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, ERROR_FATAL);
    }
    Pause(false);
    return hr;
}

HRESULT tvD3dDevManager::Reset_Device()
{
    Pause(true);
    Build_Present_Parameters(nullptr, nullptr);
    return Reset_And_Resume();
}

HRESULT tvD3dDevManager::Resize(int width, int height)
{
    if (_CurrentWindow == nullptr) return S_OK;
    Pause(true);
    Refresh_Window_Rects(_MainWindow);
    if (_CurrentWindow != &_MainWindow) Refresh_Window_Rects(*_CurrentWindow);
    _PresentParams.BackBufferWidth = static_cast<uint32_t>(width == -1 ? Width_Of(_MainWindow.ClientRect) : width);
    _PresentParams.BackBufferHeight = static_cast<uint32_t>(height == -1 ? Height_Of(_MainWindow.ClientRect) : height);
    return Reset_And_Resume();
}

HRESULT tvD3dDevManager::Set_Multisample_Type(D3DMULTISAMPLE_TYPE type)
{
    Pause(true);
    _PresentParams.MultiSampleType = type;
    _Settings.Current().MultisampleType = type;
    return Reset_And_Resume();
}

HRESULT tvD3dDevManager::Check_Window_Size()
{
    if (_CurrentWindow == nullptr || _IgnoreSizeChange) return S_OK;
    const WindowRectStruct old_main = _MainWindow.ClientRect;
    const WindowRectStruct old_current = _CurrentWindow->ClientRect;
    Refresh_Window_Rects(_MainWindow);
    if (_CurrentWindow != &_MainWindow) Refresh_Window_Rects(*_CurrentWindow);
    if (Same_Size(old_main, _MainWindow.ClientRect) && Same_Size(old_current, _CurrentWindow->ClientRect)) return S_OK;
    Pause(true);
    _PresentParams.BackBufferWidth = static_cast<uint32_t>(std::max(0, Width_Of(_MainWindow.ClientRect)));
    _PresentParams.BackBufferHeight = static_cast<uint32_t>(std::max(0, Height_Of(_MainWindow.ClientRect)));
    return Reset_And_Resume();
}

HRESULT tvD3dDevManager::Toggle_Fullscreen()
{
    const uint32_t old_adapter = _Settings.AdapterOrdinal();
    const D3DDEVTYPE old_type = _Settings.DevType();
    Pause(true);
    _IgnoreSizeChange = true;
    m_bWindowed = !m_bWindowed;
    _Settings.IsWindowed = m_bWindowed;
    Apply_Window_Style();
    HRESULT hr;
    if (_Settings.AdapterOrdinal() == old_adapter && _Settings.DevType() == old_type && m_pd3dDevice != nullptr) {
        Build_Present_Parameters(nullptr, nullptr);
        hr = Reset3DEnvironment();
    } else {
        Release3DEnvironment();
        hr = Create3DEnvironment();
    }
    _IgnoreSizeChange = false;
    if (SUCCEEDED(hr)) {
        if (m_bWindowed) _D3D->Place_Window(_MainWindow.hWnd, _MainWindow.WindowRect, false);
        Pause(false);
        return S_OK;
    }
    if (!m_bWindowed) Return_To_Windowed();
    return Show_Error(hr == D3DERR_OUTOFVIDEOMEMORY ? hr : D3DAPPERR_RESETFAILED, ERROR_FATAL);
}

bool tvD3dDevManager::Is_Device_Ready()
{
    return m_pd3dDevice != nullptr && m_pd3dDevice->Test_Cooperative_Level() == D3D_OK;
}

void tvD3dDevManager::Shutdown()
{
    QV_ASSERT(m_bIsInitted == true);
    m_bIsInitted = false;
    Release_Swap_Chains();
    _CurrentWindow = nullptr;
    if (m_pd3dDevice != nullptr) {
        for (uint32_t stage = 0; stage < 8; ++stage) Set_D3D_Texture(stage, nullptr);
    }
    QV_ASSERT(tvD3dRenderTarget::Get_Active_Render_Target() == NULL);
    QV_ASSERT(tvD3dDepthBuffer::Get_Active_Depth_Buffer() == NULL);
    Release3DEnvironment();
    Safe_Release(_D3D);
    _SavedCurrentWindow = nullptr;
    _WindowsToRecreate.clear();
}

// -----------------------------------------------------------------------------------
// Windows

bool tvD3dDevManager::Add_Window(void* hWnd)
{
    if (!m_bWindowed) return true;
    QV_ASSERT(m_pd3dDevice != NULL);
    QV_ASSERT(m_bWindowed);
    if (m_pd3dDevice == nullptr) return false;
    if (_MainRenderSurface == nullptr) m_pd3dDevice->Get_Back_Buffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &_MainRenderSurface);
    if (hWnd == _MainWindow.hWnd) return true;
    QV_ASSERT(_SwapChains.find(hWnd) == _SwapChains.end());
    if (_SwapChains.find(hWnd) != _SwapChains.end()) return false;
    tvD3dWindowRecord record;
    record.hWnd = hWnd;
    record.hWndFocus = hWnd;
    Refresh_Window_Rects(record);
    const D3DPRESENT_PARAMETERS saved = _PresentParams;
    Build_Present_Parameters(hWnd, &record.ClientRect);
    HRESULT res = m_pd3dDevice->Create_Additional_Swap_Chain(_PresentParams, &record.SwapChain);
    _PresentParams = saved;
    QV_ASSERT(res == S_OK);
    if (FAILED(res)) return false;
    _SwapChains[hWnd] = record;
    return true;
}

bool tvD3dDevManager::Set_Current_Window(void* hWnd)
{
    if (!m_bWindowed) return true;
    if (_CurrentWindow == nullptr || _CurrentWindow->hWnd == hWnd) return true;
    if (hWnd == _MainWindow.hWnd) {
        _CurrentWindow = &_MainWindow;
        QV_ASSERT(_MainRenderSurface);
        HRESULT res = m_pd3dDevice->Set_Render_Target(0, _MainRenderSurface);
        QV_ASSERT(res == S_OK);
        return SUCCEEDED(res);
    }
    auto found = _SwapChains.find(hWnd);
    QV_ASSERT(_SwapChains.find(hWnd) != _SwapChains.end());
    if (found == _SwapChains.end()) return false;
    _CurrentWindow = &found->second;
    GraphicsSurfaceClass* back = nullptr;
    HRESULT res = found->second.SwapChain->Get_Back_Buffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    QV_ASSERT(res == S_OK);
    if (FAILED(res)) return false;
    res = m_pd3dDevice->Set_Render_Target(0, back);
    back->Release();
    QV_ASSERT(res == S_OK);
    return SUCCEEDED(res);
}

bool tvD3dDevManager::Remove_Window(void* hWnd)
{
    if (!m_bWindowed) return true;
    if (hWnd == _MainWindow.hWnd) return true;
    auto found = _SwapChains.find(hWnd);
    if (found == _SwapChains.end()) return true;
    if (_CurrentWindow == &found->second) _CurrentWindow = &_MainWindow;
    Safe_Release(found->second.SwapChain);
    _SwapChains.erase(found);
    return true;
}

void tvD3dDevManager::Release_Swap_Chains()
{
    if (!m_bWindowed) return;
    if (_SavedCurrentWindow != nullptr) return;
    _SavedCurrentWindow = _CurrentWindow != nullptr ? _CurrentWindow->hWnd : _MainWindow.hWnd;
    for (auto& entry : _SwapChains) Safe_Release(entry.second.SwapChain);
    _WindowsToRecreate = _SwapChains;
    _SwapChains.clear();
    if (_CurrentWindow != nullptr) _CurrentWindow = &_MainWindow;
    Safe_Release(_MainRenderSurface);
}

void tvD3dDevManager::Recreate_Swap_Chains()
{
    if (!m_bWindowed) return;
    for (auto& entry : _WindowsToRecreate) Add_Window(entry.first);
    _WindowsToRecreate.clear();
    if (_SavedCurrentWindow != nullptr && _CurrentWindow != nullptr) Set_Current_Window(_SavedCurrentWindow);
    _SavedCurrentWindow = nullptr;
}

// -----------------------------------------------------------------------------------
// Accessors and notifications

HRESULT tvD3dDevManager::Get_Back_Buffer(uint32_t index, D3DBACKBUFFER_TYPE type, GraphicsSurfaceClass** surface)
{
    if (m_pd3dDevice == nullptr) return D3DERR_INVALIDCALL;
    if (_CurrentWindow != nullptr && _CurrentWindow->SwapChain != nullptr) {
        return _CurrentWindow->SwapChain->Get_Back_Buffer(index, type, surface);
    }
    return m_pd3dDevice->Get_Back_Buffer(0, index, type, surface);
}

uint32_t tvD3dDevManager::Get_Vertex_Shader_Version() { return _Caps.VertexShaderVersion & 0xFFFF; }
uint32_t tvD3dDevManager::Get_Pixel_Shader_Version() { return _Caps.PixelShaderVersion & 0xFFFF; }

bool tvD3dDevManager::Supports_Texture_Format(D3DFORMAT format)
{
    if (_D3D == nullptr) return false;
    return SUCCEEDED(_D3D->Check_Device_Format(_Settings.AdapterOrdinal(), _Settings.DevType(),
                                               _Settings.Current().DisplayMode.Format, 0, D3DRTYPE_TEXTURE, format));
}

const char* tvD3dDevManager::Get_Adapter_Description()
{
    const tvD3dAdapterInfo* adapter = _Settings.Current().AdapterInfo;
    return adapter != nullptr ? adapter->AdapterIdentifier.Description : "";
}

uint32_t tvD3dDevManager::Get_Available_Texture_Memory()
{
    return m_pd3dDevice != nullptr ? m_pd3dDevice->Get_Available_Texture_Mem() : 0;
}

// The count never goes below zero: an unmatched resume would otherwise leave the
// manager paused after the next matched pair.
void tvD3dDevManager::Pause(bool pause)
{
    if (pause) ++_PauseCount;
    else if (_PauseCount > 0) --_PauseCount;
    _Active = _PauseCount == 0;
}

void tvD3dDevManager::Enter_Size_Move() { Pause(true); }

void tvD3dDevManager::Exit_Size_Move()
{
    Pause(false);
    Check_Window_Size();
}

void tvD3dDevManager::On_Size(int kind)
{
    if (kind == 1) {
        if (!m_bWindowed && _ClipCursorWhenFullscreen && _D3D != nullptr) _D3D->Clip_Cursor(nullptr);
        Pause(true);
        _Minimized = true;
        _Maximized = false;
    } else if (kind == 2) {
        if (_Minimized) Pause(false);
        _Minimized = false;
        _Maximized = true;
        Check_Window_Size();
    } else if (kind == 0) {
        if (_Maximized) {
            _Maximized = false;
        } else if (_Minimized) {
            Pause(false);
            _Minimized = false;
        }
        Check_Window_Size();
    }
}

bool tvD3dDevManager::On_Set_Cursor()
{
    return _Active && !m_bWindowed;
}

void tvD3dDevManager::On_Mouse_Move()
{
    if (!_Active || m_pd3dDevice == nullptr || _D3D == nullptr) return;
    int x = 0, y = 0;
    if (!_D3D->Get_Cursor_Position(_MainWindow.hWnd, x, y)) return;
    m_pd3dDevice->Set_Cursor_Position(x, y, 0);
}

bool tvD3dDevManager::Is_Blocked_System_Command(uint32_t command)
{
    return !m_bWindowed && (command == 0xF100 || command == 0xF170);
}

// -----------------------------------------------------------------------------------
// Modes

tvDisplayMode* tvD3dDevManager::Get_Display_Modes(int& count)
{
    count = 0;
    const tvD3dAdapterInfo* adapter = _Settings.Fullscreen.AdapterInfo;
    if (adapter == nullptr || adapter->DisplayModes.empty()) return nullptr;
    tvDisplayMode* modes = new tvDisplayMode[adapter->DisplayModes.size()];
    for (const D3DDISPLAYMODE& mode : adapter->DisplayModes) {
        if (mode.Format != D3DFMT_X8R8G8B8 || mode.Width < 800 || mode.Height < 600 || mode.Width < mode.Height) continue;
        const tvDisplayMode entry{ static_cast<int>(mode.Width), static_cast<int>(mode.Height), static_cast<int>(mode.RefreshRate) };
        bool repeated = false;
        for (int i = 0; i < count; ++i) {
            if (modes[i].Width == entry.Width && modes[i].Height == entry.Height && modes[i].RefreshRate == entry.RefreshRate) {
                repeated = true;
            }
        }
        if (!repeated) modes[count++] = entry;
    }
    return modes;
}

void tvD3dDevManager::Set_Display_Mode(int width, int height, int refresh_rate)
{
    D3DDISPLAYMODE& mode = _Settings.Fullscreen.DisplayMode;
    mode.Width = static_cast<uint32_t>(width);
    mode.Height = static_cast<uint32_t>(height);
    if (refresh_rate != -1) mode.RefreshRate = static_cast<uint32_t>(refresh_rate);
    Apply_Window_Style();
    Build_Present_Parameters(nullptr, nullptr);
    if (m_pd3dDevice != nullptr) Reset3DEnvironment();
    if (_D3D != nullptr) Place_On_Monitor(false);
}

void tvD3dDevManager::Get_Screen_Size(int* width, int* height, int* refresh_rate)
{
    if (m_bWindowed) {
        const tvD3dWindowRecord& window = _CurrentWindow != nullptr ? *_CurrentWindow : _MainWindow;
        if (width != nullptr) *width = Width_Of(window.ClientRect);
        if (height != nullptr) *height = Height_Of(window.ClientRect);
        return;
    }
    const D3DDISPLAYMODE& mode = _Settings.Fullscreen.DisplayMode;
    if (width != nullptr) *width = static_cast<int>(mode.Width);
    if (height != nullptr) *height = static_cast<int>(mode.Height);
    if (refresh_rate != nullptr) *refresh_rate = static_cast<int>(mode.RefreshRate);
}

void tvD3dDevManager::Get_Target_Size(int* width, int* height)
{
    int w, h;
    tvD3dRenderTarget* target = tvD3dRenderTarget::Get_Active_Render_Target(0);
    if (target != nullptr) {
        target->Get_Size(&w, &h);
    } else if (_CurrentWindow != nullptr && _CurrentWindow != &_MainWindow) {
        w = Width_Of(_CurrentWindow->ClientRect);
        h = Height_Of(_CurrentWindow->ClientRect);
    } else {
        w = static_cast<int>(_PresentParams.BackBufferWidth);
        h = static_cast<int>(_PresentParams.BackBufferHeight);
    }
    if (width != nullptr) *width = w;
    if (height != nullptr) *height = h;
}

// -----------------------------------------------------------------------------------
// Frame

void tvD3dDevManager::Clear(uint32_t flags, const float* top_left, const float* bottom_right)
{
    if (m_pd3dDevice == nullptr) return;
    if (top_left != nullptr && bottom_right != nullptr) {
        int width = 0, height = 0;
        Get_Target_Size(&width, &height);
        const D3DRECT rect{ static_cast<int32_t>(top_left[0] * static_cast<float>(width)),
                            static_cast<int32_t>(top_left[1] * static_cast<float>(height)),
                            static_cast<int32_t>(bottom_right[0] * static_cast<float>(width)),
                            static_cast<int32_t>(bottom_right[1] * static_cast<float>(height)) };
        m_pd3dDevice->Clear(1, &rect, flags, _ClearColor, 1.0f, 0);
    } else {
        m_pd3dDevice->Clear(0, nullptr, flags, _ClearColor, 1.0f, 0);
    }
}

bool tvD3dDevManager::Begin_Scene(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, bool clear_target, bool clear_depth,
                                  bool clear_stencil, int cube_face)
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == m_d3dThreadID);
    if (tvGraphicsDriver::Get_Frame_Log_Level() > 0) tvGraphicsDriver::Frame_Log_Print("Begin_Scene\r\n\r\n");
    if (m_pd3dDevice == nullptr) return false;
    HRESULT hr = m_pd3dDevice->Test_Cooperative_Level();
    if (hr == D3DERR_DEVICENOTRESET) {
        Reset3DEnvironment();
        hr = m_pd3dDevice->Test_Cooperative_Level();
    }
    if (hr != D3D_OK) return false;
    Apply_Requested_Levels();
    tvD3dRenderer::Validate_Features();
    _LightWorkaround = _AdapterIdentifier.VendorId == 0x1002 && _ShaderLevel == 0;
    if (target != nullptr) target->Begin_Render(0, cube_face);
    if (depth != nullptr) depth->Begin_Render();
    uint32_t flags = 0;
    if (clear_target) flags |= D3DCLEAR_TARGET;
    if (clear_depth) flags |= D3DCLEAR_ZBUFFER;
    if (clear_stencil) flags |= D3DCLEAR_STENCIL;
    if (flags != 0) {
        hr = m_pd3dDevice->Clear(0, nullptr, flags, _ClearColor, 1.0f, 0);
        if (FAILED(hr)) Debug_Printf("%s\n", Get_Graphics_Error_Name(hr));
    }
    m_pd3dDevice->Begin_Scene();
    Apply_Cull_Mode();
    tvD3dRenderer::Apply_Global_Effect();
    return true;
}

void tvD3dDevManager::End_Scene()
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == m_d3dThreadID);
    if (tvGraphicsDriver::Get_Frame_Log_Level() > 0) tvGraphicsDriver::Frame_Log_Print("End_Scene\r\n\r\n");
    if (m_pd3dDevice == nullptr) return;
    m_pd3dDevice->End_Scene();
    if (tvD3dRenderTarget* target = tvD3dRenderTarget::Get_Active_Render_Target(0)) target->End_Render();
    if (tvD3dDepthBuffer* depth = tvD3dDepthBuffer::Get_Active_Depth_Buffer()) depth->End_Render();
}

void tvD3dDevManager::Present()
{
    QV_ASSERT(Platform_Get_Current_Thread_Id() == m_d3dThreadID);
    QV_ASSERT(_CurrentWindow);
    if (m_pd3dDevice != nullptr) {
        HRESULT hr = (_CurrentWindow != nullptr && _CurrentWindow->SwapChain != nullptr) ? _CurrentWindow->SwapChain->Present()
                                                                                         : m_pd3dDevice->Present();
        if (hr == D3DERR_DEVICELOST || hr == D3DERR_DEVICENOTRESET) {
            // A device still lost refuses the reset; the objects are released all the
            // same and Begin_Scene tries again once the reset is permitted.
            Reset3DEnvironment();
        } else {
            QV_ASSERT(SUCCEEDED(hr));
        }
    }
    Report_State_Cache();
    Invalidate_State_Cache();
    tvGraphicsDriver::Frame_Log_Flip();
    if (tvAssetManager* assets = Get_Asset_Manager()) assets->Process_Texture_Reloads(5);
}

// -----------------------------------------------------------------------------------
// Levels

int tvD3dDevManager::Get_Max_Shader_Level()
{
    const uint32_t version = Get_Pixel_Shader_Version();
    if (version >= 0x200) return 3;
    if (version >= 0x104) return 2;
    if (version >= 0x103) return 1;
    return 0;
}

int tvD3dDevManager::Get_Max_Water_Level()
{
    const uint32_t version = Get_Pixel_Shader_Version();
    if (version >= 0x200) return 2;
    if (version >= 0x103) return 1;
    return 0;
}

void tvD3dDevManager::Request_Shader_Level(int level)
{
    _RequestedShaderLevel = std::min(level, Get_Max_Shader_Level());
}

int tvD3dDevManager::Request_Water_Level(int level)
{
    _RequestedWaterLevel = std::min(level, Get_Max_Water_Level());
    return _RequestedWaterLevel;
}

void tvD3dDevManager::Apply_Requested_Levels()
{
    bool changed = false;
    if (_RequestedShaderLevel != -1 && _RequestedShaderLevel != _ShaderLevel) {
        _ShaderLevel = _RequestedShaderLevel;
        changed = true;
    }
    if (_RequestedWaterLevel != -1 && _RequestedWaterLevel != _WaterLevel) {
        _WaterLevel = _RequestedWaterLevel;
        changed = true;
    }
    if (changed) tvD3dEffectManager::Reload_All_Effects();
    _RequestedShaderLevel = -1;
    _RequestedWaterLevel = -1;
}

// -----------------------------------------------------------------------------------
// Errors

HRESULT tvD3dDevManager::Show_Error(HRESULT hr, int kind)
{
    if (_ErrorShown) return hr;
    std::string text;
    switch (static_cast<uint32_t>(hr)) {
    case 0x82000001u:
        text = "Could not initialize Direct3D. You may\nwant to check that the latest version of\nDirectX is correctly "
               "installed on your\nsystem.  Also make sure that this program\nwas compiled with header files that "
               "match\nthe installed DirectX DLLs.";
        break;
    case 0x82000003u: text = "Could not find any compatible Direct3D\ndevices."; break;
    case 0x82000004u:
        text = "This application cannot run in a desktop\nwindow with the current display settings.\nPlease change your "
               "desktop settings to a\n16- or 32-bit display mode and re-run this\napplication.";
        break;
    case 0x82000005u: text = "No hardware-accelerated Direct3D devices\nwere found."; break;
    case 0x82000006u: text = "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator."; break;
    case 0x82000007u:
        text = "Your Direct3D hardware accelerator cannot\nrender into a window.\nPress F2 while the app is running to see "
               "a\nlist of available devices and modes.";
        break;
    case 0x82000008u:
        text = "Your Direct3D hardware accelerator cannot\nrender into a window with the current\ndesktop display "
               "settings.\nPress F2 while the app is running to see a\nlist of available devices and modes.";
        break;
    case 0x82000009u:
        text = "This application requires functionality that is\nnot available on your Direct3D hardware\naccelerator "
               "with the current desktop display\nsettings.\nPress F2 while the app is running to see a\nlist of "
               "available devices and modes.";
        break;
    case 0x8200000Au:
        text = "A D3D object has a non-zero reference\ncount (meaning things were not properly\ncleaned up).";
        break;
    case 0x8200000Bu:
    case 0x80070002u: text = "Could not load required media."; break;
    case 0x8200000Cu: text = "Could not reset the Direct3D device."; break;
    case 0x8200000Du:
        text = "Warning: Nothing will be rendered.\nThe reference rendering device was selected, but your\ncomputer only "
               "has a reduced-functionality reference device\ninstalled.  Install the DirectX SDK to get the full\n"
               "reference device.\n";
        break;
    case 0x8007000Eu: text = "Not enough memory."; break;
    case 0x8876017Cu: text = "Not enough video memory."; break;
    default: text = "Generic application error. Enable\ndebug output for detailed information."; break;
    }
    unsigned style = MSGBOX_OK | MSGBOX_ICON_WARNING;
    if (kind == ERROR_FATAL) {
        _ErrorShown = true;
        text += "\n\nThis application will now exit.";
        style = MSGBOX_OK | MSGBOX_ICON_ERROR;
    } else if (kind == ERROR_SWITCH_TO_REF) {
        text += "\n\nSwitching to the reference rasterizer,\na software device that implements the entire\nDirect3D "
                "feature set, but runs very slowly.";
    }
    Platform_Show_Message_Box(_MainWindow.hWnd, text.c_str(), WINDOW_TITLE, style);
    if (kind == ERROR_FATAL) _FatalExit(1);
    return hr;
}

bool tvD3dDevManager::Check_Result(HRESULT hr)
{
    if (SUCCEEDED(hr)) return true;
    Debug_Printf("%s\n", Get_Graphics_Error_Name(hr));
    return false;
}

void tvD3dDevManager::Reset_For_Test()
{
    _MainWindow = tvD3dWindowRecord();
    _SwapChains.clear();
    _WindowsToRecreate.clear();
    _SavedCurrentWindow = nullptr;
    _CurrentWindow = nullptr;
    _MainRenderSurface = nullptr;
    _Settings = tvD3dDeviceSettings();
    _Caps = D3DCAPS9();
    _AdapterIdentifier = D3DADAPTER_IDENTIFIER9();
    _DeviceDescription.clear();
    _ErrorShown = false;
    _ClearColor = 0;
    _ShaderLevel = 3;
    _WaterLevel = 2;
    _RequestedShaderLevel = _RequestedWaterLevel = -1;
    _LightWorkaround = false;
    _PauseCount = 0;
    _DeviceObjectsCreated = _DeviceObjectsRestored = false;
    m_bWindowed = true;
    Invalidate_State_Cache();
}
