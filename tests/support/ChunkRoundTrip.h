#pragma once
// Saving into and loading from memory for tests of chunked save formats: the bytes an
// object's Save writes inside one enclosing chunk, a load from such bytes (the
// enclosing chunk already opened, as an owner would), and the ids of the chunks
// directly inside the enclosing one.

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ChunkRoundTrip {

// Everything written: the enclosing chunk (id outer_id) with what save(writer) put in it.
template <class SaveFn>
std::string Save_Bytes(SaveFn save, uint32_t outer_id = 77)
{
    RAMFileClass file;
    {
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(writer.Begin_Chunk(outer_id));
        EXPECT_TRUE(save(&writer));
        EXPECT_TRUE(writer.End_Chunk());
    }
    file.Close();
    EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    std::string bytes(static_cast<size_t>(file.Get_Size()), '\0');
    file.Read(bytes.data(), static_cast<int>(bytes.size()));
    return bytes;
}

// Opens the first chunk of bytes and hands the reader to load; its result.
template <class LoadFn>
bool Load_Bytes(const std::string& bytes, LoadFn load)
{
    RAMFileClass file;
    EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    file.Close();
    EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    ChunkReaderClass reader(&file);
    EXPECT_TRUE(reader.Open_Chunk());
    const bool ok = load(&reader);
    reader.Close_Chunk();
    return ok;
}

// The ids of the chunks directly inside the first chunk of bytes, in file order.
inline std::vector<uint32_t> Child_Chunk_IDs(const std::string& bytes)
{
    auto u32 = [&](size_t at) {
        uint32_t value = 0;
        for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
        return value;
    };
    std::vector<uint32_t> ids;
    if (bytes.size() < 8) return ids;
    const size_t end = 8 + (u32(4) & 0x7FFFFFFFu);
    for (size_t at = 8; at + 8 <= end && at + 8 <= bytes.size();) {
        ids.push_back(u32(at));
        at += 8 + (u32(at + 4) & 0x7FFFFFFFu);
    }
    return ids;
}

} // namespace ChunkRoundTrip
