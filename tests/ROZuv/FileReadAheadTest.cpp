#include "ROZuv/File.h"

#include "support/FileLayerSandbox.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int BLOCK = FileClass::READ_AHEAD_SIZE;

// Bytes that differ from their neighbours at every offset, so a read from the wrong
// place shows.
std::string Pattern(size_t size, uint32_t seed)
{
    std::string bytes(size, '\0');
    uint32_t x = seed;
    for (char& b : bytes) {
        x = x * 1664525u + 1013904223u;
        b = static_cast<char>(x >> 24);
    }
    return bytes;
}

class FileReadAheadTest : public FileLayerSandbox
{
protected:
    // Reads count bytes and checks them, the result and Tell against the file's bytes
    // from position on; returns the new position.
    static int Read_And_Check(FileClass& file, const std::string& contents, int position, int count,
                              const std::string& step)
    {
        std::vector<char> buffer(static_cast<size_t>(std::max(count, 1)));
        int expected = std::clamp(static_cast<int>(contents.size()) - position, 0, count);
        int got = file.Read(buffer.data(), count);
        EXPECT_EQ(got, expected) << step;
        if (got == expected && expected > 0) {
            EXPECT_TRUE(std::string(buffer.data(), static_cast<size_t>(got))
                        == contents.substr(static_cast<size_t>(position), static_cast<size_t>(got)))
                << step;
        }
        position += std::max(got, 0);
        EXPECT_EQ(file.Tell(), position) << step;
        return position;
    }
};

TEST_F(FileReadAheadTest, SeeksInsideAndOutsideWhatWasReadAheadKeepThePlace)
{
    const std::string contents = Pattern(3 * BLOCK + 1234, 7);
    Make_File("walk.bin", contents);
    FileClass file("walk.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    const int size = static_cast<int>(contents.size());

    struct Step { const char* name; int distance; int origin; int read; };
    const Step steps[] = {
        {"start", 0, FILE_SEEK_CURRENT, 8},
        {"back inside the buffer", 2, FILE_SEEK_BEGIN, 16},
        {"forward inside the buffer", 1000, FILE_SEEK_CURRENT, 4096},
        {"back inside the buffer from here", -30, FILE_SEEK_CURRENT, 10},
        {"to the buffer's last byte", BLOCK - 1, FILE_SEEK_BEGIN, 1},
        {"a read straddling the buffer's end", BLOCK - 50, FILE_SEEK_BEGIN, 100},
        {"back across the refill", -200, FILE_SEEK_CURRENT, 300},
        {"far ahead", 2 * BLOCK + 17, FILE_SEEK_BEGIN, 8},
        {"a refill at an odd place", BLOCK + 3, FILE_SEEK_BEGIN, 5},
        {"a block-sized read from a partly used buffer", 0, FILE_SEEK_CURRENT, BLOCK + 10},
        {"from the end", -10, FILE_SEEK_END, 4},
        {"a short read at the end", -6, FILE_SEEK_END, 100},
        {"at the end", 0, FILE_SEEK_END, 1},
        {"back to the start", 0, FILE_SEEK_BEGIN, 2 * BLOCK},
    };
    for (const Step& step : steps) {
        int position = file.Tell();
        int target = step.origin == FILE_SEEK_BEGIN ? step.distance
                   : step.origin == FILE_SEEK_CURRENT ? position + step.distance
                                                      : size + step.distance;
        ASSERT_EQ(file.Seek(step.distance, step.origin), target) << step.name;
        Read_And_Check(file, contents, target, step.read, step.name);
    }

    // A seek before the start fails and leaves the place, inside the buffer or not.
    int position = file.Tell();
    EXPECT_EQ(file.Seek(-position - 1, FILE_SEEK_CURRENT), FILE_SEEK_ERROR);
    EXPECT_EQ(file.Seek(-1, FILE_SEEK_BEGIN), FILE_SEEK_ERROR);
    EXPECT_EQ(file.Tell(), position);
    Read_And_Check(file, contents, position, 10, "after the failed seeks");
}

TEST_F(FileReadAheadTest, ManySmallReadsMatchTheFileAndEndWithZero)
{
    const std::string contents = Pattern(2 * BLOCK + 77, 11);
    Make_File("small.bin", contents);
    FileClass file("small.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    std::string read;
    const int sizes[] = {1, 7, 8, 4096, 3, 13};
    char buffer[4096];
    for (int index = 0;; ++index) {
        int got = file.Read(buffer, sizes[index % 6]);
        ASSERT_GE(got, 0);
        if (got == 0) break;
        read.append(buffer, static_cast<size_t>(got));
    }
    EXPECT_TRUE(read == contents);
    EXPECT_EQ(file.Read(buffer, 1), 0);
    EXPECT_EQ(file.Tell(), static_cast<int>(contents.size()));
    EXPECT_EQ(file.Get_Size(), static_cast<int>(contents.size()));
}

TEST_F(FileReadAheadTest, ASubFileEndsInsideTheBufferAndItsHandleStandsWhereItsReadsDo)
{
    const std::string first = Pattern(1000, 3);
    const std::string second = Pattern(5000, 5);
    MegaFileWriterClass writer;
    writer.Add("DATA\\FIRST.BIN", first);
    writer.Add("DATA\\SECOND.BIN", second);
    ASSERT_TRUE(writer.Write(Root + "/a.meg"));
    ASSERT_NE(Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);

    FileClass file("Data\\First.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    ASSERT_TRUE(file.Is_In_Mega_File());
    FileClass neighbour("Data\\Second.bin");
    ASSERT_TRUE(neighbour.Open(FILE_OPEN_GENERIC_READ));

    int position = Read_And_Check(file, first, 0, 10, "first read");
    position = Read_And_Check(file, first, position, 5000, "bounded by the sub-file");
    EXPECT_EQ(position, 1000);
    Read_And_Check(file, first, position, 1, "at the sub-file's end");
    Read_And_Check(neighbour, second, 0, 4000, "the neighbour, read meanwhile");
    EXPECT_EQ(file.Seek(-20, FILE_SEEK_END), 980);
    Read_And_Check(file, first, 980, 100, "the tail again");

    // The archive's handle stands where the sub-file's reads do.
    ASSERT_EQ(file.Seek(100, FILE_SEEK_BEGIN), 100);
    Win32HandleType handle = file.Get_Win32_Handle();
    ASSERT_NE(handle, INVALID_WIN32_HANDLE_VALUE);
    char buffer[4] = {};
    ASSERT_EQ(read(handle, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), first.substr(100, 4));
    Read_And_Check(file, first, 104, 50, "after reads through the handle");
    Read_And_Check(neighbour, second, 4000, 2000, "the neighbour's end");
}

TEST_F(FileReadAheadTest, TheHandleStandsAtTheReadPlaceAndOthersMayMoveIt)
{
    const std::string contents = Pattern(BLOCK + 500, 13);
    Make_File("handle.bin", contents);
    FileClass file("handle.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    int position = Read_And_Check(file, contents, 0, 10, "first read");
    Win32HandleType handle = file.Get_Win32_Handle();
    ASSERT_NE(handle, INVALID_WIN32_HANDLE_VALUE);
    EXPECT_EQ(lseek(handle, 0, SEEK_CUR), 10);
    char buffer[6] = {};
    ASSERT_EQ(read(handle, buffer, 6), 6);
    EXPECT_EQ(std::string(buffer, 6), contents.substr(10, 6));
    EXPECT_EQ(file.Tell(), 16);
    position = Read_And_Check(file, contents, 16, 20, "after the handle's read");
    EXPECT_EQ(lseek(handle, 0, SEEK_CUR), position);

    // Closing ends it: the next opening reads ahead again from its start.
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    Read_And_Check(file, contents, 0, 300, "reopened");
}

TEST_F(FileReadAheadTest, ReadingAfterWritingSeesTheNewBytes)
{
    FileClass file("written.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    file.Set_Write_Buffer_Size(4096);
    const std::string first = Pattern(BLOCK / 2, 17);
    ASSERT_EQ(file.Write(first.data(), static_cast<int>(first.size())), static_cast<int>(first.size()));
    ASSERT_TRUE(file.Close());

    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    Read_And_Check(file, first, 0, 100, "read back");
    ASSERT_TRUE(file.Close());

    // Patched in place by another object while nobody reads, then read by the same object.
    std::string patched = first;
    patched.replace(50, 4, "WXYZ");
    {
        FileClass writer;
        ASSERT_TRUE(writer.Open("written.bin", FILE_OPEN_GENERIC_WRITE, false, true));
        ASSERT_EQ(writer.Seek(50, FILE_SEEK_BEGIN), 50);
        ASSERT_EQ(writer.Write("WXYZ", 4), 4);
        ASSERT_TRUE(writer.Close());
    }
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    Read_And_Check(file, patched, 0, 100, "read after the patch");
    EXPECT_EQ(file.Get_Size(), static_cast<int>(first.size()));
}

}
