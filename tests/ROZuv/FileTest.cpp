#include "ROZuv/File.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <string>
#include <vector>

namespace {

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }
    std::string Path(const char* name) const { return Log.Folder().File(name); }
    void Write_File(const char* name, const std::string& contents) const
    {
        std::ofstream out(Path(name), std::ios::binary);
        out << contents;
    }

    RecordingLog Log;
};

TEST_F(FileTest, WriteBufferPatchesAndDirectBlocksLandInPlace)
{
    FileClass file;
    ASSERT_TRUE(file.Open(Path("buffered.bin"), FILE_OPEN_GENERIC_WRITE));
    file.Set_Write_Buffer_Size(4096);
    std::vector<unsigned char> first_block(5000), second_block(5000);
    for (size_t i = 0; i < 5000; ++i) {
        first_block[i] = static_cast<unsigned char>(i * 7);
        second_block[i] = static_cast<unsigned char>(i * 13 + 1);
    }
    const unsigned char header[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    const unsigned char patch[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    EXPECT_EQ(file.Write(header, 8), 8);
    EXPECT_EQ(file.Write(first_block.data(), 5000), 5000);
    EXPECT_EQ(file.Tell(), 5008);
    EXPECT_EQ(file.Seek(0, FILE_SEEK_BEGIN), 0);
    EXPECT_EQ(file.Write(patch, 4), 4);
    EXPECT_EQ(file.Seek(5008, FILE_SEEK_BEGIN), 5008);
    EXPECT_EQ(file.Write(second_block.data(), 5000), 5000);
    EXPECT_TRUE(file.Close());

    std::string contents = Read_Whole_File(Path("buffered.bin"));
    ASSERT_EQ(contents.size(), 10008u);
    std::string expected(reinterpret_cast<const char*>(patch), 4);
    expected.append(reinterpret_cast<const char*>(header) + 4, 4);
    expected.append(first_block.begin(), first_block.end());
    expected.append(second_block.begin(), second_block.end());
    EXPECT_TRUE(contents == expected);
}

TEST_F(FileTest, BufferNeverFillsToItsLastByte)
{
    FileClass file;
    ASSERT_TRUE(file.Open(Path("edge.bin"), FILE_OPEN_GENERIC_WRITE));
    file.Set_Write_Buffer_Size(16);
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_EQ(file.Get_Size(), 0) << "still in the buffer";
    EXPECT_EQ(file.Write("abcdef", 6), 6);   // exactly what is left: flush first, then buffer
    EXPECT_EQ(file.Get_Size(), 10);
    // Seeking back within reach slides the buffer down without touching the file.
    EXPECT_EQ(file.Seek(8, FILE_SEEK_BEGIN), 8);
    EXPECT_EQ(file.Write("XY", 2), 2);
    EXPECT_EQ(file.Seek(0, FILE_SEEK_END), 16);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read_Whole_File(Path("edge.bin")), "01234567XYabcdef");
}

TEST_F(FileTest, OpenRulesForWritingAndReading)
{
    FileClass file;
    EXPECT_FALSE(file.Open(Path("missing.txt"), FILE_OPEN_GENERIC_WRITE, false, true))
        << "keep-existing needs the file";
    EXPECT_FALSE(file.Open(Path("missing.txt"), FILE_OPEN_GENERIC_READ));
    EXPECT_FALSE(file.Is_Open());

    Write_File("kept.txt", "abc");
    ASSERT_TRUE(file.Open(Path("kept.txt"), FILE_OPEN_GENERIC_WRITE, false, true));
    EXPECT_EQ(file.Seek(0, FILE_SEEK_END), 3);
    EXPECT_EQ(file.Write("d", 1), 1);
    EXPECT_FALSE(file.Open(Path("other.txt"), FILE_OPEN_GENERIC_WRITE)) << "already open";
    EXPECT_TRUE(Log.Contains("Expr: Is_Open() == false\r\n"));
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Close());
    EXPECT_EQ(Read_Whole_File(Path("kept.txt")), "abcd");
    EXPECT_STREQ(file.Get_File_Name(), Path("kept.txt").c_str()) << "the name stays after closing";

    ASSERT_TRUE(file.Open(Path("kept.txt"), FILE_OPEN_GENERIC_WRITE));   // truncates
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Read_Whole_File(Path("kept.txt")), "");

    EXPECT_FALSE(file.Open(Path("x.txt"), 2));
    EXPECT_TRUE(Log.Contains("Expr: open_access < FILE_OPEN_TOTAL\r\n"));
    EXPECT_FALSE(file.Open(std::string(), FILE_OPEN_GENERIC_READ));
    EXPECT_TRUE(Log.Contains("Expr: file_name.empty() == false\r\n"));
}

TEST_F(FileTest, AWriterHoldsItsFileAlone)
{
    Write_File("shared.txt", "data");
    struct Case { int first; int second; bool second_opens; };
    const Case cases[] = {
        {FILE_OPEN_GENERIC_READ, FILE_OPEN_GENERIC_READ, true},
        {FILE_OPEN_GENERIC_READ, FILE_OPEN_GENERIC_WRITE, false},
        {FILE_OPEN_GENERIC_WRITE, FILE_OPEN_GENERIC_READ, false},
        {FILE_OPEN_GENERIC_WRITE, FILE_OPEN_GENERIC_WRITE, false},
    };
    for (const Case& c : cases) {
        FileClass first;
        FileClass second;
        ASSERT_TRUE(first.Open(Path("shared.txt"), c.first, false, true));
        EXPECT_EQ(second.Open(Path("shared.txt"), c.second, false, true), c.second_opens)
            << "first " << c.first << " second " << c.second;
    }
}

TEST_F(FileTest, ReadSeekAndMisuse)
{
    Write_File("read.txt", "hello world");
    FileClass file(Path("read.txt"));
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    EXPECT_EQ(file.Get_Size(), 11);
    char buffer[16] = {};
    EXPECT_EQ(file.Seek(6, FILE_SEEK_BEGIN), 6);
    EXPECT_EQ(file.Read(buffer, 16), 5);
    EXPECT_STREQ(buffer, "world");
    EXPECT_EQ(file.Read(buffer, 16), 0);
    EXPECT_EQ(file.Tell(), 11);
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_TRUE(Log.Contains("Expr: OpenFileAccess == FILE_OPEN_GENERIC_WRITE\r\n"));
    EXPECT_EQ(file.Seek(0, 3), FILE_SEEK_ERROR);
    EXPECT_TRUE(Log.Contains("Expr: seek_from < FILE_SEEK_TOTAL\r\n"));
    file.Close();
    EXPECT_EQ(file.Get_Size(), -1);
    EXPECT_EQ(file.Seek(0, FILE_SEEK_BEGIN), FILE_SEEK_ERROR);

    FileClass unnamed;
    EXPECT_FALSE(unnamed.Open(FILE_OPEN_GENERIC_READ));
    EXPECT_TRUE(Log.Contains("Expr: FileName.empty() == false\r\n"));
}

TEST_F(FileTest, NamesUseBackslashesAndAnyLetterCase)
{
    ASSERT_EQ(mkdir(Path("Data").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(Path("Data/XML").c_str(), 0755), 0);
    Write_File("Data/XML/Game.xml", "<x/>");
    const std::string base = Log.Folder().Path();

    struct Case { std::string name; bool opens; };
    const Case reads[] = {
        {base + "/Data/XML/Game.xml", true},
        {base + "\\data\\xml\\GAME.XML", true},
        {base + "\\DATA\\\\Xml/game.xml", true},   // a doubled separator is accepted
        {base + "\\Data\\Missing\\Game.xml", false},
        {base + "\\Data\\XML\\Other.xml", false},
    };
    for (const Case& c : reads) {
        FileClass file;
        EXPECT_EQ(file.Open(c.name, FILE_OPEN_GENERIC_READ), c.opens) << c.name;
        if (c.opens) {
            EXPECT_EQ(file.Get_File_Name(), c.name) << "the name stays as passed";
        }
    }

    FileClass created;
    ASSERT_TRUE(created.Open(base + "\\DATA\\xml\\New.txt", FILE_OPEN_GENERIC_WRITE));
    EXPECT_EQ(created.Write("n", 1), 1);
    created.Close();
    EXPECT_EQ(Read_Whole_File(Path("Data/XML/New.txt")), "n") << "new files keep their own spelling";
}

TEST_F(FileTest, FileTimeAndSystemHandle)
{
    Write_File("dated.txt", "x");
    // 2001-09-09 01:46:40.5 UTC, in 100-ns ticks since 1601.
    timespec times[2] = {{1000000000, 500000000}, {1000000000, 500000000}};
    ASSERT_EQ(utimensat(AT_FDCWD, Path("dated.txt").c_str(), times, 0), 0);
    FileClass file;
    EXPECT_EQ(file.Get_File_Time(), 0u);
    EXPECT_TRUE(Log.Contains("Expr: OpenFileAccess != FILE_OPEN_INVALID\r\n"));
    EXPECT_EQ(file.Get_Win32_Handle(), INVALID_WIN32_HANDLE_VALUE);
    EXPECT_TRUE(Log.Contains("Expr: Is_Open() == false\r\n"));

    ASSERT_TRUE(file.Open(Path("dated.txt"), FILE_OPEN_GENERIC_READ));
    EXPECT_EQ(file.Get_File_Time(), (1000000000ull + 11644473600ull) * 10000000ull + 5000000ull);
    struct stat by_handle{};
    EXPECT_EQ(fstat(file.Get_Win32_Handle(), &by_handle), 0);
    EXPECT_EQ(by_handle.st_size, 1);
}

} // namespace
