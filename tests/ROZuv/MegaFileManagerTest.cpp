#include "ROZuv/MegaFileManager.h"

#include "support/FileLayerSandbox.h"

#include <cstring>
#include <string>
#include <thread>

namespace {

class MegaFileManagerTest : public FileLayerSandbox
{
protected:
    // An archive at `path` holding one sub-file "DATA\X.TXT" with `contents`.
    void Write_Archive(const std::string& path, const std::string& contents)
    {
        MegaFileWriterClass writer;
        writer.Add("DATA\\X.TXT", contents);
        writer.Add("DATA\\TEN.TXT", "0123456789");
        ASSERT_TRUE(writer.Write(Root + "/" + path));
    }

    std::string Read_Sub_File(SubFileHandle handle)
    {
        std::string contents;
        char buffer[4];
        int got;
        while ((got = Manager->Subfile_Read(handle, buffer, sizeof(buffer))) > 0) {
            contents.append(buffer, static_cast<size_t>(got));
        }
        return contents;
    }

    std::string Read_By_Name(const std::string& name)
    {
        SubFileHandle handle = Manager->Subfile_Open(name);
        if (handle == INVALID_SUBFILE_HANDLE) {
            return "<not found>";
        }
        std::string contents = Read_Sub_File(handle);
        EXPECT_TRUE(Manager->Subfile_Close(handle));
        return contents;
    }
};

TEST_F(MegaFileManagerTest, AnArchiveIsRegisteredOnceWhateverTheCaseOfItsPath)
{
    Write_Archive("Data/Patch.meg", "patch");
    uint32_t handle = Manager->Add_Megafile("Data\\Patch.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    ASSERT_NE(handle, INVALID_MEGAFILE_HANDLE);
    EXPECT_EQ(Manager->Add_Megafile("DATA\\PATCH.MEG", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    EXPECT_TRUE(Manager->Is_Megafile_Open("data\\patch.MEG"));
    EXPECT_TRUE(Manager->Megafile_Handle_In_Use(handle));
    EXPECT_EQ(Manager->Megafile_Get_Subfile_Count(handle), 2u);
    Log.Clear();
    Manager->Debug_Print_Megafile_List();
    EXPECT_EQ(Log.Text_Without_Prefixes(),
              "------------------------------\r\nCurrent Tracked MegaFile List:\r\n--- Data\\Patch.meg\r\n"
              "------------------------------\r\n");
}

TEST_F(MegaFileManagerTest, AMissingArchiveIsLoggedAndUsesUpItsHandleNumber)
{
    Write_Archive("a.meg", "a");
    EXPECT_EQ(Manager->Add_Megafile("missing.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    EXPECT_TRUE(Log.Contains("Error: MegaFileManagerClass::Add_Megafile() - can't add missing.meg\r\n"));
    EXPECT_EQ(Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), 1u);
    EXPECT_TRUE(Manager->Remove_Megafile(1u));
    EXPECT_TRUE(Log.Contains("MegaFileManagerClass::Remove_Megafile() handle 1, success = 1\r\n"));
    EXPECT_TRUE(Manager->Is_Megafile_List_Empty());
    EXPECT_EQ(Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), 2u) << "numbers are not reused";
}

TEST_F(MegaFileManagerTest, TheNewestArchiveWinsAndRemovingItExposesTheOlderCopy)
{
    Write_Archive("old.meg", "old");
    Write_Archive("new.meg", "new");
    Manager->Add_Megafile("old.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    Manager->Add_Megafile("new.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    const char* spellings[] = {"DATA\\X.TXT", ".\\Data\\x.txt", "data/X.txt", " Data\\X.TXT "};
    for (const char* spelling : spellings) {
        EXPECT_EQ(Read_By_Name(spelling), "new") << spelling;
    }
    EXPECT_TRUE(Manager->Remove_Megafile("NEW.MEG"));
    EXPECT_TRUE(Log.Contains("MegaFileManagerClass::Remove_Megafile() NEW.MEG, success = 1\r\n"));
    EXPECT_EQ(Read_By_Name("Data\\X.txt"), "old");
    EXPECT_FALSE(Manager->Remove_Megafile("new.meg"));
    EXPECT_TRUE(Log.Contains("MegaFileManagerClass::Remove_Megafile() new.meg, success = 0\r\n"));
    EXPECT_EQ(Read_By_Name("Data\\Missing.txt"), "<not found>");
}

TEST_F(MegaFileManagerTest, HandlesOfARemovedArchiveFailCleanly)
{
    Write_Archive("a.meg", "contents");
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    SubFileHandle handle = Manager->Subfile_Open("DATA\\X.TXT");
    ASSERT_NE(handle, INVALID_SUBFILE_HANDLE);
    FileClass file;
    ASSERT_TRUE(file.Open("Data\\X.TXT", FILE_OPEN_GENERIC_READ));
    EXPECT_TRUE(file.Is_In_Mega_File());

    Manager->Debug_Print_Open_Subfile_List();
    EXPECT_NE(Log.Text_Without_Prefixes().find("Current Open SubFile List:\r\n--- DATA\\X.TXT\r\n--- Data\\X.TXT\r\n"),
              std::string::npos);
    EXPECT_TRUE(Manager->Remove_Megafile("a.meg"));

    char buffer[4];
    EXPECT_FALSE(Manager->Subfile_Is_Open(handle));
    EXPECT_EQ(Manager->Subfile_Read(handle, buffer, 4), -1);
    EXPECT_EQ(Manager->Subfile_Seek(handle, 0, FILE_SEEK_BEGIN), -1);
    EXPECT_EQ(Manager->Subfile_Get_Size(handle), 0);
    EXPECT_FALSE(Manager->Subfile_Close(handle));

    // A handle kept past the removal never reaches a sub-file opened afterwards.
    Write_Archive("b.meg", "other");
    Manager->Add_Megafile("b.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    SubFileHandle later = Manager->Subfile_Open("DATA\\X.TXT");
    ASSERT_NE(later, INVALID_SUBFILE_HANDLE);
    EXPECT_NE(later, handle);
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.Seek(0, FILE_SEEK_BEGIN), -1);
    EXPECT_FALSE(file.Close());
    EXPECT_TRUE(Manager->Subfile_Close(later));
    Log.Clear();
    Manager->Debug_Print_Open_Subfile_List();
    EXPECT_EQ(Log.Text_Without_Prefixes(), "--------------------------\r\nCurrent Open SubFile List:\r\n[ LIST EMPTY ]\r\n");
}

TEST_F(MegaFileManagerTest, EachOpenOfANameHasItsOwnPosition)
{
    Write_Archive("a.meg", "x");
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    SubFileHandle first = Manager->Subfile_Open("DATA\\TEN.TXT");
    SubFileHandle second = Manager->Subfile_Open("DATA\\TEN.TXT");
    ASSERT_NE(first, second);
    char buffer[32] = {};
    EXPECT_EQ(Manager->Subfile_Read(first, buffer, 6), 6);
    EXPECT_EQ(Manager->Subfile_Read(second, buffer, 2), 2);
    EXPECT_EQ(std::string(buffer, 2), "01");
    EXPECT_EQ(Manager->Subfile_Read(first, buffer, 32), 4) << "only what remains";
    EXPECT_EQ(std::string(buffer, 4), "6789");
    EXPECT_EQ(Manager->Subfile_Seek(second, 100, FILE_SEEK_CURRENT), 10);
    EXPECT_EQ(Manager->Subfile_Seek(second, -3, FILE_SEEK_END), 7);
    EXPECT_EQ(Manager->Subfile_Get_Size(second), 10);
    EXPECT_TRUE(Manager->Subfile_Close(first));
    EXPECT_TRUE(Manager->Subfile_Close(second));
}

TEST_F(MegaFileManagerTest, PrivateArchivesAreReachedOnlyThroughTheirHandle)
{
    Write_Archive("sounds.meg", "private");
    uint32_t handle = Manager->Add_Megafile("sounds.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PRIVATE);
    ASSERT_NE(handle, INVALID_MEGAFILE_HANDLE);
    EXPECT_EQ(Manager->Subfile_Open("DATA\\X.TXT"), INVALID_SUBFILE_HANDLE);
    FindFileDataStruct found;
    EXPECT_EQ(Manager->Subfile_Find_First("DATA\\*", &found), INVALID_HANDLE_VALUE);

    uint32_t size = 99;
    int index = 99;
    const void* image = Manager->Megafile_Get_Subfile_Image_Data(handle, "data/x.txt", size, index);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(size, 7u);
    EXPECT_EQ(std::memcmp(image, "private", 7), 0);
    EXPECT_EQ(Manager->Megafile_Get_Subfile_Size(handle, index), 7u);
    EXPECT_EQ(Manager->Megafile_Get_Subfile_CRC(handle, index), MegaFileWriterClass::Key_Of("DATA\\X.TXT"));
    std::string name;
    Manager->Megafile_Get_Subfile_Name(handle, index, name);
    EXPECT_EQ(name, "DATA\\X.TXT");
    EXPECT_TRUE(Manager->Megafile_Release_Subfile_Image_Data(handle, image));

    EXPECT_EQ(Manager->Megafile_Get_Subfile_Image_Data(handle, "DATA\\NONE.TXT", size, index), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(index, -1);

    // A handle that matches nothing.
    EXPECT_EQ(Manager->Megafile_Get_Subfile_Count(handle + 1), 0u);
    EXPECT_EQ(Manager->Megafile_Get_Subfile_Size(handle + 1, 0), 0u);
    EXPECT_EQ(Manager->Megafile_Get_Subfile_CRC(handle + 1, 0), 0u);
    Manager->Megafile_Get_Subfile_Name(handle + 1, 0, name);
    EXPECT_EQ(name, "");
}

TEST_F(MegaFileManagerTest, ResidentArchivesHandOutTheirImageWithoutACopy)
{
    Write_Archive("a.meg", "resident");
    uint32_t handle = Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_AND_LOAD_IN_RAM, ACCESS_PRIVATE);
    uint32_t size = 0;
    int index = -1;
    const void* first = Manager->Megafile_Get_Subfile_Image_Data(handle, "DATA\\X.TXT", size, index);
    const void* second = Manager->Megafile_Get_Subfile_Image_Data(handle, index, size);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(std::memcmp(first, "resident", 8), 0);
    EXPECT_TRUE(Manager->Megafile_Release_Subfile_Image_Data(handle, first));
    EXPECT_TRUE(Manager->Megafile_Release_Subfile_Image_Data(handle, second));
}

TEST_F(MegaFileManagerTest, TheListFileAddsItsArchivesInOrderAndSkipsEmptyEntries)
{
    Write_Archive("Data/First.meg", "first");
    Write_Archive("Data/Second.meg", "second");
    Make_File("Data/MegaFiles.xml",
              "<?xml version=\"1.0\"?>\n<Mega_Files>\n  <File>Data\\First.meg</File>\n  <File></File>\n"
              "  <File>Data\\Second.meg</File>\n</Mega_Files>\n");
    Manager->Add_Megafiles_From_List(".\\");
    EXPECT_TRUE(Manager->Is_Megafile_Open(".\\Data\\First.meg"));
    EXPECT_TRUE(Manager->Is_Megafile_Open(".\\Data\\Second.meg"));
    EXPECT_EQ(Read_By_Name("DATA\\X.TXT"), "second") << "listed later, searched first";
    EXPECT_TRUE(Manager->Remove_All_Megafiles());
    EXPECT_TRUE(Manager->Is_Megafile_List_Empty());

    Manager->Add_Megafiles_From_List("Elsewhere\\");
    EXPECT_TRUE(Manager->Is_Megafile_List_Empty()) << "a missing list adds nothing";
}

// A list file, perhaps a mod's, may only name archives inside the installation: names
// that climb out of it or start at a root are refused with a log line, and the game's
// own archives listed beside them are mounted and read as usual.
TEST_F(MegaFileManagerTest, TheListFileNeverMountsArchivesFromOutsideTheInstallation)
{
    Write_Archive("Game/Data/Own.meg", "own");
    Write_Archive("Outside.meg", "outside");
    const char* const refused[] = {
        "..\\Outside.meg", "Data\\..\\..\\Outside.meg", "Data/../../Outside.meg", "..",
        "\\Outside.meg", "/tmp/Outside.meg", "C:\\Outside.meg", "c:Outside.meg",
    };
    std::string list = "<?xml version=\"1.0\"?>\n<Mega_Files>\n  <File>Data\\Own.meg</File>\n";
    for (const char* name : refused) list += std::string("  <File>") + name + "</File>\n";
    Make_File("Game/Data/MegaFiles.xml", list + "</Mega_Files>\n");

    Manager->Add_Megafiles_From_List("Game\\");
    Manager->Debug_Print_Megafile_List();
    EXPECT_NE(Log.Text_Without_Prefixes().find("List:\r\n--- Game\\Data\\Own.meg\r\n-----"), std::string::npos)
        << "only the game's own archive is mounted\n" << Log.Text();
    for (const char* name : refused) {
        EXPECT_TRUE(Log.Contains(std::string("Add_Megafiles_From_List() - refused ") + name + " in Game\\Data\\MegaFiles.xml"))
            << name;
    }
    EXPECT_EQ(Read_By_Name("DATA\\X.TXT"), "own");
}

TEST_F(MegaFileManagerTest, StartUpArchivesStandInPriorityOrder)
{
    const char* list = "<?xml version=\"1.0\"?>\n<Files><File>Data\\Listed.meg</File></Files>\n";
    Make_File("Base/Data/MegaFiles.xml", list);
    Write_Archive("Base/Data/Listed.meg", "base listed");
    Write_Archive("Base/Data/Patch.meg", "base patch");
    Write_Archive("Base/Data/64Patch.meg", "base 64patch");
    Make_File("Data/MegaFiles.xml", list);
    Write_Archive("Data/Listed.meg", "listed");
    Write_Archive("Data/Patch.meg", "patch");
    Write_Archive("Data/patch2.meg", "patch2");
    Manager->Add_Startup_Megafiles("Base\\");
    Log.Clear();
    Manager->Debug_Print_Megafile_List();
    EXPECT_NE(Log.Text_Without_Prefixes().find("--- Data\\patch2.meg\r\n--- Data\\Patch.meg\r\n--- .\\Data\\Listed.meg\r\n"
                                               "--- Base\\Data\\64Patch.meg\r\n--- Base\\Data\\Patch.meg\r\n"
                                               "--- Base\\Data\\Listed.meg\r\n---"),
              std::string::npos)
        << Log.Text_Without_Prefixes();
    struct Step { const char* archive; const char* contents; };
    const Step steps[] = {
        {"Data\\patch2.meg", "patch2"},          {"Data\\Patch.meg", "patch"},
        {".\\Data\\Listed.meg", "listed"},      {"Base\\Data\\64Patch.meg", "base 64patch"},
        {"Base\\Data\\Patch.meg", "base patch"}, {"Base\\Data\\Listed.meg", "base listed"},
    };
    for (const Step& step : steps) {
        EXPECT_EQ(Read_By_Name("Data\\X.TXT"), step.contents);
        EXPECT_TRUE(Manager->Remove_Megafile(step.archive)) << step.archive;
    }
    // The base edition's folder became a fallback root for loose files.
    Make_File("Base/Data/Only.txt", "base file");
    EXPECT_EQ(Read_Through_File_Layer("Data\\Only.txt"), "base file");
}

TEST_F(MegaFileManagerTest, AnArchiveInsideAnArchiveIsReadThroughIt)
{
    MegaFileWriterClass inner;
    inner.Add("DATA\\DEEP.TXT", "from the inner archive");
    MegaFileWriterClass outer;
    outer.Add("DATA\\OTHER.TXT", "padding");
    outer.Add("DATA\\INNER.MEG", inner.Build());
    ASSERT_TRUE(outer.Write(Root + "/outer.meg"));
    ASSERT_NE(Manager->Add_Megafile("outer.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    ASSERT_NE(Manager->Add_Megafile("Data\\Inner.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    EXPECT_EQ(Read_By_Name("data/deep.txt"), "from the inner archive");
    EXPECT_TRUE(Manager->Remove_Megafile("Data\\Inner.meg"));
}

TEST_F(MegaFileManagerTest, ThreadsReadDifferentSubFilesAtOnce)
{
    MegaFileWriterClass writer;
    writer.Add("DATA\\A.TXT", std::string(3000, 'a'));
    writer.Add("DATA\\B.TXT", std::string(5000, 'b'));
    ASSERT_TRUE(writer.Write(Root + "/a.meg"));
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    auto reader = [this](const char* name, std::string expected, int* mismatches) {
        for (int round = 0; round < 200; ++round) {
            if (Read_Through_File_Layer(name) != expected) {
                ++*mismatches;
            }
        }
    };
    int a_mismatches = 0;
    int b_mismatches = 0;
    std::thread first(reader, "Data\\A.TXT", std::string(3000, 'a'), &a_mismatches);
    std::thread second(reader, "Data\\B.TXT", std::string(5000, 'b'), &b_mismatches);
    first.join();
    second.join();
    EXPECT_EQ(a_mismatches, 0);
    EXPECT_EQ(b_mismatches, 0);
    Log.Clear();
    Manager->Debug_Print_Open_Subfile_List();
    EXPECT_TRUE(Log.Contains("[ LIST EMPTY ]"));
}

TEST_F(MegaFileManagerTest, RemovingEverythingClosesTheOpenSubFiles)
{
    Write_Archive("a.meg", "a");
    Write_Archive("b.meg", "b");
    Manager->Add_Megafile("a.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    Manager->Add_Megafile("b.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    SubFileHandle handle = Manager->Subfile_Open("DATA\\X.TXT");
    ASSERT_TRUE(Manager->Subfile_Is_Open(handle));
    EXPECT_TRUE(Manager->Remove_All_Megafiles());
    EXPECT_FALSE(Manager->Subfile_Is_Open(handle));
    EXPECT_EQ(Manager->Subfile_Open("DATA\\X.TXT"), INVALID_SUBFILE_HANDLE);
}

}
