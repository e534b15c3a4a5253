#pragma once
// The file abstraction every subsystem reads and writes through.
//
// A FileClass object is opened by name and backed by a disk file; names are opened as
// given (the search over mod folders, archives and fallback roots is not part of this
// interface yet, so reading opens the plain path only). Writing always goes
// to the plain path; a disk file opened here is shared for reading only: while one
// object has a file open for writing, no other object (in this process or another)
// can open it at all, and while it is open for reading, nobody can open it for
// writing. Readers share with readers.
//
// An optional write-back buffer lets writers go back and patch bytes they wrote
// earlier (counts, lengths) without a disk access each time: it mirrors the file from
// WriteBufferStart for WriteBufferSize bytes, WriteBufferWritten marks which bytes hold
// data still to be written, and WritePosition is where the next write goes. The buffer
// never fills to its last byte: a write that would reach it flushes first.
//
// Positions, sizes and distances are 32-bit. One object is used by one thread at a
// time; objects are not copied. Misuse is reported through the assertion handler with
// the failed condition, then the call returns its failure value.

#include <cstdint>
#include <string>

enum
{
    FILE_OPEN_INVALID       = -1,
    FILE_OPEN_GENERIC_READ  = 0,
    FILE_OPEN_GENERIC_WRITE = 1,
    FILE_OPEN_TOTAL         = 2,
};

enum
{
    FILE_SEEK_INVALID = -1,
    FILE_SEEK_BEGIN   = 0,
    FILE_SEEK_CURRENT = 1,
    FILE_SEEK_END     = 2,
    FILE_SEEK_TOTAL   = 3,
};

constexpr int FILE_SEEK_ERROR = -1;

// The operating system's handle of an open disk file; all bits set when none is open.
typedef int Win32HandleType;
constexpr Win32HandleType INVALID_WIN32_HANDLE_VALUE = -1;

// Handle of an open archive sub-file; all bits set when none is open.
typedef int SubFileHandle;
constexpr SubFileHandle INVALID_SUBFILE_HANDLE = -1;

class FileClass
{
public:
    FileClass();
    explicit FileClass(const char* file_name);       // null reported, no name stored
    explicit FileClass(const std::string& file_name);
    virtual ~FileClass();                             // closes what is open

    // Opening. Reading opens an existing file; writing creates or truncates it, or with
    // keep_existing opens an existing one without truncating. Fails on an object that
    // is already open, and when another object holds the file in a conflicting way.
    virtual bool Open(int access, bool archives_only = false);   // the stored name
    virtual bool Open(const char* file_name, int access, bool archives_only = false, bool keep_existing = false);
    virtual bool Open(const std::string& file_name, int access, bool archives_only = false, bool keep_existing = false);
    virtual bool Close();                             // flushes; false when nothing was open

    virtual int  Read(void* buffer, int byte_count);        // bytes read, 0 at end, -1 on failure
    virtual int  Write(const void* buffer, int byte_count); // bytes written, -1 on failure
    virtual int  Seek(int distance, int origin);            // new position or FILE_SEEK_ERROR
    virtual int  Tell();
    virtual int  Get_Size();                                // -1 when not open; unflushed bytes not counted
    virtual const char* Get_File_Name() const { return FileName.c_str(); }
    virtual bool Is_Open() const;
    // Last write of an open disk file in 100-ns ticks since 1 January 1601 (UTC); 0 for a
    // sub-file, a closed file (reported) or an unreadable time (reported).
    virtual uint64_t Get_File_Time();

    // Allocates an n-byte write buffer when none exists; right after opening for writing.
    void Set_Write_Buffer_Size(uint32_t size);
    // The disk handle, or for a sub-file the disk handle of the archive's file object
    // that serves it; INVALID_WIN32_HANDLE_VALUE (reported) when not open.
    Win32HandleType Get_Win32_Handle();

private:
    // The log flushes its buffer after each write while unbuffered logging is asked for.
    friend void Write_To_Log_File(const char* text);

    bool Flush_Write_Buffer();
    bool Write_At(uint32_t offset, const unsigned char* bytes, uint32_t count);
    bool Open_On_Disk(const std::string& name, int access, bool keep_existing);
    void Release_Write_Buffer();
    void Reset();

protected:
    // Derived files (memory files) keep their own contents but share the access and name.
    int             OpenFileAccess;       // FILE_OPEN_*; FILE_OPEN_INVALID while closed
    Win32HandleType OpenDiskFileHandle;   // the open disk file
    bool            InMegaFile;           // found in an archive
    std::string     FileName;             // the name given, then the name found
    SubFileHandle   OpenInMegaFileHandle; // the open sub-file

private:
    uint32_t        WriteBufferSize;      // capacity of the write buffer; 0 = unbuffered
    unsigned char*  WriteBuffer;          // WriteBufferSize bytes
    unsigned char*  WriteBufferWritten;   // 0xFF for each buffer byte not yet flushed
    uint32_t        WriteBufferStart;     // file offset of WriteBuffer[0]
    uint32_t        WriteBufferUsed;      // extent in use from the start
    uint32_t        WritePosition;        // logical position while buffered
};
