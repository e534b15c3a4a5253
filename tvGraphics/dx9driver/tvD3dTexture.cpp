#include "tvGraphics/dx9driver/tvD3dTexture.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dNames.h"
#include "tvGraphics/DeferredCalls.h"
#include "platform/GraphicsImage.h"
#include "platform/ThreadId.h"
#include "RTS/BinkVideo.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/Thread.h"

#include <algorithm>
#include <cstring>
#include <list>
#include <map>
#include <mutex>
#include <vector>

constinit const RuntimeTypeStruct tvD3dTexture::RuntimeType = { "tvD3dTexture", nullptr };
constinit const RuntimeTypeStruct tvD3dTexture2D::RuntimeType = { "tvD3dTexture2D", &tvD3dTexture::RuntimeType };
constinit const RuntimeTypeStruct tvD3dTextureCube::RuntimeType = { "tvD3dTextureCube", &tvD3dTexture::RuntimeType };

namespace
{
// The texture list and memory figure, shared by the main thread and the loading worker.
std::mutex& Texture_Lock()
{
    static std::mutex lock;
    return lock;
}
std::list<tvD3dTexture*>& Textures()
{
    static std::list<tvD3dTexture*> list;
    return list;
}
float TextureMemory = 0.0f;

std::map<std::string, std::vector<uint8_t>>& Resources()
{
    static std::map<std::string, std::vector<uint8_t>> resources;
    return resources;
}

bool On_Device_Thread()
{
    return Platform_Get_Current_Thread_Id() == tvD3dDevManager::Get_D3D_Thread_ID();
}

#define QV_ASSERT_DEVICE_THREAD() QV_ASSERT(GetCurrentThreadId() == tvD3dDevManager::Get_D3D_Thread_ID())
inline uint32_t GetCurrentThreadId() { return Platform_Get_Current_Thread_Id(); }

// Level-0 bytes of a 2-D device texture at 4 bytes a texel; 0 for none.
float Top_Level_Bytes(GraphicsTextureClass* texture)
{
    D3DSURFACE_DESC desc;
    if (texture == nullptr || FAILED(texture->Get_Level_Desc(0, desc))) return 0.0f;
    return 4.0f * static_cast<float>(desc.Width) * static_cast<float>(desc.Height);
}

// The deferred creation: runs on the main thread and drops the queue's reference.
void Deferred_Create(void* object)
{
    tvD3dTexture* texture = static_cast<tvD3dTexture*>(object);
    texture->Create_From_Load_Data();
    texture->Release_Ref(0);
}

void Deferred_Delete(void* object)
{
    delete static_cast<tvD3dTexture2D*>(object);
}

bool File_Exists(const std::string& path)
{
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return false;
    file.Close();
    return true;
}

// The built-in placeholder: a magenta and grey checker of 32-texel squares, stored as
// rows of three-byte pixels (blue, green, red), top row first.
std::vector<uint8_t> Default_Texture_Picture()
{
    std::vector<uint8_t> picture(256 * 256 * 3);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const bool magenta = ((x / 32) + (y / 32)) % 2 == 0;
            uint8_t* pixel = &picture[static_cast<size_t>(y) * 768 + static_cast<size_t>(x) * 3];
            pixel[0] = magenta ? 255 : 128;
            pixel[1] = magenta ? 0 : 128;
            pixel[2] = magenta ? 255 : 128;
        }
    }
    return picture;
}

// Creates the device texture from the file bytes held in data through create(device, data,
// &created), hands it to the texture, checks the result and frees the load data either way.
template <class TextureType, class CreateType>
HRESULT Create_From_Memory(TextureType& texture, const tvTextureLoadData* data, CreateType create)
{
    QV_ASSERT_DEVICE_THREAD();
    texture.Set_D3D_Texture(nullptr);
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    HRESULT hr = E_FAIL;
    if (device != nullptr && data != nullptr) {
        GraphicsTextureClass* created = nullptr;
        hr = create(device, *data, &created);
        if (SUCCEEDED(hr)) {
            texture.Set_D3D_Texture(created);
            created->Release();
        }
    }
    tvD3dDevManager::Check_Result(hr);
    texture.Free_Load_Data();
    return hr;
}

}  // namespace

// ---------------------------------------------------------------------------------
// tvD3dTexture

tvD3dTexture::tvD3dTexture()
    : m_name("unnamed"), m_fileTime(0), m_mipmaps(true), m_loadData(nullptr)
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    Textures().push_back(this);
}

tvD3dTexture::tvD3dTexture(const tvD3dTexture& other)
    : tvTexture(other), m_name(other.m_name), m_fileTime(other.m_fileTime), m_fileName(other.m_fileName),
      m_mipmaps(other.m_mipmaps), m_loadData(nullptr)
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    Textures().push_back(this);
}

tvD3dTexture::~tvD3dTexture()
{
    Free_Load_Data();
    std::lock_guard<std::mutex> guard(Texture_Lock());
    std::list<tvD3dTexture*>& _Textures = Textures();
    auto it = std::find(_Textures.begin(), _Textures.end(), this);
    QV_ASSERT(it != _Textures.end());
    if (it != _Textures.end()) _Textures.erase(it);
}

void tvD3dTexture::Add_Texture_Memory(float bytes)
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    TextureMemory += bytes;
}

float tvD3dTexture::Get_Texture_Memory()
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    return TextureMemory;
}

int tvD3dTexture::Get_Texture_Count()
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    return static_cast<int>(Textures().size());
}

int tvD3dTexture::Report_Leaks()
{
    std::lock_guard<std::mutex> guard(Texture_Lock());
    for (tvD3dTexture* texture : Textures()) Debug_Printf(" tvD3dTexture still allocated: %p\r\n", static_cast<void*>(texture));
    return static_cast<int>(Textures().size());
}

void tvD3dTexture::Set_Names_From_Path(const char* name, const char* path)
{
    m_name = name != nullptr ? name : "";
    std::string file = tvD3d_Lower_Case(path != nullptr ? path : "");
    const size_t dot = file.find_last_of('.');
    const size_t slash = file.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) file.resize(dot);
    m_fileName = file + ".tga";
}

void tvD3dTexture::Load_File_Data(const char* path, int reduction, bool mipmaps)
{
    FileClass file(path != nullptr ? path : "");
    Load_File_Data(file, reduction, mipmaps);
}

void tvD3dTexture::Load_File_Data(FileClass& file, int reduction, bool mipmaps)
{
    QV_ASSERT(m_loadData == NULL);
    Free_Load_Data();
    m_loadData = new tvTextureLoadData;
    m_mipmaps = mipmaps;
    m_loadData->Reduction = mipmaps ? reduction : 0;
    if (!file.Is_Open() && !file.Open(FILE_OPEN_GENERIC_READ)) return;
    m_fileTime = file.Get_File_Time();
    const int size = file.Get_Size();
    if (size > 0) {
        m_loadData->Bytes = new uint8_t[static_cast<size_t>(size)];
        const int read = file.Read(m_loadData->Bytes, size);
        m_loadData->ByteCount = read > 0 ? static_cast<uint32_t>(read) : 0;
    }
    file.Close();
}

bool tvD3dTexture::Load_Resource_Data(const char* name, int reduction, bool mipmaps)
{
    QV_ASSERT(m_loadData == NULL);
    Free_Load_Data();
    m_loadData = new tvTextureLoadData;
    m_mipmaps = mipmaps;
    m_loadData->Reduction = reduction;
    auto found = Resources().find(name != nullptr ? name : "");
    if (found == Resources().end()) return false;
    const uint8_t* src_data = found->second.data();
    QV_ASSERT(src_data != NULL);
    m_loadData->ByteCount = static_cast<uint32_t>(found->second.size());
    m_loadData->Bytes = new uint8_t[std::max<size_t>(1, found->second.size())];
    if (!found->second.empty()) std::memcpy(m_loadData->Bytes, src_data, found->second.size());
    return true;
}

void tvD3dTexture::Add_Texture_Resource(const char* name, const uint8_t* bytes, uint32_t size)
{
    if (name == nullptr) return;
    Resources()[name].assign(bytes, bytes + size);
}

void tvD3dTexture::Free_Load_Data()
{
    delete m_loadData;
    m_loadData = nullptr;
}

// The queue keeps a reference until the creation has run, so a texture dropped by
// its owners meanwhile is not freed under the queued call.
void tvD3dTexture::Create_Now_Or_Later()
{
    if (On_Device_Thread()) {
        Create_From_Load_Data();
        return;
    }
    Add_Ref(0);
    Queue_Deferred_Call(Deferred_Create, this);
}

void tvD3dTexture::Reload(int reduction)
{
    QV_ASSERT_DEVICE_THREAD();
    std::string base = m_fileName;
    const size_t dot = base.find_last_of('.');
    if (dot != std::string::npos) base.resize(dot);
    base = tvD3d_Lower_Case(base);
    for (const char* extension : { ".tga", ".dds" }) {
        const std::string path = base + extension;
        if (!File_Exists(path)) continue;
        Load_File_Data(path.c_str(), reduction, m_mipmaps);
        Create_From_Load_Data();
        return;
    }
}

bool tvD3dTexture::Save_To_File(const char* path)
{
    GraphicsTextureClass* texture = Get_D3D_Texture();
    if (texture == nullptr || path == nullptr) return false;
    std::vector<uint8_t> bytes;
    if (FAILED(Save_Texture_To_DDS(texture, bytes))) return false;
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_WRITE)) return false;
    const bool ok = file.Write(bytes.data(), static_cast<int>(bytes.size())) == static_cast<int>(bytes.size());
    file.Close();
    return ok;
}

tvD3dTexture2D* tvD3dTexture::Create_Default_Texture()
{
    QV_ASSERT_DEVICE_THREAD();
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsTextureClass* tex = nullptr;
    HRESULT res = device != nullptr ? device->Create_Texture(256, 256, 1, 0, D3DFMT_A8B8G8R8, D3DPOOL_MANAGED, &tex) : E_FAIL;
    QV_ASSERT(res == S_OK && tex);
    if (FAILED(res) || tex == nullptr) return new tvD3dTexture2D();
    D3DLOCKED_RECT locked;
    res = tex->Lock_Rect(0, 0, locked, 0);
    QV_ASSERT(res == S_OK);
    if (SUCCEEDED(res)) {
        const std::vector<uint8_t> picture = Default_Texture_Picture();
        for (int y = 0; y < 256; ++y) {
            uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
            for (int x = 0; x < 256; ++x) {
                const uint8_t* pixel = &picture[static_cast<size_t>(y) * 768 + static_cast<size_t>(x) * 3];
                row[x * 4 + 0] = pixel[2];
                row[x * 4 + 1] = pixel[1];
                row[x * 4 + 2] = pixel[0];
                row[x * 4 + 3] = 255;
            }
        }
        tex->Unlock_Rect(0, 0);
    }
    tvD3dTexture2D* texture = new tvD3dTexture2D(tex);
    tex->Release();
    return texture;
}

// ---------------------------------------------------------------------------------
// tvD3dTexture2D

tvD3dTexture2D::tvD3dTexture2D()
    : m_texture(nullptr), m_isLocked(false), m_lockedWidth(0), m_lockedHeight(0), m_lockedTexelSize(0)
{
}

tvD3dTexture2D::tvD3dTexture2D(const char* name, const char* path, int reduction, bool mipmaps)
    : tvD3dTexture2D()
{
    Set_Names_From_Path(name, path);
    Load_File_Data(path, reduction, mipmaps);
    Create_Now_Or_Later();
}

tvD3dTexture2D::tvD3dTexture2D(FileClass& file, int reduction, bool mipmaps)
    : tvD3dTexture2D()
{
    m_name = file.Get_File_Name();
    m_fileName = file.Get_File_Name();
    Load_File_Data(file, reduction, mipmaps);
    Create_Now_Or_Later();
}

tvD3dTexture2D::tvD3dTexture2D(GraphicsTextureClass* texture)
    : tvD3dTexture2D()
{
    QV_ASSERT_DEVICE_THREAD();
    Set_D3D_Texture(texture);
}

tvD3dTexture2D::tvD3dTexture2D(int width, int height, const void* pixels, D3DFORMAT format)
    : tvD3dTexture2D()
{
    QV_ASSERT_DEVICE_THREAD();
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    if (device == nullptr || width <= 0 || height <= 0) return;
    GraphicsTextureClass* created = nullptr;
    if (FAILED(device->Create_Texture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), 1, 0, format,
                                      D3DPOOL_MANAGED, &created)) || created == nullptr) {
        return;
    }
    Set_D3D_Texture(created);
    created->Release();
    int created_width = 0, created_height = 0;
    Get_Size(created_width, created_height);
    const int texel = Get_Format_Texel_Size(format);
    D3DLOCKED_RECT locked;
    HRESULT res = m_texture->Lock_Rect(0, 0, locked, 0);
    QV_ASSERT(res == S_OK);
    if (FAILED(res)) return;
    // The device may round the size up: the caller's pixels fill the top-left part,
    // the rest is zero, and nothing is read past the caller's width × height.
    const size_t source_row = static_cast<size_t>(width) * texel;
    const size_t dest_row = static_cast<size_t>(created_width) * texel;
    for (int y = 0; y < created_height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        std::memset(row, 0, dest_row);
        if (pixels != nullptr && y < height) {
            std::memcpy(row, static_cast<const uint8_t*>(pixels) + static_cast<size_t>(y) * source_row, std::min(source_row, dest_row));
        }
    }
    m_texture->Unlock_Rect(0, 0);
}

tvD3dTexture2D::tvD3dTexture2D(const tvD3dTexture2D& source, D3DFORMAT format, int width, int height)
    : tvD3dTexture2D()
{
    QV_ASSERT_DEVICE_THREAD();
    GraphicsDeviceClass* device = tvD3dDevManager::Get_D3D_Device();
    GraphicsTextureClass* from = source.Get_D3D_Texture();
    if (device == nullptr || from == nullptr) return;
    int source_width = 0, source_height = 0;
    source.Get_Size(source_width, source_height);
    if (width == -1) width = source_width;
    if (height == -1) height = source_height;
    if (width <= 0 || height <= 0) return;
    GraphicsTextureClass* created = nullptr;
    if (FAILED(device->Create_Texture(static_cast<uint32_t>(width), static_cast<uint32_t>(height), from->Get_Level_Count(), 0,
                                      format, D3DPOOL_MANAGED, &created))) {
        return;
    }
    Set_D3D_Texture(created);
    created->Release();
    DecodedImageStruct image;
    if (SUCCEEDED(Read_Texture_Level(from, 0, 0, image))) {
        Write_Texture_Level(m_texture, 0, 0, image);
        Filter_Texture(m_texture);
    }
}

tvD3dTexture2D::~tvD3dTexture2D()
{
    Cancel_Deferred_Calls(this);
    Set_D3D_Texture(nullptr);
}

void tvD3dTexture2D::Delete_This()
{
    if (Is_Main_Thread()) {
        delete this;
    } else {
        Queue_Deferred_Delete(Deferred_Delete, this);
    }
}

void tvD3dTexture2D::Set_D3D_Texture(GraphicsTextureClass* texture)
{
    if (texture == m_texture) return;
    if (texture != nullptr) {
        texture->Add_Ref();
        Add_Texture_Memory(Top_Level_Bytes(texture));
    }
    if (m_texture != nullptr) {
        Add_Texture_Memory(-Top_Level_Bytes(m_texture));
        m_texture->Release();
    }
    m_texture = texture;
}

HRESULT tvD3dTexture2D::Create_From_Load_Data()
{
    const bool mipmaps = m_mipmaps;
    return Create_From_Memory(*this, m_loadData,
                              [mipmaps](GraphicsDeviceClass* device, const tvTextureLoadData& data,
                                        GraphicsTextureClass** created) {
                                  ImageInfoStruct info;
                                  return Create_Texture_From_File_In_Memory(
                                      device, data.Bytes, data.ByteCount, mipmaps,
                                      static_cast<uint32_t>(data.Reduction & 31), D3DPOOL_MANAGED, created, &info);
                              });
}

void tvD3dTexture2D::Load_From_Resource(const char* name)
{
    m_name.clear();
    m_fileName.clear();
    Load_Resource_Data(name, 0, true);
    Create_Now_Or_Later();
}

void tvD3dTexture2D::Get_Size(int& width, int& height) const
{
    width = 0;
    height = 0;
    D3DSURFACE_DESC desc;
    if (m_texture != nullptr && SUCCEEDED(m_texture->Get_Level_Desc(0, desc))) {
        width = static_cast<int>(desc.Width);
        height = static_cast<int>(desc.Height);
    }
}

bool tvD3dTexture2D::Lock(uint32_t flags, D3DLOCKED_RECT** locked)
{
    QV_ASSERT_DEVICE_THREAD();
    QV_ASSERT(m_isLocked == false);
    if (m_isLocked || m_texture == nullptr) return m_isLocked;
    D3DSURFACE_DESC desc;
    if (FAILED(m_texture->Get_Level_Desc(0, desc)) || FAILED(m_texture->Lock_Rect(0, 0, m_lockedRect, flags))) return false;
    m_isLocked = true;
    m_lockedWidth = static_cast<int>(desc.Width);
    m_lockedHeight = static_cast<int>(desc.Height);
    m_lockedTexelSize = std::min(4, Get_Format_Texel_Size(desc.Format));
    if (locked != nullptr) *locked = &m_lockedRect;
    return true;
}

void tvD3dTexture2D::Unlock()
{
    QV_ASSERT_DEVICE_THREAD();
    QV_ASSERT(m_isLocked);
    if (!m_isLocked) return;
    m_texture->Unlock_Rect(0, 0);
    m_isLocked = false;
}

void tvD3dTexture2D::Set_Pixel(int x, int y, uint32_t value)
{
    QV_ASSERT_DEVICE_THREAD();
    if (!m_isLocked || x < 0 || y < 0 || x >= m_lockedWidth || y >= m_lockedHeight) return;
    uint8_t* at = static_cast<uint8_t*>(m_lockedRect.pBits) + static_cast<size_t>(y) * m_lockedRect.Pitch +
                  static_cast<size_t>(x) * m_lockedTexelSize;
    std::memcpy(at, &value, static_cast<size_t>(m_lockedTexelSize));
}

void tvD3dTexture2D::Get_Pixel(int x, int y, uint32_t& value) const
{
    QV_ASSERT_DEVICE_THREAD();
    if (!m_isLocked || x < 0 || y < 0 || x >= m_lockedWidth || y >= m_lockedHeight) return;
    const uint8_t* at = static_cast<const uint8_t*>(m_lockedRect.pBits) + static_cast<size_t>(y) * m_lockedRect.Pitch +
                        static_cast<size_t>(x) * m_lockedTexelSize;
    value = 0;
    std::memcpy(&value, at, static_cast<size_t>(m_lockedTexelSize));
}

bool tvD3dTexture2D::Read_Pixels(void* destination)
{
    QV_ASSERT_DEVICE_THREAD();
    QV_ASSERT(destination);
    QV_ASSERT(m_texture);
    if (destination == nullptr || m_texture == nullptr) return false;
    D3DSURFACE_DESC desc;
    D3DLOCKED_RECT locked;
    if (FAILED(m_texture->Get_Level_Desc(0, desc)) || FAILED(m_texture->Lock_Rect(0, 0, locked, 0))) return false;
    const size_t row = static_cast<size_t>(desc.Width) * Get_Format_Texel_Size(desc.Format);
    for (uint32_t y = 0; y < desc.Height; ++y) {
        std::memcpy(static_cast<uint8_t*>(destination) + y * row, static_cast<const uint8_t*>(locked.pBits) + y * locked.Pitch, row);
    }
    m_texture->Unlock_Rect(0, 0);
    return true;
}

void tvD3dTexture2D::Copy_Movie_Frame(BinkVideoClass* movie)
{
    QV_ASSERT_DEVICE_THREAD();
    D3DSURFACE_DESC desc;
    if (movie == nullptr || m_texture == nullptr || FAILED(m_texture->Get_Level_Desc(0, desc))) return;
    D3DLOCKED_RECT* locked = nullptr;
    if (!Lock(0, &locked)) return;
    GraphicsSurfaceClass* surface = nullptr;
    if (SUCCEEDED(m_texture->Get_Surface(0, 0, &surface)) && surface != nullptr) {
        movie->Copy_To_Buffer(locked->pBits, locked->Pitch, static_cast<int>(desc.Height), 0, 0, 5);
        surface->Release();
    }
    Unlock();
}

// ---------------------------------------------------------------------------------
// tvD3dTextureCube

tvD3dTextureCube::tvD3dTextureCube()
    : m_cubeTexture(nullptr)
{
}

tvD3dTextureCube::tvD3dTextureCube(GraphicsTextureClass* texture)
    : m_cubeTexture(nullptr)
{
    QV_ASSERT_DEVICE_THREAD();
    Set_D3D_Texture(texture);
}

tvD3dTextureCube::~tvD3dTextureCube()
{
    QV_ASSERT_DEVICE_THREAD();
    Cancel_Deferred_Calls(this);
    Set_D3D_Texture(nullptr);
}

void tvD3dTextureCube::Set_D3D_Texture(GraphicsTextureClass* texture)
{
    if (texture != nullptr) texture->Add_Ref();
    Safe_Release(m_cubeTexture);
    m_cubeTexture = texture;
}

void tvD3dTextureCube::Load(const char* name, const char* path, int reduction, bool mipmaps)
{
    Set_D3D_Texture(nullptr);
    Set_Names_From_Path(name, path);
    Load_File_Data(path, reduction, mipmaps);
    Create_Now_Or_Later();
}

void tvD3dTextureCube::Load_From_Resource(const char* name)
{
    Set_D3D_Texture(nullptr);
    m_name.clear();
    m_fileName.clear();
    Load_Resource_Data(name, 0, true);
    Create_Now_Or_Later();
}

HRESULT tvD3dTextureCube::Create_From_Load_Data()
{
    return Create_From_Memory(*this, m_loadData,
                              [](GraphicsDeviceClass* device, const tvTextureLoadData& data,
                                 GraphicsTextureClass** created) {
                                  return Create_Cube_Texture_From_File_In_Memory(device, data.Bytes, data.ByteCount,
                                                                                 D3DPOOL_MANAGED, created);
                              });
}

void tvD3dTextureCube::Get_Size(int& width, int& height) const
{
    width = 0;
    height = 0;
    D3DSURFACE_DESC desc;
    if (m_cubeTexture != nullptr && SUCCEEDED(m_cubeTexture->Get_Level_Desc(0, desc))) {
        width = static_cast<int>(desc.Width);
        height = static_cast<int>(desc.Height);
    }
}
