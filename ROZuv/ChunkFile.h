#pragma once
// The chunked binary format of save games, maps, models, replays and key bindings.
//
// A file is a sequence of chunks. A chunk is an 8-byte header (a 32-bit identifier and
// a size word) and its content; the size word holds the content length in bits 0-30
// and, in bit 31, whether the content is a sequence of sub-chunks rather than data.
// Inside a data chunk small fields are wrapped in micro chunks: a 1-byte identifier,
// a 1-byte length, then at most 255 data bytes (the writer produces at most 254).
// All integers are little-endian; identifiers belong to the code that writes them.
//
// ChunkWriterClass writes a placeholder header at Begin_Chunk and patches the real
// length in at End_Chunk. Saves write millions of small fields, so the writer gathers
// its output in a staging block of its own and hands the file whole blocks: a field
// costs a copy, and a header still in the block is patched there; only a header that
// has already gone to the file is patched by seeking back. The block is handed over
// whenever a top-level chunk ends (and when the writer goes), so between top-level
// chunks the file holds everything written and the caller may use it directly. A
// write the file refuses is therefore reported by the call that hands the block over,
// at the latest the End_Chunk of its top-level chunk.
// ChunkReaderClass keeps the file position itself, instead of asking the file, and
// knows every open chunk (and micro chunk) by the position where it ends: a read checks
// one bound and moves one position, and closing a chunk early is one relative seek. On
// a memory file it reads the memory directly, at its own position, rather than through
// the file interface; the file is brought to that position whenever the reader next
// uses it and when a top-level chunk ends.
//
// Invariants the reader keeps, whatever the file holds:
//   - no read, skip or child chunk extends past the chunk (or micro chunk) that holds
//     it, and nothing is read past the end of the file;
//   - after Close_Chunk the file stands at the next sibling of the closed chunk (or at
//     the end of a file that ends inside it).
// A header that breaks the first rule (a child longer than what is left of its parent,
// nesting past the limit, a micro chunk longer than what is left of its chunk) is
// reported and the enclosing chunk is given up: the reader skips to its end, so further
// opens and reads in it fail and its Close_Chunk lands right.
// A top-level chunk that runs past the end of the file (a save cut off while it was
// written) is reported and opened as cut short: every child, read and skip that lies
// wholly in the bytes present succeeds, and the first that crosses the end fails, so
// what was written before the cut is kept.
//
// Both classes work on a FileClass the caller owns, from its current position, and
// allocate their stacks once; while a chunk is open, only the reader or writer moves
// the file. One thread at a time; no lock.

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/RAMFile.h"

#include <cstdint>
#include <cstring>
#include <string>

class FileClass;

// Chunk header as stored: identifier, then length (bits 0-30) and sub-chunk flag (bit 31).
class ChunkHeaderClass
{
public:
    static constexpr uint32_t SUB_CHUNK_FLAG = 0x80000000u;
    static constexpr uint32_t SIZE_MASK      = 0x7FFFFFFFu;
    static constexpr int      BYTES          = 8;

    ChunkHeaderClass() = default;
    ChunkHeaderClass(uint32_t id, uint32_t size) : ChunkID(id), ChunkSize(size) {}

    uint32_t Get_ID() const              { return ChunkID; }
    void     Set_ID(uint32_t id)         { ChunkID = id; }
    uint32_t Get_Size() const            { return ChunkSize & SIZE_MASK; }
    void     Set_Size(uint32_t size)     { ChunkSize = (ChunkSize & SUB_CHUNK_FLAG) | (size & SIZE_MASK); }
    void     Add_Size(uint32_t add)      { Set_Size(Get_Size() + add); }
    bool     Get_Sub_Chunk_Flag() const  { return (ChunkSize & SUB_CHUNK_FLAG) != 0; }
    void     Set_Sub_Chunk_Flag(bool on) { ChunkSize = on ? (ChunkSize | SUB_CHUNK_FLAG) : (ChunkSize & SIZE_MASK); }

    // The stored little-endian bytes, and back.
    void Encode(unsigned char bytes[BYTES]) const
    {
        Write_UInt32_LE(bytes, ChunkID);
        Write_UInt32_LE(bytes + 4, ChunkSize);
    }
    void Decode(const unsigned char bytes[BYTES])
    {
        ChunkID = Read_UInt32_LE(bytes);
        ChunkSize = Read_UInt32_LE(bytes + 4);
    }

private:
    uint32_t ChunkID = 0;     // any value
    uint32_t ChunkSize = 0;   // length and flag, as stored
};

// Micro-chunk header as stored: identifier, then data length, one byte each.
class MicroChunkHeaderClass
{
public:
    static constexpr int BYTES = 2;

    MicroChunkHeaderClass() = default;
    MicroChunkHeaderClass(uint8_t id, uint8_t size) : ChunkID(id), ChunkSize(size) {}

    uint8_t Get_ID() const          { return ChunkID; }
    void    Set_ID(uint8_t id)      { ChunkID = id; }
    uint8_t Get_Size() const        { return ChunkSize; }
    void    Set_Size(uint8_t size)  { ChunkSize = size; }
    void    Add_Size(uint8_t add)   { ChunkSize = static_cast<uint8_t>(ChunkSize + add); }   // modulo 256

private:
    uint8_t ChunkID = 0;
    uint8_t ChunkSize = 0;
};

// Stack depth of both sides: at most MAX_CHUNK_DEPTH - 1 (255) chunks are open at once.
constexpr int MAX_CHUNK_DEPTH = 256;
constexpr int MAX_STACK_DEPTH = 256;

// Largest data a writer puts into one micro chunk; the size byte could say 255, but
// the writer keeps one value spare as its own limit.
constexpr int MAX_MICRO_CHUNK_DATA = 254;

class ChunkWriterClass
{
public:
    // Opens the file for writing (truncating) when it is not open yet.
    explicit ChunkWriterClass(FileClass* file);
    // Asserts "m_stackIndex == 0"; hands over what is staged; the file stays open.
    virtual ~ChunkWriterClass();

    // Bytes the writer gathers before handing them to the file in one write.
    static constexpr int STAGE_SIZE = 65536;

    ChunkWriterClass(const ChunkWriterClass&) = delete;
    ChunkWriterClass& operator=(const ChunkWriterClass&) = delete;

    // Chunks. Begin_Chunk is refused (false, after the report) inside a micro chunk,
    // after a micro chunk of the same chunk, and past 255 open chunks; End_Chunk with
    // none open. A header not written whole gives false.
    bool Begin_Chunk(uint32_t id);
    bool End_Chunk();

    // Micro chunks: id below 256, not nested. False when the header is not written.
    bool Begin_Micro_Chunk(int id);
    bool End_Micro_Chunk();

    // Data into the innermost open chunk. Refused (false, nothing written) without an
    // open chunk, in a chunk that holds sub-chunks, and when a micro chunk would pass
    // 254 bytes. bytes_written, when given, receives the count on success.
    bool Write(const void* data, int byte_count, int* bytes_written = nullptr);
    // The characters and the terminating zero byte.
    bool Write_String(const char* text, int* bytes_written = nullptr);
    // UTF-16LE units and the terminating zero unit.
    bool Write_Wide_String(const wchar_t* text, int* bytes_written = nullptr);

    int Get_Stack_Index() const { return m_stackIndex; }

private:
    // The general forms of the calls above, with every check and report; the inline
    // forms below take a short path for a field that fits the stage.
    bool Begin_Micro_Chunk_Checked(int id);
    bool End_Micro_Chunk_Checked();
    bool Write_Checked(const void* data, int byte_count, int* bytes_written);

    uint32_t Position() const { return m_stageStart + static_cast<uint32_t>(m_stageUsed); }
    bool Put(const void* data, int byte_count);                          // at the end, staged
    bool Patch(uint32_t position, const unsigned char* bytes, int byte_count);   // earlier bytes
    bool Flush_Stage();
    bool Seek_To(uint32_t position);

    FileClass*             m_file;            // written to; not owned
    unsigned char*         m_stage;           // STAGE_SIZE bytes not yet handed to the file
    uint32_t               m_stageStart;      // file position of m_stage[0]
    int                    m_stageUsed;       // bytes staged
    int                    m_stackIndex;      // open chunks
    uint32_t*              m_positionStack;   // header position of each open chunk
    ChunkHeaderClass*      m_headerStack;     // header of each open chunk, length so far
    bool                   m_inMicroChunk;    // a micro chunk is open
    bool                   m_lastMicroChunk;  // a micro chunk ended in the innermost chunk
    uint32_t               m_microPosition;   // header position of the open micro chunk
    MicroChunkHeaderClass* m_microHeader;     // the open micro chunk's header
};

class ChunkReaderClass
{
public:
    // Opens the file for reading when it is not open yet.
    explicit ChunkReaderClass(FileClass* file);
    virtual ~ChunkReaderClass();   // the file stays open, where the reader stands

    ChunkReaderClass(const ChunkReaderClass&) = delete;
    ChunkReaderClass& operator=(const ChunkReaderClass&) = delete;

    // The next chunk inside the innermost open one (or at the top level). False when
    // the enclosing chunk is used up, at the end of the file (also when the header is
    // cut off), and (reported) for a header that does not fit in its parent; a
    // top-level chunk cut short by the end of the file opens. See the invariants above.
    bool Open_Chunk();
    // Skips what is left of the innermost chunk; the file stands at its next sibling.
    bool Close_Chunk();
    uint32_t Cur_Chunk_ID() const;
    int      Cur_Chunk_Length() const;
    bool     Contains_Chunks() const;

    // False when fewer than 2 bytes are left in the chunk, and (reported) when the
    // micro chunk's length runs past its chunk.
    bool Open_Micro_Chunk();
    // Skips what is left of the micro chunk and counts it into the chunk.
    bool Close_Micro_Chunk();
    int  Cur_Micro_Chunk_ID() const;
    int  Cur_Micro_Chunk_Length() const;

    // Reads within the innermost chunk (and micro chunk). A read that would pass its
    // end, or that the file cannot satisfy, gives false and changes nothing.
    bool Read(void* buffer, int byte_count, int* bytes_read = nullptr);
    bool Read_Int32(void* value, int* bytes_read = nullptr);
    bool Read_Vector3(void* values, int* bytes_read = nullptr);   // three 4-byte values
    // The rest of the micro chunk (or chunk) as a string written by Write_String:
    // everything but the last byte. Nothing left gives an empty string and false.
    bool Read_String(std::string& text, int* bytes_read = nullptr);
    // The rest as UTF-16LE up to the first zero unit, which must be the last unit.
    bool Read_Wide_String(std::wstring& text, int* bytes_read = nullptr);
    bool Skip(int byte_count);

    // The file.
    const char* Get_File_Name() const;   // null without a file
    uint32_t    Get_File_Size();         // the whole file's size; 0 without a file
    uint32_t    Get_File_Position();     // 0 without a file
    // Moves the file; what is left of the open chunks stays as it was and is read
    // from there.
    void        Set_File_Position(uint32_t position);

    int Get_Stack_Index() const { return m_stackIndex; }

private:
    // The general forms of the calls above, with every check and report; the inline
    // forms below take a short path for a memory file's well-formed chunks and micro
    // chunks.
    bool Open_Chunk_Checked();
    bool Close_Chunk_Checked();
    bool Open_Micro_Chunk_Checked();
    bool Close_Micro_Chunk_Checked();
    bool Read_Checked(void* buffer, int byte_count, int* bytes_read);

    int  Bytes_Left() const;                  // in the innermost micro chunk or chunk
    bool Check_Room(int byte_count) const;    // byte_count fits in Bytes_Left
    void Give_Up_Chunk();                     // skip to the innermost chunk's end
    bool Seek_Back(int byte_count);
    void Seek_Forward(int byte_count);        // stops at the file's end in a cut-short chunk
    bool Bytes_Present(int byte_count);       // the file holds byte_count more bytes
    void Catch_Up_Memory();                   // the memory file to m_position

    FileClass*            m_file;          // read from; not owned
    // The memory file the short paths read, at the reader's position, moving only
    // that: m_file when it is one, while a top-level chunk found to lie in the file is
    // open. Null for other files, at the top level, inside a chunk cut short by the end
    // of the file and after Set_File_Position.
    RAMFileClass*         m_memory;
    int                   m_stackIndex;    // open chunks
    int64_t*              m_endStack;      // position where each open chunk's content ends
    ChunkHeaderClass*     m_headerStack;   // header of each open chunk
    // The innermost open chunk's end, as in m_endStack; at the top level no chunk
    // bounds the reader (the file does).
    int64_t               m_chunkEnd;
    static constexpr int64_t TOP_LEVEL_END = INT64_MAX;
    // Where the reader stands: the file's position as the reader's own reads and
    // skips left it. Inside a chunk cut short by the end of the file it may lie past
    // the end, where the file stops. Taken from the file at every top-level chunk.
    int64_t               m_position;
    bool                  m_inMicroChunk;  // a micro chunk is open
    bool                  m_cutShort;      // the open top-level chunk runs past the file's end
    int64_t               m_microEnd;      // position where the open micro chunk's data ends
    MicroChunkHeaderClass m_microHeader;   // the open micro chunk's header
};

// ---------------------------------------------------------------------------------
// The short paths. A save holds millions of fields of a few bytes, each in a micro
// chunk; these inline forms cover the common case in a few loads and a copy, and
// hand everything else to the general forms.

// Copies a field of a few bytes without a call: two overlapping word moves.
inline void Copy_Small_Field(void* target, const void* source, int byte_count)
{
    unsigned char* out = static_cast<unsigned char*>(target);
    const unsigned char* in = static_cast<const unsigned char*>(source);
    if (byte_count >= 8 && byte_count <= 16) {
        uint64_t head, tail;
        std::memcpy(&head, in, 8);
        std::memcpy(&tail, in + byte_count - 8, 8);
        std::memcpy(out, &head, 8);
        std::memcpy(out + byte_count - 8, &tail, 8);
    } else if (byte_count >= 4 && byte_count < 8) {
        uint32_t head, tail;
        std::memcpy(&head, in, 4);
        std::memcpy(&tail, in + byte_count - 4, 4);
        std::memcpy(out, &head, 4);
        std::memcpy(out + byte_count - 4, &tail, 4);
    } else {
        std::memcpy(out, in, static_cast<size_t>(byte_count));
    }
}

// The writer: a micro chunk whose header and data fit the stage. A data chunk that
// takes micro chunks never holds sub-chunks, so an open micro chunk needs no check of
// its chunk.
inline bool ChunkWriterClass::Begin_Micro_Chunk(int id)
{
    if (m_file != nullptr && !m_inMicroChunk && id >= 0 && id < 256 && m_stackIndex > 0
        && !m_headerStack[m_stackIndex - 1].Get_Sub_Chunk_Flag()
        && m_stageUsed <= STAGE_SIZE - MicroChunkHeaderClass::BYTES) {
        *m_microHeader = MicroChunkHeaderClass(static_cast<uint8_t>(id), 0);
        m_microPosition = Position();
        m_stage[m_stageUsed] = static_cast<unsigned char>(id);
        m_stage[m_stageUsed + 1] = 0;
        m_stageUsed += MicroChunkHeaderClass::BYTES;
        m_headerStack[m_stackIndex - 1].Add_Size(MicroChunkHeaderClass::BYTES);
        m_inMicroChunk = true;
        return true;
    }
    return Begin_Micro_Chunk_Checked(id);
}

inline bool ChunkWriterClass::Write(const void* data, int byte_count, int* bytes_written)
{
    if (m_inMicroChunk && data != nullptr && byte_count >= 0
        && m_microHeader->Get_Size() + byte_count <= MAX_MICRO_CHUNK_DATA && byte_count <= STAGE_SIZE - m_stageUsed) {
        Copy_Small_Field(m_stage + m_stageUsed, data, byte_count);
        m_stageUsed += byte_count;
        m_headerStack[m_stackIndex - 1].Add_Size(static_cast<uint32_t>(byte_count));
        m_microHeader->Add_Size(static_cast<uint8_t>(byte_count));
        if (bytes_written != nullptr) *bytes_written = byte_count;
        return true;
    }
    return Write_Checked(data, byte_count, bytes_written);
}

inline bool ChunkWriterClass::End_Micro_Chunk()
{
    if (m_inMicroChunk && m_microPosition >= m_stageStart) {
        m_stage[m_microPosition - m_stageStart + 1] = m_microHeader->Get_Size();
        m_inMicroChunk = false;
        m_lastMicroChunk = true;
        return true;
    }
    return End_Micro_Chunk_Checked();
}

// ---------------------------------------------------------------------------------
// The reader: a memory file's sub-chunks and micro chunks. Every chunk the short paths
// read in lies in the file, as its top-level chunk was found to, and a child was
// checked to fit its parent when it was opened, so a read within them needs no other
// check. The position moves before the copy, so the copy's stores leave nothing to
// reload.

inline bool ChunkReaderClass::Open_Chunk()
{
    if (m_memory != nullptr && !m_inMicroChunk && m_stackIndex < MAX_STACK_DEPTH - 1
        && m_position + ChunkHeaderClass::BYTES <= m_chunkEnd) [[likely]] {
        ChunkHeaderClass header;
        header.Decode(m_memory->Get_Contents_Inline() + m_position);
        const int64_t content = m_position + ChunkHeaderClass::BYTES;
        if (content + header.Get_Size() <= m_chunkEnd) [[likely]] {
            m_position = content;
            m_chunkEnd = content + header.Get_Size();
            m_headerStack[m_stackIndex] = header;
            m_endStack[m_stackIndex] = m_chunkEnd;
            ++m_stackIndex;
            return true;
        }
    }
    return Open_Chunk_Checked();
}

// A sub-chunk read to its end, of any file: nothing to skip. The memory file catches
// up when the reader next uses it.
inline bool ChunkReaderClass::Close_Chunk()
{
    if (!m_inMicroChunk && m_stackIndex > 1 && m_position == m_chunkEnd) [[likely]] {
        --m_stackIndex;
        m_chunkEnd = m_endStack[m_stackIndex - 1];
        return true;
    }
    return Close_Chunk_Checked();
}

inline bool ChunkReaderClass::Open_Micro_Chunk()
{
    if (!m_inMicroChunk) [[likely]] {
        const int64_t data = m_position + MicroChunkHeaderClass::BYTES;
        if (data > m_chunkEnd) return false;   // no room for a header: the usual end of a chunk
        if (m_memory != nullptr) [[likely]] {
            const unsigned char* bytes = m_memory->Get_Contents_Inline() + m_position;
            if (data + bytes[1] <= m_chunkEnd) [[likely]] {
                m_microHeader = MicroChunkHeaderClass(bytes[0], bytes[1]);
                m_microEnd = data + bytes[1];
                m_position = data;
                m_inMicroChunk = true;
                return true;
            }
        }
    }
    return Open_Micro_Chunk_Checked();
}

inline bool ChunkReaderClass::Close_Micro_Chunk()
{
    if (m_inMicroChunk && m_position == m_microEnd) [[likely]] {
        m_inMicroChunk = false;
        return true;
    }
    return Close_Micro_Chunk_Checked();
}

inline int ChunkReaderClass::Cur_Micro_Chunk_ID() const
{
    QV_ASSERT(m_inMicroChunk);
    return m_inMicroChunk ? m_microHeader.Get_ID() : 0;
}

inline int ChunkReaderClass::Cur_Micro_Chunk_Length() const
{
    QV_ASSERT(m_inMicroChunk);
    return m_inMicroChunk ? m_microHeader.Get_Size() : 0;
}

inline bool ChunkReaderClass::Read(void* buffer, int byte_count, int* bytes_read)
{
    if (m_memory != nullptr && m_inMicroChunk && buffer != nullptr && byte_count >= 0
        && m_position + byte_count <= m_microEnd) [[likely]] {
        const unsigned char* bytes = m_memory->Get_Contents_Inline() + m_position;
        m_position += byte_count;
        if (bytes_read != nullptr) *bytes_read = byte_count;
        Copy_Small_Field(buffer, bytes, byte_count);
        return true;
    }
    return Read_Checked(buffer, byte_count, bytes_read);
}
