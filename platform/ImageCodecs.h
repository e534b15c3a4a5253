#pragma once
// Our own readers and writers of the texture and picture files the game uses: TGA
// (true-colour and grey, raw or run-length, either origin), BMP (8-bit palette, 16,
// 24 and 32 bits) and DDS (DXT1/3/5 or uncompressed by channel masks, mip chains,
// cube maps).
//
// Every decoder gives 32-bit texels in the A8R8G8B8 memory order (blue, green, red,
// alpha bytes), top row first, so locks and pixel reads see the same layout whatever
// the file held; compressed blocks are decoded on load. Decoders check every length
// against the bytes they were given and fail with a reason instead of reading past
// them.

#include "platform/GraphicsTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DecodedImageStruct
{
    uint32_t             Width = 0;
    uint32_t             Height = 0;
    std::vector<uint8_t> Texels;   // Width × Height × 4 bytes: B, G, R, A
};

// A texture file: one image per level, per face for a cube (face-major).
struct DecodedTextureStruct
{
    bool                            IsCube = false;
    uint32_t                        LevelCount = 0;
    std::vector<DecodedImageStruct> Images;
    const DecodedImageStruct& Image(uint32_t face, uint32_t level) const { return Images[face * LevelCount + level]; }
};

// Largest edge accepted, so a lying header cannot ask for gigabytes.
constexpr uint32_t MAX_IMAGE_EDGE = 16384;

bool Decode_TGA(const uint8_t* data, size_t size, DecodedImageStruct& image, std::string& error);
bool Decode_BMP(const uint8_t* data, size_t size, DecodedImageStruct& image, std::string& error);
bool Decode_DDS(const uint8_t* data, size_t size, DecodedTextureStruct& texture, std::string& error);
// Chooses by content: "DDS " and "BM" magic, else TGA. One level, one face for TGA and BMP.
bool Decode_Image_File(const uint8_t* data, size_t size, DecodedTextureStruct& texture, std::string& error);

// Writers: 32-bit TGA with the top-left origin, 24-bit bottom-up BMP, uncompressed
// A8R8G8B8 DDS (levels of one 2-D texture, or six faces' levels for a cube).
std::vector<uint8_t> Encode_TGA(const DecodedImageStruct& image);
std::vector<uint8_t> Encode_BMP(const DecodedImageStruct& image);
std::vector<uint8_t> Encode_DDS(const DecodedTextureStruct& texture);

// The next mip level: half size (at least 1), each texel the mean of its 2 × 2 block.
DecodedImageStruct Half_Image(const DecodedImageStruct& image);
// Box-filtered resize (each output texel the mean of the source texels it covers).
DecodedImageStruct Resize_Image(const DecodedImageStruct& image, uint32_t width, uint32_t height);

// Texel conversion between the 32-bit B, G, R, A form and a device format. Unknown
// formats read as opaque black and write nothing.
void Unpack_Texel(D3DFORMAT format, const uint8_t* texel, uint8_t bgra[4]);
void Pack_Texel(D3DFORMAT format, const uint8_t bgra[4], uint8_t* texel);
