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

}
