// Texture-atlas tables: saving, loading, lookups by name and broken table files.
#include "ROZuv/MegaTextureData.h"

#include "ROZuv/CRC.h"
#include "support/MasterTextBuilder.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

MegaTextureEntryStruct Entry(const std::string& name, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint8_t flag = 0)
{
    MegaTextureEntryStruct entry;
    entry.TextureFile.FileName        = "Art\\" + name + ".tga";
    entry.TextureFile.NonPathFileName = name;
    entry.TextureFile.Width           = w;
    entry.TextureFile.Height          = h;
    entry.TextureFile.Flag            = flag;
    entry.X                           = x;
    entry.Y                           = y;
    return entry;
}

uint32_t Read_UInt32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

struct Rect
{
    bool     Found;
    uint32_t X, Y, W, H;
};

Rect Lookup(const MegaTextureDataClass& table, const char* name)
{
    Rect rect{false, 7, 7, 7, 7};
    rect.Found = table.Get_Subtexture_Rect(name, &rect.X, &rect.Y, &rect.W, &rect.H);
    return rect;
}

} // namespace

TEST(MegaTextureData, SavesInKeyOrderAndLoadsBack)
{
    LogScratchFolder folder;
    std::vector<MegaTextureEntryStruct> entries = {
        Entry("BUTTON_OK", 0, 0, 64, 32, 1), Entry("FRAME_TOP", 64, 0, 128, 16, 2),
        Entry("ICON_UNIT", 0, 32, 32, 32, 3), Entry(std::string(63, 'N'), 1, 2, 3, 4, 5),
    };
    MegaTextureDataClass table(entries);
    std::string path = folder.File("Gui.mtd");
    ASSERT_TRUE(table.Save_File(path));

    std::string bytes = Read_Whole_File(path);
    ASSERT_EQ(bytes.size(), 4u + 81u * 4u);
    EXPECT_EQ(Read_UInt32(bytes, 0), 4u);
    uint32_t previous = 0;
    for (size_t i = 0; i < 4; ++i) {
        size_t record = 4 + 81 * i;
        std::string name(bytes.c_str() + record);
        uint32_t key = Calculate_CRC32(name.data(), static_cast<int>(name.size()), 0);
        EXPECT_TRUE(i == 0 || key > previous) << "ascending CRC order";
        previous = key;
        EXPECT_EQ(bytes[record + 63], '\0') << "the name field keeps its zero";
    }

    MegaTextureDataClass loaded;
    ASSERT_TRUE(loaded.Load_File(path));
    EXPECT_EQ(loaded.Get_Entry_Count(), 4u);
    const Rect button = Lookup(loaded, "button_ok");
    EXPECT_TRUE(button.Found) << "queries are upper-cased";
    EXPECT_EQ(button.W, 64u);
    const Rect frame = Lookup(loaded, "Frame_Top");
    EXPECT_TRUE(frame.Found);
    EXPECT_EQ(frame.X, 64u);
    EXPECT_EQ(frame.H, 16u);
    const Rect long_name = Lookup(loaded, std::string(63, 'n').c_str());
    EXPECT_TRUE(long_name.Found) << "a 63-character name survives the round trip";
    EXPECT_EQ(long_name.Y, 2u);

    // Saving what was loaded gives the same bytes (the flag is kept).
    ASSERT_TRUE(loaded.Save_File(folder.File("Again.mtd")));
    EXPECT_EQ(Read_Whole_File(folder.File("Again.mtd")), bytes);
}

TEST(MegaTextureData, LookupsByName)
{
    MegaTextureDataClass table({Entry("lower_case", 1, 1, 1, 1), Entry("UPPER", 2, 3, 4, 5)});
    EXPECT_FALSE(Lookup(table, "lower_case").Found) << "stored lower-case names are never found";
    EXPECT_FALSE(Lookup(table, "LOWER_CASE").Found);
    for (const char* query : {"UPPER", "upper", "uPpEr"}) {
        Rect rect = Lookup(table, query);
        EXPECT_TRUE(rect.Found) << query;
        EXPECT_EQ(rect.X + rect.Y + rect.W + rect.H, 14u) << query;
    }
    for (const char* query : {"", static_cast<const char*>(nullptr), "ABSENT"}) {
        Rect rect = Lookup(table, query);
        EXPECT_FALSE(rect.Found);
        EXPECT_EQ(rect.X | rect.Y | rect.W | rect.H, 0u) << "all outputs are zeroed";
    }
}

TEST(MegaTextureData, SameNameReplacesAndLongNamesAreReported)
{
    LogScratchFolder folder;
    RecordingLog log;
    MegaTextureDataClass table({Entry("SAME", 1, 1, 1, 1), Entry("SAME", 2, 2, 2, 2)});
    EXPECT_EQ(Lookup(table, "SAME").X, 2u) << "the later entry wins";
    ASSERT_TRUE(table.Save_File(folder.File("Same.mtd")));
    EXPECT_EQ(Read_UInt32(Read_Whole_File(folder.File("Same.mtd")), 0), 1u);

    MegaTextureDataClass long_name({Entry(std::string(64, 'L'), 1, 1, 1, 1)});
    ASSERT_TRUE(long_name.Save_File(folder.File("Long.mtd")));
    EXPECT_TRUE(log.Contains("entry.TextureFile.NonPathFileName.size() < MAX_SUBTEXTURE_FILENAME_SIZE"));
    EXPECT_EQ(Read_Whole_File(folder.File("Long.mtd")).size(), 85u);

    MegaTextureDataClass empty;
    EXPECT_FALSE(empty.Save_File(folder.File("Empty.mtd")));
    EXPECT_TRUE(log.Contains("total_entries > 0"));
    EXPECT_TRUE(Read_Whole_File(folder.File("Empty.mtd")).empty());

    EXPECT_FALSE(table.Initialize_Entries({}));
    EXPECT_TRUE(log.Contains("init_data.size() > 0"));
    EXPECT_EQ(table.Get_Entry_Count(), 0u);
}

TEST(MegaTextureData, BrokenTableFiles)
{
    LogScratchFolder folder;
    MegaTextureDataClass source({Entry("FIRST", 1, 1, 1, 1), Entry("SECOND", 2, 2, 2, 2)});
    ASSERT_TRUE(source.Save_File(folder.File("Good.mtd")));
    std::string good = Read_Whole_File(folder.File("Good.mtd"));
    ASSERT_EQ(good.size(), 166u);
    std::string lying = good;
    lying[3] = '\x7F';

    struct Case {
        const char* what;
        std::string bytes;
        bool        loads;
        size_t      entries;
        bool        reported;
    };
    const Case cases[] = {
        {"exact size", good, true, 2, false},
        {"one byte more", good + "x", false, 2, true},
        {"one byte less", good.substr(0, 165), false, 1, true},
        {"count far past the end", lying, false, 2, true},
        {"count of zero", std::string(4, '\0') + good.substr(4), false, 0, false},
        {"shorter than a count", good.substr(0, 3), false, 0, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Write_Bytes_To_File(folder.File("Case.mtd"), c.bytes));
        RecordingLog log;
        MegaTextureDataClass table({Entry("OLD", 0, 0, 0, 0)});
        EXPECT_EQ(table.Load_File(folder.File("Case.mtd")), c.loads) << c.what;
        EXPECT_EQ(table.Get_Entry_Count(), c.entries) << c.what;
        EXPECT_EQ(log.Contains("bytes_read == input_file.Get_Size()"), c.reported) << c.what;
        EXPECT_FALSE(Lookup(table, "OLD").Found) << c.what << ": the table is replaced";
    }

    MegaTextureDataClass table;
    EXPECT_FALSE(table.Load_File(folder.File("Absent.mtd")));
}
