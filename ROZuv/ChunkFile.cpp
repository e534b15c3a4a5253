#include "ROZuv/ChunkFile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/TextConvert.h"

#include <cstring>
#include <cwchar>
#include <vector>

// ---------------------------------------------------------------------------------
// Writer

ChunkWriterClass::ChunkWriterClass(FileClass* file)
    : m_file(file),
      m_stage(new unsigned char[STAGE_SIZE]),
      m_stageStart(0),
      m_stageUsed(0),
      m_stackIndex(0),
      m_positionStack(new uint32_t[MAX_CHUNK_DEPTH]()),
      m_headerStack(new ChunkHeaderClass[MAX_CHUNK_DEPTH]()),
      m_inMicroChunk(false),
      m_lastMicroChunk(false),
      m_microPosition(0),
      m_microHeader(new MicroChunkHeaderClass())
{
    QV_ASSERT(file != NULL);
    if (m_file != nullptr && !m_file->Is_Open()) {
        m_file->Open(FILE_OPEN_GENERIC_WRITE);
    }
}

ChunkWriterClass::~ChunkWriterClass()
{
    QV_ASSERT(m_stackIndex == 0);
    if (m_file != nullptr) Flush_Stage();
    delete[] m_stage;
    delete[] m_positionStack;
    delete[] m_headerStack;
    delete m_microHeader;
}

/// Appends at the end of what was written. A block at least as large as the stage
/// goes to the file at once, after what is staged.
bool ChunkWriterClass::Put(const void* data, int byte_count)
{
    if (byte_count <= STAGE_SIZE - m_stageUsed) {
        std::memcpy(m_stage + m_stageUsed, data, static_cast<size_t>(byte_count));
        m_stageUsed += byte_count;
        return true;
    }
    if (!Flush_Stage()) return false;
    if (byte_count < STAGE_SIZE) {
        std::memcpy(m_stage, data, static_cast<size_t>(byte_count));
        m_stageUsed = byte_count;
        return true;
    }
    const int written = m_file->Write(data, byte_count);
    if (written > 0) m_stageStart += static_cast<uint32_t>(written);
    return written == byte_count;
}

/// Hands the staged bytes to the file. The stage is emptied even when the file
/// refuses them: the write has failed and says so, and the positions go on as if.
bool ChunkWriterClass::Flush_Stage()
{
    if (m_stageUsed == 0) return true;
    const int count = m_stageUsed;
    const int written = m_file->Write(m_stage, count);
    m_stageStart += static_cast<uint32_t>(count);
    m_stageUsed = 0;
    return written == count;
}

/// Rewrites bytes written earlier: in the stage while they are still there, else in
/// the file, after handing it the stage, by seeking back and forth.
bool ChunkWriterClass::Patch(uint32_t position, const unsigned char* bytes, int byte_count)
{
    if (position >= m_stageStart && position + static_cast<uint32_t>(byte_count) <= Position()) {
        std::memcpy(m_stage + (position - m_stageStart), bytes, static_cast<size_t>(byte_count));
        return true;
    }
    if (!Flush_Stage()) return false;
    const uint32_t end = Position();
    if (!Seek_To(position)) return false;
    const bool written = m_file->Write(bytes, byte_count) == byte_count;
    return Seek_To(end) && written;
}

bool ChunkWriterClass::Seek_To(uint32_t position)
{
    return m_file->Seek(static_cast<int>(position), FILE_SEEK_BEGIN) == static_cast<int>(position);
}

/// A chunk that already holds data, or whose micro chunks have ended, cannot take a
/// sub-chunk: its reader would take that data for headers. Such calls are reported
/// and refused so the file stays readable.
bool ChunkWriterClass::Begin_Chunk(uint32_t id)
{
    QV_ASSERT(!m_inMicroChunk);
    QV_ASSERT(!m_lastMicroChunk);
    QV_ASSERT(m_stackIndex < MAX_CHUNK_DEPTH - 1);
    if (m_file == nullptr || m_inMicroChunk || m_lastMicroChunk || m_stackIndex >= MAX_CHUNK_DEPTH - 1) {
        return false;
    }
    if (m_stackIndex > 0) {
        ChunkHeaderClass& parent = m_headerStack[m_stackIndex - 1];
        QV_ASSERT(parent.Get_Sub_Chunk_Flag() || parent.Get_Size() == 0);
        if (!parent.Get_Sub_Chunk_Flag() && parent.Get_Size() != 0) return false;
        parent.Set_Sub_Chunk_Flag(true);
    }
    if (m_stackIndex == 0) {
        // The caller may have used the file since the last top-level chunk.
        if (!Flush_Stage()) return false;
        const int position = m_file->Tell();
        if (position < 0) return false;
        m_stageStart = static_cast<uint32_t>(position);
    }
    m_positionStack[m_stackIndex] = Position();
    m_headerStack[m_stackIndex] = ChunkHeaderClass(id, 0);
    ++m_stackIndex;
    unsigned char bytes[ChunkHeaderClass::BYTES];
    m_headerStack[m_stackIndex - 1].Encode(bytes);
    return Put(bytes, ChunkHeaderClass::BYTES);
}

/// A header that cannot be rewritten still ends the chunk; the enclosing length is
/// then not updated. Ending a top-level chunk hands everything to the file.
bool ChunkWriterClass::End_Chunk()
{
    QV_ASSERT(!m_inMicroChunk);
    QV_ASSERT(m_stackIndex > 0);
    if (m_file == nullptr || m_inMicroChunk || m_stackIndex <= 0) return false;

    --m_stackIndex;
    const ChunkHeaderClass& header = m_headerStack[m_stackIndex];
    unsigned char bytes[ChunkHeaderClass::BYTES];
    header.Encode(bytes);
    if (!Patch(m_positionStack[m_stackIndex], bytes, ChunkHeaderClass::BYTES)) return false;
    if (m_stackIndex > 0) {
        m_headerStack[m_stackIndex - 1].Add_Size(header.Get_Size() + ChunkHeaderClass::BYTES);
    }
    m_lastMicroChunk = false;
    return m_stackIndex > 0 || Flush_Stage();
}

bool ChunkWriterClass::Begin_Micro_Chunk_Checked(int id)
{
    QV_ASSERT(id < 256);
    QV_ASSERT(!m_inMicroChunk);
    if (m_file == nullptr || id < 0 || id >= 256 || m_inMicroChunk) return false;

    *m_microHeader = MicroChunkHeaderClass(static_cast<uint8_t>(id), 0);
    m_microPosition = Position();
    unsigned char bytes[MicroChunkHeaderClass::BYTES] = {m_microHeader->Get_ID(), 0};
    if (!Write(bytes, MicroChunkHeaderClass::BYTES)) return false;
    m_inMicroChunk = true;
    return true;
}

/// The micro chunk counts as ended even when its header could not be rewritten.
bool ChunkWriterClass::End_Micro_Chunk_Checked()
{
    QV_ASSERT(m_inMicroChunk);
    if (m_file == nullptr || !m_inMicroChunk) return false;

    m_inMicroChunk = false;
    m_lastMicroChunk = true;
    const unsigned char bytes[MicroChunkHeaderClass::BYTES] = {m_microHeader->Get_ID(), m_microHeader->Get_Size()};
    return Patch(m_microPosition, bytes, MicroChunkHeaderClass::BYTES);
}

/// The micro chunk's limit is checked before anything is written: its size byte
/// cannot describe more than 255 bytes, and a wrong size would make its reader take
/// the overflow for the next micro chunk.
bool ChunkWriterClass::Write_Checked(const void* data, int byte_count, int* bytes_written)
{
    QV_ASSERT(m_stackIndex > 0);
    if (m_file == nullptr || m_stackIndex <= 0 || byte_count < 0 || (data == nullptr && byte_count > 0)) {
        return false;
    }
    ChunkHeaderClass& header = m_headerStack[m_stackIndex - 1];
    QV_ASSERT(m_headerStack[m_stackIndex-1].Get_Sub_Chunk_Flag() == 0);
    if (header.Get_Sub_Chunk_Flag()) return false;
    const int nbytes = byte_count;
    if (m_inMicroChunk) {
        QV_ASSERT(m_microHeader->Get_Size() < 255 - nbytes);
        if (m_microHeader->Get_Size() + nbytes > MAX_MICRO_CHUNK_DATA) return false;
    }
    if (nbytes > 0 && !Put(data, nbytes)) return false;

    if (bytes_written != nullptr) *bytes_written = nbytes;
    header.Add_Size(static_cast<uint32_t>(nbytes));
    if (m_inMicroChunk) m_microHeader->Add_Size(static_cast<uint8_t>(nbytes));
    return true;
}

bool ChunkWriterClass::Write_String(const char* text, int* bytes_written)
{
    QV_ASSERT(text != NULL);
    if (text == nullptr) return false;
    return Write(text, static_cast<int>(std::strlen(text)) + 1, bytes_written);
}

bool ChunkWriterClass::Write_Wide_String(const wchar_t* text, int* bytes_written)
{
    QV_ASSERT(text != NULL);
    if (text == nullptr) return false;
    std::vector<uint8_t> bytes = Wide_To_UTF16LE(text);
    bytes.push_back(0);
    bytes.push_back(0);
    return Write(bytes.data(), static_cast<int>(bytes.size()), bytes_written);
}

// ---------------------------------------------------------------------------------
// Reader

ChunkReaderClass::ChunkReaderClass(FileClass* file)
    : m_file(file),
      m_memory(nullptr),
      m_stackIndex(0),
      m_endStack(new int64_t[MAX_STACK_DEPTH]()),
      m_headerStack(new ChunkHeaderClass[MAX_STACK_DEPTH]()),
      m_chunkEnd(TOP_LEVEL_END),
      m_position(0),
      m_inMicroChunk(false),
      m_cutShort(false),
      m_microEnd(0)
{
    QV_ASSERT(file != NULL);
    if (m_file != nullptr && !m_file->Is_Open()) {
        m_file->Open(FILE_OPEN_GENERIC_READ);
    }
}

ChunkReaderClass::~ChunkReaderClass()
{
    Catch_Up_Memory();
    delete[] m_endStack;
    delete[] m_headerStack;
}

/// The short paths move only the reader's position; the memory file is brought there
/// before the reader uses it.
void ChunkReaderClass::Catch_Up_Memory()
{
    if (m_memory != nullptr) m_memory->Set_Position_Inline(m_position);
}

int ChunkReaderClass::Bytes_Left() const
{
    if (m_stackIndex <= 0) return 0;
    return static_cast<int>((m_inMicroChunk ? m_microEnd : m_chunkEnd) - m_position);
}

bool ChunkReaderClass::Check_Room(int byte_count) const
{
    if (m_position + byte_count > m_chunkEnd) return false;
    if (m_inMicroChunk && m_position + byte_count > m_microEnd) return false;
    return true;
}

/// Stops reading the innermost chunk after a header that does not fit in it: the
/// rest is skipped so that its Close_Chunk, and the reading of its parent, go on from
/// the right place.
void ChunkReaderClass::Give_Up_Chunk()
{
    if (m_stackIndex <= 0) return;
    if (m_chunkEnd > m_position) Seek_Forward(static_cast<int>(m_chunkEnd - m_position));
    m_position = m_chunkEnd;
}

/// Inside a chunk cut short by the end of the file, a skip stops at the end: every
/// kind of file then stands at the same place, and the next top-level open finds
/// nothing more.
void ChunkReaderClass::Seek_Forward(int byte_count)
{
    if (m_cutShort) {
        const int position = m_file->Tell();
        const int64_t size = Get_File_Size();
        if (position >= 0 && position + static_cast<int64_t>(byte_count) > size) {
            m_file->Seek(static_cast<int>(size), FILE_SEEK_BEGIN);
            return;
        }
    }
    m_file->Seek(byte_count, FILE_SEEK_CURRENT);
}

bool ChunkReaderClass::Bytes_Present(int byte_count)
{
    if (!m_cutShort) return true;
    const int position = m_file->Tell();
    return position >= 0 && position + static_cast<int64_t>(byte_count) <= static_cast<int64_t>(Get_File_Size());
}

bool ChunkReaderClass::Seek_Back(int byte_count)
{
    return m_file->Seek(-byte_count, FILE_SEEK_CURRENT) != FILE_SEEK_ERROR;
}

/// A child must fit in what is left of its parent, header included. A top-level chunk
/// that runs past the end of the file (a save cut off while it was written) is opened
/// all the same and remembered as cut short: its children and reads that lie wholly in
/// the bytes present succeed, and the first one that crosses the end fails.
bool ChunkReaderClass::Open_Chunk_Checked()
{
    QV_ASSERT(m_stackIndex < MAX_STACK_DEPTH-1);
    QV_ASSERT(m_inMicroChunk == false);
    if (m_file == nullptr || m_inMicroChunk) return false;
    Catch_Up_Memory();

    int64_t room = 0;   // bytes the next chunk may occupy, header included
    if (m_stackIndex > 0) {
        room = Bytes_Left();
        if (room == 0) return false;
    } else {
        // The caller may have moved the file since the last top-level chunk.
        const int64_t size = Get_File_Size();
        const int position = m_file->Tell();
        room = size > position && position >= 0 ? size - position : 0;
        if (room == 0) return false;
        m_position = position;
    }
    if (m_stackIndex >= MAX_STACK_DEPTH - 1) {
        Debug_Printf("ChunkReaderClass: chunks nested deeper than %d in %s; skipping the rest of chunk %08X\n",
                     MAX_STACK_DEPTH - 1, Get_File_Name(), m_headerStack[m_stackIndex - 1].Get_ID());
        Give_Up_Chunk();
        return false;
    }
    if (room < ChunkHeaderClass::BYTES) {
        Debug_Printf("ChunkReaderClass: %d stray bytes where a chunk header should start in %s\n",
                     static_cast<int>(room), Get_File_Name());
        Give_Up_Chunk();
        return false;
    }

    unsigned char bytes[ChunkHeaderClass::BYTES];
    const int got = m_file->Read(bytes, ChunkHeaderClass::BYTES);
    if (got != ChunkHeaderClass::BYTES) {
        if (got > 0) Seek_Back(got);
        Debug_Printf("ChunkReaderClass: cannot read a chunk header in %s\n", Get_File_Name());
        return false;
    }
    m_position += ChunkHeaderClass::BYTES;
    ChunkHeaderClass header;
    header.Decode(bytes);
    if (m_stackIndex == 0 && header.Get_Size() > room - ChunkHeaderClass::BYTES) {
        Debug_Printf("ChunkReaderClass: chunk %08X of %u bytes is cut short by the end of %s (%d bytes present); "
                     "what is there is read\n",
                     header.Get_ID(), header.Get_Size(), Get_File_Name(),
                     static_cast<int>(room - ChunkHeaderClass::BYTES));
        m_cutShort = true;
    } else if (header.Get_Size() > room - ChunkHeaderClass::BYTES) {
        Debug_Printf("ChunkReaderClass: chunk %08X of %u bytes runs past %s (%d bytes left) in %s\n",
                     header.Get_ID(), header.Get_Size(), "its parent",
                     static_cast<int>(room - ChunkHeaderClass::BYTES), Get_File_Name());
        Give_Up_Chunk();
        return false;
    }
    if (m_stackIndex == 0 && !m_cutShort) m_memory = dynamic_cast<RAMFileClass*>(m_file);
    m_headerStack[m_stackIndex] = header;
    m_chunkEnd = m_position + header.Get_Size();
    m_endStack[m_stackIndex] = m_chunkEnd;
    ++m_stackIndex;
    return true;
}

bool ChunkReaderClass::Close_Chunk_Checked()
{
    QV_ASSERT(m_stackIndex > 0);
    QV_ASSERT(m_inMicroChunk == false);
    if (m_file == nullptr || m_stackIndex <= 0) return true;
    // Bytes of an open micro chunk are already counted into its chunk.
    m_inMicroChunk = false;
    Catch_Up_Memory();

    if (m_chunkEnd > m_position) Seek_Forward(static_cast<int>(m_chunkEnd - m_position));
    m_position = m_chunkEnd;
    --m_stackIndex;
    if (m_stackIndex > 0) {
        m_chunkEnd = m_endStack[m_stackIndex - 1];
    } else {
        m_chunkEnd = TOP_LEVEL_END;
        m_cutShort = false;
        m_memory = nullptr;
    }
    return true;
}

uint32_t ChunkReaderClass::Cur_Chunk_ID() const
{
    QV_ASSERT(m_stackIndex >= 1);
    return m_stackIndex >= 1 ? m_headerStack[m_stackIndex - 1].Get_ID() : 0;
}

int ChunkReaderClass::Cur_Chunk_Length() const
{
    QV_ASSERT(m_stackIndex >= 1);
    return m_stackIndex >= 1 ? static_cast<int>(m_headerStack[m_stackIndex - 1].Get_Size()) : 0;
}

bool ChunkReaderClass::Contains_Chunks() const
{
    QV_ASSERT(m_stackIndex >= 1);
    return m_stackIndex >= 1 && m_headerStack[m_stackIndex - 1].Get_Sub_Chunk_Flag();
}

bool ChunkReaderClass::Open_Micro_Chunk_Checked()
{
    QV_ASSERT(!m_inMicroChunk);
    if (m_inMicroChunk) return false;
    unsigned char bytes[MicroChunkHeaderClass::BYTES];
    if (!Read(bytes, MicroChunkHeaderClass::BYTES)) return false;
    const MicroChunkHeaderClass header(bytes[0], bytes[1]);
    if (header.Get_Size() > Bytes_Left()) {
        Debug_Printf("ChunkReaderClass: micro chunk %d of %d bytes runs past chunk %08X (%d bytes left) in %s\n",
                     header.Get_ID(), header.Get_Size(), Cur_Chunk_ID(), Bytes_Left(), Get_File_Name());
        Give_Up_Chunk();
        return false;
    }
    m_microHeader = header;
    m_microEnd = m_position + header.Get_Size();
    m_inMicroChunk = true;
    return true;
}

bool ChunkReaderClass::Close_Micro_Chunk_Checked()
{
    QV_ASSERT(m_inMicroChunk);
    if (!m_inMicroChunk) return true;
    m_inMicroChunk = false;
    Catch_Up_Memory();
    if (m_microEnd > m_position) {
        Seek_Forward(static_cast<int>(m_microEnd - m_position));
        m_position = m_microEnd;
    }
    return true;
}

/// A short read from the file puts the position back, so the consumed counts and
/// the file keep agreeing.
bool ChunkReaderClass::Read_Checked(void* buffer, int byte_count, int* bytes_read)
{
    QV_ASSERT(m_stackIndex >= 1);
    if (m_file == nullptr || m_stackIndex < 1 || byte_count < 0 || (buffer == nullptr && byte_count > 0)) {
        return false;
    }
    if (!Check_Room(byte_count)) return false;
    Catch_Up_Memory();
    if (byte_count > 0) {
        const int got = m_file->Read(buffer, byte_count);
        if (got != byte_count) {
            if (got > 0) Seek_Back(got);
            return false;
        }
    }
    if (bytes_read != nullptr) *bytes_read = byte_count;
    m_position += byte_count;
    return true;
}

bool ChunkReaderClass::Read_Int32(void* value, int* bytes_read)
{
    return Read(value, 4, bytes_read);
}

bool ChunkReaderClass::Read_Vector3(void* values, int* bytes_read)
{
    unsigned char* slots = static_cast<unsigned char*>(values);
    int total = 0;
    int got = 0;
    bool ok = true;
    for (int i = 0; i < 3; ++i) {
        got = 0;
        ok = Read(slots + 4 * i, 4, &got) && ok;
        total += got;
    }
    if (bytes_read != nullptr) *bytes_read = total;
    return ok;
}

bool ChunkReaderClass::Read_String(std::string& text, int* bytes_read)
{
    const int remaining = Bytes_Left();
    if (remaining <= 0) {
        text.clear();
        return false;
    }
    std::vector<char> bytes(static_cast<size_t>(remaining));
    if (!Read(bytes.data(), remaining, bytes_read)) {
        text.clear();
        return false;
    }
    text.assign(bytes.data(), static_cast<size_t>(remaining - 1));
    return true;
}

bool ChunkReaderClass::Read_Wide_String(std::wstring& text, int* bytes_read)
{
    const int bytes = Bytes_Left();
    std::vector<unsigned char> data(static_cast<size_t>(bytes > 0 ? bytes : 0) + 1);
    if (!Read(data.data(), bytes > 0 ? bytes : 0, bytes_read)) return false;

    const int units = bytes >> 1;
    int length = 0;
    while (length < units && (data[2 * length] | data[2 * length + 1]) != 0) ++length;
    if (length != units - 1) {
        Assert_Failed("(int)wcslen(temp) == (bytes >> 1) - 1", __FILE__, __LINE__);
    }
    text = UTF16LE_To_Wide(data.data(), static_cast<size_t>(length));
    return true;
}

bool ChunkReaderClass::Skip(int byte_count)
{
    QV_ASSERT(m_stackIndex >= 1);
    if (m_file == nullptr || m_stackIndex < 1 || byte_count < 0) return false;
    Catch_Up_Memory();
    if (!Check_Room(byte_count) || !Bytes_Present(byte_count)) return false;
    const int before = m_file->Tell();
    const int after = m_file->Seek(byte_count, FILE_SEEK_CURRENT);
    if (before < 0 || after < 0 || after - before != byte_count) return false;
    m_position += byte_count;
    return true;
}

const char* ChunkReaderClass::Get_File_Name() const
{
    return m_file != nullptr ? m_file->Get_File_Name() : nullptr;
}

/// The file's own size rather than the position a seek to its end reaches: a memory
/// file's seek from the end stops on its last byte, one short of the whole file.
uint32_t ChunkReaderClass::Get_File_Size()
{
    if (m_file == nullptr) return 0;
    const int size = m_file->Get_Size();
    return size < 0 ? 0 : static_cast<uint32_t>(size);
}

uint32_t ChunkReaderClass::Get_File_Position()
{
    if (m_file == nullptr) return 0;
    Catch_Up_Memory();
    const int position = m_file->Tell();
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

/// The open chunks are known by positions counted from where the reader stands, so
/// they move with it by as much as the file moved.
void ChunkReaderClass::Set_File_Position(uint32_t position)
{
    if (m_file == nullptr) return;
    Catch_Up_Memory();
    m_memory = nullptr;
    const int before = m_file->Tell();
    const int after = m_file->Seek(static_cast<int>(position), FILE_SEEK_BEGIN);
    if (before < 0 || after < 0) return;
    const int64_t moved = after - before;
    m_position += moved;
    m_microEnd += moved;
    for (int level = 0; level < m_stackIndex; ++level) m_endStack[level] += moved;
    if (m_stackIndex > 0) m_chunkEnd = m_endStack[m_stackIndex - 1];
}
