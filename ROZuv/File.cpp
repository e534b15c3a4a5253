#include "ROZuv/File.h"

#include "ROZuv/Assert.h"
#include "ROZuv/MegaFileManager.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool Equal_Ignoring_Case(const char* a, const char* b)
{
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a - 'A' + 'a') : *a;
        char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b - 'A' + 'a') : *b;
        if (ca != cb) {
            return false;
        }
    }
    return *a == *b;
}

bool Path_Exists(const std::string& path)
{
    struct stat info{};
    return lstat(path.c_str(), &info) == 0;
}

// The entry of `folder` whose name equals `name` without regard to (ASCII) case;
// empty when there is none.
std::string Find_Entry(const std::string& folder, const std::string& name)
{
    DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return std::string();
    }
    std::string found;
    while (dirent* entry = readdir(listing)) {
        if (Equal_Ignoring_Case(entry->d_name, name.c_str())) {
            found = entry->d_name;
            break;
        }
    }
    closedir(listing);
    return found;
}

// Data names use '\' and any letter case; the disk uses '/' and exact names. The path
// is taken as given when it exists, else each component is matched without regard to
// case. A missing last component stays as given, so new files keep their spelling.
std::string Resolve_Disk_Path(const std::string& name)
{
    std::string path = name;
    for (char& c : path) {
        if (c == '\\') {
            c = '/';
        }
    }
    if (Path_Exists(path)) {
        return path;
    }
    std::string resolved = (!path.empty() && path[0] == '/') ? "/" : "";
    size_t start = resolved.size();
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string::npos) {
            end = path.size();
        }
        std::string component = path.substr(start, end - start);
        bool last = end == path.size();
        if (!component.empty() && component != "." && component != ".."
            && !Path_Exists(resolved + component)) {
            std::string match = Find_Entry(resolved, component);
            if (!match.empty()) {
                component = match;
            } else if (!last) {
                return path;   // a missing folder: the open fails on the path as given
            }
        }
        resolved += component;
        if (!last) {
            resolved += '/';
        }
        start = end + 1;
    }
    return resolved;
}

} // namespace

FileClass::FileClass()
{
    WriteBuffer = nullptr;
    WriteBufferWritten = nullptr;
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
    Release_Write_Buffer();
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
    if (!archives_only) {
        Open_On_Disk(file_name, open_access, keep_existing);
    }
    InMegaFile = false;
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return false;
    }
    OpenFileAccess = open_access;
    FileName = file_name;
    return true;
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
    std::string path = Resolve_Disk_Path(name);
    int fd = ::open(path.c_str(), flags, 0644);
    if (fd < 0) {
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

bool FileClass::Close()
{
    if (!Is_Open()) {
        return false;
    }
    Flush_Write_Buffer();
    bool result = true;
    if (OpenDiskFileHandle != INVALID_WIN32_HANDLE_VALUE) {
        result = ::close(OpenDiskFileHandle) == 0;
    }
    OpenDiskFileHandle = INVALID_WIN32_HANDLE_VALUE;
    OpenInMegaFileHandle = INVALID_SUBFILE_HANDLE;
    OpenFileAccess = FILE_OPEN_INVALID;
    Release_Write_Buffer();
    return result;
}

int FileClass::Read(void* buffer, int byte_count)
{
    QV_ASSERT(buffer != NULL);
    QV_ASSERT(OpenFileAccess == FILE_OPEN_GENERIC_READ);
    if (buffer == nullptr || OpenFileAccess != FILE_OPEN_GENERIC_READ
        || OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE || byte_count < 0) {
        return -1;
    }
    ssize_t got;
    do {
        got = ::read(OpenDiskFileHandle, buffer, static_cast<size_t>(byte_count));
    } while (got < 0 && errno == EINTR);
    return got < 0 ? -1 : static_cast<int>(got);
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
    WriteBufferUsed = 0;
    std::memset(WriteBufferWritten, 0, WriteBufferSize);
    return byte_count;
}

int FileClass::Seek(int distance, int seek_from)
{
    QV_ASSERT(seek_from > FILE_SEEK_INVALID);
    QV_ASSERT(seek_from < FILE_SEEK_TOTAL);
    if (seek_from <= FILE_SEEK_INVALID || seek_from >= FILE_SEEK_TOTAL
        || OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return FILE_SEEK_ERROR;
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
    uint32_t index = 0;
    while (index < WriteBufferUsed) {
        if (WriteBufferWritten[index] == 0) {
            ++index;
            continue;
        }
        uint32_t run_end = index;
        while (run_end < WriteBufferUsed && WriteBufferWritten[run_end] != 0) {
            ++run_end;
        }
        if (!Write_At(WriteBufferStart + index, WriteBuffer + index, run_end - index)) {
            return false;
        }
        index = run_end;
    }
    WriteBufferUsed = 0;
    std::memset(WriteBufferWritten, 0, WriteBufferSize);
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
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        return 0;
    }
    QV_ASSERT(OpenFileAccess != FILE_OPEN_INVALID);
    if (OpenDiskFileHandle == INVALID_WIN32_HANDLE_VALUE) {
        return 0;
    }
    struct stat info{};
    bool success = fstat(OpenDiskFileHandle, &info) == 0;
    QV_ASSERT(success);
    if (!success) {
        return 0;
    }
    // Seconds from 1 January 1601 to 1 January 1970.
    constexpr uint64_t EPOCH_DIFFERENCE = 11644473600ull;
    return (static_cast<uint64_t>(info.st_mtim.tv_sec) + EPOCH_DIFFERENCE) * 10000000ull
           + static_cast<uint64_t>(info.st_mtim.tv_nsec) / 100u;
}

Win32HandleType FileClass::Get_Win32_Handle()
{
    if (!Is_Open()) {
        Assert_Failed("Is_Open() == false", __FILE__, __LINE__);
        return INVALID_WIN32_HANDLE_VALUE;
    }
    if (OpenInMegaFileHandle != INVALID_SUBFILE_HANDLE) {
        return TheMegaFileManager != nullptr ? TheMegaFileManager->Subfile_Get_Win32_Handle(OpenInMegaFileHandle)
                                             : INVALID_WIN32_HANDLE_VALUE;
    }
    return OpenDiskFileHandle;
}
