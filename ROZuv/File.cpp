#include "ROZuv/File.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/MegaFileManager.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"
#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The mod roots ("MODPATH=", a workshop item) and the fallback roots ("FALLBACKPATH=",
// the base edition's installation), searched in the order they were added. Built on
// first use so that files opened while globals are constructed see them too.
DynamicVectorClass<std::string>& ModPackageFilePaths()
{
    static DynamicVectorClass<std::string> paths;
    return paths;
}

DynamicVectorClass<std::string>& FallbackFilePaths()
{
    static DynamicVectorClass<std::string> paths;
    return paths;
}

// The data-folder prefixes a redirected name may start with, tried in this order.
const char* const DATA_FOLDER_PREFIXES[] = {"./Data/", ".\\Data\\", "Data/", "Data\\"};
// What goes between a root and the rest of the name.
const char* const DATA_FOLDER_INSERT = "\\Data\\";

bool Starts_With_Ignoring_Case(const std::string& text, const char* prefix)
{
    return Find_Substring(text, prefix, true, false) == 0;
}

// Alignment of the read-ahead buffer: a cache line.
constexpr size_t READ_AHEAD_ALIGNMENT = 64;

/// Index of the first flag from `from` (below `end`) that is set (0xFF) or clear (0), or
/// `end` when there is none. A flush scans every flag of the buffer, so whole words of
/// clear flags are stepped over at once and a run of set ones is ended by memchr.
uint32_t First_Flag(const unsigned char* flags, uint32_t from, uint32_t end, bool set)
{
    if (!set) {
        const void* clear = from < end ? std::memchr(flags + from, 0, end - from) : nullptr;
        return clear != nullptr ? static_cast<uint32_t>(static_cast<const unsigned char*>(clear) - flags) : end;
    }
    while (end - from >= sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, flags + from, sizeof(word));
        if (word != 0) {
            break;
        }
        from += sizeof(uint64_t);
    }
    while (from < end && flags[from] == 0) {
        ++from;
    }
    return from;
}

/// One operating-system read, repeated only when a signal interrupted it.
ssize_t Read_Once(int handle, void* buffer, size_t count)
{
    ssize_t got;
    do {
        got = ::read(handle, buffer, count);
    } while (got < 0 && errno == EINTR);
    return got;
}

}

FileClass::FileClass()
{
    WriteBuffer = nullptr;
    WriteBufferWritten = nullptr;
    ReadLineBuffer = nullptr;
    ReadAheadBuffer = nullptr;
    Reset();
}

FileClass::FileClass(const char* file_name)
    : FileClass()
{
    QV_ASSERT(file_name != NULL);
    if (file_name != nullptr) {
        FileName = file_name;
    }
}

FileClass::FileClass(const std::string& file_name)
    : FileClass()
{
    FileName = file_name;
}

FileClass::~FileClass()
{
    if (OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE || OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        Close();
    }
    Reset();
}

void FileClass::Reset()
{
    OpenFileAccess = FILE_OPEN_INVALID;
    OpenDiskFileHandle = INVALID_WIN32_HANDLE_VALUE;
    InMegaFile = false;
    FileName.clear();
    OpenInMegaFileHandle = INVALID_SUBFILE_HANDLE;
    ReadLineAsWideChar = false;
    Release_Read_Line_Buffer();
    Release_Write_Buffer();
    Release_Read_Ahead();
}

void FileClass::Release_Write_Buffer()
{
    delete[] WriteBuffer;
    delete[] WriteBufferWritten;
    WriteBuffer = nullptr;
    WriteBufferWritten = nullptr;
    WriteBufferSize = 0;
    WriteBufferStart = 0;
    WriteBufferUsed = 0;
    WritePosition = 0;
}

bool FileClass::Open(int access, bool archives_only)
{
    QV_ASSERT(FileName.empty() == false);
    if (FileName.empty()) {
        return false;
    }
    std::string name = FileName;
    return Open(name.c_str(), access, archives_only, false);
}

bool FileClass::Open(const char* file_name, int access, bool archives_only, bool keep_existing)
{
    QV_ASSERT(file_name != NULL);
    if (file_name == nullptr) {
        return false;
    }
    return Open(std::string(file_name), access, archives_only, keep_existing);
}

bool FileClass::Open(const std::string& file_name, int open_access, bool archives_only, bool keep_existing)
{
    QV_ASSERT(file_name.empty() == false);
    QV_ASSERT(open_access > FILE_OPEN_INVALID);
    QV_ASSERT(open_access < FILE_OPEN_TOTAL);
    QV_ASSERT(Is_Open() == false);
    QV_ASSERT(OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE && OpenInMegaFileHandle == INVALID_SUBFILE_HANDLE);
    QV_ASSERT(OpenFileAccess == FILE_OPEN_INVALID);
    if (file_name.empty() || open_access <= FILE_OPEN_INVALID || open_access >= FILE_OPEN_TOTAL
        || OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE || OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE
        || OpenFileAccess != FILE_OPEN_INVALID) {
        return false;
    }
    std::string found_name = file_name;
    if (!archives_only) {
        if (open_access == FILE_OPEN_GENERIC_READ) {
            Open_In_Search_Paths(file_name, found_name, ModPackageFilePaths());
        }
        if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
            found_name = file_name;
            Open_On_Disk(file_name, open_access, keep_existing);
        }
    }
    InMegaFile = false;
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        if (open_access == FILE_OPEN_GENERIC_WRITE) {
            return false;   // archives are never written
        }
        if (TheMegaFileManager != nullptr) {
            SubFileHandle handle = TheMegaFileManager->Subfile_Open(file_name);
            if (handle != INVALID_SUBFILE_HANDLE) {
                OpenInMegaFileHandle = handle;
                InMegaFile = true;
            }
        }
        if (!InMegaFile) {
            if (archives_only || !Open_In_Search_Paths(file_name, found_name, FallbackFilePaths())) {
                return false;
            }
        }
    }
    OpenFileAccess = open_access;
    FileName = found_name;
    return true;
}

/// Redirects a name in the data folder to the first root that holds it: root, "\Data\"
/// and the rest of the name after its prefix (kept as passed). Names outside the data
/// folder are never redirected, and only the first matching prefix is tried.
bool FileClass::Open_In_Search_Paths(const std::string& name, std::string& found_name,
                                     const DynamicVectorClass<std::string>& roots)
{
    if (roots.Count() == 0) {
        return false;
    }
    for (const char* prefix : DATA_FOLDER_PREFIXES) {
        if (!Starts_With_Ignoring_Case(name, prefix)) {
            continue;
        }
        std::string rest = name.substr(std::strlen(prefix));
        if (!Is_Name_Inside_Root(rest)) {
            // Joined to a mod or fallback root, it would name a file outside that root.
            Debug_Printf("FileClass: \"%s\" leads out of the data folder; not looked up under the mod and "
                         "fallback roots\n", name.c_str());
            return false;
        }
        for (int index = 0; index < roots.Count(); ++index) {
            std::string candidate = roots[index] + DATA_FOLDER_INSERT + rest;
            if (Open_On_Disk(candidate, FILE_OPEN_GENERIC_READ, true)) {
                found_name = candidate;
                return true;
            }
        }
        return false;
    }
    return false;
}

/// The share rule (readers together, a writer alone) is kept with whole-file locks,
/// which tie to this open file and so also separate two objects of one process.
bool FileClass::Open_On_Disk(const std::string& name, int access, bool keep_existing)
{
    bool writing = access == FILE_OPEN_GENERIC_WRITE;
    int flags = O_CLOEXEC | (writing ? O_WRONLY : O_RDONLY);
    if (writing && !keep_existing) {
        flags |= O_CREAT;
    }
    int fd = Platform_Open_File(name, flags, 0644);
    if (fd < 0) {
        return false;
    }
    // A folder is not a file: let the search go on to the archives.
    struct stat info{};
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return false;
    }
    if (flock(fd, (writing ? LOCK_EX : LOCK_SH) | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    if (writing && !keep_existing && ftruncate(fd, 0) != 0) {
        ::close(fd);
        return false;
    }
    OpenDiskFileHandle = fd;
    return true;
}

void FileClass::Release_Read_Line_Buffer()
{
    delete[] ReadLineBuffer;
    ReadLineBuffer = nullptr;
    ReadLineIndex = 0;
    ReadLineBytes = 0;
    ReadLineFilled = false;
}

bool FileClass::Close()
{
    Release_Read_Line_Buffer();
    if (!Is_Open()) {
        return false;
    }
    Flush_Write_Buffer();
    bool result = true;
    if (OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE) {
        result = ::close(OpenDiskFileHandle) == 0;
    } else {
        result = TheMegaFileManager != nullptr && TheMegaFileManager->Subfile_Close(OpenInMegaFileHandle);
    }
    OpenDiskFileHandle = INVALID_WIN32_HANDLE_VALUE;
    OpenInMegaFileHandle = INVALID_SUBFILE_HANDLE;
    OpenFileAccess = FILE_OPEN_INVALID;
    ReadLineAsWideChar = false;
    Release_Write_Buffer();
    Release_Read_Ahead();
    return result;
}

int FileClass::Read(void* buffer, int byte_count)
{
    // Most reads of chunk and text parsers are small and lie among the bytes read
    // ahead; a buffer exists only while an open disk file is read ahead.
    if (ReadAheadBuffer != nullptr && buffer != nullptr && byte_count >= 0
        && byte_count <= ReadAheadBytes - ReadAheadIndex) {
        std::memcpy(buffer, ReadAheadBuffer + ReadAheadIndex, static_cast<size_t>(byte_count));
        ReadAheadIndex += byte_count;
        return byte_count;
    }
    QV_ASSERT(buffer != NULL);
    QV_ASSERT(OpenFileAccess == FILE_OPEN_GENERIC_READ);
    if (buffer == nullptr || OpenFileAccess != FILE_OPEN_GENERIC_READ || byte_count < 0) {
        return -1;
    }
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        return TheMegaFileManager != nullptr ? TheMegaFileManager->Subfile_Read(OpenInMegaFileHandle, buffer, byte_count)
                                             : -1;
    }
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return -1;
    }
    if (Reads_Ahead()) {
        return Read_Ahead(static_cast<unsigned char*>(buffer), byte_count);
    }
    ssize_t got = Read_Once(OpenDiskFileHandle, buffer, static_cast<size_t>(byte_count));
    return got < 0 ? -1 : static_cast<int>(got);
}

// ---------------------------------------------------------------------------------
// Reading ahead

bool FileClass::Reads_Ahead() const
{
    return OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE && OpenFileAccess == FILE_OPEN_GENERIC_READ
        && WriteBufferSize == 0 && !ReadAheadStopped;
}

/// Hands out what the buffer holds, then reads on from the file: a request at least
/// as large as the buffer straight into the caller's memory, anything smaller through
/// one refill of the whole buffer. A file that cannot tell its position (a pipe) or a
/// buffer that cannot be had is read straight.
int FileClass::Read_Ahead(unsigned char* buffer, int byte_count)
{
    if (ReadAheadBuffer == nullptr) {
        off_t position = lseek(OpenDiskFileHandle, 0, SEEK_CUR);
        // On a cache-line boundary: the system copies into a misaligned buffer far slower.
        ReadAheadBuffer = position < 0 ? nullptr
                                       : static_cast<unsigned char*>(std::aligned_alloc(READ_AHEAD_ALIGNMENT, READ_AHEAD_SIZE));
        if (ReadAheadBuffer == nullptr) {
            ReadAheadStopped = true;
            ssize_t got = Read_Once(OpenDiskFileHandle, buffer, static_cast<size_t>(byte_count));
            return got < 0 ? -1 : static_cast<int>(got);
        }
        ReadAheadStart = position;
        ReadAheadIndex = 0;
        ReadAheadBytes = 0;
    }
    int done = std::min(byte_count, ReadAheadBytes - ReadAheadIndex);
    std::memcpy(buffer, ReadAheadBuffer + ReadAheadIndex, static_cast<size_t>(done));
    ReadAheadIndex += done;
    int rest = byte_count - done;
    if (rest == 0) {
        return done;
    }
    // The buffer is used up; the handle stands just after it.
    ReadAheadStart += ReadAheadBytes;
    ReadAheadIndex = 0;
    ReadAheadBytes = 0;
    if (rest >= READ_AHEAD_SIZE) {
        ssize_t got = Read_Once(OpenDiskFileHandle, buffer + done, static_cast<size_t>(rest));
        if (got < 0) {
            return done > 0 ? done : -1;
        }
        ReadAheadStart += got;
        return done + static_cast<int>(got);
    }
    ssize_t got = Read_Once(OpenDiskFileHandle, ReadAheadBuffer, READ_AHEAD_SIZE);
    if (got < 0) {
        return done > 0 ? done : -1;
    }
    ReadAheadBytes = static_cast<int>(got);
    ReadAheadIndex = std::min(rest, ReadAheadBytes);
    std::memcpy(buffer + done, ReadAheadBuffer, static_cast<size_t>(ReadAheadIndex));
    return done + ReadAheadIndex;
}

/// A target among the bytes read ahead only moves the index; anything else moves the
/// handle and empties the buffer. A failed move changes nothing, as for a plain file.
int FileClass::Seek_Read_Ahead(int distance, int seek_from)
{
    off_t position;
    if (seek_from == FILE_SEEK_END) {
        position = lseek(OpenDiskFileHandle, distance, SEEK_END);
    } else {
        int64_t target = seek_from == FILE_SEEK_BEGIN ? distance : ReadAheadStart + ReadAheadIndex + distance;
        if (target >= ReadAheadStart && target <= ReadAheadStart + ReadAheadBytes) {
            ReadAheadIndex = static_cast<int>(target - ReadAheadStart);
            return static_cast<int>(target);
        }
        position = target < 0 ? -1 : lseek(OpenDiskFileHandle, static_cast<off_t>(target), SEEK_SET);
    }
    if (position < 0) {
        return FILE_SEEK_ERROR;
    }
    ReadAheadStart = position;
    ReadAheadIndex = 0;
    ReadAheadBytes = 0;
    return static_cast<int>(position);
}

/// Puts the handle where the object's reads stand and reads straight from then on.
bool FileClass::Stop_Read_Ahead()
{
    bool placed = true;
    if (ReadAheadBuffer != nullptr && ReadAheadIndex != ReadAheadBytes) {
        placed = lseek(OpenDiskFileHandle, static_cast<off_t>(ReadAheadStart + ReadAheadIndex), SEEK_SET) >= 0;
    }
    if (placed) {
        Release_Read_Ahead();
        ReadAheadStopped = true;
    }
    return placed;
}

void FileClass::Release_Read_Ahead()
{
    std::free(ReadAheadBuffer);
    ReadAheadBuffer = nullptr;
    ReadAheadStart = 0;
    ReadAheadIndex = 0;
    ReadAheadBytes = 0;
    ReadAheadStopped = false;
}

int FileClass::Write(const void* buffer, int byte_count)
{
    QV_ASSERT(buffer != NULL);
    QV_ASSERT(OpenInMegaFileHandle == INVALID_SUBFILE_HANDLE);
    QV_ASSERT(OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE);
    QV_ASSERT(OpenFileAccess == FILE_OPEN_GENERIC_WRITE);
    if (buffer == nullptr || OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE
        || OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE || OpenFileAccess != FILE_OPEN_GENERIC_WRITE
        || byte_count < 0) {
        return -1;
    }
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    uint32_t count = static_cast<uint32_t>(byte_count);
    if (WriteBufferSize == 0) {
        ssize_t written = ::write(OpenDiskFileHandle, bytes, count);
        return written < 0 ? -1 : static_cast<int>(written);
    }
    if (WritePosition < WriteBufferStart) {
        if (!Flush_Write_Buffer()) {
            return -1;
        }
        WriteBufferStart = WritePosition;
    }
    uint32_t offset = WritePosition - WriteBufferStart;
    if (offset + count >= WriteBufferSize) {
        if (!Flush_Write_Buffer()) {
            return -1;
        }
        WriteBufferStart = WritePosition;
        offset = 0;
    }
    if (offset + count < WriteBufferSize) {
        std::memcpy(WriteBuffer + offset, bytes, count);
        std::memset(WriteBufferWritten + offset, 0xFF, count);
        WritePosition += count;
        if (WritePosition - WriteBufferStart > WriteBufferUsed) {
            WriteBufferUsed = WritePosition - WriteBufferStart;
        }
        return byte_count;
    }
    // A block at least as large as the buffer goes straight to the file.
    if (!Write_At(WritePosition, bytes, count)) {
        return -1;
    }
    WritePosition += count;
    WriteBufferStart = WritePosition;
    std::memset(WriteBufferWritten, 0, WriteBufferUsed);
    WriteBufferUsed = 0;
    return byte_count;
}

int FileClass::Seek(int distance, int seek_from)
{
    QV_ASSERT(seek_from > FILE_SEEK_INVALID);
    QV_ASSERT(seek_from < FILE_SEEK_TOTAL);
    if (seek_from <= FILE_SEEK_INVALID || seek_from >= FILE_SEEK_TOTAL) {
        return FILE_SEEK_ERROR;
    }
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        return TheMegaFileManager != nullptr ? TheMegaFileManager->Subfile_Seek(OpenInMegaFileHandle, distance, seek_from)
                                             : FILE_SEEK_ERROR;
    }
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return FILE_SEEK_ERROR;
    }
    if (Reads_Ahead() && ReadAheadBuffer != nullptr) {
        return Seek_Read_Ahead(distance, seek_from);
    }
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    if (WriteBufferSize == 0) {
        off_t position = lseek(OpenDiskFileHandle, distance, whence[seek_from]);
        return position < 0 ? FILE_SEEK_ERROR : static_cast<int>(position);
    }
    if (seek_from == FILE_SEEK_END) {
        if (!Flush_Write_Buffer()) {
            return FILE_SEEK_ERROR;
        }
        off_t position = lseek(OpenDiskFileHandle, distance, SEEK_END);
        if (position < 0) {
            return FILE_SEEK_ERROR;
        }
        WriteBufferStart = WritePosition = static_cast<uint32_t>(position);
        return static_cast<int>(position);
    }
    uint32_t target = seek_from == FILE_SEEK_BEGIN ? static_cast<uint32_t>(distance)
                                                   : WritePosition + static_cast<uint32_t>(distance);
    if (target < WriteBufferStart) {
        uint32_t gap = WriteBufferStart - target;
        if (WriteBufferSize - WriteBufferUsed > gap) {
            // Slide the buffer down the file: what it holds moves up by the gap.
            std::memmove(WriteBuffer + gap, WriteBuffer, WriteBufferUsed);
            std::memmove(WriteBufferWritten + gap, WriteBufferWritten, WriteBufferUsed);
            std::memset(WriteBufferWritten, 0, gap);
            WriteBufferUsed += gap;
        } else if (!Flush_Write_Buffer()) {
            return FILE_SEEK_ERROR;
        }
        WriteBufferStart = WritePosition = target;
    } else if (target >= WriteBufferStart + WriteBufferSize) {
        if (!Flush_Write_Buffer()) {
            return FILE_SEEK_ERROR;
        }
        WriteBufferStart = WritePosition = target;
    } else {
        WritePosition = target;
        if (target - WriteBufferStart > WriteBufferUsed) {
            WriteBufferUsed = target - WriteBufferStart;
        }
    }
    return static_cast<int>(target);
}

int FileClass::Tell()
{
    if (WriteBuffer != nullptr) {
        return static_cast<int>(WritePosition);
    }
    return Seek(0, FILE_SEEK_CURRENT);
}

int FileClass::Get_Size()
{
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        return TheMegaFileManager != nullptr ? TheMegaFileManager->Subfile_Get_Size(OpenInMegaFileHandle) : -1;
    }
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return -1;
    }
    struct stat info{};
    if (fstat(OpenDiskFileHandle, &info) != 0) {
        return -1;
    }
    return static_cast<int>(static_cast<uint32_t>(info.st_size));
}

bool FileClass::Is_Open() const
{
    bool open = OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE || OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE;
    if (open) {
        QV_ASSERT(OpenFileAccess != FILE_OPEN_INVALID);
    } else {
        QV_ASSERT(OpenFileAccess == FILE_OPEN_INVALID);
    }
    return open;
}

void FileClass::Set_Write_Buffer_Size(uint32_t size)
{
    if (WriteBuffer != nullptr || WriteBufferSize != 0 || size == 0) {
        return;
    }
    // The buffered seeks below do not know the bytes read ahead.
    if (ReadAheadBuffer != nullptr && !Stop_Read_Ahead()) {
        return;
    }
    WriteBuffer = new unsigned char[size];
    WriteBufferWritten = new unsigned char[size];
    std::memset(WriteBufferWritten, 0, size);
    WriteBufferSize = size;
    WriteBufferStart = 0;
    WriteBufferUsed = 0;
    WritePosition = 0;
}

/// Writes each run of marked bytes at its place in the file; unmarked bytes leave the
/// file as it is. A failing run keeps the whole buffer for a later try.
bool FileClass::Flush_Write_Buffer()
{
    if (WriteBufferUsed == 0) {
        return true;
    }
    uint32_t index = First_Flag(WriteBufferWritten, 0, WriteBufferUsed, true);
    while (index < WriteBufferUsed) {
        uint32_t run_end = First_Flag(WriteBufferWritten, index, WriteBufferUsed, false);
        if (!Write_At(WriteBufferStart + index, WriteBuffer + index, run_end - index)) {
            return false;
        }
        index = First_Flag(WriteBufferWritten, run_end, WriteBufferUsed, true);
    }
    // Flags past the used extent are never set, so only that much needs clearing.
    std::memset(WriteBufferWritten, 0, WriteBufferUsed);
    WriteBufferUsed = 0;
    return true;
}

bool FileClass::Write_At(uint32_t offset, const unsigned char* bytes, uint32_t count)
{
    if (lseek(OpenDiskFileHandle, static_cast<off_t>(offset), SEEK_SET) < 0) {
        return false;
    }
    while (count > 0) {
        ssize_t written = ::write(OpenDiskFileHandle, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<uint32_t>(written);
    }
    return true;
}

uint64_t FileClass::Get_File_Time()
{
    QV_ASSERT(OpenFileAccess != FILE_OPEN_INVALID);
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return 0;   // closed, or inside an archive
    }
    struct stat info{};
    bool success = fstat(OpenDiskFileHandle, &info) == 0;
    QV_ASSERT(success);
    if (!success) {
        return 0;
    }
    return Platform_File_Time_From_Unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
}

Win32HandleType FileClass::Get_Win32_Handle()
{
    if (OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE) {
        // Whoever takes the handle reads from where this object stands, and may move it.
        Stop_Read_Ahead();
        return OpenDiskFileHandle;
    }
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE && TheMegaFileManager != nullptr) {
        return TheMegaFileManager->Subfile_Get_Win32_Handle(OpenInMegaFileHandle);
    }
    Assert_Failed("Is_Open() == false", __FILE__, __LINE__);
    return INVALID_WIN32_HANDLE_VALUE;
}

// ---------------------------------------------------------------------------------
// Line reading

void FileClass::Set_Read_Line_As_Wide_Char(bool wide)
{
    if (ReadLineBuffer != nullptr) {
        Assert_Failed("ReadLineBuffer", __FILE__, __LINE__);
        return;
    }
    ReadLineAsWideChar = wide;
}

/// One Read of a whole buffer; a failed read counts as an empty one.
bool FileClass::Fill_Read_Line_Buffer()
{
    int got = Read(ReadLineBuffer, READ_LINE_BUFFER_SIZE);
    ReadLineBytes = got < 0 ? 0 : got;
    ReadLineIndex = 0;
    return ReadLineBytes > 0;
}

/// The next character of the current width, refilling the buffer when it has no whole
/// character left; `exhausted` once the file has none either.
bool FileClass::Next_Read_Line_Unit(uint32_t& unit, bool& exhausted)
{
    int width = ReadLineAsWideChar ? 2 : 1;
    if (ReadLineBuffer == nullptr) {
        ReadLineBuffer = new unsigned char[READ_LINE_BUFFER_SIZE];
        ReadLineBytes = 0;
        ReadLineIndex = 0;
        ReadLineFilled = false;
    }
    if (ReadLineBytes == 0) {
        Fill_Read_Line_Buffer();
        if (!ReadLineFilled && ReadLineAsWideChar) {
            ReadLineIndex = 1;   // the byte-order mark, whatever its value
        }
        ReadLineFilled = true;
    }
    while ((ReadLineIndex + 1) * width > ReadLineBytes) {
        if (ReadLineBytes < READ_LINE_BUFFER_SIZE || !Fill_Read_Line_Buffer()) {
            exhausted = true;
            return false;
        }
    }
    const unsigned char* at = ReadLineBuffer + ReadLineIndex * width;
    unit = width == 2 ? static_cast<uint32_t>(at[0] | (at[1] << 8)) : at[0];
    ++ReadLineIndex;
    return true;
}

bool FileClass::Read_Line(std::string& line)
{
    line.clear();
    if (ReadLineAsWideChar) {
        Assert_Failed("ReadLineAsWideChar", __FILE__, __LINE__);
        return false;
    }
    if (!Is_Open()) {
        return false;
    }
    bool consumed = false;
    bool exhausted = false;
    uint32_t unit = 0;
    while (Next_Read_Line_Unit(unit, exhausted)) {
        consumed = true;
        if (unit == '\r') {
            continue;
        }
        if (unit == '\n') {
            return true;
        }
        if (unit == 0) {
            Assert_Failed("ReadLineBuffer[ReadLineIndex] == 0", __FILE__, __LINE__);
            continue;
        }
        line.push_back(static_cast<char>(unit));
    }
    return consumed;
}

/// The line's UTF-16 units are gathered and decoded at once, so a surrogate pair
/// becomes one character of the (32-bit) wide string.
bool FileClass::Read_Line(std::wstring& line)
{
    line.clear();
    if (!ReadLineAsWideChar) {
        Assert_Failed("!ReadLineAsWideChar", __FILE__, __LINE__);
        return false;
    }
    if (!Is_Open()) {
        return false;
    }
    bool consumed = false;
    bool exhausted = false;
    uint32_t unit = 0;
    std::u16string units;
    while (Next_Read_Line_Unit(unit, exhausted)) {
        consumed = true;
        if (unit == '\r') {
            continue;
        }
        if (unit == '\n') {
            break;
        }
        if (unit == 0) {
            Assert_Failed("wbuff[ReadLineIndex] == 0", __FILE__, __LINE__);
            continue;
        }
        units.push_back(static_cast<char16_t>(unit));
    }
    line = UTF16_To_Wide(units);
    return consumed;
}

// ---------------------------------------------------------------------------------
// Search roots

bool FileClass::Is_Name_Inside_Root(const std::string& name)
{
    if (name.empty()) return true;
    if (name[0] == '\\' || name[0] == '/') return false;
    const bool letter = (name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z');
    if (letter && name.size() >= 2 && name[1] == ':') return false;   // a drive

    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string::npos) end = name.size();
        if (end - start == 2 && name.compare(start, 2, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

void FileClass::Add_Mod_Package_File_Path(const std::string& path)
{
    if (!path.empty()) {
        ModPackageFilePaths().Add(path);
    }
}

void FileClass::Add_Fallback_File_Path(const std::string& path)
{
    if (!path.empty()) {
        FallbackFilePaths().Add(path);
    }
}

const DynamicVectorClass<std::string>& FileClass::Get_Mod_Package_File_Paths()
{
    return ModPackageFilePaths();
}

void FileClass::Clear_File_Paths_For_Test()
{
    ModPackageFilePaths().Clear();
    FallbackFilePaths().Clear();
}
