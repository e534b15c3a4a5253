#pragma once
// Textures: counted engine objects that each own one device texture.
//
// The engine holds the abstract tvTexture; the driver implements it as tvD3dTexture
// with the kinds tvD3dTexture2D and tvD3dTextureCube. A texture file (TGA, BMP or
// DDS) is read into memory on the calling thread; the device texture is made from
// those bytes on the device thread, at once when the caller is that thread and else
// through the deferred-call queue, which holds a reference until the call has run.
// Compressed files are decoded to 32-bit texels on load, so locks and pixel reads see
// the same layout everywhere. File textures live in the managed pool and survive a
// reset; render targets wrap default-pool textures of their own (tvD3dRenderTarget).
//
// Every live texture is in one list, reported at shutdown, and 2-D textures add their
// top level (4 bytes a texel) to a running memory figure. The loading worker builds
// and releases textures while the main thread draws, so the list, the figure and
// the count shared with it are guarded by one lock.

#include "platform/GraphicsDevice.h"
#include "ROZuv/MultiList.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RuntimeType.h"

#include <cstdint>
#include <string>

class FileClass;
class BinkVideoClass;

// The bytes of a texture file between reading and device creation.
struct tvTextureLoadData
{
    int32_t  Reduction = 0;   // top mip levels of a DDS chain to drop; 0 without mipmaps
    uint8_t* Bytes = nullptr;
    uint32_t ByteCount = 0;
    ~tvTextureLoadData() { delete[] Bytes; }
};

class tvTexture : public RefCountClass, public MultiLinkedListMember
{
public:
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const = 0;
    virtual void                     Reload(int reduction) = 0;
    virtual int                      Get_Type() const = 0;
    virtual GraphicsTextureClass*    Get_D3D_Texture() const = 0;
    virtual HRESULT                  Create_From_Load_Data() = 0;
    virtual bool                     Save_To_File(const char* path) = 0;
};

class tvD3dTexture : public tvTexture
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvD3dTexture", no parent
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }

    tvD3dTexture();
    tvD3dTexture(const tvD3dTexture& other);
    ~tvD3dTexture() override;

    void Reload(int reduction) override;
    bool Save_To_File(const char* path) override;

    const std::string& Get_Name() const { return m_name; }
    std::string        Get_File_Name() const { return m_fileName; }
    uint64_t           Get_File_Time() const { return m_fileTime; }
    bool               Has_Load_Data() const { return m_loadData != nullptr; }

    // Reads the whole file into the load data (the reduction is 0 without mipmaps).
    // A file that does not open leaves empty load data, so the creation that follows
    // fails and the texture stays empty.
    void Load_File_Data(const char* path, int reduction, bool mipmaps);
    void Load_File_Data(FileClass& file, int reduction, bool mipmaps);
    // Reads a texture built into the program; false when there is none of that name.
    bool Load_Resource_Data(const char* name, int reduction, bool mipmaps);
    void Free_Load_Data();

    // Built-in textures by name (the program's own resources).
    static void Add_Texture_Resource(const char* name, const uint8_t* bytes, uint32_t size);

    static int   Report_Leaks();                 // lines written
    static int   Get_Texture_Count();
    static float Get_Texture_Memory();
    static class tvD3dTexture2D* Create_Default_Texture();

protected:
    // Sets name and file name for a texture read from path.
    void Set_Names_From_Path(const char* name, const char* path);
    // Creates now on the device thread, else queues the creation with a reference.
    void Create_Now_Or_Later();
    static void Add_Texture_Memory(float bytes);

    std::string        m_name;
    uint64_t           m_fileTime;
    std::string        m_fileName;
    bool               m_mipmaps;
    tvTextureLoadData* m_loadData;
};

class tvD3dTexture2D : public tvD3dTexture
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvD3dTexture2D", parent "tvD3dTexture"
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }

    tvD3dTexture2D();
    tvD3dTexture2D(const char* name, const char* path, int reduction, bool mipmaps);
    tvD3dTexture2D(FileClass& file, int reduction, bool mipmaps);
    explicit tvD3dTexture2D(GraphicsTextureClass* texture);   // wraps, adding a reference
    // Blank (pixels null) or filled: the caller's pixels are width × height texels of
    // the format's size, row after row.
    tvD3dTexture2D(int width, int height, const void* pixels, D3DFORMAT format);
    // A copy in another format and size; -1 keeps the source's width or height.
    tvD3dTexture2D(const tvD3dTexture2D& source, D3DFORMAT format, int width, int height);
    ~tvD3dTexture2D() override;

    // Off the main thread the delete is queued for the main thread.
    void Delete_This() override;

    int                   Get_Type() const override { return 0; }
    GraphicsTextureClass* Get_D3D_Texture() const override { return m_texture; }
    HRESULT               Create_From_Load_Data() override;

    void Load_From_Resource(const char* name);
    void Get_Size(int& width, int& height) const;
    void Set_D3D_Texture(GraphicsTextureClass* texture);

    // Locks level 0. Pixel access works only while locked and inside level 0; texels
    // are of the format's size (at most 4 bytes are read or written).
    bool Lock(uint32_t flags, D3DLOCKED_RECT** locked);
    void Unlock();
    bool Is_Locked() const { return m_isLocked; }
    void Set_Pixel(int x, int y, uint32_t value);
    void Get_Pixel(int x, int y, uint32_t& value) const;
    // Level 0 packed row after row: width × height texels of the format's size.
    bool Read_Pixels(void* destination);
    // The movie's current frame into level 0; nothing without a movie or a texture.
    void Copy_Movie_Frame(BinkVideoClass* movie);

private:
    GraphicsTextureClass* m_texture;
    bool                  m_isLocked;
    D3DLOCKED_RECT        m_lockedRect;
    int                   m_lockedWidth;      // level 0 while locked
    int                   m_lockedHeight;
    int                   m_lockedTexelSize;
};

class tvD3dTextureCube : public tvD3dTexture
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvD3dTextureCube", parent "tvD3dTexture"
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }

    tvD3dTextureCube();
    explicit tvD3dTextureCube(GraphicsTextureClass* texture);   // wraps, adding a reference
    ~tvD3dTextureCube() override;

    int                   Get_Type() const override { return 1; }
    GraphicsTextureClass* Get_D3D_Texture() const override { return m_cubeTexture; }
    HRESULT               Create_From_Load_Data() override;

    void Load(const char* name, const char* path, int reduction, bool mipmaps);
    void Load_From_Resource(const char* name);
    void Get_Size(int& width, int& height) const;
    void Set_D3D_Texture(GraphicsTextureClass* texture);

private:
    GraphicsTextureClass* m_cubeTexture;
};
