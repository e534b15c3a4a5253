#include "ROZuv/File.h"

#include "support/FileLayerSandbox.h"

#include <string>

namespace {

class FileWriteBufferTest : public FileLayerSandbox
{
protected:
    std::string Contents(const char* name) { return Read_Whole_File(Root + "/" + name); }
};

TEST_F(FileWriteBufferTest, SeekingBackSlidesTheBufferAndSkippedBytesStayUntouched)
{
    Make_File("patch.bin", "ABCDEFGHIJ");
    FileClass file;
    ASSERT_TRUE(file.Open("patch.bin", FILE_OPEN_GENERIC_WRITE, false, true));
    file.Set_Write_Buffer_Size(8);
    EXPECT_EQ(file.Seek(6, FILE_SEEK_BEGIN), 6);
    file.Write("xy", 2);
    EXPECT_EQ(file.Seek(-6, FILE_SEEK_CURRENT), 2);   // slides down, nothing written yet
    file.Write("ab", 2);
    EXPECT_EQ(Contents("patch.bin"), "ABCDEFGHIJ");
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Contents("patch.bin"), "ABabEFxyIJ");
}

// A flush writes each run of written bytes and steps over the gaps between them, so
// runs and gaps of every length around a machine word, at odd places, must come out
// exactly: written bytes replaced, gap bytes as the file had them.
TEST_F(FileWriteBufferTest, AFlushWritesEveryRunAndLeavesEveryGap)
{
    const std::string original(200, '.');
    Make_File("runs.bin", original);
    FileClass file;
    ASSERT_TRUE(file.Open("runs.bin", FILE_OPEN_GENERIC_WRITE, false, true));
    file.Set_Write_Buffer_Size(256);
    std::string expected = original;
    struct Run { int at; int length; };
    const Run runs[] = {{0, 1}, {2, 7}, {9, 8}, {25, 9}, {34, 1}, {43, 16}, {60, 23}, {100, 3}, {111, 64}, {198, 2}};
    char letter = 'a';
    for (const Run& run : runs) {
        const std::string bytes(static_cast<size_t>(run.length), letter++);
        ASSERT_EQ(file.Seek(run.at, FILE_SEEK_BEGIN), run.at);
        ASSERT_EQ(file.Write(bytes.data(), run.length), run.length);
        expected.replace(static_cast<size_t>(run.at), bytes.size(), bytes);
    }
    EXPECT_EQ(Contents("runs.bin"), original);
    // A seek past the buffer flushes; the buffer then starts afresh at the target.
    ASSERT_EQ(file.Seek(190 + 256, FILE_SEEK_BEGIN), 190 + 256);
    EXPECT_EQ(Contents("runs.bin"), expected);
    ASSERT_EQ(file.Seek(150, FILE_SEEK_BEGIN), 150);
    ASSERT_EQ(file.Write("Z", 1), 1);
    expected[150] = 'Z';
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(Contents("runs.bin"), expected);
}

}
