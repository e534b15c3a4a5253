#include "tvGraphics/dx9driver/tvD3dDriver.h"

#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dNames.h"
#include "tvGraphics/dx9driver/tvD3dRenderTarget.h"
#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "tvGraphics/dx9driver/tvDrawPrimitive.h"
#include "tvGraphics/dx9driver/tvD3dTexture.h"
#include "tvGraphics/dx9driver/tvD3dTransformManager.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvCamera.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/SystemTimer.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <memory>

bool                     tvGraphicsDriver::_InitCalled = false;
bool                     tvGraphicsDriver::_DevInitCalled = false;
SmartPtr<tvD3dTexture2D> tvGraphicsDriver::_DefaultTexture;
std::vector<std::string> tvGraphicsDriver::_TextureDirectories;
bool                     tvGraphicsDriver::_VertexShaderPath = false;
bool                     tvGraphicsDriver::_FrameLogPending = false;
bool                     tvGraphicsDriver::_FrameLogActive = false;
int                      tvGraphicsDriver::_FrameLogLevel = 0;
int                      tvGraphicsDriver::_FrameLogCounter = 0;
std::string              tvGraphicsDriver::_FrameLogFileName;
bool                     tvGraphicsDriver::_StateSorting = true;
bool                     tvGraphicsDriver::_SoftShadows = false;
bool                     tvGraphicsDriver::_HeatDistortion = false;
bool                     tvGraphicsDriver::_HeatDebug = false;
bool                     tvGraphicsDriver::_Bloom = false;
bool                     tvGraphicsDriver::_ModelLights = true;
bool                     tvGraphicsDriver::_FogOfWar = true;
bool                     tvGraphicsDriver::_LowMemory = false;
int                      tvGraphicsDriver::_TextureReduction = 0;
bool                     tvGraphicsDriver::_FirstFlip = true;
float                    tvGraphicsDriver::_PreviousFlipTime = 0.0f;

namespace
{
const char* const SHADER_LEVEL_NAMES[] = { "FIXEDFUNCTION", "DX8", "DX8ATI", "DX9" };
constexpr D3DFORMAT TEXTURE_FORMATS[] = { D3DFMT_A8R8G8B8, D3DFMT_R8G8B8 };

// The part of a path after its last folder separator.
std::string File_Part(const std::string& path)
{
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The name with its file part's extension replaced: dots in folder names stay.
std::string With_Extension(const std::string& name, const char* extension)
{
    const size_t slash = name.find_last_of("\\/");
    const size_t dot = name.find_last_of('.');
    std::string base = (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? name.substr(0, dot) : name;
    return base + extension;
}

bool Can_Open(const std::string& path)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return false;
    file.Close();
    return true;
}

D3DFORMAT Map_Format(int tavrin_pixel_format)
{
    QV_ASSERT(tavrin_pixel_format >= 0);
    QV_ASSERT(tavrin_pixel_format < tvGraphicsDriver::TEX_FORMAT_COUNT);
    if (tavrin_pixel_format < 0 || tavrin_pixel_format >= tvGraphicsDriver::TEX_FORMAT_COUNT) tavrin_pixel_format = 0;
    return TEXTURE_FORMATS[tavrin_pixel_format];
}

bool Format_Valid(int format)
{
    if ((format < 0) || (format >= tvGraphicsDriver::TEX_FORMAT_COUNT)) {
        Assert_Failed("(format < 0) || (format >= TEX_FORMAT_COUNT)", __FILE__, __LINE__);
        return false;
    }
    return true;
}

tvD3dTexture2D* As_2D(tvTexture* texture)
{
    return texture != nullptr && texture->Get_Type() == tvGraphicsDriver::TEX_TYPE_2D ? static_cast<tvD3dTexture2D*>(texture) : nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------
// Life

bool tvD3dDriver::Init(void* window, void* focus_window, tvConfirmDeviceCallback confirm, bool require_reference, bool windowed,
                       int width, int height, int refresh_rate, void* monitor)
{
    if (!tvD3dDevManager::Init(window, focus_window, confirm, require_reference, windowed, width, height, refresh_rate, monitor)) {
        return false;
    }
    FrameStatisticsClass::Reset();
    tvD3dLightManager::Init();
    tvGraphicsDriver::_VertexShaderPath = true;
    tvGraphicsDriver::_InitCalled = true;
    return true;
}

bool tvD3dDriver::Init_Device()
{
    if (FAILED(tvD3dDevManager::Create_Device())) return false;
    Init_Vertex_Types();
    tvGraphicsDriver::_DevInitCalled = true;
    if (!tvGraphicsDriver::_DefaultTexture) tvGraphicsDriver::_DefaultTexture = tvD3dTexture::Create_Default_Texture();
    return true;
}

void tvD3dDriver::Shutdown()
{
    tvDrawPrimitive::Clear_All();
    tvGraphicsDriver::_DefaultTexture = nullptr;
    tvD3dLightManager::Shutdown();
    Shutdown_Vertex_Types();
    if (tvD3dDevManager::Is_Initted()) tvD3dDevManager::Shutdown();
    tvGraphicsDriver::_InitCalled = false;
    tvGraphicsDriver::_DevInitCalled = false;
}

bool tvD3dDriver::Add_Window(void* window)
{
    bool ok = true;
    if (!tvGraphicsDriver::_InitCalled) ok = Init(window, nullptr, nullptr, false, true, 800, 600, 60, nullptr);
    if (ok && !tvGraphicsDriver::_DevInitCalled) ok = Init_Device();
    return ok && tvD3dDevManager::Add_Window(window);
}

bool tvD3dDriver::Set_Current_Window(void* window)
{
    QV_ASSERT(tvGraphicsDriver::_InitCalled && tvGraphicsDriver::_DevInitCalled);
    return tvD3dDevManager::Set_Current_Window(window);
}

void tvD3dDriver::Evict_Managed_Resources()
{
    if (GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device()) device->Evict_Managed_Resources();
}

bool tvD3dDriver::Supports_Hardware_Cursor()
{
    return tvD3dDevManager::Get_D3D_Device() != nullptr && (tvD3dDevManager::Get_Device_Caps().CursorCaps & D3DCURSORCAPS_COLOR) != 0;
}

void tvD3dDriver::Set_Hardware_Cursor(int hot_x, int hot_y, tvD3dTexture2D* tex)
{
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr || tex == nullptr) return;
    QV_ASSERT(tex->Get_Type() == tvGraphicsDriver::TEX_TYPE_2D);
    GraphicsTextureClass* texture = tex->Get_D3D_Texture();
    GraphicsSurfaceClass* surface = nullptr;
    HRESULT res = texture != nullptr ? texture->Get_Surface(0, 0, &surface) : E_FAIL;
    QV_ASSERT(res == S_OK);
    if (FAILED(res)) return;
    res = device->Set_Cursor_Properties(static_cast<uint32_t>(hot_x), static_cast<uint32_t>(hot_y), surface);
    QV_ASSERT(res == S_OK);
    surface->Release();
}

void tvD3dDriver::Show_Hardware_Cursor()
{
    if (GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device()) device->Show_Cursor(true);
}

void tvD3dDriver::Hide_Hardware_Cursor()
{
    if (GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device()) device->Show_Cursor(false);
}

void tvD3dDriver::Set_Hardware_Cursor_Position(int x, int y)
{
    if (GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device()) device->Set_Cursor_Position(x, y, D3DCURSOR_IMMEDIATE_UPDATE);
}

// ---------------------------------------------------------------------------------
// Frame

bool tvGraphicsDriver::Begin_Scene(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, bool clear_target, bool clear_depth,
                                   bool clear_stencil)
{
    return tvD3dDevManager::Begin_Scene(target, depth, clear_target, clear_depth, clear_stencil, 0);
}

void tvGraphicsDriver::End_Scene() { tvD3dDevManager::End_Scene(); }

float tvGraphicsDriver::Page_Flip()
{
    if (_FirstFlip) {
        _PreviousFlipTime = Get_Elapsed_Seconds();
        _FirstFlip = false;
    }
    const float now = Get_Elapsed_Seconds();
    tvD3dDevManager::Present();
    FrameStatisticsClass::Next_Frame(now - _PreviousFlipTime);
    tvD3dRenderer::Reset_Dynamic_Buffers();
    _PreviousFlipTime = now;
    return now;
}

float tvGraphicsDriver::Get_Elapsed_Seconds()
{
    return static_cast<float>(Get_Elapsed_Milliseconds()) / 1000.0f;
}

void tvGraphicsDriver::Get_Screen_Size(int* width, int* height, int* refresh_rate)
{
    tvD3dDevManager::Get_Screen_Size(width, height, refresh_rate);
}

void tvGraphicsDriver::Get_Target_Size(int* width, int* height) { tvD3dDevManager::Get_Target_Size(width, height); }

// A channel outside 0..1 is held at the edge and not-a-number counts as 0, so the
// conversion is always defined.
uint32_t tvGraphicsDriver::To_Byte(float channel)
{
    if (!(channel > 0.0f)) return 0;
    if (channel >= 1.0f) return 255;
    return static_cast<uint32_t>(channel * 255.0f);
}

void tvGraphicsDriver::Set_Clear_Color(const Vector3& rgb)
{
    tvD3dDevManager::Set_Clear_Color(0xFF000000u | To_Byte(rgb.X) << 16 | To_Byte(rgb.Y) << 8 | To_Byte(rgb.Z));
}

void tvGraphicsDriver::Set_Clear_Color(const Vector4& rgba)
{
    tvD3dDevManager::Set_Clear_Color(To_Byte(rgba.W) << 24 | To_Byte(rgba.X) << 16 | To_Byte(rgba.Y) << 8 | To_Byte(rgba.Z));
}

void tvGraphicsDriver::Set_Clear_Color(uint32_t argb) { tvD3dDevManager::Set_Clear_Color(argb); }
uint32_t tvGraphicsDriver::Get_Clear_Color() { return tvD3dDevManager::Get_Clear_Color(); }

void tvGraphicsDriver::Clear(bool target, bool depth, bool stencil, const float* top_left, const float* bottom_right)
{
    uint32_t flags = 0;
    if (target) flags |= D3DCLEAR_TARGET;
    if (depth) flags |= D3DCLEAR_ZBUFFER;
    if (stencil) flags |= D3DCLEAR_STENCIL;
    tvD3dDevManager::Clear(flags, top_left, bottom_right);
}

bool tvGraphicsDriver::Is_Windowed() { return tvD3dDriver::Is_Windowed(); }
bool tvGraphicsDriver::Toggle_Fullscreen() { return tvD3dDriver::Toggle_Fullscreen(); }
uint32_t tvGraphicsDriver::Get_Thread_ID() { return tvD3dDevManager::Get_D3D_Thread_ID(); }

// ---------------------------------------------------------------------------------
// Frame log

void tvGraphicsDriver::Begin_Frame_Log(int level)
{
    _FrameLogPending = true;
    _FrameLogLevel = level;
    char name[64];
    snprintf(name, sizeof(name), "_Frame_Log_%03d.txt", _FrameLogCounter);
    _FrameLogFileName = name;
}

void tvGraphicsDriver::Frame_Log_Print(const char* format, ...)
{
    if (format == nullptr) return;
    static char shared[1024];
    const size_t length = strlen(format);
    std::vector<char> large;
    char* buffer = shared;
    size_t size = sizeof(shared);
    if (length > 256) {
        size = std::min<size_t>(length * 3, 65536);
        large.resize(size);
        buffer = large.data();
    }
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, size, format, args);
    va_end(args);
    Debug_Print_To_File(_FrameLogFileName.c_str(), "%s", buffer);
}

void tvGraphicsDriver::Frame_Log_Flip()
{
    if (_FrameLogActive) {
        if (_FrameLogLevel > 0) {
            Frame_Log_Print("Page_Flip - finished frame\n");
            Frame_Log_Print("-------------------------------------------\n\n");
        }
        _FrameLogActive = false;
        ++_FrameLogCounter;
    }
    if (_FrameLogPending) {
        _FrameLogActive = true;
        _FrameLogPending = false;
        if (_FrameLogLevel > 0) {
            Frame_Log_Print("\n\nPage_Flip - begin log\n");
            Frame_Log_Print("-------------------------------------------\n");
        }
    }
}

// ---------------------------------------------------------------------------------
// Settings

void tvGraphicsDriver::Set_Texture_Reduction(int reduction)
{
    _TextureReduction = std::clamp(reduction, 0, 4);
    if (tvAssetManager* assets = Get_Asset_Manager()) assets->Reload_All_Textures();
}

void tvGraphicsDriver::Set_Shader_Level(int level) { tvD3dDevManager::Request_Shader_Level(level); }
int tvGraphicsDriver::Get_Shader_Level() { return tvD3dDevManager::Get_Shader_Level(); }
int tvGraphicsDriver::Get_Max_Shader_Level() { return tvD3dDevManager::Get_Max_Shader_Level(); }

void tvGraphicsDriver::Set_Water_Detail(int level)
{
    if (level == 1 && !tvD3dDevManager::Supports_Texture_Format(D3DFMT_V8U8)) level = 0;
    tvD3dDevManager::Request_Water_Level(level);
}

int tvGraphicsDriver::Get_Water_Detail() { return tvD3dDevManager::Get_Water_Level(); }
int tvGraphicsDriver::Get_Max_Water_Detail() { return tvD3dDevManager::Get_Max_Water_Level(); }

int tvGraphicsDriver::Shader_Level_From_Name(const char* name)
{
    for (int level = 0; level < 4; ++level) {
        if (tvD3d_Equal_No_Case(name, SHADER_LEVEL_NAMES[level])) return level;
    }
    return SHADER_LEVEL_DX9;
}

// ---------------------------------------------------------------------------------
// Textures

bool tvGraphicsDriver::Find_Texture_File(const std::string& name, std::string& found, std::string& last_tried)
{
    last_tried = name;
    if (Can_Open(name)) {
        found = name;
        return true;
    }
    const size_t backslash = name.find_last_of('\\');
    const std::string file_part = backslash == std::string::npos ? name : name.substr(backslash + 1);
    for (const std::string& directory : _TextureDirectories) {
        last_tried = directory + file_part;
        if (Can_Open(last_tried)) {
            found = last_tried;
            return true;
        }
    }
    return false;
}

tvD3dTexture2D* tvGraphicsDriver::Load_Texture(const char* name, bool allow_default, bool mipmaps)
{
    const std::string wanted = name != nullptr ? name : "";
    std::string found, last_tried;
    bool ok = Find_Texture_File(wanted, found, last_tried);
    if (!ok) ok = Find_Texture_File(With_Extension(wanted, ".dds"), found, last_tried);
    if (ok) {
        std::string short_name = File_Part(found);
        const size_t dot = short_name.find('.');
        if (dot != std::string::npos) short_name.resize(dot);
        return new tvD3dTexture2D(tvD3d_Lower_Case(short_name).c_str(), found.c_str(), _TextureReduction, mipmaps);
    }
    Debug_Printf("*** WARNING *** tvGraphicsDriver::Load_Texture - Failed to find texture (tga/dds) %s\n", last_tried.c_str());
    if (!allow_default) return nullptr;
    if (!_DefaultTexture) _DefaultTexture = tvD3dTexture::Create_Default_Texture();
    return _DefaultTexture.Get();
}

tvD3dTexture2D* tvGraphicsDriver::Load_Texture(FileClass& file, bool allow_default, bool mipmaps)
{
    if (file.Open(FILE_OPEN_GENERIC_READ)) {
        file.Close();
        return new tvD3dTexture2D(file, _TextureReduction, mipmaps);
    }
    Debug_Printf("*** WARNING *** tvGraphicsDriver::Load_Texture - Failed to find texture %s\n", file.Get_File_Name());
    if (!allow_default) return nullptr;
    if (!_DefaultTexture) _DefaultTexture = tvD3dTexture::Create_Default_Texture();
    return _DefaultTexture.Get();
}

tvD3dTextureCube* tvGraphicsDriver::Load_Cube_Texture(const char* name)
{
    const std::string wanted = With_Extension(name != nullptr ? name : "", ".dds");
    std::string found, last_tried;
    if (!Find_Texture_File(wanted, found, last_tried)) {
        Debug_Printf("*** WARNING *** tvGraphicsDriver::Load_Cube_Texture - Failed to find texture (tga/dds) %s\n", last_tried.c_str());
        return nullptr;
    }
    std::string short_name = File_Part(found);
    const size_t dot = short_name.find('.');
    if (dot != std::string::npos) short_name.resize(dot);
    tvD3dTextureCube* texture = new tvD3dTextureCube();
    texture->Load(tvD3d_Lower_Case(short_name).c_str(), found.c_str(), _TextureReduction, true);
    return texture;
}

tvD3dTexture2D* tvGraphicsDriver::Create_Texture(int width, int height, const void* pixels, int format)
{
    if (!Format_Valid(format)) return nullptr;
    return new tvD3dTexture2D(width, height, pixels, Map_Format(format));
}

tvD3dTexture2D* tvGraphicsDriver::Create_Texture_Copy(tvTexture* source, int format)
{
    if (!Format_Valid(format)) return nullptr;
    tvD3dTexture2D* from = As_2D(source);
    if (from == nullptr) return nullptr;
    return new tvD3dTexture2D(*from, Map_Format(format), -1, -1);
}

tvD3dTexture2D* tvGraphicsDriver::Create_Named_Texture(const char* name)
{
    return new tvD3dTexture2D(name, name, 0, true);
}

tvD3dTexture2D* tvGraphicsDriver::Create_Texture_From_File(FileClass& file)
{
    return new tvD3dTexture2D(file, 0, true);
}

tvD3dTextureCube* tvGraphicsDriver::Load_Cube_Texture_From_Resource(const char* name)
{
    tvD3dTextureCube* texture = new tvD3dTextureCube();
    texture->Load_From_Resource(name);
    return texture;
}

void tvGraphicsDriver::Add_Texture_Directory(const char* directory)
{
    if (directory != nullptr) _TextureDirectories.push_back(directory);
}

void tvGraphicsDriver::Clear_Texture_Directories() { _TextureDirectories.clear(); }

int tvGraphicsDriver::Get_Texture_Type(tvTexture* texture)
{
    return texture != nullptr ? texture->Get_Type() : TEX_TYPE_2D;
}

void tvGraphicsDriver::Get_Texture_Size(tvTexture* texture, int& width, int& height)
{
    if (texture == nullptr) return;
    if (texture->Get_Type() == TEX_TYPE_CUBE) static_cast<tvD3dTextureCube*>(texture)->Get_Size(width, height);
    else static_cast<tvD3dTexture2D*>(texture)->Get_Size(width, height);
}

const char* tvGraphicsDriver::Get_Texture_Name(tvTexture* texture)
{
    return texture != nullptr ? static_cast<tvD3dTexture*>(texture)->Get_Name().c_str() : "";
}

std::string tvGraphicsDriver::Get_Texture_File_Name(tvTexture* texture)
{
    return texture != nullptr ? static_cast<tvD3dTexture*>(texture)->Get_File_Name() : std::string();
}

bool tvGraphicsDriver::Lock_Texture(tvTexture* texture, uint32_t flags, D3DLOCKED_RECT** locked)
{
    tvD3dTexture2D* t = As_2D(texture);
    return t != nullptr && t->Lock(flags, locked);
}

void tvGraphicsDriver::Unlock_Texture(tvTexture* texture)
{
    if (tvD3dTexture2D* t = As_2D(texture)) t->Unlock();
}

void tvGraphicsDriver::Get_Texture_Pixel(tvTexture* texture, int x, int y, uint32_t& value)
{
    if (tvD3dTexture2D* t = As_2D(texture)) t->Get_Pixel(x, y, value);
}

void tvGraphicsDriver::Set_Texture_Pixel(tvTexture* texture, int x, int y, uint32_t value)
{
    if (tvD3dTexture2D* t = As_2D(texture)) t->Set_Pixel(x, y, value);
}

bool tvGraphicsDriver::Read_Texture_Pixels(tvTexture* texture, void* destination)
{
    tvD3dTexture2D* t = As_2D(texture);
    return t != nullptr && t->Read_Pixels(destination);
}

bool tvGraphicsDriver::Save_Texture(tvTexture* texture, const char* file_name)
{
    return texture != nullptr && texture->Save_To_File(file_name);
}

void tvGraphicsDriver::Reload_Texture(tvTexture* texture)
{
    if (texture != nullptr) texture->Reload(_TextureReduction);
}

void tvGraphicsDriver::Set_Texture(int stage, tvD3dTexture2D* texture, bool clamp_u, bool clamp_v)
{
    tvD3dDevManager::Set_Texture(static_cast<uint32_t>(stage), texture);
    tvD3dDevManager::Set_Sampler_State(static_cast<uint32_t>(stage), D3DSAMP_ADDRESSU, clamp_u ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
    tvD3dDevManager::Set_Sampler_State(static_cast<uint32_t>(stage), D3DSAMP_ADDRESSV, clamp_v ? D3DTADDRESS_CLAMP : D3DTADDRESS_WRAP);
}

void tvGraphicsDriver::Copy_Movie_Frame_To_Texture(BinkVideoClass* movie, tvTexture* texture)
{
    QV_ASSERT(tvGraphicsDriver::Get_Texture_Type(texture) == TEX_TYPE_2D);
    if (tvD3dTexture2D* t = As_2D(texture)) t->Copy_Movie_Frame(movie);
}

void tvGraphicsDriver::Reload_Changed_Textures(bool reload_all)
{
    tvAssetManager* assets = Get_Asset_Manager();
    if (_DevInitCalled && assets != nullptr) assets->Reload_Changed_Textures(reload_all);
}

// ---------------------------------------------------------------------------------
// Render targets

tvD3dRenderTarget* tvGraphicsDriver::Create_Render_Target(int width, int height)
{
    tvD3dRenderTarget* target = new tvD3dRenderTarget();
    target->Init(width, height, D3DFMT_A8R8G8B8);
    return target;
}

tvD3dRenderTarget* tvGraphicsDriver::Create_Render_Target(float width_scale, float height_scale)
{
    tvD3dRenderTarget* target = new tvD3dRenderTarget();
    target->Init_Relative(width_scale, height_scale, D3DFMT_A8R8G8B8);
    return target;
}

tvD3dRenderTarget* tvGraphicsDriver::Create_Cube_Render_Target(int edge)
{
    tvD3dRenderTarget* target = new tvD3dRenderTarget();
    target->Init_Cube(edge, D3DFMT_A8R8G8B8);
    return target;
}

tvD3dDepthBuffer* tvGraphicsDriver::Create_Depth_Buffer(int width, int height)
{
    tvD3dDepthBuffer* buffer = new tvD3dDepthBuffer();
    buffer->Init(width, height, D3DFMT_D24S8);
    return buffer;
}

tvD3dDepthBuffer* tvGraphicsDriver::Create_Depth_Buffer(float width_scale, float height_scale)
{
    tvD3dDepthBuffer* buffer = new tvD3dDepthBuffer();
    buffer->Init_Relative(width_scale, height_scale, D3DFMT_D24S8);
    return buffer;
}

tvTexture* tvGraphicsDriver::Get_Render_Target_Texture(tvD3dRenderTarget* rt_handle)
{
    return rt_handle != nullptr ? rt_handle->Get_Texture() : nullptr;
}

void tvGraphicsDriver::Get_Render_Target_Size(tvD3dRenderTarget* rt_handle, int* width, int* height)
{
    QV_ASSERT(rt_handle != NULL);
    if (rt_handle != nullptr) rt_handle->Get_Size(width, height);
}

void tvGraphicsDriver::Get_Depth_Buffer_Size(tvD3dDepthBuffer* db_handle, int* width, int* height)
{
    QV_ASSERT(db_handle != NULL);
    if (db_handle != nullptr) db_handle->Get_Size(width, height);
}

int tvGraphicsDriver::Get_Render_Target_Creation_Count(tvD3dRenderTarget* rt_handle)
{
    QV_ASSERT(rt_handle != NULL);
    return rt_handle != nullptr ? rt_handle->Get_Create_Count() : 0;
}

bool tvGraphicsDriver::Is_Render_Target_Valid(tvD3dRenderTarget* rt_handle)
{
    QV_ASSERT(rt_handle != NULL);
    return rt_handle != nullptr && rt_handle->Is_Valid();
}

bool tvGraphicsDriver::Copy_Back_Buffer_To_Render_Target(tvD3dRenderTarget* rt_handle)
{
    return rt_handle != nullptr && rt_handle->Copy_Back_Buffer(0) == 0;
}

// --- Camera, transforms, scenes ------------------------------------------------------

// The transform manager makes the camera current; effects see its fade range and
// view-space light directions follow.
void tvGraphicsDriver::Set_Camera(const tvCamera* camera)
{
    if (camera == nullptr) return;
    tvD3dTransformManager::Set_Camera(*camera);
    tvD3dLightManager::Set_Distance_Fade_Range(camera->Get_Shadow_Distance(), camera->Get_Cull_Distance());
    tvD3dLightManager::Invalidate_View_Lights();
}

const tvCamera* tvGraphicsDriver::Get_Camera() { return tvD3dTransformManager::Get_Camera(); }

void tvGraphicsDriver::Render(tvRenderContext& context) { tvD3dRenderer::Render(context); }

void tvGraphicsDriver::Reset_For_Test()
{
    tvD3dTransformManager::Reset();
    _DefaultTexture = nullptr;
    _TextureDirectories.clear();
    _InitCalled = _DevInitCalled = false;
    _FrameLogPending = _FrameLogActive = false;
    _FrameLogLevel = _FrameLogCounter = 0;
    _FrameLogFileName.clear();
    _TextureReduction = 0;
    _FirstFlip = true;
}
