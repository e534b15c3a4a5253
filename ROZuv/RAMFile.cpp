#include "ROZuv/RAMFile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>

namespace {

// Blocks of this size and more are backed by large pages where the system offers them.
constexpr size_t LARGE_PAGE_SIZE = 2u * 1024u * 1024u;

/// A whole save game or map loaded at once touches every page of a fresh block: with
/// large pages that is one fault per 2 MiB instead of one per 4 KiB. Only the part of
/// the block that covers whole large pages can take them; a refusal changes nothing.
void Prefer_Large_Pages(unsigned char* block, size_t size)
{
    if (block == nullptr || size < LARGE_PAGE_SIZE) {
        return;
    }
    uintptr_t first = (reinterpret_cast<uintptr_t>(block) + LARGE_PAGE_SIZE - 1) & ~(LARGE_PAGE_SIZE - 1);
    uintptr_t last = (reinterpret_cast<uintptr_t>(block) + size) & ~(LARGE_PAGE_SIZE - 1);
    if (last > first) {
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    }
}

// A memory file that grows past a large page is given this much address space at
// once (more when it needs more), so that it goes on growing in place.
constexpr size_t GROWING_BLOCK_RESERVE = 256u * 1024u * 1024u;

size_t Round_Up_To_Large_Page(size_t size)
{
    return (size + LARGE_PAGE_SIZE - 1) & ~(LARGE_PAGE_SIZE - 1);
}

/// Address space of `size` bytes (a multiple of LARGE_PAGE_SIZE) starting on a large
/// page and asking for large pages. Only the pages written to take memory, so the
/// space may be generous. Null when the system refuses.
unsigned char* Map_Large_Block(size_t size)
{
    const size_t mapped = size + LARGE_PAGE_SIZE;
    void* at = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (at == MAP_FAILED) {
        return nullptr;
    }
    const uintptr_t start = reinterpret_cast<uintptr_t>(at);
    const uintptr_t aligned = (start + LARGE_PAGE_SIZE - 1) & ~(LARGE_PAGE_SIZE - 1);
    if (aligned > start) {
        munmap(at, aligned - start);
    }
    const uintptr_t end = start + mapped;
    if (end > aligned + size) {
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    }
    madvise(reinterpret_cast<void*>(aligned), size, MADV_HUGEPAGE);
    return reinterpret_cast<unsigned char*>(aligned);
}

}

RAMFileClass::RAMFileClass()
    : FileBuffer(nullptr), FilePointer(0), FileSize(0), FileBufferSize(0), FileBufferAllocated(0), FileBufferMapped(false), IsOpen(false)
{
}

RAMFileClass::RAMFileClass(const char* file_name)
    : FileClass(file_name), FileBuffer(nullptr), FilePointer(0), FileSize(0), FileBufferSize(0), FileBufferAllocated(0), FileBufferMapped(false), IsOpen(false)
{
}

RAMFileClass::RAMFileClass(const std::string& file_name)
    : FileClass(file_name), FileBuffer(nullptr), FilePointer(0), FileSize(0), FileBufferSize(0), FileBufferAllocated(0), FileBufferMapped(false), IsOpen(false)
{
}

RAMFileClass::~RAMFileClass()
{
    Release_Buffer();
    FileBuffer = nullptr;
    IsOpen = false;
    OpenFileAccess = FILE_OPEN_INVALID;
}

bool RAMFileClass::Open(int open_access, bool)
{
    QV_ASSERT(!IsOpen);
    QV_ASSERT(open_access > FILE_OPEN_INVALID);
    QV_ASSERT(open_access < FILE_OPEN_TOTAL);
    if (open_access <= FILE_OPEN_INVALID || open_access >= FILE_OPEN_TOTAL) {
        return false;
    }
    if (FileBuffer == nullptr) {
        FileBuffer = static_cast<unsigned char*>(std::malloc(BLOCK_SIZE));
        QV_ASSERT(FileBuffer);
        if (FileBuffer == nullptr) {
            return false;
        }
        FileBufferSize = BLOCK_SIZE;
        FileBufferAllocated = BLOCK_SIZE;
    }
    FilePointer = 0;
    IsOpen = true;
    Release_Read_Line_Buffer();
    if (open_access == FILE_OPEN_GENERIC_WRITE) {
        FileSize = 0;
    }
    OpenFileAccess = open_access;
    return true;
}

bool RAMFileClass::Open(const char*, int, bool, bool)
{
    QV_ASSERT(false);
    return false;
}

bool RAMFileClass::Open(const std::string&, int, bool, bool)
{
    QV_ASSERT(false);
    return false;
}

bool RAMFileClass::Close()
{
    QV_ASSERT(IsOpen);
    IsOpen = false;
    OpenFileAccess = FILE_OPEN_INVALID;
    Release_Read_Line_Buffer();
    Set_Read_Line_As_Wide_Char(false);
    return true;
}

int RAMFileClass::Read(void* buffer, int byte_count)
{
    QV_ASSERT(IsOpen);
    QV_ASSERT(buffer != NULL);
    if (!IsOpen || buffer == nullptr || byte_count <= 0) {
        return 0;
    }
    QV_ASSERT(FileBuffer != NULL);
    QV_ASSERT(FilePointer <= FileSize);
    if (FileBuffer == nullptr) {
        return 0;
    }
    int count = std::min(byte_count, std::max(FileSize - FilePointer, 0));
    if (count > 0) {
        QV_ASSERT(FilePointer < FileBufferSize);
        std::memcpy(buffer, FileBuffer + FilePointer, static_cast<size_t>(count));
        FilePointer += count;
    }
    return count;
}

int RAMFileClass::Write(const void* buffer, int byte_count)
{
    if (!IsOpen || OpenFileAccess != FILE_OPEN_GENERIC_WRITE || FileBuffer == nullptr || buffer == nullptr
        || byte_count <= 0) {
        return 0;
    }
    QV_ASSERT(FileBuffer != NULL);
    QV_ASSERT(FilePointer <= FileSize);
    QV_ASSERT(FilePointer <= FileBufferSize);
    if (FileBufferSize - FilePointer < byte_count && !Grow(byte_count - (FileBufferSize - FilePointer))) {
        return 0;
    }
    std::memcpy(FileBuffer + FilePointer, buffer, static_cast<size_t>(byte_count));
    FilePointer += byte_count;
    FileSize = std::max(FileSize, FilePointer);
    return byte_count;
}

/// From the end the distance counts back from the last byte: 0 lands on it.
int RAMFileClass::Seek(int distance, int origin)
{
    if (!IsOpen) {
        return FilePointer;
    }
    int64_t target;
    switch (origin) {
    case FILE_SEEK_BEGIN:
        target = std::min<int64_t>(distance, FileSize);
        break;
    case FILE_SEEK_CURRENT:
        target = std::min<int64_t>(static_cast<int64_t>(FilePointer) + distance, FileSize);
        break;
    case FILE_SEEK_END:
        target = std::min<int64_t>(static_cast<int64_t>(FileSize) - 1 - distance, static_cast<int64_t>(FileSize) - 1);
        break;
    default:
        QV_ASSERT(false);
        return FilePointer;
    }
    FilePointer = static_cast<int>(std::max<int64_t>(target, 0));
    return FilePointer;
}

/// Whole blocks, at least one, beyond the current capacity. The old block stays valid
/// when the new one cannot be had.
///
/// The capacity follows the 64 KiB steps, but once a block passes a large page it moves
/// into generous address space of its own (Map_Large_Block) and grows there in place:
/// a memory file growing to many megabytes (a save game being assembled) then takes
/// one fault per 2 MiB instead of one per 4 KiB, and its contents are not copied at
/// every step. Resizing a block that holds large pages with realloc would split them
/// at each move, which costs far more.
bool RAMFileClass::Grow(int extra)
{
    int64_t capacity = static_cast<int64_t>(extra / BLOCK_SIZE) * BLOCK_SIZE + FileBufferSize + BLOCK_SIZE;
    if (capacity > 0x7FFFFFFF) {
        Assert_Failed("FileBuffer", __FILE__, __LINE__);
        return false;
    }
    Debug_Printf("Growing file buffer to %d bytes\n", static_cast<int>(capacity));
    const size_t needed = static_cast<size_t>(capacity);
    if (needed > FileBufferAllocated) {
        unsigned char* grown = nullptr;
        size_t allocated = needed;
        if (needed >= LARGE_PAGE_SIZE) {
            allocated = Round_Up_To_Large_Page(std::max({needed, GROWING_BLOCK_RESERVE, 2 * FileBufferAllocated}));
            grown = Map_Large_Block(allocated);
            if (grown == nullptr) {
                allocated = Round_Up_To_Large_Page(needed);
                grown = Map_Large_Block(allocated);
            }
            if (grown != nullptr) {
                if (FileSize > 0) {
                    std::memcpy(grown, FileBuffer, static_cast<size_t>(FileSize));
                }
                Release_Buffer();
                FileBufferMapped = true;
            }
        }
        if (grown == nullptr && !FileBufferMapped) {
            allocated = needed;
            grown = static_cast<unsigned char*>(std::realloc(FileBuffer, allocated));
        }
        if (grown == nullptr) {
            Assert_Failed("FileBuffer", __FILE__, __LINE__);
            return false;
        }
        FileBuffer = grown;
        FileBufferAllocated = allocated;
    }
    FileBufferSize = static_cast<int>(capacity);
    return true;
}

void RAMFileClass::Release_Buffer()
{
    if (FileBufferMapped) {
        munmap(FileBuffer, FileBufferAllocated);
    } else {
        std::free(FileBuffer);
    }
    FileBuffer = nullptr;
    FileBufferAllocated = 0;
    FileBufferMapped = false;
}

void RAMFileClass::Read_From_File(FileClass& other)
{
    int size = other.Get_Size();
    if (size <= 0) {
        return;
    }
    if (!IsOpen) {
        if (FileBuffer == nullptr) {
            int64_t capacity = static_cast<int64_t>(size / BLOCK_SIZE) * BLOCK_SIZE + BLOCK_SIZE;
            if (capacity > 0x7FFFFFFF) {
                Assert_Failed("FileBuffer", __FILE__, __LINE__);
                return;
            }
            // A large file lands on a large page: wholly in large pages, and the system
            // copies into an aligned block faster.
            size_t allocated = static_cast<size_t>(capacity);
            if (allocated >= LARGE_PAGE_SIZE) {
                allocated = Round_Up_To_Large_Page(allocated);
                FileBuffer = Map_Large_Block(allocated);
                FileBufferMapped = FileBuffer != nullptr;
            }
            if (FileBuffer == nullptr) {
                allocated = static_cast<size_t>(capacity);
                FileBuffer = static_cast<unsigned char*>(std::malloc(allocated));
                Prefer_Large_Pages(FileBuffer, allocated);
            }
            QV_ASSERT(FileBuffer);
            if (FileBuffer == nullptr) {
                return;
            }
            FileBufferSize = static_cast<int>(capacity);
            FileBufferAllocated = allocated;
        }
        FilePointer = 0;
        IsOpen = true;
        OpenFileAccess = FILE_OPEN_GENERIC_READ;
    }
    if (FileBufferSize - FilePointer < size && !Grow(size - (FileBufferSize - FilePointer))) {
        return;
    }
    // Only bytes really read count as contents: a short read leaves nothing unset behind.
    int got = other.Read(FileBuffer + FilePointer, size);
    if (got < size) {
        std::memset(FileBuffer + FilePointer + std::max(got, 0), 0, static_cast<size_t>(size - std::max(got, 0)));
    }
    FileSize = std::max(FileSize, FilePointer + size);
}

void RAMFileClass::Write_To_File(FileClass& other)
{
    if (FileSize > 0 && FileBuffer != nullptr) {
        other.Write(FileBuffer, FileSize);
    }
}
