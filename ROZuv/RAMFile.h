#pragma once
// A file whose contents live in one growable block of memory.
//
// RAMFileClass works through the FileClass operations, so chunk readers and writers
// and line reading run on it unchanged: a save game or map is read from disk once
// (Read_From_File) and its many small reads become memory copies; a text file can be
// assembled in memory and written out in one piece (Write_To_File).
//
// Closing keeps the contents: a memory file can be written, closed and reopened for
// reading. Opening for writing empties it. The block grows in whole 64 KiB steps and
// never shrinks; when it cannot grow, nothing is written and the contents stay intact.
// Past a large page (2 MiB) it is given generous address space with large pages, so
// that a file assembled in memory grows in place instead of moving at every step.
// Unlike a disk file, a seek from the end counts back from the last byte. Of the
// inherited state only the access and the name are used. One thread at a time.

#include "ROZuv/File.h"

#include <cstddef>
#include <cstdint>
#include <string>

class RAMFileClass : public FileClass
{
public:
    RAMFileClass();
    explicit RAMFileClass(const char* file_name);        // the name is only a label
    explicit RAMFileClass(const std::string& file_name);
    ~RAMFileClass() override;                             // frees the contents

    bool Open(int access, bool archives_only = false) override;   // the flag is ignored
    // A memory file is never opened by name: reported, false.
    bool Open(const char* file_name, int access, bool archives_only = false, bool keep_existing = false) override;
    bool Open(const std::string& file_name, int access, bool archives_only = false, bool keep_existing = false) override;
    bool Close() override;                                // keeps the contents

    int  Read(void* buffer, int byte_count) override;          // 0 when closed
    // For the chunk reader's many small reads of a loaded save or map, without a
    // virtual call: the contents in place (null before the file is first opened or
    // loaded), and moving to a position within them (others are ignored). The block
    // only ever grows: an offset once within the contents stays within the block.
    const unsigned char* Get_Contents_Inline() const { return FileBuffer; }
    void Set_Position_Inline(int64_t position)
    {
        if (position >= 0 && position <= FileSize) FilePointer = static_cast<int>(position);
    }

    int  Write(const void* buffer, int byte_count) override;   // 0 unless open for writing
    int  Seek(int distance, int origin) override;              // limited to the contents
    int  Tell() override               { return FilePointer; }
    int  Get_Size() override           { return FileSize; }
    bool Is_Open() const override      { return IsOpen; }
    uint64_t Get_File_Time() override  { return 0; }

    // Appends the whole of another (open) file at the current position, opening this
    // one for reading first when it is closed; the position does not move.
    void Read_From_File(FileClass& other);
    // Writes the whole contents to another (open) file in one write.
    void Write_To_File(FileClass& other);

    int Get_Buffer_Size() const { return FileBufferSize; }

    // Capacity steps: whole blocks of this many bytes.
    static constexpr int BLOCK_SIZE = 65536;

private:
    bool Grow(int extra);   // room for `extra` more bytes; false (contents kept) when it cannot
    void Release_Buffer();  // frees the block however it was allocated

    unsigned char* FileBuffer;      // the contents; null until first opened or loaded
    int            FilePointer;     // current position
    int            FileSize;        // valid bytes
    int            FileBufferSize;  // capacity of FileBuffer
    size_t         FileBufferAllocated; // bytes allocated, at least FileBufferSize
    bool           FileBufferMapped;    // a large block in address space of its own
    bool           IsOpen;
};
