#pragma once
// The graphics device layer: the interface the graphics driver draws through.
//
// It has the shape of the calls the driver makes: a system object that knows the
// adapters, their display modes and capabilities and creates the one device; the
// device with its states, resources and draw calls; and the resources themselves
// (textures, surfaces, buffers, vertex declarations, shaders, swap chains). Two
// backends carry it out: a recording backend (resources in memory, every call
// recorded, capabilities and failures configurable) for tests, and an OpenGL 3.3
// core backend on the window layer's context.
//
// Objects are counted: creation hands the caller one reference, Add_Ref takes
// another, Release drops one and returns the count left (the object dies at 0).
// Outputs are written only on success. Everything runs on the thread that created
// the device, except the counts, which may be dropped anywhere.

#include "platform/GraphicsTypes.h"

#include <atomic>

class EffectShaderCompilerClass;

class GraphicsObjectClass
{
public:
    uint32_t Add_Ref() { return ++Count; }
    uint32_t Release();

protected:
    GraphicsObjectClass() = default;
    virtual ~GraphicsObjectClass() = default;

private:
    GraphicsObjectClass(const GraphicsObjectClass&) = delete;
    GraphicsObjectClass& operator=(const GraphicsObjectClass&) = delete;
    std::atomic<uint32_t> Count{1};   // the creator's reference
};

// Releases *object when set and nulls it.
template <class T>
void Safe_Release(T*& object)
{
    if (object != nullptr) { object->Release(); object = nullptr; }
}

// One image: a texture level (or cube face level), a back buffer or a depth surface.
class GraphicsSurfaceClass : public GraphicsObjectClass
{
public:
    virtual HRESULT Get_Desc(D3DSURFACE_DESC& desc) = 0;
    // Locks the whole image; a second lock before Unlock_Rect fails.
    virtual HRESULT Lock_Rect(D3DLOCKED_RECT& locked, uint32_t flags) = 0;
    virtual HRESULT Unlock_Rect() = 0;
};

// A 2-D or cube texture (Get_Type tells which). Cube calls take the face (0..5);
// 2-D textures take face 0.
class GraphicsTextureClass : public GraphicsObjectClass
{
public:
    virtual D3DRESOURCETYPE Get_Type() const = 0;
    virtual uint32_t Get_Level_Count() const = 0;
    virtual HRESULT  Get_Level_Desc(uint32_t level, D3DSURFACE_DESC& desc) = 0;
    virtual HRESULT  Lock_Rect(uint32_t face, uint32_t level, D3DLOCKED_RECT& locked, uint32_t flags) = 0;
    virtual HRESULT  Unlock_Rect(uint32_t face, uint32_t level) = 0;
    // The level's surface, counted (the surface keeps the texture alive).
    virtual HRESULT  Get_Surface(uint32_t face, uint32_t level, GraphicsSurfaceClass** surface) = 0;
};

// A vertex or index buffer.
class GraphicsBufferClass : public GraphicsObjectClass
{
public:
    virtual uint32_t Get_Length() const = 0;
    // size 0 locks from offset to the end.
    virtual HRESULT  Lock(uint32_t offset, uint32_t size, void** data, uint32_t flags) = 0;
    virtual HRESULT  Unlock() = 0;
};

class GraphicsVertexDeclarationClass : public GraphicsObjectClass
{
public:
    // The elements it was made from, end marker included.
    virtual const D3DVERTEXELEMENT9* Get_Elements() const = 0;
};

// A compiled vertex or pixel program. The code is what the backend was given.
class GraphicsShaderClass : public GraphicsObjectClass
{
public:
    // size in: room in data (may be null to ask); size out: the code's bytes.
    virtual HRESULT Get_Function(void* data, uint32_t* size) = 0;
};

class GraphicsSwapChainClass : public GraphicsObjectClass
{
public:
    virtual HRESULT Present() = 0;
    virtual HRESULT Get_Back_Buffer(uint32_t index, D3DBACKBUFFER_TYPE type, GraphicsSurfaceClass** surface) = 0;
};

class GraphicsDeviceClass : public GraphicsObjectClass
{
public:
    // Device life.
    virtual HRESULT  Test_Cooperative_Level() = 0;   // D3D_OK, D3DERR_DEVICELOST or D3DERR_DEVICENOTRESET
    virtual HRESULT  Reset(D3DPRESENT_PARAMETERS& params) = 0;
    virtual HRESULT  Present() = 0;
    virtual HRESULT  Get_Device_Caps(D3DCAPS9& caps) = 0;
    virtual uint32_t Get_Available_Texture_Mem() = 0;
    virtual HRESULT  Evict_Managed_Resources() = 0;
    virtual HRESULT  Get_Back_Buffer(uint32_t swap_chain, uint32_t index, D3DBACKBUFFER_TYPE type, GraphicsSurfaceClass** surface) = 0;
    virtual HRESULT  Create_Additional_Swap_Chain(D3DPRESENT_PARAMETERS& params, GraphicsSwapChainClass** chain) = 0;
    virtual void     Set_Gamma_Ramp(uint32_t swap_chain, uint32_t flags, const D3DGAMMARAMP& ramp) = 0;

    // Resources.
    virtual HRESULT Create_Texture(uint32_t width, uint32_t height, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                   D3DPOOL pool, GraphicsTextureClass** texture) = 0;
    virtual HRESULT Create_Cube_Texture(uint32_t edge, uint32_t levels, uint32_t usage, D3DFORMAT format,
                                        D3DPOOL pool, GraphicsTextureClass** texture) = 0;
    virtual HRESULT Create_Depth_Stencil_Surface(uint32_t width, uint32_t height, D3DFORMAT format,
                                                 D3DMULTISAMPLE_TYPE multisample, uint32_t quality, bool discard,
                                                 GraphicsSurfaceClass** surface) = 0;
    virtual HRESULT Create_Vertex_Buffer(uint32_t length, uint32_t usage, uint32_t fvf, D3DPOOL pool, GraphicsBufferClass** buffer) = 0;
    virtual HRESULT Create_Index_Buffer(uint32_t length, uint32_t usage, D3DFORMAT format, D3DPOOL pool, GraphicsBufferClass** buffer) = 0;
    virtual HRESULT Create_Vertex_Declaration(const D3DVERTEXELEMENT9* elements, GraphicsVertexDeclarationClass** declaration) = 0;
    virtual HRESULT Create_Vertex_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) = 0;
    virtual HRESULT Create_Pixel_Shader(const void* code, uint32_t size, GraphicsShaderClass** shader) = 0;

    // Targets. Get_ calls hand out a counted surface, D3DERR_NOTFOUND when none is bound.
    virtual HRESULT Set_Render_Target(uint32_t index, GraphicsSurfaceClass* surface) = 0;
    virtual HRESULT Get_Render_Target(uint32_t index, GraphicsSurfaceClass** surface) = 0;
    virtual HRESULT Set_Depth_Stencil_Surface(GraphicsSurfaceClass* surface) = 0;
    virtual HRESULT Get_Depth_Stencil_Surface(GraphicsSurfaceClass** surface) = 0;
    virtual HRESULT Stretch_Rect(GraphicsSurfaceClass* source, const WindowRectStruct* source_rect,
                                 GraphicsSurfaceClass* dest, const WindowRectStruct* dest_rect, D3DTEXTUREFILTERTYPE filter) = 0;

    // Frame.
    virtual HRESULT Clear(uint32_t rect_count, const D3DRECT* rects, uint32_t flags, uint32_t color, float z, uint32_t stencil) = 0;
    virtual HRESULT Begin_Scene() = 0;
    virtual HRESULT End_Scene() = 0;

    // States.
    // Setting render target 0 resets the viewport to the whole target.
    virtual HRESULT Set_Viewport(const D3DVIEWPORT9& viewport) = 0;
    virtual HRESULT Set_Transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix) = 0;
    virtual HRESULT Set_Render_State(D3DRENDERSTATETYPE state, uint32_t value) = 0;
    virtual HRESULT Get_Render_State(D3DRENDERSTATETYPE state, uint32_t* value) = 0;
    virtual HRESULT Set_Sampler_State(uint32_t sampler, D3DSAMPLERSTATETYPE type, uint32_t value) = 0;
    virtual HRESULT Set_Texture_Stage_State(uint32_t stage, D3DTEXTURESTAGESTATETYPE type, uint32_t value) = 0;
    virtual HRESULT Set_Texture(uint32_t sampler, GraphicsTextureClass* texture) = 0;
    virtual HRESULT Set_Vertex_Shader(GraphicsShaderClass* shader) = 0;
    virtual HRESULT Set_Pixel_Shader(GraphicsShaderClass* shader) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Vertex_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_F(uint32_t start, const float* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_I(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Pixel_Shader_Constant_B(uint32_t start, const int* data, uint32_t count) = 0;
    virtual HRESULT Set_Light(uint32_t index, const D3DLIGHT9& light) = 0;
    virtual HRESULT Light_Enable(uint32_t index, bool enable) = 0;
    virtual HRESULT Set_Material(const D3DMATERIAL9& material) = 0;
    virtual HRESULT Set_FVF(uint32_t fvf) = 0;
    virtual HRESULT Set_Vertex_Declaration(GraphicsVertexDeclarationClass* declaration) = 0;
    virtual HRESULT Set_Stream_Source(uint32_t stream, GraphicsBufferClass* buffer, uint32_t offset, uint32_t stride) = 0;
    virtual HRESULT Set_Indices(GraphicsBufferClass* buffer) = 0;
    virtual HRESULT Set_Software_Vertex_Processing(bool software) = 0;

    // Draws.
    virtual HRESULT Draw_Primitive(D3DPRIMITIVETYPE type, uint32_t start_vertex, uint32_t primitive_count) = 0;
    virtual HRESULT Draw_Indexed_Primitive(D3DPRIMITIVETYPE type, int32_t base_vertex, uint32_t min_index,
                                           uint32_t vertex_count, uint32_t start_index, uint32_t primitive_count) = 0;

    // Cursor.
    virtual HRESULT Set_Cursor_Properties(uint32_t hot_x, uint32_t hot_y, GraphicsSurfaceClass* image) = 0;
    virtual void    Set_Cursor_Position(int x, int y, uint32_t flags) = 0;
    virtual bool    Show_Cursor(bool show) = 0;
};

// The adapters, their modes and capabilities, device creation, and the few window
// services device creation needs (placement, style, cursor clipping).
class GraphicsSystemClass : public GraphicsObjectClass
{
public:
    virtual uint32_t Get_Adapter_Count() = 0;
    virtual HRESULT  Get_Adapter_Identifier(uint32_t adapter, D3DADAPTER_IDENTIFIER9& identifier) = 0;
    virtual uint32_t Get_Adapter_Mode_Count(uint32_t adapter, D3DFORMAT format) = 0;
    virtual HRESULT  Enum_Adapter_Modes(uint32_t adapter, D3DFORMAT format, uint32_t index, D3DDISPLAYMODE& mode) = 0;
    virtual HRESULT  Get_Adapter_Display_Mode(uint32_t adapter, D3DDISPLAYMODE& mode) = 0;
    virtual void*    Get_Adapter_Monitor(uint32_t adapter) = 0;
    virtual HRESULT  Get_Device_Caps(uint32_t adapter, D3DDEVTYPE type, D3DCAPS9& caps) = 0;
    virtual HRESULT  Check_Device_Type(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                       D3DFORMAT back_buffer_format, bool windowed) = 0;
    virtual HRESULT  Check_Device_Format(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                         uint32_t usage, D3DRESOURCETYPE resource, D3DFORMAT format) = 0;
    virtual HRESULT  Check_Depth_Stencil_Match(uint32_t adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                               D3DFORMAT target_format, D3DFORMAT depth_format) = 0;
    virtual HRESULT  Create_Device(uint32_t adapter, D3DDEVTYPE type, void* focus_window, uint32_t flags,
                                   D3DPRESENT_PARAMETERS& params, GraphicsDeviceClass** device) = 0;

    // Window services. A null window or monitor fails (false).
    virtual bool Get_Window_Rect(void* window, WindowRectStruct& rect) = 0;   // screen coordinates
    virtual bool Get_Client_Rect(void* window, WindowRectStruct& rect) = 0;   // left and top 0
    virtual bool Get_Monitor_Rect(void* monitor, WindowRectStruct& rect) = 0;
    virtual void Place_Window(void* window, const WindowRectStruct& rect, bool topmost) = 0;
    virtual void Set_Window_Fullscreen_Style(void* window, bool fullscreen) = 0;
    virtual void Clip_Cursor(const WindowRectStruct* rect) = 0;               // null frees the cursor
    virtual bool Get_Cursor_Position(void* window, int& x, int& y) = 0;       // client coordinates

    // What turns the programs of effect files into this system's shaders: null when
    // the devices take the effect's own program text as it is.
    virtual EffectShaderCompilerClass* Get_Effect_Shader_Compiler() { return nullptr; }
};

// The system object the driver starts with: made by the installed factory, the
// OpenGL one unless another is installed (tests install the recording one; null
// restores the OpenGL one).
typedef GraphicsSystemClass* (*GraphicsSystemFactory)();
void                 Set_Graphics_System_Factory(GraphicsSystemFactory factory);
GraphicsSystemClass* Create_Graphics_System();
