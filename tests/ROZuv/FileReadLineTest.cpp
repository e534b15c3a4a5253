#include "ROZuv/File.h"

#include "support/FileLayerSandbox.h"

#include <string>
#include <vector>

namespace {

class FileReadLineTest : public FileLayerSandbox
{
protected:
    std::vector<std::string> Narrow_Lines(const std::string& name)
    {
        std::vector<std::string> lines;
        FileClass file;
        EXPECT_TRUE(file.Open(name, FILE_OPEN_GENERIC_READ)) << name;
        std::string line;
        while (file.Read_Line(line)) {
            lines.push_back(line);
        }
        EXPECT_FALSE(file.Read_Line(line)) << "stays exhausted";
        return lines;
    }

    std::vector<std::wstring> Wide_Lines(const std::string& name)
    {
        std::vector<std::wstring> lines;
        FileClass file;
        EXPECT_TRUE(file.Open(name, FILE_OPEN_GENERIC_READ)) << name;
        file.Set_Read_Line_As_Wide_Char(true);
        std::wstring line;
        while (file.Read_Line(line)) {
            lines.push_back(line);
        }
        return lines;
    }

    static std::string Utf16(const std::u16string& text)
    {
        std::string bytes;
        for (char16_t unit : text) {
            bytes.push_back(static_cast<char>(unit & 0xFF));
            bytes.push_back(static_cast<char>(unit >> 8));
        }
        return bytes;
    }
};

TEST_F(FileReadLineTest, NarrowLinesComeOutWithoutTheirEnds)
{
    std::string full(4096, 'x');
    struct Case { const char* what; std::string bytes; std::vector<std::string> lines; };
    const Case cases[] = {
        {"mixed ends", "one\r\ntwo\n\nthree", {"one", "two", "", "three"}},
        {"final line feed", "one\n", {"one"}},
        {"empty file", "", {}},
        {"4096 bytes without a line feed", full, {full}},
        {"a line feed at byte 4096", std::string(4095, 'x') + "\nnext", {std::string(4095, 'x'), "next"}},
        {"a line across the refill", std::string(4000, 'a') + "\n" + std::string(200, 'b') + "\n",
         {std::string(4000, 'a'), std::string(200, 'b')}},
        {"CR alone is dropped", "a\rb\n", {"ab"}},
    };
    for (const Case& c : cases) {
        Make_File("lines.txt", c.bytes);
        EXPECT_EQ(Narrow_Lines("lines.txt"), c.lines) << c.what;
    }
}

TEST_F(FileReadLineTest, WideLinesSkipTheFirstUnitWhateverItIs)
{
    struct Case { const char* what; std::string bytes; std::vector<std::wstring> lines; };
    const Case cases[] = {
        {"byte-order mark", Utf16(u"\xFEFFone\r\ntwo"), {L"one", L"two"}},
        {"no mark: first character lost", Utf16(u"Xab\ncd\n"), {L"ab", L"cd"}},
        {"surrogate pair", Utf16(u"\xFEFF\xD83D\xDE00!"), {std::wstring(1, static_cast<wchar_t>(0x1F600)) + L"!"}},
        {"odd trailing byte", Utf16(u"\xFEFFok") + "z", {L"ok"}},
        {"lines across the refill", Utf16(u"\xFEFF" + std::u16string(2100, u'a') + u"\n" + std::u16string(10, u'b')),
         {std::wstring(2100, L'a'), std::wstring(10, L'b')}},
    };
    for (const Case& c : cases) {
        Make_File("wide.txt", c.bytes);
        EXPECT_EQ(Wide_Lines("wide.txt"), c.lines) << c.what;
    }
}

TEST_F(FileReadLineTest, TheWidthIsFixedByTheFirstReadAndChecked)
{
    Make_File("mixed.txt", "ab\ncd\n");
    FileClass file;
    ASSERT_TRUE(file.Open("mixed.txt", FILE_OPEN_GENERIC_READ));
    std::string line;
    std::wstring wide;
    EXPECT_FALSE(file.Read_Line(wide));
    EXPECT_TRUE(Reported("!ReadLineAsWideChar"));
    ASSERT_TRUE(file.Read_Line(line));
    EXPECT_EQ(line, "ab");
    file.Set_Read_Line_As_Wide_Char(true);
    EXPECT_TRUE(Reported("ReadLineBuffer"));
    ASSERT_TRUE(file.Read_Line(line)) << "still narrow";
    EXPECT_EQ(line, "cd");

    // Closing forgets the mode and the buffer.
    file.Close();
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    file.Set_Read_Line_As_Wide_Char(true);
    EXPECT_FALSE(file.Read_Line(line));
    EXPECT_TRUE(Reported("ReadLineAsWideChar"));
}

TEST_F(FileReadLineTest, NulCharactersAreDroppedWithAReport)
{
    Make_File("nul.txt", std::string("a\0b\n", 4));
    EXPECT_EQ(Narrow_Lines("nul.txt"), (std::vector<std::string>{"ab"}));
    EXPECT_TRUE(Reported("ReadLineBuffer[ReadLineIndex] == 0"));
}

TEST_F(FileReadLineTest, LinesOfASubFileStopAtItsEnd)
{
    MegaFileWriterClass writer;
    writer.Add("DATA\\A.TXT", "first\nsecond");
    writer.Add("DATA\\B.TXT", "\nnot part of A\n");
    ASSERT_TRUE(writer.Write(Root + "/a.meg"));
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    EXPECT_EQ(Narrow_Lines("Data\\A.TXT"), (std::vector<std::string>{"first", "second"}));
}

}
