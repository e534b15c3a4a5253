#include "ROZuv/RAMFile.h"

#include "support/FileLayerSandbox.h"

#include <string>
#include <vector>

namespace {

class RAMFileTest : public FileLayerSandbox
{
protected:
    static std::string Read_Rest(FileClass& file)
    {
        std::string contents;
        char buffer[7];
        int got;
        while ((got = file.Read(buffer, sizeof(buffer))) > 0) {
            contents.append(buffer, static_cast<size_t>(got));
        }
        return contents;
    }
};

TEST_F(RAMFileTest, ContentsSurviveClosingAndAreEmptiedByOpeningForWriting)
{
    RAMFileClass file("label.bin");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    EXPECT_EQ(file.Write("0123456789", 10), 10);
    EXPECT_EQ(file.Tell(), 10);
    EXPECT_TRUE(file.Close());
    EXPECT_FALSE(file.Is_Open());

    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    EXPECT_EQ(file.Get_Size(), 10);
    EXPECT_EQ(Read_Rest(file), "0123456789");
    EXPECT_EQ(file.Write("x", 1), 0) << "opened for reading";
    EXPECT_EQ(file.Get_Size(), 10);
    EXPECT_STREQ(file.Get_File_Name(), "label.bin");
    EXPECT_EQ(file.Get_File_Time(), 0u);
    file.Close();

    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    EXPECT_EQ(file.Get_Size(), 0);
    EXPECT_EQ(file.Write("abc", 3), 3);
    EXPECT_EQ(file.Seek(0, FILE_SEEK_BEGIN), 0);
    EXPECT_EQ(Read_Rest(file), "abc") << "reading is allowed while open for writing";
}

TEST_F(RAMFileTest, SeeksStayInsideTheContentsAndCountBackFromTheLastByte)
{
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    file.Write("0123456789", 10);
    struct Case { int distance; int origin; int expected; };
    const Case cases[] = {
        {0, FILE_SEEK_END, 9}, {3, FILE_SEEK_END, 6}, {20, FILE_SEEK_END, 0}, {-5, FILE_SEEK_END, 9},
        {20, FILE_SEEK_BEGIN, 10}, {-5, FILE_SEEK_BEGIN, 0}, {4, FILE_SEEK_BEGIN, 4},
        {3, FILE_SEEK_CURRENT, 7}, {-10, FILE_SEEK_CURRENT, 0}, {50, FILE_SEEK_CURRENT, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(file.Seek(c.distance, c.origin), c.expected) << c.distance << " from " << c.origin;
    }
    file.Seek(2, FILE_SEEK_BEGIN);
    EXPECT_EQ(file.Seek(1, 7), 2) << "a bad origin leaves the position";
    EXPECT_TRUE(Reported("false"));
    file.Close();
    EXPECT_EQ(file.Seek(0, FILE_SEEK_BEGIN), 2) << "nothing moves while closed";
    char buffer[4];
    EXPECT_EQ(file.Read(buffer, 4), 0);
    EXPECT_TRUE(Reported("IsOpen"));
}

TEST_F(RAMFileTest, TheBufferGrowsInWholeBlocksAndKeepsItsContents)
{
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    EXPECT_EQ(file.Get_Buffer_Size(), 65536);
    std::string first(100, 'a');
    file.Write(first.data(), 100);
    std::string big(200000, 'b');
    Log.Clear();
    EXPECT_EQ(file.Write(big.data(), static_cast<int>(big.size())), 200000);
    // The 134,564 bytes missing take two whole blocks, plus one.
    EXPECT_EQ(file.Get_Buffer_Size(), 262144);
    EXPECT_EQ(Log.Text_Without_Prefixes(), "Growing file buffer to 262144 bytes\r\n");

    RAMFileClass fresh;
    fresh.Open(FILE_OPEN_GENERIC_WRITE);
    Log.Clear();
    fresh.Write(big.data(), 100000);
    EXPECT_EQ(fresh.Get_Buffer_Size(), 131072);
    EXPECT_EQ(Log.Text_Without_Prefixes(), "Growing file buffer to 131072 bytes\r\n");

    file.Seek(0, FILE_SEEK_BEGIN);
    std::string contents = Read_Rest(file);
    EXPECT_EQ(contents, first + big);
}

// A memory file that grows to megabytes moves to larger blocks several times on the
// way; its capacity still grows in 64 KiB steps, and bytes patched after a move, as a
// chunk writer patches its headers, land where they belong.
TEST_F(RAMFileTest, AFileGrowingToMegabytesKeepsEveryByteAndItsCapacitySteps)
{
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    std::string expected;
    std::string piece(40000, '\0');
    int capacity = 65536;
    for (int round = 0; round < 250; ++round) {
        for (size_t i = 0; i < piece.size(); ++i) {
            piece[i] = static_cast<char>(i * 13 + static_cast<size_t>(round) * 7);
        }
        const int at = static_cast<int>(expected.size());
        if (static_cast<int>(piece.size()) > capacity - at) {
            capacity += ((static_cast<int>(piece.size()) - (capacity - at)) / 65536) * 65536 + 65536;
        }
        ASSERT_EQ(file.Write(piece.data(), static_cast<int>(piece.size())), static_cast<int>(piece.size()));
        ASSERT_EQ(file.Get_Buffer_Size(), capacity) << "round " << round;
        expected += piece;
        if (round % 50 == 49) {
            // Patch a byte far back, then go on at the end.
            const int back = at / 3;
            ASSERT_EQ(file.Seek(back, FILE_SEEK_BEGIN), back);
            ASSERT_EQ(file.Write("P", 1), 1);
            expected[static_cast<size_t>(back)] = 'P';
            ASSERT_EQ(file.Tell(), back + 1);
            ASSERT_EQ(file.Seek(static_cast<int>(expected.size()), FILE_SEEK_BEGIN), static_cast<int>(expected.size()));
        }
    }
    EXPECT_EQ(file.Get_Size(), static_cast<int>(expected.size()));
    ASSERT_TRUE(file.Close());
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    std::string contents(expected.size(), '\0');
    EXPECT_EQ(file.Read(contents.data(), static_cast<int>(contents.size())), static_cast<int>(contents.size()));
    EXPECT_TRUE(contents == expected);
}

// A file of several megabytes loads into a block of its own; reading on from where the
// load stands and growing that block later keep every byte.
TEST_F(RAMFileTest, ALargeFileLoadsWholeAndItsBlockGrowsLater)
{
    std::string bytes(3 * 1024 * 1024 + 12345, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 31 + i / 4096);
    }
    Make_File("big.sav", bytes);
    FileClass disk;
    ASSERT_TRUE(disk.Open("big.sav", FILE_OPEN_GENERIC_READ));
    RAMFileClass memory;
    memory.Read_From_File(disk);
    disk.Close();
    EXPECT_EQ(memory.Get_Buffer_Size(), static_cast<int>(bytes.size() / 65536 * 65536 + 65536));
    EXPECT_EQ(memory.Get_Size(), static_cast<int>(bytes.size()));
    EXPECT_TRUE(Read_Rest(memory) == bytes);

    // Written again and grown past the loaded block: the block moves, the bytes stay.
    ASSERT_TRUE(memory.Close());
    ASSERT_TRUE(memory.Open(FILE_OPEN_GENERIC_WRITE));
    ASSERT_EQ(memory.Write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    ASSERT_EQ(memory.Write(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    EXPECT_EQ(memory.Get_Size(), static_cast<int>(2 * bytes.size()));
    ASSERT_EQ(memory.Seek(0, FILE_SEEK_BEGIN), 0);
    EXPECT_TRUE(Read_Rest(memory) == bytes + bytes);
}

TEST_F(RAMFileTest, LoadsAndSavesWholeFiles)
{
    std::string bytes(65536, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>(i * 7);
    }
    Make_File("map.ted", bytes);
    FileClass disk;
    ASSERT_TRUE(disk.Open("MAP.TED", FILE_OPEN_GENERIC_READ));
    RAMFileClass memory;
    memory.Read_From_File(disk);
    disk.Close();
    EXPECT_TRUE(memory.Is_Open());
    EXPECT_EQ(memory.Get_Buffer_Size(), 131072);
    EXPECT_EQ(memory.Get_Size(), 65536);
    EXPECT_EQ(memory.Tell(), 0);
    EXPECT_EQ(Read_Rest(memory), bytes);

    // Written out in one piece.
    FileClass out;
    ASSERT_TRUE(out.Open("copy.ted", FILE_OPEN_GENERIC_WRITE));
    memory.Write_To_File(out);
    out.Close();
    EXPECT_EQ(Read_Whole_File(Root + "/copy.ted"), bytes);

    // An empty file loads nothing and leaves a new memory file closed.
    Make_File("empty.ted", "");
    ASSERT_TRUE(disk.Open("empty.ted", FILE_OPEN_GENERIC_READ));
    RAMFileClass none;
    none.Read_From_File(disk);
    EXPECT_FALSE(none.Is_Open());
}

TEST_F(RAMFileTest, LinesReadFromMemoryAsFromDisk)
{
    RAMFileClass file;
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    file.Write("one\r\ntwo\n\nlast", 14);
    file.Close();
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
        std::vector<std::string> lines;
        std::string line;
        while (file.Read_Line(line)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "", "last"})) << "round " << round;
        file.Close();
    }
}

TEST_F(RAMFileTest, NamesAndBadAccessAreRefused)
{
    RAMFileClass file;
    EXPECT_FALSE(file.Open("x.bin", FILE_OPEN_GENERIC_READ, false));
    EXPECT_FALSE(file.Open(std::string("x.bin"), FILE_OPEN_GENERIC_READ, false));
    EXPECT_FALSE(file.Open(FILE_OPEN_TOTAL));
    EXPECT_TRUE(Reported("open_access < FILE_OPEN_TOTAL"));
    EXPECT_FALSE(file.Is_Open());
    char buffer[1];
    EXPECT_EQ(file.Read(buffer, 1), 0);
    EXPECT_EQ(file.Write("x", 1), 0);
}

TEST_F(RAMFileTest, OpeningByNameThroughTheFileInterfaceStaysRefused)
{
    // Callers that hold any file as a FileClass must not open a disk file inside a
    // memory file, even when the name exists on disk.
    Make_File("x.bin", "disk bytes");
    RAMFileClass memory;
    FileClass& file = memory;
    EXPECT_FALSE(file.Open("x.bin", FILE_OPEN_GENERIC_READ));
    EXPECT_FALSE(file.Open(std::string("x.bin"), FILE_OPEN_GENERIC_READ, false, true));
    EXPECT_FALSE(file.Is_Open());
}

}
