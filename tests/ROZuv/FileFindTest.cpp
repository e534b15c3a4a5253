#include "ROZuv/FileFind.h"
#include "ROZuv/MegaFileManager.h"

#include "support/FileLayerSandbox.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class FileFindTest : public FileLayerSandbox
{
public:
    struct FoundStruct
    {
        std::string Name;
        bool        Directory;
        bool operator==(const FoundStruct& other) const { return Name == other.Name && Directory == other.Directory; }
    };

protected:

    void Add_Archive(const std::string& path, const std::vector<std::string>& names, int access = ACCESS_PUBLIC)
    {
        MegaFileWriterClass writer;
        for (const std::string& name : names) {
            writer.Add(name, "data of " + name);
        }
        ASSERT_TRUE(writer.Write(Root + "/" + path));
        ASSERT_NE(Manager->Add_Megafile(path, MEGAFILE_OPEN_FROM_DISK, access), INVALID_MEGAFILE_HANDLE);
    }

    // Every result of one search, "." and ".." left out.
    std::vector<FoundStruct> Find_All(const char* pattern)
    {
        std::vector<FoundStruct> found;
        FindFileDataStruct data;
        FindHandleType handle = Manager->Subfile_Find_First(pattern, &data);
        if (handle == INVALID_HANDLE_VALUE) {
            return found;
        }
        do {
            std::string name(data.cFileName);
            if (name != "." && name != "..") {
                found.push_back({name, (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
            }
        } while (Manager->Subfile_Find_Next(handle, &data));
        EXPECT_FALSE(Manager->Subfile_Find_Next(handle, &data)) << "stays finished";
        EXPECT_TRUE(Manager->Subfile_Find_Close(handle));
        return found;
    }
};

TEST_F(FileFindTest, ANameOnDiskAndInAnArchiveIsReportedOnceFromTheDisk)
{
    Make_File("Data/XML/AI/Goals/Attack.xml", "<disk/>");
    Add_Archive("goals.meg", {"DATA\\XML\\AI\\GOALS\\ATTACK.XML", "DATA\\XML\\AI\\GOALS\\DEFEND.XML",
                              "DATA\\XML\\AI\\OTHER.XML"});
    std::vector<FoundStruct> found = Find_All(".\\Data\\XML\\AI\\Goals\\*.XML");
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].Name, "Attack.xml");
    EXPECT_EQ(found[1].Name, "DEFEND.XML");
    EXPECT_FALSE(found[0].Directory || found[1].Directory);
}

// The results of a search, sorted (an archive lists in the order of its key table),
// directories marked with a trailing '\\'.
std::string Sorted(std::vector<FileFindTest::FoundStruct> found)
{
    std::vector<std::string> names;
    for (const FileFindTest::FoundStruct& result : found) {
        names.push_back(result.Name + (result.Directory ? "\\" : ""));
    }
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : " ") + name;
    }
    return text;
}

TEST_F(FileFindTest, ArchiveFoldersAreReportedOnceAsDirectories)
{
    Add_Archive("scripts.meg", {"DATA\\SCRIPTS\\AI\\A.LUA", "DATA\\SCRIPTS\\AI\\DEEP\\B.LUA", "DATA\\SCRIPTS\\MAIN.LUA",
                                "DATA\\SCRIPTS\\README", "DATA\\ART\\X.TGA"});
    Add_Archive("newer.meg", {"DATA\\SCRIPTS\\MAIN.LUA", "DATA\\SCRIPTS\\AI\\C.LUA", "DATA\\SCRIPTS\\NEW.LUA"});

    struct Case { const char* pattern; const char* expected; };
    const Case cases[] = {
        // "*.*" also matches names without a dot; MAIN.LUA is in both archives.
        {"Data\\Scripts\\*.*", "AI\\ MAIN.LUA NEW.LUA README"},
        {"data/scripts/*.LUA", "MAIN.LUA NEW.LUA"},
        {"Data\\Scripts\\A?", "AI\\"},
        {"Data\\*", "ART\\ SCRIPTS\\"},
        {"Data\\Scripts\\AI\\*.LUA", "A.LUA C.LUA"},
        {"Data\\Scripts\\AI\\*", "A.LUA C.LUA DEEP\\"},
        {"Data\\Scripts\\*.TXT", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Sorted(Find_All(c.pattern)), c.expected) << c.pattern;
    }
}

TEST_F(FileFindTest, ArchiveNamesMatchWithoutBacktracking)
{
    struct Case { const char* pattern; const char* name; bool matches; };
    const Case cases[] = {
        {"*.XML", "A.XML", true},
        {"*.XML", "A.XML.XML", false},   // only the first ".XML" is tried
        {"ABC*", "ABC", false},          // a trailing '*' needs a character
        {"ABC*", "ABCD", true},
        {"A?C", "ABC", true},
        {"A?C", "AC", false},
        {"*", "X", true},
        {"*.xml", "A.XML", false},       // characters compare exactly
        {"A*C*E", "ABCDE", true},
        {"?", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MegaFileManagerClass::Subfile_Pattern_Match(c.pattern, c.name), c.matches)
            << c.pattern << " vs " << c.name;
    }
}

TEST_F(FileFindTest, ASearchThatFindsNothingNeedsNoClose)
{
    Add_Archive("a.meg", {"DATA\\A.TXT"});
    FindFileDataStruct data;
    EXPECT_EQ(Manager->Subfile_Find_First("Data\\*.XML", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(Manager->Subfile_Find_First("Nowhere\\*", &data), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(Manager->Subfile_Find_Close(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(Manager->Subfile_Find_Close(nullptr));
    EXPECT_EQ(Manager->Subfile_Find_First(nullptr, &data), INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Reported("file_spec != NULL"));
}

TEST_F(FileFindTest, DiskEntriesComeFirstWithTheirAttributes)
{
    Make_File("Maps/One.ted", "1");
    Make_File("Maps/Sub/Two.ted", "2");
    Add_Archive("maps.meg", {"MAPS\\THREE.TED", "MAPS\\ONE.TED"});
    std::vector<FoundStruct> found = Find_All("maps\\*");
    ASSERT_EQ(found.size(), 3u);
    EXPECT_TRUE(found[0] == (FoundStruct{"One.ted", false}));
    EXPECT_TRUE(found[1] == (FoundStruct{"Sub", true}));
    EXPECT_TRUE(found[2] == (FoundStruct{"THREE.TED", false}));
}

}
