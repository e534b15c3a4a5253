#pragma once
// The file abstraction every subsystem reads and writes through.
//
// A FileClass object is opened by name; where the name is found decides what backs it.
// Reading searches, in this order: the mod roots (for names in the data folder), the
// plain path, the public archives of TheMegaFileManager (newest first), and the
// fallback roots (the base edition's installation). Writing only ever goes to the plain
// path: an archive is never written. Names may use '\' or '/', any letter case and a
// leading ".\": the disk steps resolve them case-insensitively (platform/FileSystem.h),
// the archive step by its own normalised key.
//
// A disk file opened here is shared for reading only: while one object has a file open
// for writing, no other object (in this process or another) can open it at all, and
// while it is open for reading, nobody can open it for writing. Readers share with
// readers. A sub-file is read through the archive manager and is read-only.
//
// An optional write-back buffer lets writers go back and patch bytes they wrote
// earlier (counts, lengths) without a disk access each time: it mirrors the file from
// WriteBufferStart for WriteBufferSize bytes, WriteBufferWritten marks which bytes hold
// data still to be written, and WritePosition is where the next write goes. The buffer
// never fills to its last byte: a write that would reach it flushes first.
//
// A disk file opened for reading is read ahead in blocks of READ_AHEAD_SIZE bytes, so
// the many small reads of chunk and text parsers cost a memory copy instead of a
// system call each. Positions stay those of the caller's reads: Tell and Seek answer
// for the bytes handed out, not for what was read ahead. Once the handle has been
// handed out (Get_Win32_Handle) it stands at that position and the object reads
// straight from the file from then on, since others may move it.
//
// Line reading works from a 4096-byte buffer in 8-bit or (after
// Set_Read_Line_As_Wide_Char) 16-bit little-endian characters; the first 16-bit unit
// of a wide file, its byte-order mark, is skipped whatever its value.
//
// Positions, sizes and distances are 32-bit. One object is used by one thread at a
// time; objects are not copied. Misuse is reported through the assertion handler with
// the failed condition, then the call returns its failure value. The two root lists
// are filled during start-up on the main thread and only read afterwards.

#include "ROZuv/DynamicVector.h"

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

// Handle of an open archive sub-file, issued by the archive manager; all bits set when
// none is open.
typedef uintptr_t SubFileHandle;
constexpr SubFileHandle INVALID_SUBFILE_HANDLE = ~static_cast<uintptr_t>(0);

class FileClass
{
public:
    FileClass();
    explicit FileClass(const char* file_name);       // null reported, no name stored
    explicit FileClass(const std::string& file_name);
    virtual ~FileClass();                             // closes what is open

    // Opening. Reading searches mod roots, plain path, archives, fallback roots (the
    // archives alone with archives_only); writing creates or truncates the plain path,
    // or with keep_existing opens an existing one without truncating. Fails on an
    // object that is already open, and when another object holds the file in a
    // conflicting way. On success the stored name is the name the file was found under.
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
    // Last write time in 100-ns ticks since 1601-01-01 UTC; 0 for a sub-file or closed file.
    virtual uint64_t Get_File_Time();

    // Line reading: one line per call without its CR and LF; false once the file is
    // exhausted. The width must be chosen before the first call after opening.
    bool Read_Line(std::string& line);
    bool Read_Line(std::wstring& line);
    void Set_Read_Line_As_Wide_Char(bool wide);       // refused once a line was read

    // Allocates an n-byte write buffer when none exists; right after opening for writing.
    void Set_Write_Buffer_Size(uint32_t size);

    // The disk handle; for a sub-file, the handle of its reader on the archive file,
    // positioned inside the sub-file's data. INVALID_WIN32_HANDLE_VALUE when closed.
    // Puts the handle where the object's reads stand and ends reading ahead.
    Win32HandleType Get_Win32_Handle();
    bool Is_In_Mega_File() const { return InMegaFile; }

    // Search roots; an empty root is not added, the same root may be added twice.
    // Whether a relative name taken from data (an archive list, a name under a mod root)
    // stays inside the folder it is joined to: not rooted ('\', '/' or a drive letter in
    // front) and without a ".." component. Names that fail are refused, never opened.
    static bool Is_Name_Inside_Root(const std::string& name);

    static void Add_Mod_Package_File_Path(const std::string& path);
    static void Add_Fallback_File_Path(const std::string& path);
    static const DynamicVectorClass<std::string>& Get_Mod_Package_File_Paths();
    // Tests only: both root lists emptied.
    static void Clear_File_Paths_For_Test();

    // Capacity of the line-reading buffer.
    static constexpr int READ_LINE_BUFFER_SIZE = 4096;
    // Block size of reading ahead; reads at least this large go straight to the file.
    // Large enough that the system call per block costs less than the copy out of the
    // buffer saves, small enough to stay in a core's own cache.
    static constexpr int READ_AHEAD_SIZE = 262144;

protected:
    // Forgets the line-reading buffer and its mode, as closing does (derived classes
    // that close on their own).
    void Release_Read_Line_Buffer();

    int             OpenFileAccess;       // FILE_OPEN_*; FILE_OPEN_INVALID while closed
    Win32HandleType OpenDiskFileHandle;   // the open disk file
    bool            InMegaFile;           // found in an archive
    std::string     FileName;             // the name given, then the name found
    SubFileHandle   OpenInMegaFileHandle; // the open sub-file

private:
    // The log flushes its buffer after each write while unbuffered logging is asked for.
    friend void Write_To_Log_File(const char* text);

    bool Flush_Write_Buffer();
    bool Write_At(uint32_t offset, const unsigned char* bytes, uint32_t count);
    bool Open_On_Disk(const std::string& name, int access, bool keep_existing);
    bool Open_In_Search_Paths(const std::string& name, std::string& found_name,
                              const DynamicVectorClass<std::string>& roots);
    bool Reads_Ahead() const;
    int  Read_Ahead(unsigned char* buffer, int byte_count);
    int  Seek_Read_Ahead(int distance, int origin);
    bool Stop_Read_Ahead();
    void Release_Read_Ahead();
    bool Fill_Read_Line_Buffer();
    bool Next_Read_Line_Unit(uint32_t& unit, bool& exhausted);
    void Release_Write_Buffer();
    void Reset();

    bool            ReadLineAsWideChar;   // Read_Line reads 16-bit characters
    unsigned char*  ReadLineBuffer;       // READ_LINE_BUFFER_SIZE bytes from the first Read_Line
    int             ReadLineIndex;        // next unread character (in characters)
    int             ReadLineBytes;        // valid bytes in ReadLineBuffer
    bool            ReadLineFilled;       // the buffer has been filled since it was allocated
    uint32_t        WriteBufferSize;      // capacity of the write buffer; 0 = unbuffered
    unsigned char*  WriteBuffer;          // WriteBufferSize bytes
    unsigned char*  WriteBufferWritten;   // 0xFF for each buffer byte not yet flushed
    uint32_t        WriteBufferStart;     // file offset of WriteBuffer[0]
    uint32_t        WriteBufferUsed;      // extent in use from the start
    uint32_t        WritePosition;        // logical position while buffered
    // Reading ahead: the buffer holds the ReadAheadBytes bytes of the file just before
    // the handle's position, from offset ReadAheadStart; ReadAheadIndex of them are
    // handed out, so the object stands at ReadAheadStart + ReadAheadIndex.
    unsigned char*  ReadAheadBuffer;      // READ_AHEAD_SIZE bytes from the first read
    int64_t         ReadAheadStart;       // file offset of ReadAheadBuffer[0]
    int             ReadAheadIndex;       // next byte to hand out
    int             ReadAheadBytes;       // valid bytes in ReadAheadBuffer
    bool            ReadAheadStopped;     // the handle was handed out: read straight
};
