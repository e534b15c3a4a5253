#include "ROZuv/SystemUtilities.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

class SystemUtilitiesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/qv_sysutil_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(Root, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(Root, ignored);
    }
    bool Is_Folder(const std::string& path) const
    {
        struct stat info;
        return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }

    std::string Root;
};

} // namespace

TEST_F(SystemUtilitiesTest, FileExistsOnlyForReadableFiles)
{
    const std::string file = Root + "/present.txt";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);

    EXPECT_TRUE(File_Exists(file.c_str()));
    EXPECT_TRUE(File_Exists((Root + "\\present.txt").c_str()));
    EXPECT_FALSE(File_Exists((Root + "/absent.txt").c_str()));
    EXPECT_FALSE(File_Exists(Root.c_str()));
    EXPECT_FALSE(File_Exists(nullptr));
}

TEST_F(SystemUtilitiesTest, CreateDirectoryPathMakesEveryLevel)
{
    struct Case { const char* relative; const char* deepest; };
    const Case cases[] = {
        {"/one/two", "/one/two"},
        {"/three/four/", "/three/four"},
        {"\\five\\six", "/five/six"},
        {"/one/two/seven", "/one/two/seven"}, // existing prefixes are kept
    };
    for (const Case& c : cases) {
        Create_Directory_Path((Root + c.relative).c_str());
        EXPECT_TRUE(Is_Folder(Root + c.deepest)) << c.relative;
    }
}

TEST_F(SystemUtilitiesTest, CreateDirectoryPathFromTheCurrentFolder)
{
    char saved[4096];
    ASSERT_NE(getcwd(saved, sizeof(saved)), nullptr);
    ASSERT_EQ(chdir(Root.c_str()), 0);
    Create_Directory_Path("first\\second");
    const bool made = Is_Folder(Root + "/first") && Is_Folder(Root + "/first/second");
    ASSERT_EQ(chdir(saved), 0);
    EXPECT_TRUE(made);
}

TEST_F(SystemUtilitiesTest, CreateDirectoryPathMakesExistingFoldersWritable)
{
    const std::string locked = Root + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0555), 0);
    Create_Directory_Path((locked + "/inner").c_str());
    EXPECT_TRUE(Is_Folder(locked + "/inner"));
    struct stat info;
    ASSERT_EQ(stat(locked.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IWUSR, 0u);
    EXPECT_EQ(info.st_mode & 0555, 0555u);
}

TEST_F(SystemUtilitiesTest, CreateDirectoryPathSkipsWhatItCannotCreate)
{
    const std::string file = Root + "/plain";
    FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    Create_Directory_Path((file + "/below").c_str()); // a file in the way: no crash
    EXPECT_FALSE(Is_Folder(file + "/below"));
    Create_Directory_Path("");
    Create_Directory_Path(nullptr);
}

// Three separate writes: the text and the line end each get their own prefix.
TEST(SystemUtilitiesClassTest, PrintErrorWritesThreePrefixedParts)
{
    RecordingLog log;
    Print_Error("disk %s full");
    const std::string text = log.Text();
    EXPECT_EQ(log.Text_Without_Prefixes(), "Error: disk %s full\r\n");
    EXPECT_EQ(text.find("Error: "), 41u) << text;
    size_t prefixes = 0;
    for (size_t at = text.find("|    "); at != std::string::npos; at = text.find("|    ", at + 1)) ++prefixes;
    EXPECT_EQ(prefixes, 3u) << text;
}

TEST(SystemUtilitiesClassTest, PrintableWideFollowsUnicodeClasses)
{
    struct Case { wchar_t c; bool printable; };
    const Case cases[] = {
        {L'a', true}, {L'Z', true}, {L'7', true}, {L'!', true}, {L'~', true},
        {L'\u00E9', true}, {L'\u4E2D', true}, {L'\u2014', true},
        {L' ', false}, {L'\t', false}, {L'\n', false}, {L'\0', false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Is_Printable_Wide(c.c), c.printable) << std::hex << static_cast<unsigned>(c.c);
    }
}

TEST(SystemUtilitiesClassTest, MemoryReadingsArePlausible)
{
    const uint64_t total_kb = Get_Total_Physical_Memory_KB();
    const uint64_t working_set = Get_Process_Working_Set();
    const uint64_t private_bytes = Get_Process_Private_Bytes();
    EXPECT_GT(total_kb, 0u);
    EXPECT_GT(working_set, 0u);
    EXPECT_GT(private_bytes, 0u);
    EXPECT_LT(working_set / 1024, total_kb);
}

TEST(SystemUtilitiesClassTest, PrefetchHasNoOtherEffect)
{
    int prefetched = 5;
    Prefetch(&prefetched);
    Prefetch_Non_Temporal(&prefetched);
    Prefetch(nullptr);
    EXPECT_EQ(prefetched, 5);
}
