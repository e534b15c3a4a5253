#pragma once
// The one graphics device of the program and everything that keeps it alive.
//
// tvD3dDevManager chooses adapter, device type and display mode from the display
// enumeration, creates the device, runs windowed or full screen on a chosen
// monitor, gives extra windows swap chains of their own, runs the per-frame
// begin/clear/end/present sequence, and recovers from a lost device (default-pool
// objects are released before the reset and rebuilt after it, through the device
// hooks). Every device call of the driver goes through its wrappers, which write the
// frame log, drop calls that would set a value the device already holds (the state
// cache) and batch vertex-shader constants into at most two uploads per draw. At each
// present the cache reports its counters and is invalidated, so a frame never relies
// on what the last one left behind.
//
// A class of static members; all state is process-wide. One thread owns the device:
// the thread that called Init. Nothing here locks.

#include "platform/GraphicsDevice.h"
#include "tvGraphics/dx9driver/tvD3dEnumeration.h"

#include <map>
#include <string>

class tvD3dRenderTarget;
class tvD3dDepthBuffer;
class tvD3dTexture2D;
class tvD3dTexture;
class BinkVideoClass;

// One window the device renders to: the main window or an extra one.
struct tvD3dWindowRecord
{
    void*                   hWnd = nullptr;
    void*                   hWndFocus = nullptr;
    WindowRectStruct        WindowRect;
    WindowRectStruct        ClientRect;
    GraphicsSwapChainClass* SwapChain = nullptr;   // null for the main window
};

// The device chosen for each mode; `windowed` says which half is in use.
struct tvD3dDeviceSettings
{
    struct Half
    {
        const tvD3dAdapterInfo* AdapterInfo = nullptr;
        const tvD3dDeviceInfo*  DeviceInfo = nullptr;
        const tvD3dDeviceCombo* DeviceCombo = nullptr;
        D3DDISPLAYMODE          DisplayMode;
        D3DFORMAT               DepthStencilBufferFormat = D3DFMT_UNKNOWN;
        D3DMULTISAMPLE_TYPE     MultisampleType = D3DMULTISAMPLE_NONE;
        uint32_t                MultisampleQuality = 0;
        int                     VertexProcessingType = 0;
        uint32_t                PresentInterval = 0;
        uint32_t                Width = 0;    // windowed half only
        uint32_t                Height = 0;
    };
    bool IsWindowed = true;
    Half Windowed;
    Half Fullscreen;

    Half&       Current() { return IsWindowed ? Windowed : Fullscreen; }
    const Half& Current() const { return IsWindowed ? Windowed : Fullscreen; }
    uint32_t    AdapterOrdinal() const { return Current().DeviceCombo != nullptr ? Current().DeviceCombo->AdapterOrdinal : 0; }
    D3DDEVTYPE  DevType() const { return Current().DeviceCombo != nullptr ? Current().DeviceCombo->DevType : D3DDEVTYPE_HAL; }
    D3DFORMAT   BackBufferFormat() const { return Current().DeviceCombo != nullptr ? Current().DeviceCombo->BackBufferFormat : D3DFMT_UNKNOWN; }
};

// Display modes offered to the options screen.
struct tvDisplayMode
{
    int Width;
    int Height;
    int RefreshRate;
};

class tvD3dDevManager
{
public:
    // Error kinds of Show_Error.
    enum { ERROR_WARNING = 0, ERROR_FATAL = 1, ERROR_SWITCH_TO_REF = 2 };
    // Our own failure codes.
    static constexpr HRESULT D3DAPPERR_NODIRECT3D        = static_cast<HRESULT>(0x82000001u);
    static constexpr HRESULT D3DAPPERR_NOCOMPATIBLEDEVICES = static_cast<HRESULT>(0x82000003u);
    static constexpr HRESULT D3DAPPERR_NONZEROREFCOUNT   = static_cast<HRESULT>(0x8200000Au);
    static constexpr HRESULT D3DAPPERR_MEDIANOTFOUND     = static_cast<HRESULT>(0x8200000Bu);
    static constexpr HRESULT D3DAPPERR_RESETFAILED       = static_cast<HRESULT>(0x8200000Cu);
    static constexpr HRESULT D3DAPPERR_NULLREFDEVICE     = static_cast<HRESULT>(0x8200000Du);

    // --- Life --------------------------------------------------------------------
    static bool    Init(void* window, void* focus_window, tvConfirmDeviceCallback confirm, bool require_reference,
                        bool windowed, int width, int height, int refresh_rate, void* monitor);
    static void    Shutdown();
    static HRESULT Create_Device();
    static HRESULT Reset_Device();
    static HRESULT Toggle_Fullscreen();
    static bool    Is_Device_Ready();
    static bool    Is_Initted() { return m_bIsInitted; }

    // --- Windows -----------------------------------------------------------------
    static bool Add_Window(void* hwnd);
    static bool Set_Current_Window(void* hwnd);
    static bool Remove_Window(void* hwnd);
    static void Release_Swap_Chains();
    static void Recreate_Swap_Chains();

    // --- Accessors ---------------------------------------------------------------
    static GraphicsSystemClass*       Get_D3D();
    static GraphicsDeviceClass*       Get_D3D_Device();
    static const D3DCAPS9&            Get_Device_Caps();
    static const D3DADAPTER_IDENTIFIER9& Get_Adapter_Identifier() { return _AdapterIdentifier; }
    static uint32_t                   Get_D3D_Thread_ID() { return m_d3dThreadID; }
    static tvD3dEnumeration&          Get_Enumeration() { return _Enumeration; }
    static tvD3dDeviceSettings&       Get_Device_Settings() { return _Settings; }
    static const D3DPRESENT_PARAMETERS& Get_Present_Parameters() { return _PresentParams; }
    static HRESULT  Get_Back_Buffer(uint32_t index, D3DBACKBUFFER_TYPE type, GraphicsSurfaceClass** surface);
    static uint32_t Get_Vertex_Shader_Version();
    static uint32_t Get_Pixel_Shader_Version();
    static bool     Supports_Texture_Format(D3DFORMAT format);
    static bool     Is_Windowed() { return m_bWindowed; }
    static bool     Is_Fullscreen() { return !m_bWindowed; }
    static bool     Is_Active() { return _Active; }
    static int      Get_Pause_Count() { return _PauseCount; }
    static const char* Get_Device_Description() { return _DeviceDescription.c_str(); }
    static const char* Get_Adapter_Description();
    static uint32_t Get_Texture_Memory() { return _TextureMemory; }
    static uint32_t Get_Available_Texture_Memory();
    static bool     Get_Light_Workaround() { return _LightWorkaround; }

    // --- Window notifications ------------------------------------------------------
    static void    Enter_Size_Move();
    static void    Exit_Size_Move();
    static void    On_Size(int kind);          // 0 restored, 1 minimised, 2 maximised
    static bool    On_Set_Cursor();
    static void    On_Mouse_Move();
    static bool    Is_Blocked_System_Command(uint32_t command);
    static HRESULT Resize(int width, int height);
    static HRESULT Check_Window_Size();
    static void    Pause(bool pause);

    // --- Modes ---------------------------------------------------------------------
    // Full-screen modes for the options screen; null and 0 when the adapter lists none.
    static tvDisplayMode* Get_Display_Modes(int& count);
    static void    Set_Display_Mode(int width, int height, int refresh_rate);
    static HRESULT Set_Multisample_Type(D3DMULTISAMPLE_TYPE type);
    static void    Get_Screen_Size(int* width, int* height, int* refresh_rate);
    static void    Get_Target_Size(int* width, int* height);

    // --- Frame ---------------------------------------------------------------------
    static void     Set_Clear_Color(uint32_t argb) { _ClearColor = argb; }
    static uint32_t Get_Clear_Color() { return _ClearColor; }
    static void     Clear(uint32_t flags, const float* top_left = nullptr, const float* bottom_right = nullptr);
    static bool     Begin_Scene(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, bool clear_target, bool clear_depth,
                                bool clear_stencil, int cube_face);
    static void     End_Scene();
    static void     Present();

    // --- Shader and water levels -----------------------------------------------------
    static void Request_Shader_Level(int level);
    static int  Get_Shader_Level() { return _ShaderLevel; }
    static int  Get_Max_Shader_Level();
    static int  Request_Water_Level(int level);
    static int  Get_Water_Level() { return _WaterLevel; }
    static int  Get_Max_Water_Level();
    static void Apply_Requested_Levels();
    static void Set_Water_Level_Direct(int level) { _WaterLevel = level; }   // the renderer's feature check lowers it

    // --- Errors --------------------------------------------------------------------
    static HRESULT Show_Error(HRESULT hr, int kind);
    static bool    Check_Result(HRESULT hr);

    // --- Device-call wrappers and state cache -------------------------------------------
    static HRESULT Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix);
    static HRESULT Set_Viewport(const D3DVIEWPORT9& viewport);
    static HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader);
    static HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count);
    static HRESULT Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count);
    static HRESULT Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count);
    static HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader);
    static HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count);
    static HRESULT Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count);
    static HRESULT Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count);
    static HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value);
    static HRESULT Set_Render_State_Float(D3DRENDERSTATETYPE state, float value);
    static HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value);
    static HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value);
    static HRESULT Set_Texture_Stage_State_Float(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, float value);
    static HRESULT Set_Light(uint32_t index, const D3DLIGHT9& light);
    static HRESULT Light_Enable(uint32_t index, bool enable);
    static HRESULT Set_Material(const D3DMATERIAL9& material);
    static HRESULT Set_Texture(uint32_t sampler, tvD3dTexture2D* texture);
    static HRESULT Set_D3D_Texture(uint32_t sampler, GraphicsTextureClass* texture);
    static HRESULT Set_FVF(uint32_t fvf);
    static HRESULT Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration);
    static HRESULT Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride);
    static HRESULT Set_Indices(GraphicsBufferClass* buffer);
    static HRESULT Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count);
    static void    Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index,
                                          uint32_t vertex_count, uint32_t start_index, uint32_t primitive_count);
    static HRESULT Create_Vertex_Buffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, GraphicsBufferClass** buffer);
    static HRESULT Create_Index_Buffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, GraphicsBufferClass** buffer);
    static HRESULT Set_Software_Vertex_Processing(bool software);
    static HRESULT Clear_Device(uint32_t count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil);
    static HRESULT Apply_Cull_Mode();
    static void    Report_State_Cache();
    static void    Invalidate_State_Cache();
    static void    Dump_Render_States();

    // The cache counters of the current frame, in the report's order.
    struct CacheCounters
    {
        uint32_t VertexShaderHits, VertexShaderMisses, PixelShaderHits, PixelShaderMisses;
        uint32_t TextureHits, TextureMisses, VertexBufferHits, VertexBufferMisses, IndexBufferHits, IndexBufferMisses;
        uint32_t VSConstantSets, VSConstantUploads, PSConstantSets, PSConstantUploads, StateSets, Draws;
    };
    static const CacheCounters& Get_Cache_Counters() { return _Counters; }

    // --- Screen capture, video frames and gamma -------------------------------------------
    static void    Save_Screenshot(const char* file_name);
    static void    Make_Thumbnail(unsigned char*& data, unsigned int& size);
    static void    Set_Gamma(float gamma);
    // The movie's current frame straight into the device's back buffer; 0 for no movie.
    static HRESULT Copy_Bink_Frame(BinkVideoClass* movie);

    // What a fatal error box ends the program with (std::exit by default; tests
    // install their own to watch it).
    static void Set_Fatal_Exit_Handler(void (*handler)(int)) { _FatalExit = handler; }

    // Tests only: forgets every static as in a fresh process (after Shutdown).
    static void Reset_For_Test();

private:
    static bool    Choose_Initial_Settings(bool require_reference, void* monitor);
    static bool    Find_Windowed_Settings(bool require_hal, bool require_ref, void* monitor);
    static bool    Find_Fullscreen_Settings(bool require_hal, bool require_ref, void* monitor);
    static void    Build_Present_Parameters(void* window, const WindowRectStruct* rect);
    static HRESULT Create3DEnvironment();
    static void    Release3DEnvironment();
    static HRESULT Reset3DEnvironment();
    static HRESULT Reset_And_Resume();
    static void    Apply_Window_Style();
    static void    Place_On_Monitor(bool log_rect);
    static void    Return_To_Windowed();
    static HRESULT Device_Created();
    static HRESULT Device_Restored();
    static void    Device_Lost();
    static void    Device_Destroyed();
    static void    Refresh_Window_Rects(tvD3dWindowRecord& record);
    static void    Flush_Vertex_Shader_Constants();
    static bool    Check_Thread(const char*);

    static bool                    m_bIsInitted;
    static uint32_t                m_d3dThreadID;
    static GraphicsSystemClass*    _D3D;
    static GraphicsDeviceClass*    m_pd3dDevice;
    static tvD3dEnumeration        _Enumeration;
    static tvD3dWindowRecord       _MainWindow;
    static std::map<void*, tvD3dWindowRecord> _SwapChains;
    static std::map<void*, tvD3dWindowRecord> _WindowsToRecreate;
    static void*                   _SavedCurrentWindow;
    static tvD3dWindowRecord*      _CurrentWindow;
    static GraphicsSurfaceClass*   _MainRenderSurface;
    static bool                    m_bWindowed;
    static bool                    _Active;
    static int                     _PauseCount;
    static bool                    _Minimized;
    static bool                    _Maximized;
    static bool                    _IgnoreSizeChange;
    static bool                    _ClipCursorWhenFullscreen;
    static bool                    _StartFullscreen;
    static int                     _RequestedWidth, _RequestedHeight, _RequestedRefresh;
    static void*                   _Monitor;
    static D3DPRESENT_PARAMETERS   _PresentParams;
    static tvD3dDeviceSettings     _Settings;
    static D3DCAPS9                _Caps;
    static D3DADAPTER_IDENTIFIER9  _AdapterIdentifier;
    static std::string             _DeviceDescription;
    static uint32_t                _TextureMemory;
    static bool                    _DeviceObjectsCreated;
    static bool                    _DeviceObjectsRestored;
    static bool                    _ErrorShown;
    static uint32_t                _ClearColor;
    static int                     _ShaderLevel, _WaterLevel;
    static int                     _RequestedShaderLevel, _RequestedWaterLevel;
    static bool                    _LightWorkaround;
    static void                    (*_FatalExit)(int);

    // State cache.
    static constexpr int VS_CONSTANT_REGISTERS = 255;
    static constexpr int VS_LOW_REGISTERS = 72;   // per-object and per-bone area, always uploaded from 0
    static GraphicsShaderClass*  _CurrentVertexShader;
    static GraphicsShaderClass*  _CurrentPixelShader;
    static GraphicsBufferClass*  _CurrentIndexBuffer;
    static GraphicsTextureClass* _CurrentTextures[16];
    struct StreamKey { GraphicsBufferClass* Buffer; uint32_t Offset; uint32_t Stride; };
    static StreamKey             _CurrentStreams[8];
    static uint32_t              _RenderStates[255];
    static uint32_t              _SamplerStates[16 * 16];
    static float                 _VSConstants[VS_CONSTANT_REGISTERS][4];
    static uint32_t              _VSLowDirtyCount;
    static uint32_t              _VSHighDirtyLowest, _VSHighDirtyHighest;
    static CacheCounters         _Counters;
};
