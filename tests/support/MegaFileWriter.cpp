#include "MegaFileWriter.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>

namespace {

// Bit-wise CRC-32 (IEEE, reflected), kept apart from the engine's table-driven one so a
// fault there cannot hide in the fixtures.
uint32_t Crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : bytes) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

}

uint32_t MegaFileWriterClass::Key_Of(const std::string& name)
{
    std::string key(name);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == '/') {
            c = '\\';
        }
    }
    return Crc32(key);
}

void MegaFileWriterClass::Put_32(std::string& out, uint32_t value)
{
    for (int shift = 0; shift < 32; shift += 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFF));
    }
}

void MegaFileWriterClass::Put_16(std::string& out, uint16_t value)
{
    out.push_back(static_cast<char>(value & 0xFF));
    out.push_back(static_cast<char>(value >> 8));
}

void MegaFileWriterClass::Add(const std::string& name, const std::string& data)
{
    Items.push_back(ItemStruct{name, Key_Of(name), data});
}

void MegaFileWriterClass::Add_With_Key(const std::string& name, const std::string& key_name, const std::string& data)
{
    Items.push_back(ItemStruct{name, Key_Of(key_name), data});
}

std::string MegaFileWriterClass::Build() const
{
    std::string header;
    Put_32(header, static_cast<uint32_t>(Items.size()));
    Put_32(header, static_cast<uint32_t>(Items.size()));
    for (const ItemStruct& item : Items) {
        Put_16(header, static_cast<uint16_t>(item.Name.size()));
        header += item.Name;
    }
    uint32_t data_start = static_cast<uint32_t>(header.size() + 20 * Items.size());
    std::vector<uint32_t> offsets;
    uint32_t offset = data_start;
    for (const ItemStruct& item : Items) {
        offsets.push_back(offset);
        offset += static_cast<uint32_t>(item.Data.size());
    }
    std::vector<size_t> order(Items.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](size_t a, size_t b) { return Items[a].Key < Items[b].Key; });
    for (size_t position = 0; position < order.size(); ++position) {
        size_t item = order[position];
        Put_32(header, Items[item].Key);
        Put_32(header, static_cast<uint32_t>(position));
        Put_32(header, static_cast<uint32_t>(Items[item].Data.size()));
        Put_32(header, offsets[item]);
        Put_32(header, static_cast<uint32_t>(item));
    }
    for (const ItemStruct& item : Items) {
        header += item.Data;
    }
    return header;
}

bool MegaFileWriterClass::Write(const std::string& path) const
{
    return Write_Test_File(path, Build());
}

bool Write_Test_File(const std::string& path, const std::string& bytes)
{
    std::filesystem::path target(path);
    std::error_code ignored;
    if (target.has_parent_path()) {
        std::filesystem::create_directories(target.parent_path(), ignored);
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}
