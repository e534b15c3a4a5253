#pragma once
// Small helpers for the micro-chunk fields of saved state.
//
// A field is written as one micro chunk holding the value's little-endian bytes
// (this platform stores them so), and read back only when the micro chunk holds
// exactly that many bytes: a shorter or longer field leaves the value as it was and
// reports false, so a damaged save never fills a member with stray bytes.

#include "ROZuv/ChunkFile.h"

#include <cstring>
#include <type_traits>

// One micro chunk of id holding size bytes; false when any step fails.
inline bool Write_Micro_Chunk(ChunkWriterClass& writer, int id, const void* data, int size)
{
    bool ok = writer.Begin_Micro_Chunk(id);
    ok = writer.Write(data, size) && ok;
    ok = writer.End_Micro_Chunk() && ok;
    return ok;
}

// A plain value (number, enum, bool as one byte) as one micro chunk.
template <class T>
inline bool Write_Micro_Chunk_Value(ChunkWriterClass& writer, int id, const T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "a micro-chunk value is plain data");
    return Write_Micro_Chunk(writer, id, &value, static_cast<int>(sizeof(T)));
}

// A string with its terminating zero; a text too long for one micro chunk gives false.
inline bool Write_Micro_Chunk_String(ChunkWriterClass& writer, int id, const char* text)
{
    bool ok = writer.Begin_Micro_Chunk(id);
    ok = writer.Write_String(text) && ok;
    ok = writer.End_Micro_Chunk() && ok;
    return ok;
}

// The open micro chunk as a plain value: only when it holds exactly sizeof(T) bytes;
// otherwise the value is unchanged and the result false.
template <class T>
inline bool Read_Micro_Chunk_Value(ChunkReaderClass& reader, T& value)
{
    static_assert(std::is_trivially_copyable_v<T>, "a micro-chunk value is plain data");
    if (reader.Cur_Micro_Chunk_Length() != static_cast<int>(sizeof(T))) return false;
    unsigned char bytes[sizeof(T)];
    if (!reader.Read(bytes, static_cast<int>(sizeof(T)))) return false;
    if constexpr (std::is_same_v<T, bool>) {
        value = bytes[0] != 0;   // any non-zero byte is true; never an invalid bool
    } else {
        std::memcpy(&value, bytes, sizeof(T));
    }
    return true;
}
