#pragma once
// Image helpers on top of the device layer: textures from file bytes, surfaces read
// and written as 32-bit images, mip chains rebuilt, textures saved. They work through
// locks only, so every backend serves them alike.

#include "platform/GraphicsDevice.h"
#include "platform/ImageCodecs.h"

#include <vector>

// What a texture file held before any level was dropped.
struct ImageInfoStruct
{
    uint32_t        Width = 0;
    uint32_t        Height = 0;
    uint32_t        MipLevels = 0;
    D3DRESOURCETYPE ResourceType = D3DRTYPE_TEXTURE;
};

// A 2-D texture in A8R8G8B8 from TGA, BMP or DDS bytes. skip_levels drops that many
// top levels of a file that carries a mip chain (never the last level; files without
// a chain keep their size). With mipmaps the chain is completed down to 1 × 1 (levels
// the file lacks are box-filtered), without it the texture has one level. A cube file
// fails. E_FAIL for bytes that do not decode.
HRESULT Create_Texture_From_File_In_Memory(GraphicsDeviceClass* device, const void* data, uint32_t size, bool mipmaps,
                                           uint32_t skip_levels, D3DPOOL pool, GraphicsTextureClass** texture,
                                           ImageInfoStruct* info);

// A cube texture from a DDS cube file; its chain completed as above.
HRESULT Create_Cube_Texture_From_File_In_Memory(GraphicsDeviceClass* device, const void* data, uint32_t size,
                                                D3DPOOL pool, GraphicsTextureClass** texture);

// A texture level (face 0 for 2-D) or a surface as a 32-bit image, and back. Writing
// resizes (box filter) to the target's size.
HRESULT Read_Texture_Level(GraphicsTextureClass* texture, uint32_t face, uint32_t level, DecodedImageStruct& image);
HRESULT Write_Texture_Level(GraphicsTextureClass* texture, uint32_t face, uint32_t level, const DecodedImageStruct& image);
HRESULT Read_Surface(GraphicsSurfaceClass* surface, DecodedImageStruct& image);

// Rebuilds every level below the top one from the top, per face.
HRESULT Filter_Texture(GraphicsTextureClass* texture);

// All levels (and faces) of a texture as an uncompressed DDS file.
HRESULT Save_Texture_To_DDS(GraphicsTextureClass* texture, std::vector<uint8_t>& bytes);
