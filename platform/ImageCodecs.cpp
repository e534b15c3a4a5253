#include "platform/ImageCodecs.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// Reads little-endian fields, refusing to go past the end.
class ByteReader
{
public:
    ByteReader(const uint8_t* data, size_t size) : Data(data), Size(data != nullptr ? size : 0) {}
    bool U8(uint8_t& value) { if (Left() < 1) return false; value = Data[Pos++]; return true; }
    bool U16(uint16_t& value)
    {
        if (Left() < 2) return false;
        value = static_cast<uint16_t>(Data[Pos] | (Data[Pos + 1] << 8));
        Pos += 2;
        return true;
    }
    bool U32(uint32_t& value)
    {
        if (Left() < 4) return false;
        value = static_cast<uint32_t>(Data[Pos]) | (static_cast<uint32_t>(Data[Pos + 1]) << 8) |
                (static_cast<uint32_t>(Data[Pos + 2]) << 16) | (static_cast<uint32_t>(Data[Pos + 3]) << 24);
        Pos += 4;
        return true;
    }
    bool Skip(size_t count) { if (Left() < count) return false; Pos += count; return true; }
    bool Seek(size_t position) { if (position > Size) return false; Pos = position; return true; }
    const uint8_t* Take(size_t count)
    {
        if (Left() < count) return nullptr;
        const uint8_t* at = Data + Pos;
        Pos += count;
        return at;
    }
    size_t Left() const { return Size - Pos; }

private:
    const uint8_t* Data;
    size_t         Size;
    size_t         Pos = 0;
};

// A channel described by a bit mask: where it sits and how wide it is.
struct ChannelStruct
{
    uint32_t Mask = 0;
    int      Shift = 0;
    int      Bits = 0;
};

ChannelStruct Make_Channel(uint32_t mask)
{
    ChannelStruct channel;
    channel.Mask = mask;
    if (mask != 0) {
        channel.Shift = std::countr_zero(mask);
        channel.Bits = std::popcount(mask);
    }
    return channel;
}

uint8_t Read_Channel(const ChannelStruct& channel, uint32_t pixel, uint8_t missing)
{
    if (channel.Bits == 0) return missing;
    const uint32_t value = (pixel & channel.Mask) >> channel.Shift;
    if (channel.Bits >= 8) return static_cast<uint8_t>(value >> (channel.Bits - 8));
    const uint32_t max = (1u << channel.Bits) - 1;
    return static_cast<uint8_t>((value * 255 + max / 2) / max);
}

uint32_t Write_Channel(const ChannelStruct& channel, uint8_t value)
{
    if (channel.Bits == 0) return 0;
    uint32_t scaled;
    if (channel.Bits >= 8) {
        scaled = static_cast<uint32_t>(value) << (channel.Bits - 8);
    } else {
        const uint32_t max = (1u << channel.Bits) - 1;
        scaled = (static_cast<uint32_t>(value) * max + 127) / 255;
    }
    return (scaled << channel.Shift) & channel.Mask;
}

// A layout of packed texels: bytes per texel and the four channel masks.
struct LayoutStruct
{
    int           Bytes = 0;
    ChannelStruct R, G, B, A;
    bool          Luminance = false;   // R holds a grey level for all three colours
};

LayoutStruct Make_Layout(int bytes, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool luminance = false)
{
    LayoutStruct layout;
    layout.Bytes = bytes;
    layout.R = Make_Channel(r);
    layout.G = Make_Channel(g);
    layout.B = Make_Channel(b);
    layout.A = Make_Channel(a);
    layout.Luminance = luminance;
    return layout;
}

uint32_t Load_Bytes(const uint8_t* texel, int count)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) value |= static_cast<uint32_t>(texel[i]) << (8 * i);
    return value;
}

void Unpack_Layout(const LayoutStruct& layout, const uint8_t* texel, uint8_t bgra[4])
{
    const uint32_t pixel = Load_Bytes(texel, layout.Bytes);
    if (layout.Luminance) {
        const uint8_t grey = Read_Channel(layout.R, pixel, 0);
        bgra[0] = bgra[1] = bgra[2] = grey;
    } else {
        bgra[0] = Read_Channel(layout.B, pixel, 0);
        bgra[1] = Read_Channel(layout.G, pixel, 0);
        bgra[2] = Read_Channel(layout.R, pixel, 0);
    }
    bgra[3] = Read_Channel(layout.A, pixel, 255);
}

bool Layout_Of(D3DFORMAT format, LayoutStruct& layout)
{
    switch (format) {
    case D3DFMT_A8R8G8B8:    layout = Make_Layout(4, 0xFF0000, 0xFF00, 0xFF, 0xFF000000u); return true;
    case D3DFMT_X8R8G8B8:    layout = Make_Layout(4, 0xFF0000, 0xFF00, 0xFF, 0); return true;
    case D3DFMT_R8G8B8:      layout = Make_Layout(3, 0xFF0000, 0xFF00, 0xFF, 0); return true;
    case D3DFMT_A8B8G8R8:    layout = Make_Layout(4, 0xFF, 0xFF00, 0xFF0000, 0xFF000000u); return true;
    case D3DFMT_X8B8G8R8:    layout = Make_Layout(4, 0xFF, 0xFF00, 0xFF0000, 0); return true;
    case D3DFMT_R5G6B5:      layout = Make_Layout(2, 0xF800, 0x7E0, 0x1F, 0); return true;
    case D3DFMT_X1R5G5B5:    layout = Make_Layout(2, 0x7C00, 0x3E0, 0x1F, 0); return true;
    case D3DFMT_A1R5G5B5:    layout = Make_Layout(2, 0x7C00, 0x3E0, 0x1F, 0x8000); return true;
    case D3DFMT_A4R4G4B4:    layout = Make_Layout(2, 0xF00, 0xF0, 0xF, 0xF000); return true;
    case D3DFMT_A2R10G10B10: layout = Make_Layout(4, 0x3FF00000, 0xFFC00, 0x3FF, 0xC0000000u); return true;
    case D3DFMT_A8:          layout = Make_Layout(1, 0, 0, 0, 0xFF); return true;
    case D3DFMT_L8:          layout = Make_Layout(1, 0xFF, 0, 0, 0, true); return true;
    case D3DFMT_A8L8:        layout = Make_Layout(2, 0xFF, 0, 0, 0xFF00, true); return true;
    case D3DFMT_V8U8:        layout = Make_Layout(2, 0xFF, 0xFF00, 0, 0); return true;
    default: return false;
    }
}

bool Check_Size(uint32_t width, uint32_t height, std::string& error)
{
    if (width == 0 || height == 0) { error = "empty image"; return false; }
    if (width > MAX_IMAGE_EDGE || height > MAX_IMAGE_EDGE) { error = "image larger than the limit"; return false; }
    return true;
}

void Start_Image(DecodedImageStruct& image, uint32_t width, uint32_t height)
{
    image.Width = width;
    image.Height = height;
    image.Texels.assign(static_cast<size_t>(width) * height * 4, 0);
}

// ---------------------------------------------------------------------------------
// TGA

// How one stored TGA pixel becomes B, G, R, A.
struct TgaPixelStruct
{
    int                  Type = 0;         // 1 mapped, 2 true colour, 3 grey (RLE bit removed)
    int                  Bytes = 0;        // bytes per stored pixel
    int                  AlphaBits = 0;    // from the descriptor
    std::vector<uint8_t> Palette;          // B, G, R, A per map entry
    uint32_t             PaletteFirst = 0;
};

bool Tga_Colour(const TgaPixelStruct& format, const uint8_t* pixel, uint8_t bgra[4])
{
    if (format.Type == 3) {
        bgra[0] = bgra[1] = bgra[2] = pixel[0];
        bgra[3] = format.Bytes == 2 ? pixel[1] : 255;
        return true;
    }
    if (format.Type == 1) {
        const uint32_t index = Load_Bytes(pixel, format.Bytes);
        if (index < format.PaletteFirst || (index - format.PaletteFirst) * 4 >= format.Palette.size()) return false;
        std::memcpy(bgra, &format.Palette[(index - format.PaletteFirst) * 4], 4);
        return true;
    }
    if (format.Bytes == 2) {
        const uint16_t value = static_cast<uint16_t>(pixel[0] | (pixel[1] << 8));
        LayoutStruct layout = Make_Layout(2, 0x7C00, 0x3E0, 0x1F, format.AlphaBits > 0 ? 0x8000 : 0);
        uint8_t bytes[2] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8) };
        Unpack_Layout(layout, bytes, bgra);
        return true;
    }
    bgra[0] = pixel[0];
    bgra[1] = pixel[1];
    bgra[2] = pixel[2];
    bgra[3] = (format.Bytes == 4 && format.AlphaBits > 0) ? pixel[3] : 255;
    return true;
}

bool Read_Tga_Palette(ByteReader& reader, uint16_t first, uint16_t length, uint8_t entry_bits, TgaPixelStruct& format, std::string& error)
{
    const int entry_bytes = (entry_bits + 7) / 8;
    if (entry_bytes < 2 || entry_bytes > 4) { error = "unsupported colour-map entry size"; return false; }
    format.PaletteFirst = first;
    format.Palette.resize(static_cast<size_t>(length) * 4);
    TgaPixelStruct entry_format;
    entry_format.Type = 2;
    entry_format.Bytes = entry_bytes;
    entry_format.AlphaBits = entry_bits == 32 || entry_bits == 16 ? 1 : 0;
    for (uint16_t i = 0; i < length; ++i) {
        const uint8_t* entry = reader.Take(entry_bytes);
        if (entry == nullptr) { error = "truncated colour map"; return false; }
        Tga_Colour(entry_format, entry, &format.Palette[static_cast<size_t>(i) * 4]);
    }
    return true;
}
}  // namespace

bool Decode_TGA(const uint8_t* data, size_t size, DecodedImageStruct& image, std::string& error)
{
    ByteReader reader(data, size);
    uint8_t id_length, map_type, image_type, entry_bits, bits, descriptor;
    uint16_t map_first, map_length, width, height;
    if (!reader.U8(id_length) || !reader.U8(map_type) || !reader.U8(image_type) || !reader.U16(map_first) ||
        !reader.U16(map_length) || !reader.U8(entry_bits) || !reader.Skip(4) || !reader.U16(width) ||
        !reader.U16(height) || !reader.U8(bits) || !reader.U8(descriptor)) {
        error = "truncated header";
        return false;
    }
    if (!Check_Size(width, height, error)) return false;
    if (!reader.Skip(id_length)) { error = "truncated image id"; return false; }

    TgaPixelStruct format;
    format.Type = image_type & 7;
    const bool rle = (image_type & 8) != 0;
    format.AlphaBits = descriptor & 0x0F;
    format.Bytes = (bits + 7) / 8;
    const bool valid_depth = (format.Type == 2 && (bits == 15 || bits == 16 || bits == 24 || bits == 32)) ||
                             (format.Type == 3 && (bits == 8 || bits == 16)) ||
                             (format.Type == 1 && (bits == 8 || bits == 16) && map_type == 1);
    if ((image_type & ~8) < 1 || (image_type & ~8) > 3 || !valid_depth) {
        error = "unsupported image type or depth";
        return false;
    }
    if (map_type == 1) {
        if (format.Type == 1) {
            if (!Read_Tga_Palette(reader, map_first, map_length, entry_bits, format, error)) return false;
        } else if (!reader.Skip(static_cast<size_t>(map_length) * ((entry_bits + 7) / 8))) {
            error = "truncated colour map";
            return false;
        }
    }

    // The pixels must be there before the image is allocated: raw data needs every
    // pixel, run-length data at least one packet of 128 pixels per 128.
    const size_t count = static_cast<size_t>(width) * height;
    const size_t least = rle ? (count + 127) / 128 * (1 + static_cast<size_t>(format.Bytes)) : count * static_cast<size_t>(format.Bytes);
    if (reader.Left() < least) {
        error = "truncated pixel data";
        return false;
    }
    Start_Image(image, width, height);
    const bool top_down = (descriptor & 0x20) != 0;
    const bool right_to_left = (descriptor & 0x10) != 0;
    size_t done = 0;
    auto store = [&](const uint8_t* pixel) -> bool {
        const size_t row = done / width, column = done % width;
        const size_t y = top_down ? row : height - 1 - row;
        const size_t x = right_to_left ? width - 1 - column : column;
        ++done;
        return Tga_Colour(format, pixel, &image.Texels[(y * width + x) * 4]);
    };
    while (done < count) {
        uint8_t packet = 0x00;   // raw: one run of 1 pixel at a time
        size_t run = 1;
        bool repeat = false;
        if (rle) {
            if (!reader.U8(packet)) { error = "truncated pixel data"; return false; }
            run = (packet & 0x7F) + 1u;
            repeat = (packet & 0x80) != 0;
        }
        run = std::min(run, count - done);   // a packet that runs past the image ends there
        const uint8_t* pixel = nullptr;
        for (size_t i = 0; i < run; ++i) {
            if (!repeat || i == 0) {
                pixel = reader.Take(format.Bytes);
                if (pixel == nullptr) { error = "truncated pixel data"; return false; }
            }
            if (!store(pixel)) { error = "colour index outside the colour map"; return false; }
        }
    }
    return true;
}

bool Decode_BMP(const uint8_t* data, size_t size, DecodedImageStruct& image, std::string& error)
{
    ByteReader reader(data, size);
    uint16_t magic, planes, bits;
    uint32_t file_size, reserved, offset, header_size, raw_width, raw_height, compression, image_size, xppm, yppm, used, important;
    if (!reader.U16(magic) || magic != 0x4D42) { error = "not a BMP file"; return false; }
    if (!reader.U32(file_size) || !reader.U32(reserved) || !reader.U32(offset) || !reader.U32(header_size) ||
        header_size < 40 || !reader.U32(raw_width) || !reader.U32(raw_height) || !reader.U16(planes) || !reader.U16(bits) ||
        !reader.U32(compression) || !reader.U32(image_size) || !reader.U32(xppm) || !reader.U32(yppm) ||
        !reader.U32(used) || !reader.U32(important)) {
        error = "truncated header";
        return false;
    }
    const int32_t signed_height = static_cast<int32_t>(raw_height);
    const int32_t signed_width = static_cast<int32_t>(raw_width);
    if (signed_width <= 0 || signed_height == 0 || signed_height == INT32_MIN) { error = "empty image"; return false; }
    const uint32_t width = static_cast<uint32_t>(signed_width);
    const uint32_t height = static_cast<uint32_t>(signed_height < 0 ? -signed_height : signed_height);
    if (!Check_Size(width, height, error)) return false;
    const bool top_down = signed_height < 0;

    LayoutStruct layout;
    std::vector<uint8_t> palette;
    if (bits == 1 || bits == 4 || bits == 8) {
        if (compression != 0) { error = "compressed BMP not supported"; return false; }
        const uint32_t entries = used != 0 ? used : (1u << bits);
        if (entries > 256 || !reader.Seek(14 + static_cast<size_t>(header_size))) { error = "bad palette"; return false; }
        const uint8_t* table = reader.Take(static_cast<size_t>(entries) * 4);
        if (table == nullptr) { error = "truncated palette"; return false; }
        palette.assign(256 * 4, 0);
        for (uint32_t i = 0; i < entries; ++i) {
            std::memcpy(&palette[i * 4], table + i * 4, 3);
            palette[i * 4 + 3] = 255;
        }
    } else if (bits == 16 || bits == 24 || bits == 32) {
        if (compression == 3) {
            uint32_t r, g, b, a = 0;
            if (!reader.U32(r) || !reader.U32(g) || !reader.U32(b)) { error = "truncated masks"; return false; }
            if (header_size >= 56 && !reader.U32(a)) { error = "truncated masks"; return false; }
            layout = Make_Layout(bits / 8, r, g, b, a);
        } else if (compression == 0) {
            layout = bits == 16 ? Make_Layout(2, 0x7C00, 0x3E0, 0x1F, 0)
                                : Make_Layout(bits / 8, 0xFF0000, 0xFF00, 0xFF, 0);
        } else {
            error = "compressed BMP not supported";
            return false;
        }
    } else {
        error = "unsupported depth";
        return false;
    }

    const size_t stride = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    if (!reader.Seek(offset)) { error = "pixel data outside the file"; return false; }
    const uint8_t* pixels = reader.Take(stride * height);
    if (pixels == nullptr) { error = "truncated pixel data"; return false; }

    Start_Image(image, width, height);
    for (uint32_t row = 0; row < height; ++row) {
        const uint8_t* source = pixels + stride * row;
        const uint32_t y = top_down ? row : height - 1 - row;
        uint8_t* dest = &image.Texels[static_cast<size_t>(y) * width * 4];
        for (uint32_t x = 0; x < width; ++x) {
            if (!palette.empty()) {
                const size_t bit = static_cast<size_t>(x) * bits;
                const uint32_t index = (source[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                std::memcpy(dest + x * 4, &palette[index * 4], 4);
            } else {
                Unpack_Layout(layout, source + static_cast<size_t>(x) * layout.Bytes, dest + x * 4);
            }
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------
// DDS

namespace
{
constexpr uint32_t DDSD_MIPMAPCOUNT = 0x20000;
constexpr uint32_t DDPF_ALPHAPIXELS = 0x1;
constexpr uint32_t DDPF_ALPHA = 0x2;
constexpr uint32_t DDPF_FOURCC = 0x4;
constexpr uint32_t DDPF_RGB = 0x40;
constexpr uint32_t DDPF_LUMINANCE = 0x20000;
constexpr uint32_t DDSCAPS_COMPLEX = 0x8;
constexpr uint32_t DDSCAPS_TEXTURE = 0x1000;
constexpr uint32_t DDSCAPS_MIPMAP = 0x400000;
constexpr uint32_t DDSCAPS2_CUBEMAP = 0x200;
constexpr uint32_t DDSCAPS2_ALL_FACES = 0xFC00;
constexpr uint32_t DDSCAPS2_VOLUME = 0x200000;

void Colour_565(uint16_t value, uint8_t bgra[4])
{
    const LayoutStruct layout = Make_Layout(2, 0xF800, 0x7E0, 0x1F, 0);
    const uint8_t bytes[2] = { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8) };
    Unpack_Layout(layout, bytes, bgra);
}

// The colour half of a block: two end points and 2-bit indices. In three-colour
// mode (first end point not above the second) index 3 is transparent black.
void Decode_Colour_Block(const uint8_t* block, bool allow_three_colour, uint8_t out[16][4])
{
    const uint16_t c0 = static_cast<uint16_t>(block[0] | (block[1] << 8));
    const uint16_t c1 = static_cast<uint16_t>(block[2] | (block[3] << 8));
    uint8_t palette[4][4];
    Colour_565(c0, palette[0]);
    Colour_565(c1, palette[1]);
    const bool four = !allow_three_colour || c0 > c1;
    for (int channel = 0; channel < 3; ++channel) {
        const int a = palette[0][channel], b = palette[1][channel];
        if (four) {
            palette[2][channel] = static_cast<uint8_t>((2 * a + b + 1) / 3);
            palette[3][channel] = static_cast<uint8_t>((a + 2 * b + 1) / 3);
        } else {
            palette[2][channel] = static_cast<uint8_t>((a + b) / 2);
            palette[3][channel] = 0;
        }
    }
    palette[2][3] = 255;
    palette[3][3] = four ? 255 : 0;
    const uint32_t indices = Load_Bytes(block + 4, 4);
    for (int i = 0; i < 16; ++i) std::memcpy(out[i], palette[(indices >> (2 * i)) & 3], 4);
}

void Decode_Alpha_Explicit(const uint8_t* block, uint8_t out[16][4])
{
    for (int i = 0; i < 16; ++i) {
        const uint8_t nibble = (block[i / 2] >> ((i % 2) * 4)) & 0xF;
        out[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

void Decode_Alpha_Interpolated(const uint8_t* block, uint8_t out[16][4])
{
    const int a0 = block[0], a1 = block[1];
    uint8_t alpha[8];
    alpha[0] = static_cast<uint8_t>(a0);
    alpha[1] = static_cast<uint8_t>(a1);
    if (a0 > a1) {
        for (int i = 1; i < 7; ++i) alpha[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
    } else {
        for (int i = 1; i < 5; ++i) alpha[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        alpha[6] = 0;
        alpha[7] = 255;
    }
    uint64_t bits = 0;
    for (int i = 0; i < 6; ++i) bits |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    for (int i = 0; i < 16; ++i) out[i][3] = alpha[(bits >> (3 * i)) & 7];
}

struct DdsFormatStruct
{
    uint32_t     FourCC = 0;        // DXT1/3/5, or 0 for packed texels
    LayoutStruct Layout;
};

size_t Level_Bytes(const DdsFormatStruct& format, uint32_t width, uint32_t height)
{
    if (format.FourCC != 0) {
        const size_t block = format.FourCC == D3DFMT_DXT1 ? 8 : 16;
        return static_cast<size_t>((width + 3) / 4) * ((height + 3) / 4) * block;
    }
    return static_cast<size_t>(width) * height * format.Layout.Bytes;
}

void Decode_Level(const DdsFormatStruct& format, const uint8_t* data, DecodedImageStruct& image)
{
    const uint32_t width = image.Width, height = image.Height;
    if (format.FourCC == 0) {
        for (size_t i = 0; i < static_cast<size_t>(width) * height; ++i) {
            Unpack_Layout(format.Layout, data + i * format.Layout.Bytes, &image.Texels[i * 4]);
        }
        return;
    }
    const size_t block_size = format.FourCC == D3DFMT_DXT1 ? 8 : 16;
    const uint32_t blocks_wide = (width + 3) / 4, blocks_high = (height + 3) / 4;
    for (uint32_t by = 0; by < blocks_high; ++by) {
        for (uint32_t bx = 0; bx < blocks_wide; ++bx) {
            const uint8_t* block = data + (static_cast<size_t>(by) * blocks_wide + bx) * block_size;
            uint8_t texels[16][4];
            if (format.FourCC == D3DFMT_DXT1) {
                Decode_Colour_Block(block, true, texels);
            } else {
                Decode_Colour_Block(block + 8, false, texels);
                if (format.FourCC == D3DFMT_DXT3) Decode_Alpha_Explicit(block, texels);
                else Decode_Alpha_Interpolated(block, texels);
            }
            for (uint32_t i = 0; i < 16; ++i) {
                const uint32_t x = bx * 4 + i % 4, y = by * 4 + i / 4;
                if (x < width && y < height) std::memcpy(&image.Texels[(static_cast<size_t>(y) * width + x) * 4], texels[i], 4);
            }
        }
    }
}

bool Read_Dds_Format(ByteReader& reader, DdsFormatStruct& format, std::string& error)
{
    uint32_t size, flags, fourcc, bits, r, g, b, a;
    if (!reader.U32(size) || !reader.U32(flags) || !reader.U32(fourcc) || !reader.U32(bits) || !reader.U32(r) ||
        !reader.U32(g) || !reader.U32(b) || !reader.U32(a)) {
        error = "truncated header";
        return false;
    }
    if ((flags & DDPF_FOURCC) != 0) {
        // DXT2 and DXT4 (premultiplied) are stored like DXT3 and DXT5.
        if (fourcc == 0x32545844u) fourcc = D3DFMT_DXT3;
        if (fourcc == 0x34545844u) fourcc = D3DFMT_DXT5;
        if (fourcc != D3DFMT_DXT1 && fourcc != D3DFMT_DXT3 && fourcc != D3DFMT_DXT5) {
            error = "unsupported compressed format";
            return false;
        }
        format.FourCC = fourcc;
        return true;
    }
    if ((bits != 8 && bits != 16 && bits != 24 && bits != 32) || (flags & (DDPF_RGB | DDPF_LUMINANCE | DDPF_ALPHA)) == 0) {
        error = "unsupported pixel format";
        return false;
    }
    const uint32_t alpha = (flags & (DDPF_ALPHAPIXELS | DDPF_ALPHA)) != 0 ? a : 0;
    format.Layout = Make_Layout(static_cast<int>(bits / 8), (flags & DDPF_ALPHA) != 0 && (flags & DDPF_RGB) == 0 ? 0 : r,
                                (flags & DDPF_LUMINANCE) != 0 ? 0 : g, (flags & DDPF_LUMINANCE) != 0 ? 0 : b, alpha,
                                (flags & DDPF_LUMINANCE) != 0);
    return true;
}

}  // namespace

bool Decode_DDS(const uint8_t* data, size_t size, DecodedTextureStruct& texture, std::string& error)
{
    ByteReader reader(data, size);
    uint32_t magic, header_size, flags, height, width, pitch, depth, mip_count;
    if (!reader.U32(magic) || magic != 0x20534444u) { error = "not a DDS file"; return false; }
    if (!reader.U32(header_size) || header_size != 124 || !reader.U32(flags) || !reader.U32(height) ||
        !reader.U32(width) || !reader.U32(pitch) || !reader.U32(depth) || !reader.U32(mip_count) || !reader.Skip(44)) {
        error = "truncated or bad header";
        return false;
    }
    DdsFormatStruct format;
    if (!Read_Dds_Format(reader, format, error)) return false;
    uint32_t caps, caps2;
    if (!reader.U32(caps) || !reader.U32(caps2) || !reader.Skip(12)) { error = "truncated header"; return false; }
    if (!Check_Size(width, height, error)) return false;
    if ((caps2 & DDSCAPS2_VOLUME) != 0) { error = "volume textures not supported"; return false; }
    texture.IsCube = (caps2 & DDSCAPS2_CUBEMAP) != 0;
    if (texture.IsCube && ((caps2 & DDSCAPS2_ALL_FACES) != DDSCAPS2_ALL_FACES || width != height)) {
        error = "cube map without all six square faces";
        return false;
    }
    uint32_t levels = (flags & DDSD_MIPMAPCOUNT) != 0 && mip_count > 0 ? mip_count : 1;
    levels = std::min(levels, Get_Mip_Chain_Length(width, height));
    texture.LevelCount = levels;
    texture.Images.clear();
    const uint32_t faces = texture.IsCube ? 6 : 1;
    for (uint32_t face = 0; face < faces; ++face) {
        uint32_t w = width, h = height;
        for (uint32_t level = 0; level < levels; ++level) {
            const uint8_t* bytes = reader.Take(Level_Bytes(format, w, h));
            if (bytes == nullptr) { error = "truncated texel data"; return false; }
            DecodedImageStruct image;
            Start_Image(image, w, h);
            Decode_Level(format, bytes, image);
            texture.Images.push_back(std::move(image));
            w = std::max(1u, w / 2);
            h = std::max(1u, h / 2);
        }
    }
    return true;
}

bool Decode_Image_File(const uint8_t* data, size_t size, DecodedTextureStruct& texture, std::string& error)
{
    texture = DecodedTextureStruct();
    if (data != nullptr && size >= 4 && std::memcmp(data, "DDS ", 4) == 0) return Decode_DDS(data, size, texture, error);
    DecodedImageStruct image;
    const bool ok = (data != nullptr && size >= 2 && data[0] == 'B' && data[1] == 'M') ? Decode_BMP(data, size, image, error)
                                                                                         : Decode_TGA(data, size, image, error);
    if (!ok) return false;
    texture.LevelCount = 1;
    texture.Images.push_back(std::move(image));
    return true;
}

// ---------------------------------------------------------------------------------
// Writers

namespace
{
void Put16(std::vector<uint8_t>& out, uint32_t value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
}  // namespace

std::vector<uint8_t> Encode_TGA(const DecodedImageStruct& image)
{
    std::vector<uint8_t> out;
    out.reserve(18 + image.Texels.size());
    out.push_back(0);      // no image id
    out.push_back(0);      // no colour map
    out.push_back(2);      // raw true colour
    Put16(out, 0);
    Put16(out, 0);
    out.push_back(0);
    Put16(out, 0);         // origin x
    Put16(out, 0);         // origin y
    Put16(out, image.Width);
    Put16(out, image.Height);
    out.push_back(32);
    out.push_back(0x28);   // 8 alpha bits, top row first
    out.insert(out.end(), image.Texels.begin(), image.Texels.end());
    return out;
}

std::vector<uint8_t> Encode_BMP(const DecodedImageStruct& image)
{
    const uint32_t stride = (image.Width * 3 + 3) & ~3u;
    const uint32_t pixel_bytes = stride * image.Height;
    std::vector<uint8_t> out;
    out.reserve(54 + pixel_bytes);
    Put16(out, 0x4D42);
    Put32(out, 54 + pixel_bytes);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);
    Put32(out, image.Width);
    Put32(out, image.Height);   // positive: bottom row first
    Put16(out, 1);
    Put16(out, 24);
    Put32(out, 0);
    Put32(out, pixel_bytes);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (uint32_t row = 0; row < image.Height; ++row) {
        const uint8_t* source = &image.Texels[static_cast<size_t>(image.Height - 1 - row) * image.Width * 4];
        for (uint32_t x = 0; x < image.Width; ++x) out.insert(out.end(), source + x * 4, source + x * 4 + 3);
        for (uint32_t pad = image.Width * 3; pad < stride; ++pad) out.push_back(0);
    }
    return out;
}

std::vector<uint8_t> Encode_DDS(const DecodedTextureStruct& texture)
{
    std::vector<uint8_t> out;
    if (texture.Images.empty() || texture.LevelCount == 0) return out;
    const DecodedImageStruct& top = texture.Images[0];
    const bool mips = texture.LevelCount > 1;
    Put32(out, 0x20534444u);
    Put32(out, 124);
    Put32(out, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | (mips ? DDSD_MIPMAPCOUNT : 0));
    Put32(out, top.Height);
    Put32(out, top.Width);
    Put32(out, top.Width * 4);
    Put32(out, 0);
    Put32(out, texture.LevelCount);
    for (int i = 0; i < 11; ++i) Put32(out, 0);
    Put32(out, 32);
    Put32(out, DDPF_RGB | DDPF_ALPHAPIXELS);
    Put32(out, 0);
    Put32(out, 32);
    Put32(out, 0xFF0000);
    Put32(out, 0xFF00);
    Put32(out, 0xFF);
    Put32(out, 0xFF000000u);
    Put32(out, DDSCAPS_TEXTURE | (mips || texture.IsCube ? DDSCAPS_COMPLEX : 0) | (mips ? DDSCAPS_MIPMAP : 0));
    Put32(out, texture.IsCube ? DDSCAPS2_CUBEMAP | DDSCAPS2_ALL_FACES : 0);
    for (int i = 0; i < 3; ++i) Put32(out, 0);
    for (const DecodedImageStruct& image : texture.Images) out.insert(out.end(), image.Texels.begin(), image.Texels.end());
    return out;
}

// ---------------------------------------------------------------------------------
// Filtering and conversion

DecodedImageStruct Half_Image(const DecodedImageStruct& image)
{
    return Resize_Image(image, std::max(1u, image.Width / 2), std::max(1u, image.Height / 2));
}

DecodedImageStruct Resize_Image(const DecodedImageStruct& image, uint32_t width, uint32_t height)
{
    DecodedImageStruct result;
    if (width == 0 || height == 0 || image.Width == 0 || image.Height == 0) return result;
    Start_Image(result, width, height);
    for (uint32_t y = 0; y < height; ++y) {
        const uint32_t y0 = static_cast<uint32_t>(static_cast<uint64_t>(y) * image.Height / height);
        const uint32_t y1 = std::max(y0 + 1, static_cast<uint32_t>(static_cast<uint64_t>(y + 1) * image.Height / height));
        for (uint32_t x = 0; x < width; ++x) {
            const uint32_t x0 = static_cast<uint32_t>(static_cast<uint64_t>(x) * image.Width / width);
            const uint32_t x1 = std::max(x0 + 1, static_cast<uint32_t>(static_cast<uint64_t>(x + 1) * image.Width / width));
            uint32_t sum[4] = {};
            for (uint32_t sy = y0; sy < y1; ++sy) {
                for (uint32_t sx = x0; sx < x1; ++sx) {
                    const uint8_t* texel = &image.Texels[(static_cast<size_t>(sy) * image.Width + sx) * 4];
                    for (int c = 0; c < 4; ++c) sum[c] += texel[c];
                }
            }
            const uint32_t count = (y1 - y0) * (x1 - x0);
            uint8_t* dest = &result.Texels[(static_cast<size_t>(y) * width + x) * 4];
            for (int c = 0; c < 4; ++c) dest[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return result;
}

void Unpack_Texel(D3DFORMAT format, const uint8_t* texel, uint8_t bgra[4])
{
    LayoutStruct layout;
    if (!Layout_Of(format, layout)) {
        bgra[0] = bgra[1] = bgra[2] = 0;
        bgra[3] = 255;
        return;
    }
    Unpack_Layout(layout, texel, bgra);
}

void Pack_Texel(D3DFORMAT format, const uint8_t bgra[4], uint8_t* texel)
{
    LayoutStruct layout;
    if (!Layout_Of(format, layout)) return;
    uint32_t value;
    if (layout.Luminance) {
        // Rec. 601 weights, in integers.
        const uint8_t grey = static_cast<uint8_t>((bgra[2] * 299u + bgra[1] * 587u + bgra[0] * 114u + 500u) / 1000u);
        value = Write_Channel(layout.R, grey);
    } else {
        value = Write_Channel(layout.R, bgra[2]) | Write_Channel(layout.G, bgra[1]) | Write_Channel(layout.B, bgra[0]);
    }
    value |= Write_Channel(layout.A, bgra[3]);
    for (int i = 0; i < layout.Bytes; ++i) texel[i] = static_cast<uint8_t>(value >> (8 * i));
}
