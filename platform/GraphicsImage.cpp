#include "platform/GraphicsImage.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace
{
HRESULT Copy_In(D3DFORMAT format, const D3DLOCKED_RECT& locked, uint32_t width, uint32_t height, const DecodedImageStruct& source)
{
    const DecodedImageStruct sized = (source.Width == width && source.Height == height) ? DecodedImageStruct() : Resize_Image(source, width, height);
    const DecodedImageStruct& image = (source.Width == width && source.Height == height) ? source : sized;
    const int texel = Get_Format_Texel_Size(format);
    for (uint32_t y = 0; y < height; ++y) {
        uint8_t* row = static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        for (uint32_t x = 0; x < width; ++x) {
            Pack_Texel(format, &image.Texels[(static_cast<size_t>(y) * width + x) * 4], row + static_cast<size_t>(x) * texel);
        }
    }
    return D3D_OK;
}

void Copy_Out(D3DFORMAT format, const D3DLOCKED_RECT& locked, uint32_t width, uint32_t height, DecodedImageStruct& image)
{
    image.Width = width;
    image.Height = height;
    image.Texels.assign(static_cast<size_t>(width) * height * 4, 0);
    const int texel = Get_Format_Texel_Size(format);
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch;
        for (uint32_t x = 0; x < width; ++x) {
            Unpack_Texel(format, row + static_cast<size_t>(x) * texel, &image.Texels[(static_cast<size_t>(y) * width + x) * 4]);
        }
    }
}

// Fills every level of one face from the file's levels first..., completing the
// chain by halving the last level the file gave.
HRESULT Fill_Face(GraphicsTextureClass* texture, uint32_t face, const DecodedTextureStruct& file, uint32_t first_level)
{
    const uint32_t levels = texture->Get_Level_Count();
    DecodedImageStruct current;
    for (uint32_t level = 0; level < levels; ++level) {
        const uint32_t file_level = first_level + level;
        if (file_level < file.LevelCount) current = file.Image(face, file_level);
        else current = Half_Image(current);
        HRESULT hr = Write_Texture_Level(texture, face, level, current);
        if (FAILED(hr)) return hr;
    }
    return D3D_OK;
}
}  // namespace

HRESULT Create_Texture_From_File_In_Memory(GraphicsDeviceClass* device, const void* data, uint32_t size, bool mipmaps,
                                           uint32_t skip_levels, D3DPOOL pool, GraphicsTextureClass** texture,
                                           ImageInfoStruct* info)
{
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    DecodedTextureStruct file;
    std::string error;
    if (!Decode_Image_File(static_cast<const uint8_t*>(data), size, file, error) || file.IsCube) return E_FAIL;
    const DecodedImageStruct& top = file.Image(0, 0);
    if (info != nullptr) *info = { top.Width, top.Height, file.LevelCount, D3DRTYPE_TEXTURE };
    const uint32_t skip = std::min(skip_levels, file.LevelCount - 1);
    const DecodedImageStruct& first = file.Image(0, skip);
    const uint32_t levels = mipmaps ? Get_Mip_Chain_Length(first.Width, first.Height) : 1;
    GraphicsTextureClass* created = nullptr;
    HRESULT hr = device->Create_Texture(first.Width, first.Height, levels, 0, D3DFMT_A8R8G8B8, pool, &created);
    if (FAILED(hr)) return hr;
    hr = Fill_Face(created, 0, file, skip);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Create_Cube_Texture_From_File_In_Memory(GraphicsDeviceClass* device, const void* data, uint32_t size,
                                                D3DPOOL pool, GraphicsTextureClass** texture)
{
    if (device == nullptr || texture == nullptr) return D3DERR_INVALIDCALL;
    DecodedTextureStruct file;
    std::string error;
    if (!Decode_Image_File(static_cast<const uint8_t*>(data), size, file, error) || !file.IsCube) return E_FAIL;
    const uint32_t edge = file.Image(0, 0).Width;
    GraphicsTextureClass* created = nullptr;
    HRESULT hr = device->Create_Cube_Texture(edge, Get_Mip_Chain_Length(edge, edge), 0, D3DFMT_A8R8G8B8, pool, &created);
    if (FAILED(hr)) return hr;
    for (uint32_t face = 0; face < 6 && SUCCEEDED(hr); ++face) hr = Fill_Face(created, face, file, 0);
    if (FAILED(hr)) {
        created->Release();
        return hr;
    }
    *texture = created;
    return D3D_OK;
}

HRESULT Read_Texture_Level(GraphicsTextureClass* texture, uint32_t face, uint32_t level, DecodedImageStruct& image)
{
    D3DSURFACE_DESC desc;
    if (texture == nullptr || FAILED(texture->Get_Level_Desc(level, desc))) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->Lock_Rect(face, level, locked, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    Copy_Out(desc.Format, locked, desc.Width, desc.Height, image);
    return texture->Unlock_Rect(face, level);
}

HRESULT Write_Texture_Level(GraphicsTextureClass* texture, uint32_t face, uint32_t level, const DecodedImageStruct& image)
{
    D3DSURFACE_DESC desc;
    if (texture == nullptr || FAILED(texture->Get_Level_Desc(level, desc)) || image.Width == 0) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    HRESULT hr = texture->Lock_Rect(face, level, locked, 0);
    if (FAILED(hr)) return hr;
    Copy_In(desc.Format, locked, desc.Width, desc.Height, image);
    return texture->Unlock_Rect(face, level);
}

HRESULT Read_Surface(GraphicsSurfaceClass* surface, DecodedImageStruct& image)
{
    D3DSURFACE_DESC desc;
    if (surface == nullptr || FAILED(surface->Get_Desc(desc))) return D3DERR_INVALIDCALL;
    D3DLOCKED_RECT locked;
    HRESULT hr = surface->Lock_Rect(locked, D3DLOCK_READONLY);
    if (FAILED(hr)) return hr;
    Copy_Out(desc.Format, locked, desc.Width, desc.Height, image);
    return surface->Unlock_Rect();
}

HRESULT Filter_Texture(GraphicsTextureClass* texture)
{
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    const uint32_t faces = texture->Get_Type() == D3DRTYPE_CUBETEXTURE ? 6 : 1;
    for (uint32_t face = 0; face < faces; ++face) {
        DecodedImageStruct current;
        HRESULT hr = Read_Texture_Level(texture, face, 0, current);
        if (FAILED(hr)) return hr;
        for (uint32_t level = 1; level < texture->Get_Level_Count(); ++level) {
            current = Half_Image(current);
            hr = Write_Texture_Level(texture, face, level, current);
            if (FAILED(hr)) return hr;
        }
    }
    return D3D_OK;
}

HRESULT Save_Texture_To_DDS(GraphicsTextureClass* texture, std::vector<uint8_t>& bytes)
{
    if (texture == nullptr) return D3DERR_INVALIDCALL;
    DecodedTextureStruct file;
    file.IsCube = texture->Get_Type() == D3DRTYPE_CUBETEXTURE;
    file.LevelCount = texture->Get_Level_Count();
    const uint32_t faces = file.IsCube ? 6 : 1;
    for (uint32_t face = 0; face < faces; ++face) {
        for (uint32_t level = 0; level < file.LevelCount; ++level) {
            DecodedImageStruct image;
            HRESULT hr = Read_Texture_Level(texture, face, level, image);
            if (FAILED(hr)) return hr;
            file.Images.push_back(std::move(image));
        }
    }
    bytes = Encode_DDS(file);
    return D3D_OK;
}
