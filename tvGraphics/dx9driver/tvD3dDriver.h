#pragma once
// The static interface through which the game reaches the graphics hardware.
//
// tvGraphicsDriver: the driver and device start-up and shutdown, the frame (begin,
// end, page flip), the frame log of one chosen frame, the render settings the detail
// options switch, textures by name with their search path and the default texture,
// render targets and depth buffers. tvD3dDriver is its companion for the window and
// display mode. Both are classes of static members; the device itself stays behind
// tvD3dDevManager. Everything runs on the device thread; the settings and the frame
// log are plain statics.

#include "platform/GraphicsDevice.h"
#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "ROZuv/Log.h"
#include "ROZuv/SmartPtr.h"

#include <string>
#include <vector>

class FileClass;
class tvTexture;
class tvD3dTexture2D;
class tvD3dTextureCube;
class tvD3dRenderTarget;
class tvD3dDepthBuffer;
class Vector3;
class Vector4;
class BinkVideoClass;
class ChunkReaderClass;
class Matrix3D;
class tvCamera;
class tvD3dMesh;
class tvScene;
class tvShaderInstance;
class Vector2;
struct tvPrimVertex;
struct tvLitPrimVertex;
class tvD3dEffectInstance;
class tvRenderContext;
class tvSkeleton;
struct tvLightContextValues;
struct SHLightingStruct;

class tvGraphicsDriver
{
public:
    enum { TEX_FORMAT_A8R8G8B8 = 0, TEX_FORMAT_R8G8B8 = 1, TEX_FORMAT_COUNT = 2 };
    enum { TEX_TYPE_2D = 0, TEX_TYPE_CUBE = 1 };
    enum { SHADER_LEVEL_FIXEDFUNCTION = 0, SHADER_LEVEL_DX8 = 1, SHADER_LEVEL_DX8ATI = 2, SHADER_LEVEL_DX9 = 3 };

    // --- Frame -----------------------------------------------------------------
    static bool     Begin_Scene(tvD3dRenderTarget* target = nullptr, tvD3dDepthBuffer* depth = nullptr, bool clear_target = true,
                                bool clear_depth = true, bool clear_stencil = true);
    static void     End_Scene();
    static float    Page_Flip();
    static float    Get_Elapsed_Seconds();
    static void     Get_Screen_Size(int* width, int* height, int* refresh_rate = nullptr);
    static void     Get_Target_Size(int* width, int* height);
    static void     Set_Clear_Color(const Vector3& rgb);
    static void     Set_Clear_Color(const Vector4& rgba);
    static void     Set_Clear_Color(uint32_t argb);
    static uint32_t Get_Clear_Color();
    static void     Clear(bool target, bool depth, bool stencil, const float* top_left = nullptr, const float* bottom_right = nullptr);
    static bool     Is_Windowed();
    static bool     Toggle_Fullscreen();
    static uint32_t Get_Thread_ID();
    static bool     Uses_Vertex_Shader_Path() { return _VertexShaderPath; }

    // --- Camera, transforms, scenes ----------------------------------------------------
    // Copies the camera and makes its view and projection current (null: nothing).
    static void            Set_Camera(const tvCamera* camera);
    // The copy of the camera made current last; null before the first.
    static const tvCamera* Get_Camera();
    // Runs the renderer's phases over the context and deletes its tasks.
    static void            Render(tvRenderContext& context);

    // --- Dynamic geometry, batches and meshes (the renderer's, one call each) ----------
    static bool Lock_Dynamic_Prim(int vertex_count, tvPrimVertex** vertices);
    static bool Lock_Dynamic_Prim_Indexed(int vertex_count, tvPrimVertex** vertices, int index_count, uint16_t** indices);
    static bool Unlock_And_Render_Prim(int primtype, int kind, int depth_flag, int cull_mode);
    static bool Unlock_And_Render_Prim_Shader(int primtype, tvShaderInstance* shader);
    static bool Lock_Dynamic_Lit(int vertex_count, tvLitPrimVertex** vertices);
    static bool Lock_Dynamic_Lit_Indexed(int vertex_count, tvLitPrimVertex** vertices, int index_count, uint16_t** indices);
    static bool Unlock_And_Render_Lit(int primtype, int kind, int depth_flag, int cull_mode);
    static bool Unlock_And_Render_Lit_Shader(int primtype, tvShaderInstance* shader);
    static int  Get_Max_Vertex_Batch_Size();
    static int  Get_Max_Index_Batch_Size();
    static bool Begin_Index_Batch(int count, int* handle);
    static bool Add_Batch_Indices(int count, uint16_t** indices, int* first_index);
    static void End_Index_Batch();
    static void Unlock_Index_Batch();
    static bool Begin_Vertex_Batch(int count, int* handle);
    static bool Add_Batch_Vertices(int count, tvPrimVertex** vertices, int* first_vertex);
    static void End_Vertex_Batch();
    static void Unlock_Vertex_Batch();
    static bool Begin_Lit_Vertex_Batch(int count, int* handle);
    static bool Add_Batch_Lit_Vertices(int count, tvLitPrimVertex** vertices, int* first_vertex);
    static void End_Lit_Vertex_Batch();
    static void Unlock_Lit_Vertex_Batch();
    static void Render_Prim_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                  int primitive_count, int primtype, int kind, int depth_flag, int cull_mode);
    static void Render_Prim_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                         int primitive_count, int primtype, tvShaderInstance* shader);
    static void Render_Lit_Batch(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                 int primitive_count, int primtype, int kind, int depth_flag, int cull_mode);
    static void Render_Lit_Batch_Subset(int handle, int base_vertex, int index_handle, int start_index, int vertex_count,
                                        int primitive_count, int primtype, tvShaderInstance* shader);
    static void Render_Mesh(tvD3dMesh* mesh, int kind, int depth_flag, int cull_mode);
    static void Render_Mesh_Shader(tvD3dMesh* mesh, tvShaderInstance* shader);
    static bool Is_Effect_Available(int kind);
    static bool Is_Bump_Effect_Available(int kind);
    // Draws are being written (the renderer's dynamic-geometry pass and phases run).
    static bool Is_Dynamic_Geometry_Locked();

    // --- Frame effects and captures ----------------------------------------------------
    static void Set_Transition_Mode(int mode);
    static int  Get_Transition_Mode();
    static void Start_Transition(const char* texture_name, const Vector2& direction, float duration);
    static void Set_Transition_Value(float seconds);
    static void Set_Radial_Blur(float blend_factor, float radial_blur);
    static bool Capture_Frame_Effect_Source();
    static void Render_Frame_Effect(float seconds);
    // Megapixels per second of full-screen quads (hardware detection).
    static double Measure_Fill_Rate();
    // Only a cube render target with a texture: the scene from the position into its six faces.
    static bool Render_To_Cube_Target(tvD3dRenderTarget* target, tvD3dDepthBuffer* depth, tvScene* scene,
                                      const Vector3& position);

    // --- Frame log --------------------------------------------------------------
    static void        Begin_Frame_Log(int level);
    static int         Get_Frame_Log_Level() { return _FrameLogActive ? _FrameLogLevel : 0; }
    static bool        Is_Frame_Log_Active() { return _FrameLogActive; }
    static bool        Is_Frame_Log_Pending() { return _FrameLogPending; }
    static void        Frame_Log_Print(const char* format, ...) QV_PRINTF_FORMAT(1, 2);
    static void        Frame_Log_Flip();
    static const char* Get_Frame_Log_File_Name() { return _FrameLogFileName.c_str(); }

    // --- Render settings ----------------------------------------------------------
    static void Set_State_Sorting(bool on) { _StateSorting = on; }
    static bool Get_State_Sorting() { return _StateSorting; }
    static void Set_Texture_Reduction(int reduction);
    static int  Get_Texture_Reduction() { return _TextureReduction; }
    static void Set_Soft_Shadows(bool on) { _SoftShadows = on; }
    static bool Get_Soft_Shadows() { return _SoftShadows; }
    static void Set_Heat_Distortion(bool on) { _HeatDistortion = on; }
    static bool Get_Heat_Distortion() { return _HeatDistortion; }
    static void Set_Heat_Debug(bool on) { _HeatDebug = on; }
    static bool Get_Heat_Debug() { return _HeatDebug; }
    static void Set_Bloom(bool on) { _Bloom = on; }
    static bool Get_Bloom() { return _Bloom; }
    static void Set_Model_Lights(bool on) { _ModelLights = on; }
    static bool Get_Model_Lights() { return _ModelLights; }
    static bool Set_Fog_Of_War_Enabled(bool on) { _FogOfWar = on; return on; }
    static bool Get_Fog_Of_War_Enabled() { return _FogOfWar; }
    static void Set_Low_Memory_Mode(bool on) { _LowMemory = on; }
    static bool Is_Low_Memory_Mode() { return _LowMemory; }
    static void Set_Shader_Level(int level);
    static int  Get_Shader_Level();
    static int  Get_Max_Shader_Level();
    static void Set_Water_Detail(int level);
    static int  Get_Water_Detail();
    static int  Get_Max_Water_Detail();
    static int  Shader_Level_From_Name(const char* name);

    // --- Textures -----------------------------------------------------------------
    static tvD3dTexture2D*   Load_Texture(const char* name, bool allow_default = true, bool mipmaps = true);
    static tvD3dTexture2D*   Load_Texture(FileClass& file, bool allow_default = true, bool mipmaps = true);
    static tvD3dTextureCube* Load_Cube_Texture(const char* name);
    // Pixels (may be null) are width × height texels of the format's size.
    static tvD3dTexture2D*   Create_Texture(int width, int height, const void* pixels, int format);
    static tvD3dTexture2D*   Create_Texture_Copy(tvTexture* source, int format);
    static tvD3dTexture2D*   Create_Named_Texture(const char* name);
    static tvD3dTexture2D*   Create_Texture_From_File(FileClass& file);
    static tvD3dTextureCube* Load_Cube_Texture_From_Resource(const char* name);
    static void              Add_Texture_Directory(const char* directory);
    static void              Clear_Texture_Directories();
    static tvD3dTexture2D*   Get_Default_Texture() { return _DefaultTexture.Get(); }
    static int               Get_Texture_Type(tvTexture* texture);
    static void              Get_Texture_Size(tvTexture* texture, int& width, int& height);
    static const char*       Get_Texture_Name(tvTexture* texture);
    static std::string       Get_Texture_File_Name(tvTexture* texture);
    static bool              Lock_Texture(tvTexture* texture, uint32_t flags, D3DLOCKED_RECT** locked);
    static void              Unlock_Texture(tvTexture* texture);
    static void              Get_Texture_Pixel(tvTexture* texture, int x, int y, uint32_t& value);
    static void              Set_Texture_Pixel(tvTexture* texture, int x, int y, uint32_t value);
    static bool              Read_Texture_Pixels(tvTexture* texture, void* destination);
    static bool              Save_Texture(tvTexture* texture, const char* file_name);
    static void              Reload_Texture(tvTexture* texture);
    static void              Set_Texture(int stage, tvD3dTexture2D* texture, bool clamp_u, bool clamp_v);
    static void              Copy_Movie_Frame_To_Texture(BinkVideoClass* movie, tvTexture* texture);
    static void              Reload_Changed_Textures(bool reload_all);

    // --- Render targets and depth buffers ---------------------------------------------
    static tvD3dRenderTarget* Create_Render_Target(int width, int height);
    static tvD3dRenderTarget* Create_Render_Target(float width_scale, float height_scale);
    static tvD3dRenderTarget* Create_Cube_Render_Target(int edge);
    static tvD3dDepthBuffer*  Create_Depth_Buffer(int width, int height);
    static tvD3dDepthBuffer*  Create_Depth_Buffer(float width_scale, float height_scale);
    static tvTexture*         Get_Render_Target_Texture(tvD3dRenderTarget* rt_handle);
    static void               Get_Render_Target_Size(tvD3dRenderTarget* rt_handle, int* width, int* height);
    static void               Get_Depth_Buffer_Size(tvD3dDepthBuffer* db_handle, int* width, int* height);
    static int                Get_Render_Target_Creation_Count(tvD3dRenderTarget* rt_handle);
    static bool               Is_Render_Target_Valid(tvD3dRenderTarget* rt_handle);
    static bool               Copy_Back_Buffer_To_Render_Target(tvD3dRenderTarget* rt_handle);

    // --- Effects and materials -----------------------------------------------------
    // A material read from chunks, or for an effect name (null when that fails).
    static tvD3dEffectInstance* Create_Effect_Instance(ChunkReaderClass& reader);
    static tvD3dEffectInstance* Create_Effect_Instance(const char* effect_name);
    static tvD3dEffectInstance* Create_Gloss_Effect(bool skinned);   // "RSkinGloss" or "MeshGloss"
    static void Add_Shader_Directory(const char* directory);
    static void Clear_Shader_Directories();
    static void Load_All_Shaders();
    static void Reload_Shaders(bool unconditional);                 // only once the device is set up
    static bool Compile_Effect_File(const char* source_path, const char* output_path);
    static bool Get_Effect_Validation_Flag();

    // --- Transforms ------------------------------------------------------------------
    static void Set_World_Transform(const Matrix3D& transform);
    static void Set_Texture_Transform(int stage, int mode, const Matrix3D* transform);
    static void Set_Skeleton(const tvSkeleton* skeleton);

    // --- Lights and atmosphere (the light manager's operations) -----------------------
    static void       Set_Light_Context(const tvLightContextValues& context);
    static void       Set_Fill_Set(const SHLightingStruct& set);
    static void       Get_Ambient(Vector3* colour);
    static void       Get_Dir_Light(int index, Vector3* direction, Vector3* diffuse, Vector3* specular, float* intensity);
    static void       Get_Dir_Light_Vector(int index, Vector3* direction);
    static void       Set_Shadow_Extrusion_Distance(float distance);
    static float      Get_Shadow_Extrusion_Distance();
    static uint32_t   Set_Shadow_Color(const Vector3& colour);
    static void       Get_Shadow_Color(Vector3* colour);
    static void       Set_Fog_Enable(bool enable);
    static bool       Get_Fog_Enable();
    static void       Set_Fog_Color(const Vector3& colour);
    static void       Get_Fog_Color(Vector3* colour);
    static void       Set_Fog_Range(float start, float end);
    static void       Get_Fog_Range(float* start, float* end);
    static void       Set_Time(float seconds);
    static float      Get_Time();
    static void       Set_Reflection_Texture(tvTexture* texture);
    static tvTexture* Get_Reflection_Texture();
    static void       Set_Refraction_Texture(tvTexture* texture);
    static tvTexture* Get_Refraction_Texture();
    static void       Set_Sky_Cube_Texture(tvTexture* texture);   // only a cube texture; anything else sets none
    static tvTexture* Get_Sky_Cube_Texture();
    static void       Set_FOW_Texture(tvTexture* texture);
    static tvTexture* Get_FOW_Texture();
    static void       Set_FOW_Tex_U(const Vector4& u);
    static const Vector4& Get_FOW_Tex_U();
    static void       Set_FOW_Tex_V(const Vector4& v);
    static const Vector4& Get_FOW_Tex_V();
    static void       Set_Cloud_Texture(tvTexture* texture);
    static tvTexture* Get_Cloud_Texture();
    static void       Set_Cloud_Tex_U(const Vector4& u);
    static const Vector4& Get_Cloud_Tex_U();
    static void       Set_Cloud_Tex_V(const Vector4& v);
    static const Vector4& Get_Cloud_Tex_V();

    // Tests only: every static back to its start value (after shutdown).
    static void Reset_For_Test();

private:
    friend class tvD3dDriver;
    static bool Find_Texture_File(const std::string& name, std::string& found, std::string& last_tried);
    static uint32_t To_Byte(float channel);

    static bool                     _InitCalled;
    static bool                     _DevInitCalled;
    static SmartPtr<tvD3dTexture2D> _DefaultTexture;
    static std::vector<std::string> _TextureDirectories;
    static bool                     _VertexShaderPath;
    static bool                     _FrameLogPending, _FrameLogActive;
    static int                      _FrameLogLevel, _FrameLogCounter;
    static std::string              _FrameLogFileName;
    static bool                     _StateSorting, _SoftShadows, _HeatDistortion, _HeatDebug, _Bloom, _ModelLights;
    static bool                     _FogOfWar, _LowMemory;
    static int                      _TextureReduction;
    static bool                     _FirstFlip;
    static float                    _PreviousFlipTime;
};

class tvD3dDriver
{
public:
    static bool Init(void* window, void* focus_window, tvConfirmDeviceCallback confirm, bool require_reference, bool windowed,
                     int width, int height, int refresh_rate, void* monitor);
    static bool Init_Device();
    static void Shutdown();
    static bool Add_Window(void* window);
    static bool Set_Current_Window(void* window);
    static bool Remove_Window(void* window) { return tvD3dDevManager::Remove_Window(window); }
    static void Release_Swap_Chains() { tvD3dDevManager::Release_Swap_Chains(); }
    static void Recreate_Swap_Chains() { tvD3dDevManager::Recreate_Swap_Chains(); }
    static bool Is_Device_Ready() { return tvD3dDevManager::Is_Device_Ready(); }
    static bool Toggle_Fullscreen() { return tvD3dDevManager::Toggle_Fullscreen() == 0; }
    static bool Is_Windowed() { return tvD3dDevManager::Is_Windowed(); }
    static bool Is_Fullscreen() { return tvD3dDevManager::Is_Fullscreen(); }
    static HRESULT Resize(int width, int height) { return tvD3dDevManager::Resize(width, height); }
    static void Enter_Size_Move() { tvD3dDevManager::Enter_Size_Move(); }
    static void On_Size(int kind) { tvD3dDevManager::On_Size(kind); }
    static void Exit_Size_Move() { tvD3dDevManager::Exit_Size_Move(); }
    static bool On_Set_Cursor() { return tvD3dDevManager::On_Set_Cursor(); }
    static void On_Mouse_Move() { tvD3dDevManager::On_Mouse_Move(); }
    static bool Is_Blocked_System_Command(uint32_t command) { return tvD3dDevManager::Is_Blocked_System_Command(command); }
    static tvDisplayMode* Get_Display_Modes(int& count) { return tvD3dDevManager::Get_Display_Modes(count); }
    static void Set_Display_Mode(int width, int height, int refresh) { tvD3dDevManager::Set_Display_Mode(width, height, refresh); }
    static bool Reset_Device() { return SUCCEEDED(tvD3dDevManager::Reset_Device()); }
    static void Evict_Managed_Resources();
    static tvD3dEnumeration&     Get_Enumeration() { return tvD3dDevManager::Get_Enumeration(); }
    static tvD3dDeviceSettings&  Get_Device_Settings() { return tvD3dDevManager::Get_Device_Settings(); }
    static GraphicsSystemClass*  Get_D3D() { return tvD3dDevManager::Get_D3D(); }
    static GraphicsDeviceClass*  Get_D3D_Device() { return tvD3dDevManager::Get_D3D_Device(); }
    static const D3DCAPS9&       Get_Device_Caps() { return tvD3dDevManager::Get_Device_Caps(); }
    static const D3DADAPTER_IDENTIFIER9& Get_Adapter_Identifier() { return tvD3dDevManager::Get_Adapter_Identifier(); }
    static const char* Get_Device_Description() { return tvD3dDevManager::Get_Device_Description(); }
    static const char* Get_Adapter_Description() { return tvD3dDevManager::Get_Adapter_Description(); }
    static uint32_t Get_Texture_Memory() { return tvD3dDevManager::Get_Texture_Memory(); }
    static uint32_t Get_Available_Texture_Memory() { return tvD3dDevManager::Get_Available_Texture_Memory(); }
    static uint32_t Get_Vendor_ID() { return tvD3dDevManager::Get_Adapter_Identifier().VendorId; }
    static uint32_t Get_Device_ID() { return tvD3dDevManager::Get_Adapter_Identifier().DeviceId; }
    static void Set_Gamma(float gamma) { tvD3dDevManager::Set_Gamma(gamma); }
    static void Save_Screenshot(const char* file_name) { tvD3dDevManager::Save_Screenshot(file_name); }
    static void Make_Thumbnail(unsigned char*& data, unsigned int& size) { tvD3dDevManager::Make_Thumbnail(data, size); }
    static HRESULT Copy_Bink_Frame(BinkVideoClass* movie) { return tvD3dDevManager::Copy_Bink_Frame(movie); }

    // Hardware cursor.
    static bool Supports_Hardware_Cursor();
    static void Set_Hardware_Cursor(int hot_x, int hot_y, tvD3dTexture2D* tex);
    static void Show_Hardware_Cursor();
    static void Hide_Hardware_Cursor();
    static void Set_Hardware_Cursor_Position(int x, int y);
};
