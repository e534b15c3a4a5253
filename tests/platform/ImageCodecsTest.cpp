// Our TGA, BMP and DDS codecs on small hand-made files, bad headers included.
#include "platform/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
typedef std::vector<uint8_t> Bytes;

void Put16(Bytes& b, uint32_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); }
void Put32(Bytes& b, uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); }

Bytes Tga_Header(uint8_t type, uint16_t width, uint16_t height, uint8_t bits, uint8_t descriptor)
{
    Bytes b = { 0, 0, type };
    Put16(b, 0);
    Put16(b, 0);
    b.push_back(0);
    Put16(b, 0);
    Put16(b, 0);
    Put16(b, width);
    Put16(b, height);
    b.push_back(bits);
    b.push_back(descriptor);
    return b;
}

// The texel at (x, y) as 0xAARRGGBB.
uint32_t Texel(const DecodedImageStruct& image, uint32_t x, uint32_t y)
{
    const uint8_t* t = &image.Texels[(static_cast<size_t>(y) * image.Width + x) * 4];
    return static_cast<uint32_t>(t[3]) << 24 | static_cast<uint32_t>(t[2]) << 16 | static_cast<uint32_t>(t[1]) << 8 | t[0];
}

constexpr uint32_t RED = 0xFFFF0000u, GREEN = 0xFF00FF00u, BLUE = 0xFF0000FFu, WHITE = 0xFFFFFFFFu;

Bytes Dds_Header(uint32_t width, uint32_t height, uint32_t mips, uint32_t pf_flags, uint32_t fourcc, uint32_t bits,
                 uint32_t r, uint32_t g, uint32_t b, uint32_t a, uint32_t caps2 = 0)
{
    Bytes d;
    Put32(d, 0x20534444u);
    Put32(d, 124);
    Put32(d, 0x1007 | (mips > 1 ? 0x20000u : 0u));
    Put32(d, height);
    Put32(d, width);
    Put32(d, 0);
    Put32(d, 0);
    Put32(d, mips);
    for (int i = 0; i < 11; ++i) Put32(d, 0);
    Put32(d, 32);
    Put32(d, pf_flags);
    Put32(d, fourcc);
    Put32(d, bits);
    Put32(d, r);
    Put32(d, g);
    Put32(d, b);
    Put32(d, a);
    Put32(d, 0x1000);
    Put32(d, caps2);
    for (int i = 0; i < 3; ++i) Put32(d, 0);
    return d;
}

Bytes Dds_Argb(uint32_t width, uint32_t height, uint32_t mips, uint32_t caps2 = 0)
{
    return Dds_Header(width, height, mips, 0x41, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u, caps2);
}
}  // namespace

TEST(ImageCodecsTest, TgaOriginsDepthsAndRunLengths)
{
    // 2 × 2: top row red, green; bottom row blue, white.
    Bytes bottom_up = Tga_Header(2, 2, 2, 24, 0);
    for (uint32_t c : { BLUE, WHITE, RED, GREEN }) { bottom_up.push_back(c & 0xFF); bottom_up.push_back((c >> 8) & 0xFF); bottom_up.push_back((c >> 16) & 0xFF); }
    Bytes top_down = Tga_Header(2, 2, 2, 32, 0x28);
    for (uint32_t c : { RED, GREEN, BLUE, 0x80FFFFFFu }) Put32(top_down, c);
    Bytes right_to_left = Tga_Header(2, 2, 2, 32, 0x20 | 0x10);   // no alpha bits: alpha 255
    for (uint32_t c : { GREEN & 0xFFFFFF, RED & 0xFFFFFF, WHITE & 0xFFFFFF, BLUE & 0xFFFFFF }) Put32(right_to_left, c);
    Bytes rle = Tga_Header(10, 2, 2, 24, 0x20);
    rle.push_back(0x81);                          // red twice, repeated
    rle.insert(rle.end(), { 0x00, 0x00, 0xFF });
    rle.push_back(0x01);                          // two raw pixels
    rle.insert(rle.end(), { 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF });
    Bytes grey = Tga_Header(3, 2, 1, 8, 0x20);
    grey.insert(grey.end(), { 0x00, 0x80 });

    struct Case { const char* Name; Bytes File; std::vector<uint32_t> Expected; };
    const Case cases[] = {
        { "24-bit bottom-up", bottom_up, { RED, GREEN, BLUE, WHITE } },
        { "32-bit top-down with alpha", top_down, { RED, GREEN, BLUE, 0x80FFFFFFu } },
        { "right to left without alpha bits", right_to_left, { RED, GREEN, BLUE, WHITE } },
        { "run-length", rle, { RED, RED, BLUE, WHITE } },
    };
    for (const Case& c : cases) {
        DecodedImageStruct image;
        std::string error;
        ASSERT_TRUE(Decode_TGA(c.File.data(), c.File.size(), image, error)) << c.Name << ": " << error;
        ASSERT_EQ(2u, image.Width);
        for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(c.Expected[i], Texel(image, i % 2, i / 2)) << c.Name << " texel " << i;
    }
    DecodedImageStruct image;
    std::string error;
    ASSERT_TRUE(Decode_TGA(grey.data(), grey.size(), image, error));
    EXPECT_EQ(0xFF000000u, Texel(image, 0, 0));
    EXPECT_EQ(0xFF808080u, Texel(image, 1, 0));
}

TEST(ImageCodecsTest, BadTgaFilesFailWithoutReadingPastThem)
{
    Bytes truncated_pixels = Tga_Header(2, 4, 4, 32, 0);
    truncated_pixels.resize(truncated_pixels.size() + 10);
    Bytes lying_rle = Tga_Header(10, 64, 64, 24, 0);
    lying_rle.push_back(0xFF);   // a run whose pixel is missing
    Bytes huge = Tga_Header(2, 65535, 65535, 32, 0);
    Bytes empty = Tga_Header(2, 0, 4, 32, 0);
    Bytes odd_depth = Tga_Header(2, 1, 1, 12, 0);
    Bytes mapped_outside = Tga_Header(1, 1, 1, 8, 0x20);
    mapped_outside[1] = 1;            // colour map present
    mapped_outside[5] = 1;            // one entry
    mapped_outside[7] = 24;
    mapped_outside.insert(mapped_outside.end(), { 0x10, 0x20, 0x30, 0x05 });   // index 5 of a 1-entry map
    const Bytes files[] = { Bytes(), Bytes(17, 0), truncated_pixels, lying_rle, huge, empty, odd_depth, mapped_outside };
    for (const Bytes& file : files) {
        DecodedImageStruct image;
        std::string error;
        EXPECT_FALSE(Decode_TGA(file.data(), file.size(), image, error)) << file.size();
        EXPECT_FALSE(error.empty());
    }
}

TEST(ImageCodecsTest, BmpDepthsAndOrientation)
{
    // 24-bit, 2 × 2, bottom-up, rows padded to 8 bytes.
    Bytes bmp;
    Put16(bmp, 0x4D42);
    Put32(bmp, 0);
    Put32(bmp, 0);
    Put32(bmp, 54);
    Put32(bmp, 40);
    Put32(bmp, 2);
    Put32(bmp, 2);
    Put16(bmp, 1);
    Put16(bmp, 24);
    for (int i = 0; i < 6; ++i) Put32(bmp, 0);
    bmp.insert(bmp.end(), { 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0 });   // bottom row: blue, white
    bmp.insert(bmp.end(), { 0, 0, 0xFF, 0, 0xFF, 0, 0, 0 });         // top row: red, green
    DecodedImageStruct image;
    std::string error;
    ASSERT_TRUE(Decode_BMP(bmp.data(), bmp.size(), image, error)) << error;
    EXPECT_EQ(RED, Texel(image, 0, 0));
    EXPECT_EQ(GREEN, Texel(image, 1, 0));
    EXPECT_EQ(BLUE, Texel(image, 0, 1));
    EXPECT_EQ(WHITE, Texel(image, 1, 1));

    // 8-bit palette, top-down (negative height), 3 × 1.
    Bytes paletted;
    Put16(paletted, 0x4D42);
    Put32(paletted, 0);
    Put32(paletted, 0);
    Put32(paletted, 54 + 8);
    Put32(paletted, 40);
    Put32(paletted, 3);
    Put32(paletted, static_cast<uint32_t>(-1));
    Put16(paletted, 1);
    Put16(paletted, 8);
    Put32(paletted, 0);
    Put32(paletted, 0);
    Put32(paletted, 0);
    Put32(paletted, 0);
    Put32(paletted, 2);
    Put32(paletted, 0);
    paletted.insert(paletted.end(), { 0, 0, 0xFF, 0, 0xFF, 0, 0, 0 });   // entries: red, blue
    paletted.insert(paletted.end(), { 1, 0, 1, 0 });
    ASSERT_TRUE(Decode_BMP(paletted.data(), paletted.size(), image, error)) << error;
    EXPECT_EQ(BLUE, Texel(image, 0, 0));
    EXPECT_EQ(RED, Texel(image, 1, 0));
    EXPECT_EQ(BLUE, Texel(image, 2, 0));

    Bytes truncated = bmp;
    truncated.resize(truncated.size() - 1);
    EXPECT_FALSE(Decode_BMP(truncated.data(), truncated.size(), image, error));
    Bytes outside = bmp;
    outside[10] = 0xF0;   // pixel offset past the end
    EXPECT_FALSE(Decode_BMP(outside.data(), outside.size(), image, error));
}

TEST(ImageCodecsTest, DdsCompressedBlocks)
{
    // One 4 × 4 block each. Colour end points red and blue; indices 0, 1, 2, 3 in the
    // first row, 0 elsewhere.
    const uint8_t colour_block[8] = { 0x00, 0xF8, 0x1F, 0x00, 0xE4, 0, 0, 0 };
    Bytes dxt1 = Dds_Header(4, 4, 1, 0x4, 0x31545844u, 0, 0, 0, 0, 0);
    dxt1.insert(dxt1.end(), colour_block, colour_block + 8);
    DecodedTextureStruct texture;
    std::string error;
    ASSERT_TRUE(Decode_DDS(dxt1.data(), dxt1.size(), texture, error)) << error;
    const DecodedImageStruct& image = texture.Image(0, 0);
    EXPECT_EQ(RED, Texel(image, 0, 0));
    EXPECT_EQ(BLUE, Texel(image, 1, 0));
    EXPECT_EQ(0xFFAA0055u, Texel(image, 2, 0));
    EXPECT_EQ(0xFF5500AAu, Texel(image, 3, 0));

    // Three-colour mode: first end point not above the second; index 3 is transparent.
    const uint8_t three_colour[8] = { 0x1F, 0x00, 0x00, 0xF8, 0xC0, 0, 0, 0 };
    Bytes dxt1a = Dds_Header(4, 4, 1, 0x4, 0x31545844u, 0, 0, 0, 0, 0);
    dxt1a.insert(dxt1a.end(), three_colour, three_colour + 8);
    ASSERT_TRUE(Decode_DDS(dxt1a.data(), dxt1a.size(), texture, error));
    EXPECT_EQ(0x00000000u, Texel(texture.Image(0, 0), 3, 0));

    // DXT3: explicit 4-bit alpha 15 then 8.
    Bytes dxt3 = Dds_Header(4, 4, 1, 0x4, 0x33545844u, 0, 0, 0, 0, 0);
    dxt3.insert(dxt3.end(), { 0x8F, 0, 0, 0, 0, 0, 0, 0 });
    dxt3.insert(dxt3.end(), colour_block, colour_block + 8);
    ASSERT_TRUE(Decode_DDS(dxt3.data(), dxt3.size(), texture, error));
    EXPECT_EQ(0xFFu, Texel(texture.Image(0, 0), 0, 0) >> 24);
    EXPECT_EQ(0x88u, Texel(texture.Image(0, 0), 1, 0) >> 24);

    // DXT5: alphas 255 and 0 interpolated; indices 0, 1, 2 for the first three texels.
    Bytes dxt5 = Dds_Header(4, 4, 1, 0x4, 0x35545844u, 0, 0, 0, 0, 0);
    dxt5.insert(dxt5.end(), { 0xFF, 0x00, 0x88, 0x00, 0, 0, 0, 0 });
    dxt5.insert(dxt5.end(), colour_block, colour_block + 8);
    ASSERT_TRUE(Decode_DDS(dxt5.data(), dxt5.size(), texture, error));
    EXPECT_EQ(255u, Texel(texture.Image(0, 0), 0, 0) >> 24);
    EXPECT_EQ(0u, Texel(texture.Image(0, 0), 1, 0) >> 24);
    EXPECT_EQ(219u, Texel(texture.Image(0, 0), 2, 0) >> 24);
}

TEST(ImageCodecsTest, DdsMipsCubesAndBadHeaders)
{
    Bytes mips = Dds_Argb(4, 2, 3);
    for (int i = 0; i < 8 + 2 + 1; ++i) Put32(mips, 0xFF000000u | static_cast<uint32_t>(i));
    DecodedTextureStruct texture;
    std::string error;
    ASSERT_TRUE(Decode_DDS(mips.data(), mips.size(), texture, error)) << error;
    ASSERT_EQ(3u, texture.LevelCount);
    EXPECT_EQ(2u, texture.Image(0, 1).Width);
    EXPECT_EQ(1u, texture.Image(0, 1).Height);
    EXPECT_EQ(0xFF00000Au, Texel(texture.Image(0, 2), 0, 0));

    Bytes cube = Dds_Argb(1, 1, 1, 0x200 | 0xFC00);
    for (uint32_t face = 0; face < 6; ++face) Put32(cube, 0xFF000000u | face);
    ASSERT_TRUE(Decode_DDS(cube.data(), cube.size(), texture, error)) << error;
    EXPECT_TRUE(texture.IsCube);
    EXPECT_EQ(0xFF000003u, Texel(texture.Image(3, 0), 0, 0));

    Bytes partial_cube = Dds_Argb(1, 1, 1, 0x200 | 0x400);
    Put32(partial_cube, 0);
    Bytes lying_mips = Dds_Argb(4, 4, 20);
    for (int i = 0; i < 16; ++i) Put32(lying_mips, 0);
    Bytes bad_size = Dds_Argb(4, 4, 1);
    bad_size[4] = 100;
    Bytes unknown_fourcc = Dds_Header(4, 4, 1, 0x4, 0x12345678u, 0, 0, 0, 0, 0);
    unknown_fourcc.resize(unknown_fourcc.size() + 16);
    Bytes header_only = Dds_Argb(4, 4, 1);
    Bytes short_header(mips.begin(), mips.begin() + 60);
    for (const Bytes* file : { &partial_cube, &lying_mips, &bad_size, &unknown_fourcc, &header_only, &short_header }) {
        EXPECT_FALSE(Decode_DDS(file->data(), file->size(), texture, error)) << file->size();
    }
}

TEST(ImageCodecsTest, WritersRoundTrip)
{
    DecodedImageStruct image;
    image.Width = 3;
    image.Height = 2;
    for (uint32_t c : { RED, GREEN, BLUE, WHITE, 0x80123456u, 0xFF000000u }) Put32(image.Texels, c);

    DecodedTextureStruct file;
    std::string error;
    const Bytes tga = Encode_TGA(image);
    ASSERT_TRUE(Decode_Image_File(tga.data(), tga.size(), file, error)) << error;
    EXPECT_EQ(image.Texels, file.Image(0, 0).Texels);

    const Bytes bmp = Encode_BMP(image);
    ASSERT_TRUE(Decode_Image_File(bmp.data(), bmp.size(), file, error)) << error;
    EXPECT_EQ(0xFF123456u, Texel(file.Image(0, 0), 1, 1));   // BMP keeps no alpha
    EXPECT_EQ(RED, Texel(file.Image(0, 0), 0, 0));

    DecodedTextureStruct levels;
    levels.LevelCount = 2;
    levels.Images = { image, Half_Image(image) };
    const Bytes dds = Encode_DDS(levels);
    ASSERT_TRUE(Decode_Image_File(dds.data(), dds.size(), file, error)) << error;
    ASSERT_EQ(2u, file.LevelCount);
    EXPECT_EQ(image.Texels, file.Image(0, 0).Texels);
    EXPECT_EQ(1u, file.Image(0, 1).Width);
}

TEST(ImageCodecsTest, BoxFilterAndTexelConversion)
{
    DecodedImageStruct image;
    image.Width = 2;
    image.Height = 2;
    for (uint32_t c : { 0xFF000000u, 0xFF0000FFu, 0x00000000u, 0x000000FFu }) Put32(image.Texels, c);
    const DecodedImageStruct half = Half_Image(image);
    ASSERT_EQ(1u, half.Width);
    EXPECT_EQ(0x80000080u, Texel(half, 0, 0));

    const uint8_t bgra[4] = { 0x10, 0x80, 0xF0, 0x40 };
    struct Case { D3DFORMAT Format; std::vector<uint8_t> Packed; };
    const Case cases[] = {
        { D3DFMT_A8R8G8B8, { 0x10, 0x80, 0xF0, 0x40 } },
        { D3DFMT_R8G8B8, { 0x10, 0x80, 0xF0 } },
        { D3DFMT_A8B8G8R8, { 0xF0, 0x80, 0x10, 0x40 } },
        { D3DFMT_R5G6B5, { 0x02, 0xEC } },   // red 29, green 32, blue 2
    };
    for (const Case& c : cases) {
        uint8_t packed[4] = {};
        Pack_Texel(c.Format, bgra, packed);
        EXPECT_EQ(0, memcmp(c.Packed.data(), packed, c.Packed.size())) << c.Format;
        uint8_t back[4];
        Unpack_Texel(c.Format, packed, back);
        if (c.Format != D3DFMT_R5G6B5) {
            EXPECT_EQ(0xF0, back[2]) << c.Format;
        }
    }
}
