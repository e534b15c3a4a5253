#pragma once
// The recording backend of the graphics device layer.
//
// Resources live in memory: textures and surfaces hold real texels, locks hand out
// real pointers and refuse a second lock, clears fill the bound target, Stretch_Rect
// copies. Every device call is appended to Calls as one line ("SetRenderState 22 2";
// float constants with their first register's values)
// while Recording is set, and counted in CallCount always. What a real device would
// decide is configurable: the adapters with their modes, identifiers and caps,
// texture formats it lacks, rounding of texture sizes to powers of two, device loss,
// and failures of single calls by name (Failures["CreateTexture"] = E_FAIL).
//
// Like the real thing, Reset refuses while default-pool resources are alive, so a
// driver that forgets to release one before a reset is caught.

#include "platform/GraphicsDevice.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

struct RecordingAdapterStruct
{
    D3DADAPTER_IDENTIFIER9      Identifier;
    D3DDISPLAYMODE              DesktopMode;      // the adapter's current mode
    std::vector<D3DDISPLAYMODE> Modes;            // every mode, any format, in list order
    void*                       Monitor = nullptr;
    std::vector<D3DDEVTYPE>     DeviceTypes{ D3DDEVTYPE_HAL };
    D3DCAPS9                    Caps;             // for every device type (DeviceType set per type)
    std::vector<D3DFORMAT>      MissingTextureFormats;
};

struct RecordingWindowStruct
{
    WindowRectStruct WindowRect;
    WindowRectStruct ClientRect;   // left and top 0
    bool             FullscreenStyle = false;
    bool             Topmost = false;
};

// What the device objects of one device share (they may outlive the device).
struct RecordingSharedStruct
{
    std::atomic<int> LiveDefaultPool{0};   // default-pool textures and surfaces alive
    std::atomic<int> LiveObjects{0};       // every resource alive
};

class RecordingGraphicsDeviceClass : public GraphicsDeviceClass
{
public:
    RecordingGraphicsDeviceClass(const D3DCAPS9& caps, const D3DPRESENT_PARAMETERS& params,
                                 const std::vector<D3DFORMAT>& missing_formats);
    ~RecordingGraphicsDeviceClass() override;

    // Recording.
    std::vector<std::string> Calls;
    bool                     Recording = true;
    uint64_t                 CallCount = 0;
    void Clear_Calls() { Calls.clear(); CallCount = 0; }
    int  Count_Calls(const std::string& prefix) const;   // lines that are prefix or start with prefix and a space

    // Configuration.
    D3DCAPS9                       Caps;
    HRESULT                        CooperativeLevel = D3D_OK;
    std::map<std::string, HRESULT> Failures;             // call name -> result it returns
    std::vector<D3DFORMAT>         MissingTextureFormats;
    bool                           PowerOfTwoOnly = false;
    uint32_t                       AvailableTextureMem = 256u * 1024u * 1024u;

    // What the device holds.
    D3DPRESENT_PARAMETERS Params;
    D3DGAMMARAMP          Gamma = {};
    bool                  GammaSet = false;
    uint32_t              RenderStates[256] = {};
    GraphicsSurfaceClass* Back_Buffer() const { return BackBuffer; }
    GraphicsSurfaceClass* Render_Target(uint32_t index) const { return index < 4 ? RenderTargets[index] : nullptr; }
    GraphicsSurfaceClass* Depth_Surface() const { return DepthSurface; }
    GraphicsTextureClass* Bound_Texture(uint32_t sampler) const { return sampler < 16 ? Textures[sampler] : nullptr; }
    int Live_Default_Pool() const { return Shared->LiveDefaultPool; }
    int Live_Objects() const { return Shared->LiveObjects; }

    HRESULT  Test_Cooperative_Level() override;
    HRESULT  Reset(D3DPRESENT_PARAMETERS& params) override;
    HRESULT  Present() override;
    HRESULT  Get_Device_Caps(D3DCAPS9& caps) override;
    uint32_t Get_Available_Texture_Mem() override;
    HRESULT  Evict_Managed_Resources() override;
    HRESULT  Get_Back_Buffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE type, GraphicsSurfaceClass** surface) override;
    HRESULT  Create_Additional_Swap_Chain(D3DPRESENT_PARAMETERS& params, GraphicsSwapChainClass** chain) override;
    void     Set_Gamma_Ramp(uint32_t swap_chain, uint32_t flags, const D3DGAMMARAMP& ramp) override;
    HRESULT  Create_Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                            D3DPOOL pool, GraphicsTextureClass** texture) override;
    HRESULT  Create_Cube_Texture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                 D3DPOOL pool, GraphicsTextureClass** texture) override;
    HRESULT  Create_Depth_Stencil_Surface(uint32_t width, uint32_t height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                          uint32_t quality, bool discard, GraphicsSurfaceClass** surface) override;
    HRESULT  Create_Vertex_Buffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, GraphicsBufferClass** buffer) override;
    HRESULT  Create_Index_Buffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, GraphicsBufferClass** buffer) override;
    HRESULT  Create_Vertex_Declaration(const D3DVERTEXELEMENT9* elements, GraphicsVertexDeclarationClass** declaration) override;
    HRESULT  Create_Vertex_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) override;
    HRESULT  Create_Pixel_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) override;
    HRESULT  Set_Render_Target(uint32_t index, GraphicsSurfaceClass* surface) override;
    HRESULT  Get_Render_Target(uint32_t index, GraphicsSurfaceClass** surface) override;
    HRESULT  Set_Depth_Stencil_Surface(GraphicsSurfaceClass* surface) override;
    HRESULT  Get_Depth_Stencil_Surface(GraphicsSurfaceClass** surface) override;
    HRESULT  Stretch_Rect(GraphicsSurfaceClass* source, const WindowRectStruct* source_rect, GraphicsSurfaceClass* dest,
                          const WindowRectStruct* dest_rect, D3DTEXTUREFILTERTYPE filter) override;
    HRESULT  Clear(uint32_t rect_count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) override;
    HRESULT  Begin_Scene() override;
    HRESULT  End_Scene() override;
    HRESULT  Set_Viewport(const D3DVIEWPORT9& viewport) override;
    HRESULT  Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) override;
    HRESULT  Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) override;
    HRESULT  Get_Render_State(D3DRENDERSTATETYPE state, uint32_t* value) override;
    HRESULT  Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) override;
    HRESULT  Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) override;
    HRESULT  Set_Texture(uint32_t sampler, GraphicsTextureClass* texture) override;
    HRESULT  Set_Vertex_Shader(GraphicsShaderClass* shader) override;
    HRESULT  Set_Pixel_Shader(GraphicsShaderClass* shader) override;
    HRESULT  Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override;
    HRESULT  Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) override;
    HRESULT  Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) override;
    HRESULT  Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) override;
    HRESULT  Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) override;
    HRESULT  Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) override;
    HRESULT  Set_Light(uint32_t index, const D3DLIGHT9& light) override;
    HRESULT  Light_Enable(uint32_t index, bool enable) override;
    HRESULT  Set_Material(const D3DMATERIAL9& material) override;
    HRESULT  Set_FVF(uint32_t fvf) override;
    HRESULT  Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration) override;
    HRESULT  Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride) override;
    HRESULT  Set_Indices(GraphicsBufferClass* buffer) override;
    HRESULT  Set_Software_Vertex_Processing(bool software) override;
    HRESULT  Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count) override;
    HRESULT  Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index,
                                    uint32_t vertex_count, uint32_t start_index, uint32_t primitive_count) override;
    HRESULT  Set_Cursor_Properties(uint32_t hot_x, uint32_t hot_y, GraphicsSurfaceClass* image) override;
    void     Set_Cursor_Position(int x, int y, uint32_t flags) override;
    bool     Show_Cursor(bool show) override;

private:
    HRESULT Record(const char* name, const char* format = nullptr, ...) __attribute__((format(printf, 3, 4)));
    void    Make_Back_Buffer();
    void    Drop_Bindings();

    std::shared_ptr<RecordingSharedStruct> Shared;
    GraphicsSurfaceClass* BackBuffer = nullptr;
    GraphicsSurfaceClass* AutoDepth = nullptr;
    GraphicsSurfaceClass* RenderTargets[4] = {};
    GraphicsSurfaceClass* DepthSurface = nullptr;
    GraphicsTextureClass* Textures[16] = {};
    bool                  InScene = false;
};

class RecordingGraphicsSystemClass : public GraphicsSystemClass
{
public:
    // One adapter ("Recording Adapter", vendor 0x10DE) on a 1024 × 768 desktop in
    // X8R8G8B8 with a few modes, a HAL device with hardware vertex processing and
    // shader version 3.0.
    RecordingGraphicsSystemClass();
    ~RecordingGraphicsSystemClass() override;

    std::vector<RecordingAdapterStruct>     Adapters;
    std::map<void*, RecordingWindowStruct>  Windows;
    std::map<void*, WindowRectStruct>       Monitors;
    int                                     CreateDeviceFailures = 0;   // next creations that fail
    HRESULT                                 CreateDeviceFailure = E_FAIL;
    std::vector<std::string>                Calls;                     // creation and window calls
    RecordingGraphicsDeviceClass*           Device = nullptr;          // last device made; not counted
    bool                                    CursorClipped = false;

    // A ready-made adapter record: a desktop mode and the caps of a HAL device.
    static RecordingAdapterStruct Make_Adapter(const char* description, uint32_t vendor,
                                               uint32_t width, uint32_t height, uint32_t refresh);

    uint32_t Get_Adapter_Count() override;
    HRESULT  Get_Adapter_Identifier(uint32_t adapter, D3DADAPTER_IDENTIFIER9& identifier) override;
    uint32_t Get_Adapter_Mode_Count(uint32_t adapter, D3DFORMAT format) override;
    HRESULT  Enum_Adapter_Modes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE& mode) override;
    HRESULT  Get_Adapter_Display_Mode(uint32_t adapter, D3DDISPLAYMODE& mode) override;
    void*    Get_Adapter_Monitor(uint32_t adapter) override;
    HRESULT  Get_Device_Caps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9& caps) override;
    HRESULT  Check_Device_Type(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                               D3DFORMAT back_buffer_format, bool windowed) override;
    HRESULT  Check_Device_Format(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                 uint32_t usage, D3DRESOURCETYPE resource, D3DFORMAT format) override;
    HRESULT  Check_Depth_Stencil_Match(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                       D3DFORMAT target_format, D3DFORMAT depth_format) override;
    HRESULT  Create_Device(uint32_t adapter, D3DDEVTYPE type, void* focus_window, uint32_t flags,
                           D3DPRESENT_PARAMETERS& params, GraphicsDeviceClass** device) override;
    bool     Get_Window_Rect(void* window, WindowRectStruct& rect) override;
    bool     Get_Client_Rect(void* window, WindowRectStruct& rect) override;
    bool     Get_Monitor_Rect(void* monitor, WindowRectStruct& rect) override;
    void     Place_Window(void* window, const WindowRectStruct& rect, bool topmost) override;
    void     Set_Window_Fullscreen_Style(void* window, bool fullscreen) override;
    void     Clip_Cursor(const WindowRectStruct* rect) override;
    bool     Get_Cursor_Position(void* window, int& x, int& y) override;

private:
    const RecordingAdapterStruct* Adapter(uint32_t adapter) const;
    bool Has_Device_Type(const RecordingAdapterStruct& adapter, D3DDEVTYPE type) const;
};
