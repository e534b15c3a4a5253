#include "ROZuv/MegaFile.h"

#include "support/FileLayerSandbox.h"

#include <cstring>
#include <string>

namespace {

class MegaFileTest : public FileLayerSandbox
{
protected:
    // Three sub-files stored the way the packing tool stores names.
    std::string Write_Sample(const std::string& name = "sample.meg")
    {
        MegaFileWriterClass writer;
        writer.Add("DATA\\XML\\UNITS.XML", "<Units/>");
        writer.Add("UNITS.XML", "top level");
        writer.Add("DATA\\ART\\EMPTY.TGA", "");
        writer.Add("DATA\\TEXT\\TEN.TXT", "0123456789");
        EXPECT_TRUE(writer.Write(Root + "/" + name));
        return name;
    }

    static std::string Read_All(MegaFileClass& archive, int index, FileClass* reader)
    {
        std::string contents;
        char buffer[3];
        int got;
        while ((got = archive.Subfile_Read(index, reader, buffer, sizeof(buffer))) > 0) {
            contents.append(buffer, static_cast<size_t>(got));
        }
        return contents;
    }
};

TEST_F(MegaFileTest, FindsEveryEntryThroughAnySpellingOfItsName)
{
    MegaFileClass archive;
    ASSERT_TRUE(archive.Open(Write_Sample(), MEGAFILE_OPEN_FROM_DISK));
    EXPECT_EQ(archive.Get_Total_Subfiles(), 4u);
    int units = archive.Find_Subfile_Index("DATA\\XML\\UNITS.XML");
    ASSERT_NE(units, INVALID_SUBFILE_INDEX);

    const char* spellings[] = {
        ".\\Data\\Xml\\Units.xml", "data/xml/units.xml", "  DATA\\XML\\UNITS.XML \t\r\n", "./DATA/xml\\Units.XML",
    };
    for (const char* spelling : spellings) {
        EXPECT_EQ(archive.Find_Subfile_Index(spelling), units) << spelling;
    }
    // A name whose only backslash follows a leading dot is looked up without it.
    int top = archive.Find_Subfile_Index(".\\UNITS.XML");
    ASSERT_NE(top, INVALID_SUBFILE_INDEX);
    EXPECT_NE(top, units);
    std::string stored;
    archive.Subfile_Get_Name(top, stored);
    EXPECT_EQ(stored, "UNITS.XML");
    EXPECT_EQ(archive.Find_Subfile_Index("DATA\\XML\\MISSING.XML"), INVALID_SUBFILE_INDEX);
    EXPECT_TRUE(archive.Close());
}

TEST_F(MegaFileTest, SplitsNamesIntoNormalisedFolderAndFile)
{
    struct Case { const char* name; const char* directory; const char* file; };
    const Case cases[] = {
        {".\\Data\\Xml\\Units.xml", "DATA\\XML", "UNITS.XML"},
        {" data/xml/units.xml\n", "DATA\\XML", "UNITS.XML"},
        {".\\UNITS.XML", "", "UNITS.XML"},
        {"UNITS.XML", "", "UNITS.XML"},
        {"\\Art\\x.tga", "ART", "X.TGA"},
        {"Data\\", "DATA", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        std::string directory = "stale";
        std::string file = "stale";
        MegaFileClass::Split_Subfile_Path(c.name, directory, file);
        EXPECT_EQ(directory, c.directory) << '"' << c.name << '"';
        EXPECT_EQ(file, c.file) << '"' << c.name << '"';
    }
}

TEST_F(MegaFileTest, NamesSharingAKeyFindOneOfTheirEntries)
{
    MegaFileWriterClass writer;
    writer.Add("A.TXT", "first");
    writer.Add_With_Key("B.TXT", "A.TXT", "second");
    writer.Add("C.TXT", "third");
    ASSERT_TRUE(writer.Write(Root + "/clash.meg"));
    MegaFileClass archive;
    ASSERT_TRUE(archive.Open("clash.meg", MEGAFILE_OPEN_FROM_DISK));
    int index = archive.Find_Subfile_Index("A.TXT");
    ASSERT_NE(index, INVALID_SUBFILE_INDEX);
    EXPECT_EQ(archive.Subfile_Get_CRC(index), MegaFileWriterClass::Key_Of("A.TXT"));
    std::string stored;
    archive.Subfile_Get_Name(index, stored);
    EXPECT_TRUE(stored == "A.TXT" || stored == "B.TXT") << stored;
    archive.Close();
}

TEST_F(MegaFileTest, ReadsAndSeeksStayInsideTheSubFileInBothModes)
{
    std::string name = Write_Sample();
    for (int mode : {MEGAFILE_OPEN_FROM_DISK, MEGAFILE_OPEN_AND_LOAD_IN_RAM}) {
        for (bool with_reader : {false, true}) {
            if (mode == MEGAFILE_OPEN_AND_LOAD_IN_RAM && with_reader) {
                continue;   // resident archives are read without readers
            }
            SCOPED_TRACE(testing::Message() << "mode " << mode << (with_reader ? " with reader" : " shared"));
            MegaFileClass archive;
            ASSERT_TRUE(archive.Open(name, mode));
            int ten = archive.Find_Subfile_Index("Data/Text/Ten.txt");
            ASSERT_NE(ten, INVALID_SUBFILE_INDEX);
            FileClass* reader = with_reader ? archive.Subfile_Open(ten) : nullptr;
            ASSERT_TRUE(!with_reader || reader != nullptr);

            EXPECT_EQ(archive.Subfile_Get_Size(ten), 10u);
            EXPECT_EQ(Read_All(archive, ten, reader), "0123456789");
            char buffer[16] = {};
            EXPECT_EQ(archive.Subfile_Read(ten, reader, buffer, 4), 0) << "at the end";

            EXPECT_EQ(archive.Subfile_Seek(ten, reader, 7, FILE_SEEK_BEGIN), 7);
            EXPECT_EQ(archive.Subfile_Read(ten, reader, buffer, 16), 3) << "more than remains";
            EXPECT_EQ(std::string(buffer, 3), "789");

            EXPECT_EQ(archive.Subfile_Seek(ten, reader, 50, FILE_SEEK_BEGIN), 10);
            EXPECT_EQ(archive.Subfile_Seek(ten, reader, -50, FILE_SEEK_CURRENT), 0);
            EXPECT_EQ(archive.Subfile_Seek(ten, reader, 0, FILE_SEEK_END), 10);
            EXPECT_EQ(archive.Subfile_Seek(ten, reader, -4, FILE_SEEK_END), 6);
            EXPECT_EQ(archive.Subfile_Tell(ten, reader), 6);
            EXPECT_EQ(archive.Subfile_Read(ten, reader, buffer, 2), 2);
            EXPECT_EQ(std::string(buffer, 2), "67");

            int empty = archive.Find_Subfile_Index("DATA\\ART\\EMPTY.TGA");
            EXPECT_EQ(archive.Subfile_Read(empty, nullptr, buffer, 4), 0);
            delete reader;
            EXPECT_TRUE(archive.Close());
        }
    }
}

TEST_F(MegaFileTest, ReadersOfOneSubFileKeepTheirOwnPositions)
{
    MegaFileClass archive;
    ASSERT_TRUE(archive.Open(Write_Sample(), MEGAFILE_OPEN_FROM_DISK));
    int ten = archive.Find_Subfile_Index("DATA\\TEXT\\TEN.TXT");
    FileClass* first = archive.Subfile_Open(ten);
    FileClass* second = archive.Subfile_Open(ten);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    char buffer[4] = {};
    EXPECT_EQ(archive.Subfile_Read(ten, first, buffer, 4), 4);
    EXPECT_EQ(std::string(buffer, 4), "0123");
    EXPECT_EQ(archive.Subfile_Read(ten, second, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    EXPECT_EQ(archive.Subfile_Read(ten, first, buffer, 1), 1);
    EXPECT_EQ(buffer[0], '4');
    EXPECT_EQ(archive.Subfile_Tell(ten, nullptr), 0) << "the shared position is untouched";
    delete first;
    delete second;
    archive.Close();
}

TEST_F(MegaFileTest, WholeSubFileImagesFollowTheOpenMode)
{
    std::string name = Write_Sample();
    MegaFileClass disk;
    ASSERT_TRUE(disk.Open(name, MEGAFILE_OPEN_FROM_DISK));
    int ten = disk.Find_Subfile_Index("DATA\\TEXT\\TEN.TXT");
    EXPECT_EQ(disk.Subfile_Get_Resident_Image(ten), nullptr);
    EXPECT_TRUE(Reported("MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM"));
    void* copy = disk.Subfile_Load_Image(ten);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::memcmp(copy, "0123456789", 10), 0);
    EXPECT_EQ(disk.Subfile_Load_Image(disk.Find_Subfile_Index("DATA\\ART\\EMPTY.TGA")), nullptr);
    EXPECT_TRUE(Reported("buffer_size > 0"));
    EXPECT_TRUE(disk.Release_Subfile_Image(copy));
    Forget_Reports();
    EXPECT_TRUE(disk.Release_Subfile_Image(copy)) << "a second release frees nothing";
    EXPECT_TRUE(Reported("list_index >= 0"));
    disk.Close();

    MegaFileClass resident;
    ASSERT_TRUE(resident.Open(name, MEGAFILE_OPEN_AND_LOAD_IN_RAM));
    EXPECT_EQ(resident.Subfile_Load_Image(ten), nullptr);
    EXPECT_TRUE(Reported("MegaFileAccess == MEGAFILE_OPEN_FROM_DISK"));
    const void* image = resident.Subfile_Get_Resident_Image(resident.Find_Subfile_Index("UNITS.XML"));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(std::memcmp(image, "top level", 9), 0);
    EXPECT_TRUE(resident.Release_Subfile_Image(image));
    EXPECT_TRUE(resident.Close());
    EXPECT_FALSE(resident.Is_Open());
}

TEST_F(MegaFileTest, BadIndexesAreRefusedWithAReport)
{
    MegaFileClass archive;
    ASSERT_TRUE(archive.Open(Write_Sample(), MEGAFILE_OPEN_FROM_DISK));
    char buffer[4];
    EXPECT_EQ(archive.Subfile_Read(4, nullptr, buffer, 4), -1);
    EXPECT_TRUE(Reported("subfile_index < (int) TotalSubFiles"));
    EXPECT_EQ(archive.Subfile_Seek(-1, nullptr, 0, FILE_SEEK_BEGIN), -1);
    EXPECT_TRUE(Reported("subfile_index >= 0"));
    EXPECT_EQ(archive.Subfile_Open(99), nullptr);
    EXPECT_EQ(archive.Subfile_Get_Size(99), 0u);
    archive.Close();
    EXPECT_EQ(archive.Find_Subfile_Index("UNITS.XML"), INVALID_SUBFILE_INDEX);
    EXPECT_TRUE(Reported("Is_Open() == true"));
}

// A one-entry archive: name "A.TXT" at 8, the entry at 15, data "hello" at 35.
std::string One_Entry_Archive()
{
    MegaFileWriterClass writer;
    writer.Add("A.TXT", "hello");
    return writer.Build();
}

std::string Patched(std::string bytes, size_t offset, uint32_t value)
{
    std::string field;
    MegaFileWriterClass::Put_32(field, value);
    bytes.replace(offset, 4, field);
    return bytes;
}

TEST_F(MegaFileTest, TruncatedOrLyingHeadersFailToOpenAndLeaveTheArchiveClosed)
{
    const std::string good = One_Entry_Archive();
    ASSERT_EQ(good.size(), 40u);
    std::string long_name;
    MegaFileWriterClass::Put_32(long_name, 1);
    MegaFileWriterClass::Put_32(long_name, 1);
    MegaFileWriterClass::Put_16(long_name, 300);
    long_name += std::string(300, 'X');
    std::string endless_names;   // claims four billion names, holds two
    MegaFileWriterClass::Put_32(endless_names, 1);
    MegaFileWriterClass::Put_32(endless_names, 0xFFFFFFFFu);
    MegaFileWriterClass::Put_16(endless_names, 1);
    endless_names += "A";
    MegaFileWriterClass::Put_16(endless_names, 1);
    endless_names += "B";

    struct Case { const char* what; std::string bytes; const char* report; };
    const Case cases[] = {
        {"empty file", "", "bytes_read < sizeof( TotalSubFiles )"},
        {"zero sub-files", std::string(4, '\0') + good.substr(4), "TotalSubFiles == 0"},
        {"ends after the count", good.substr(0, 4), "bytes_read < sizeof( num_strings )"},
        {"ends before a name length", good.substr(0, 9), "bytes_read < sizeof( ssize )"},
        {"ends inside a name", good.substr(0, 12), "bytes_read < ssize"},
        {"name count past the end", endless_names, "bytes_read < sizeof( ssize )"},
        {"ends inside the entry table", good.substr(0, 30), "bytes_read < TotalSubFiles * sizeof( HeaderEntryStruct )"},
        {"entry count past the end", Patched(good, 0, 0x0FFFFFFFu),
         "bytes_read < TotalSubFiles * sizeof( HeaderEntryStruct )"},
        {"name longer than accepted", long_name, "ssize <= MAX_SUBFILE_NAME_LENGTH"},
        {"index outside the table", Patched(good, 19, 1),
         "entry.Index_In_Megafile >= 0 && entry.Index_In_Megafile < (int) TotalSubFiles"},
        {"name index outside the names", Patched(good, 31, 1), "entry.Name_Index < SubFileNames.size()"},
        {"size past the end", Patched(good, 23, 6),
         "entry.Data_Offset >= HeaderDataSize && entry.Data_Offset + entry.File_Size <= file_size"},
        {"offset past the end", Patched(good, 27, 0xFFFFFFF0u),
         "entry.Data_Offset >= HeaderDataSize && entry.Data_Offset + entry.File_Size <= file_size"},
        {"offset inside the header", Patched(good, 27, 10),
         "entry.Data_Offset >= HeaderDataSize && entry.Data_Offset + entry.File_Size <= file_size"},
    };
    for (const Case& c : cases) {
        for (int mode : {MEGAFILE_OPEN_FROM_DISK, MEGAFILE_OPEN_AND_LOAD_IN_RAM}) {
            SCOPED_TRACE(testing::Message() << c.what << ", mode " << mode);
            Make_File("bad.meg", c.bytes);
            Forget_Reports();
            MegaFileClass archive;
            EXPECT_FALSE(archive.Open("bad.meg", mode));
            EXPECT_TRUE(Reported(c.report)) << Log.Text_Without_Prefixes();
            EXPECT_FALSE(archive.Is_Open());
            EXPECT_EQ(archive.Get_Total_Subfiles(), 0u);
            EXPECT_EQ(archive.Find_Subfile_Index("A.TXT"), INVALID_SUBFILE_INDEX);
            // The same object opens a sound archive afterwards.
            Make_File("good.meg", good);
            ASSERT_TRUE(archive.Open("good.meg", mode)) << Log.Text_Without_Prefixes();
            char buffer[8] = {};
            EXPECT_EQ(archive.Subfile_Read(archive.Find_Subfile_Index("a.txt"), nullptr, buffer, 8), 5);
            EXPECT_TRUE(archive.Close());
        }
    }
}

TEST_F(MegaFileTest, OpeningIsRefusedForBadArgumentsAndMissingFiles)
{
    MegaFileClass archive;
    EXPECT_FALSE(archive.Open("missing.meg", MEGAFILE_OPEN_FROM_DISK));
    EXPECT_FALSE(archive.Open(Write_Sample(), MEGAFILE_OPEN_TOTAL));
    EXPECT_TRUE(Reported("open_type < MEGAFILE_OPEN_TOTAL"));
    EXPECT_FALSE(archive.Open(std::string(), MEGAFILE_OPEN_FROM_DISK));
    EXPECT_TRUE(Reported("file_name.empty() == false"));
    ASSERT_TRUE(archive.Open("SAMPLE.MEG", MEGAFILE_OPEN_FROM_DISK)) << "found in any letter case";
    EXPECT_FALSE(archive.Open("sample.meg", MEGAFILE_OPEN_FROM_DISK));
    EXPECT_TRUE(Reported("Is_Open() == false"));
    EXPECT_TRUE(archive.Is_Open());
    archive.Close();
}

}
