#include "ROZuv/File.h"

#include "support/FileLayerSandbox.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

class FileSearchTest : public FileLayerSandbox
{
protected:
    void Add_Archive(const std::string& path, const std::string& name, const std::string& contents)
    {
        MegaFileWriterClass writer;
        writer.Add("DATA\\OTHER.TXT", "other");
        writer.Add(name, contents);
        ASSERT_TRUE(writer.Write(Root + "/" + path));
        ASSERT_NE(Manager->Add_Megafile(path, MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    }

    void Remove(const std::string& relative) { ASSERT_EQ(std::remove((Root + "/" + relative).c_str()), 0) << relative; }
};

TEST_F(FileSearchTest, ModBeatsLooseBeatsArchiveBeatsFallback)
{
    FileClass::Add_Mod_Package_File_Path("Mods\\Empty");
    FileClass::Add_Mod_Package_File_Path("Mods\\M");
    FileClass::Add_Fallback_File_Path("Base\\");
    Make_File("Mods/M/Data/XML/A.XML", "mod");
    Make_File("Data/XML/A.XML", "loose");
    Add_Archive("data.meg", "DATA\\XML\\A.XML", "archive");
    Make_File("Base/Data/XML/A.XML", "fallback");

    struct Step { const char* contents; const char* found_as; const char* then_remove; };
    const Step steps[] = {
        {"mod", "Mods\\M\\Data\\XML\\A.XML", "Mods/M/Data/XML/A.XML"},
        {"loose", "Data\\XML\\A.XML", "Data/XML/A.XML"},
        {"archive", "Data\\XML\\A.XML", nullptr},
        {"fallback", "Base\\\\Data\\XML\\A.XML", "Base/Data/XML/A.XML"},
        {"<not found>", "", nullptr},
    };
    for (const Step& step : steps) {
        std::string found_as;
        EXPECT_EQ(Read_Through_File_Layer("Data\\XML\\A.XML", &found_as), step.contents);
        EXPECT_EQ(found_as, step.found_as) << step.contents;
        if (step.then_remove != nullptr) {
            Remove(step.then_remove);
        } else if (std::string(step.contents) == "archive") {
            EXPECT_TRUE(Manager->Remove_Megafile("data.meg"));
        }
    }
}

TEST_F(FileSearchTest, EveryDataPrefixIsRedirectedAndTheRestKeptAsPassed)
{
    FileClass::Add_Mod_Package_File_Path("Mods\\M");
    Make_File("Mods/M/Data/XML/A.XML", "mod");
    struct Case { const char* name; const char* found_as; };
    const Case cases[] = {
        {"Data\\XML\\A.XML", "Mods\\M\\Data\\XML\\A.XML"},
        {"data/xml/a.xml", "Mods\\M\\Data\\xml/a.xml"},
        {".\\DATA\\xml\\A.xml", "Mods\\M\\Data\\xml\\A.xml"},
        {"./data/XML/A.XML", "Mods\\M\\Data\\XML/A.XML"},
    };
    for (const Case& c : cases) {
        std::string found_as;
        EXPECT_EQ(Read_Through_File_Layer(c.name, &found_as), "mod") << c.name;
        EXPECT_EQ(found_as, c.found_as) << c.name;
    }
    // Names outside the data folder are never looked up under a root.
    Make_File("Mods/M/Data/Art/X.TGA", "mod art");
    Make_File("Mods/M/Art/X.TGA", "mod art");
    EXPECT_EQ(Read_Through_File_Layer("Art\\X.TGA"), "<not found>");
    FileClass::Add_Fallback_File_Path("Mods\\M");
    EXPECT_EQ(Read_Through_File_Layer("Art\\X.TGA"), "<not found>");
}

// A data-folder name is joined to a mod root only when it stays inside it: one that
// climbs out with ".." or starts at a root is refused there (and logged), so a mod's data
// cannot reach files beside or above the mod.
TEST_F(FileSearchTest, DataNamesThatLeaveAModRootAreRefusedThere)
{
    FileClass::Add_Mod_Package_File_Path("Mods\\M");
    Make_File("Mods/M/Data/XML/A.XML", "mod");
    Make_File("Mods/Secret.txt", "beside the mod");
    const char* const refused[] = {"Data\\..\\..\\Secret.txt", "Data/XML/../../../Secret.txt",
                                   "Data\\\\Mods\\Secret.txt", "Data\\/Mods/Secret.txt"};
    for (const char* name : refused) {
        Log.Clear();
        std::string found_as;
        EXPECT_EQ(Read_Through_File_Layer(name, &found_as), "<not found>") << name << " found as " << found_as;
        EXPECT_TRUE(Log.Contains(std::string("FileClass: \"") + name + "\" leads out of the data folder")) << name;
    }
    EXPECT_EQ(Read_Through_File_Layer("Data\\XML\\A.XML"), "mod");

    const struct { const char* Name; bool Inside; } names[] = {
        {"", true}, {"XML\\A.XML", true}, {"a..b\\...\\x", true}, {"..", false}, {"x\\..", false},
        {"x/../y", false}, {"\\x", false}, {"/x", false}, {"D:x", false}, {"1:x", true},
    };
    for (const auto& test : names) EXPECT_EQ(FileClass::Is_Name_Inside_Root(test.Name), test.Inside) << test.Name;
}

TEST_F(FileSearchTest, ArchivesOnlySkipsEveryDiskStep)
{
    FileClass::Add_Mod_Package_File_Path("Mods\\M");
    Make_File("Mods/M/Data/A.TXT", "mod");
    Make_File("Data/A.TXT", "loose");
    FileClass file;
    EXPECT_FALSE(file.Open("Data\\A.TXT", FILE_OPEN_GENERIC_READ, true)) << "no archive holds it";
    Add_Archive("a.meg", "DATA\\A.TXT", "archive");
    ASSERT_TRUE(file.Open("Data\\A.TXT", FILE_OPEN_GENERIC_READ, true));
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 7);
    EXPECT_EQ(std::string(buffer, 7), "archive");
    EXPECT_TRUE(file.Is_In_Mega_File());
    EXPECT_EQ(file.Get_File_Time(), 0u);
    EXPECT_TRUE(file.Close());
    EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ)) << "reopens under the stored name";
    EXPECT_FALSE(file.Is_In_Mega_File());
    EXPECT_NE(file.Get_File_Time(), 0u);
}

TEST_F(FileSearchTest, WritingOnlyEverUsesThePlainPath)
{
    FileClass::Add_Mod_Package_File_Path("Mods\\M");
    Make_File("Mods/M/Data/Save.txt", "mod");
    Add_Archive("a.meg", "DATA\\ARCHIVED.TXT", "archive");
    Make_File("Data/Other.txt", "");   // the folder exists on disk, the file only in the archive

    FileClass file;
    EXPECT_FALSE(file.Open("Data\\Archived.txt", FILE_OPEN_GENERIC_WRITE, false, true)) << "only in an archive";
    ASSERT_TRUE(file.Open("Data\\Archived.txt", FILE_OPEN_GENERIC_WRITE));
    EXPECT_FALSE(file.Is_In_Mega_File());
    file.Close();
    EXPECT_EQ(Read_Whole_File(Root + "/Data/Archived.txt"), "") << "created on disk";

    EXPECT_FALSE(file.Open("Data\\Save.txt", FILE_OPEN_GENERIC_WRITE, false, true)) << "keep-existing needs a file";
    Make_File("Data/Save.txt", "kept");
    ASSERT_TRUE(file.Open("DATA\\SAVE.TXT", FILE_OPEN_GENERIC_WRITE, false, true));
    file.Close();
    EXPECT_EQ(Read_Whole_File(Root + "/Data/Save.txt"), "kept");
    ASSERT_TRUE(file.Open("data/save.txt", FILE_OPEN_GENERIC_WRITE));
    file.Write("new", 3);
    file.Close();
    EXPECT_EQ(Read_Whole_File(Root + "/Data/Save.txt"), "new") << "the existing file, not a second spelling";
    EXPECT_EQ(Read_Whole_File(Root + "/Mods/M/Data/Save.txt"), "mod");
}

TEST_F(FileSearchTest, AnOpenObjectRefusesASecondOpen)
{
    Make_File("a.txt", "first");
    Make_File("b.txt", "second");
    FileClass file;
    ASSERT_TRUE(file.Open("a.txt", FILE_OPEN_GENERIC_READ));
    EXPECT_FALSE(file.Open("b.txt", FILE_OPEN_GENERIC_READ));
    EXPECT_TRUE(Reported("Is_Open() == false"));
    char buffer[8] = {};
    EXPECT_EQ(file.Read(buffer, 8), 5);
    EXPECT_STREQ(file.Get_File_Name(), "a.txt");
    EXPECT_FALSE(file.Open(std::string(), FILE_OPEN_GENERIC_READ));
    EXPECT_TRUE(Reported("file_name.empty() == false"));

    FileClass folder;
    Make_File("Dir/inner.txt", "x");
    EXPECT_FALSE(folder.Open("Dir", FILE_OPEN_GENERIC_READ)) << "a folder is not a file";
}

TEST_F(FileSearchTest, ASubFileReadsSeeksAndHandsOutAPositionedHandle)
{
    Add_Archive("a.meg", "DATA\\TEN.TXT", "0123456789");
    FileClass file("data/ten.txt");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    EXPECT_EQ(file.Get_Size(), 10);
    EXPECT_EQ(file.Seek(4, FILE_SEEK_BEGIN), 4);
    EXPECT_EQ(file.Tell(), 4);
    char buffer[16] = {};
    EXPECT_EQ(file.Read(buffer, 16), 6);
    EXPECT_EQ(std::string(buffer, 6), "456789");
    EXPECT_EQ(file.Seek(-3, FILE_SEEK_END), 7);
    EXPECT_EQ(file.Write("x", 1), -1);
    EXPECT_TRUE(Reported("OpenInMegaFileHandle == INVALID_SUBFILE_HANDLE"));

    // The handle behind the sub-file is the archive's file, standing inside the data.
    file.Seek(2, FILE_SEEK_BEGIN);
    Win32HandleType handle = file.Get_Win32_Handle();
    ASSERT_NE(handle, INVALID_WIN32_HANDLE_VALUE);
    EXPECT_EQ(read(handle, buffer, 3), 3);
    EXPECT_EQ(std::string(buffer, 3), "234");
    file.Close();
    EXPECT_EQ(file.Get_Win32_Handle(), INVALID_WIN32_HANDLE_VALUE);
    EXPECT_TRUE(Reported("Is_Open() == false"));
}


}
