#include "platform/FileSystem.h"

#include "support/MegaFileWriter.h"
#include "support/RecordingLog.h"
#include "platform/Process.h"

#include <cstdio>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Each test works in a scratch folder that is the working directory meanwhile.
class FileSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartFolder = Platform_Get_Current_Folder();
        ASSERT_TRUE(Platform_Set_Current_Folder(Scratch.Path()));
    }
    void TearDown() override { Platform_Set_Current_Folder(StartFolder); }

    void Make(const std::string& relative, const std::string& bytes = "x")
    {
        ASSERT_TRUE(Write_Test_File(Scratch.File(relative), bytes)) << relative;
    }

    static std::string Resolved(const std::string& name)
    {
        std::string resolved;
        return Platform_Resolve_Path(name, resolved) ? resolved : "<missing> " + resolved;
    }

    static std::vector<std::string> Find_All(const std::string& pattern)
    {
        std::vector<std::string> names;
        FindFileDataStruct data;
        FindHandleType handle = Platform_Find_First_File(pattern, &data);
        if (handle == INVALID_HANDLE_VALUE) {
            return names;
        }
        do {
            bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            names.push_back(std::string(data.cFileName) + (directory ? "/" : ""));
        } while (Platform_Find_Next_File(handle, &data));
        EXPECT_TRUE(Platform_Find_Close(handle));
        return names;
    }

    LogScratchFolder Scratch;
    std::string      StartFolder;
};

TEST_F(FileSystemTest, EverySpellingOfANameReachesTheOneFile)
{
    Make("Data/XML/Units.xml", "units");
    const char* spellings[] = {
        "Data/XML/Units.xml", "data\\xml\\units.xml", ".\\DATA\\Xml\\UNITS.XML", "./data//xml/Units.XML",
        "Data\\\\XML\\Units.xml", "DATA/XML/UNITS.XML",
    };
    for (const char* spelling : spellings) {
        EXPECT_EQ(Resolved(spelling), "Data/XML/Units.xml") << spelling;
        int fd = Platform_Open_File(spelling, O_RDONLY, 0);
        EXPECT_GE(fd, 0) << spelling;
        if (fd >= 0) {
            char buffer[8] = {};
            EXPECT_EQ(read(fd, buffer, sizeof(buffer)), 5);
            close(fd);
        }
    }
    // Absolute names resolve below the root in the same way.
    std::string upper_tail = Scratch.Path() + "/DATA/xml/UNITS.XML";
    EXPECT_EQ(Resolved(upper_tail), Scratch.Path() + "/Data/XML/Units.xml");
    EXPECT_EQ(Resolved("Data\\Missing\\Units.xml"), "<missing> Data/Missing/Units.xml");
}

TEST_F(FileSystemTest, CreatingReusesAnExistingFileOfAnyCase)
{
    Make("Save/Game.sav", "old");
    int fd = Platform_Open_File("SAVE\\GAME.SAV", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "new", 3), 3);
    close(fd);
    EXPECT_EQ(Read_Whole_File(Scratch.File("Save/Game.sav")), "new");
    EXPECT_EQ(Find_All("Save\\*").size(), 3u) << "., .. and one file";

    fd = Platform_Open_File("SAVE\\Second.sav", O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(Resolved("save/second.SAV"), "Save/Second.sav");
    EXPECT_LT(Platform_Open_File("Nowhere\\x.sav", O_WRONLY | O_CREAT, 0644), 0);
}

TEST_F(FileSystemTest, ChangesOnDiskAreSeenDespiteTheCache)
{
    Make("Folder/keep.txt");
    EXPECT_EQ(Resolved("FOLDER\\A.TXT"), "<missing> Folder/A.TXT");
    Make("Folder/a.txt");
    EXPECT_EQ(Resolved("FOLDER\\A.TXT"), "Folder/a.txt") << "created after a miss";
    ASSERT_EQ(std::rename(Scratch.File("Folder/a.txt").c_str(), Scratch.File("Folder/B.txt").c_str()), 0);
    EXPECT_EQ(Resolved("folder/b.TXT"), "Folder/B.txt");
    EXPECT_EQ(Resolved("folder/a.TXT"), "<missing> Folder/a.TXT") << "renamed after a hit";
}

TEST_F(FileSystemTest, TheExactSpellingWinsOverOtherCases)
{
    Make("Twins/readme.TXT", "lower");
    Make("Twins/README.TXT", "upper");
    EXPECT_EQ(Resolved("Twins/readme.TXT"), "Twins/readme.TXT");
    EXPECT_EQ(Resolved("Twins/README.TXT"), "Twins/README.TXT");
    EXPECT_EQ(Resolved("twins/Readme.txt"), "Twins/README.TXT") << "else the first in byte order";
}

TEST_F(FileSystemTest, FindListsMatchesWithoutRegardToCase)
{
    Make("Maps/Alpha.ted");
    Make("Maps/beta.TED");
    Make("Maps/gamma.txt");
    Make("Maps/NoDot");
    Make("Maps/Sub/inner.ted");
    struct Case { const char* pattern; std::vector<std::string> expected; };
    const Case cases[] = {
        {"maps\\*.ted", {"Alpha.ted", "beta.TED"}},
        {"MAPS/*.*", {"./", "../", "Alpha.ted", "NoDot", "Sub/", "beta.TED", "gamma.txt"}},
        {"Maps\\?eta.ted", {"beta.TED"}},
        {"Maps\\S*", {"Sub/"}},
        {"Maps\\*.xml", {}},
        {"Maps\\", {}},
        {"Missing\\*", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find_All(c.pattern), c.expected) << c.pattern;
    }
    FindFileDataStruct data;
    FindHandleType handle = Platform_Find_First_File("Maps\\Alpha.ted", &data);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(data.nFileSizeLow, 1u);
    EXPECT_NE(data.ftLastWriteTime, 0u);
    EXPECT_FALSE(Platform_Find_Next_File(handle, &data));
    EXPECT_TRUE(Platform_Find_Close(handle));
    EXPECT_FALSE(Platform_Find_Close(INVALID_HANDLE_VALUE));
}

TEST_F(FileSystemTest, SeparatorsAndTimesConvert)
{
    struct Case { const char* name; const char* normalized; };
    const Case cases[] = {
        {".\\Data\\X.xml", "Data/X.xml"},
        {"Root\\\\Data\\X", "Root/Data/X"},
        {"/abs//path/./x", "/abs/path/x"},
        {"./", "."},
        {"..\\Up", "../Up"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform_Normalize_Separators(c.name), c.normalized) << c.name;
    }
    EXPECT_EQ(Platform_File_Time_From_Unix(0, 0), 116444736000000000ull);
    EXPECT_EQ(Platform_File_Time_From_Unix(1, 250), 116444736010000002ull);
}

}
