#include "platform/NamedMutex.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <semaphore.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// A name of this test run, removed again at the end.
class NamedMutexTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const std::string& name : Names) NamedMutexClass::Remove(name.c_str());
    }
    std::string Unique(const std::string& base)
    {
        std::string name = base + "." + std::to_string(getpid()) + "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        Names.push_back(name);
        return name;
    }
    std::vector<std::string> Names;
};

TEST_F(NamedMutexTest, AnyTextMapsToAValidSystemName)
{
    std::string uid = std::to_string(getuid());
    struct Case { std::string name; std::string expected; };
    const Case cases[] = {
        {"_LogFile.txt", "/qv" + uid + "._LogFile.txt"},
        {"logs/a.txt", "/qv" + uid + ".logs%2Fa.txt"},
        {"logs\\a.txt", "/qv" + uid + ".logs%5Ca.txt"},
        {"100%", "/qv" + uid + ".100%25"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NamedMutexClass::Make_System_Name(c.name.c_str()), c.expected);
    }
    // Long names stay within the system's limit and stay apart.
    std::string long_a = std::string(300, 'a') + "1.txt";
    std::string long_b = std::string(300, 'a') + "2.txt";
    std::string mapped_a = NamedMutexClass::Make_System_Name(long_a.c_str());
    std::string mapped_b = NamedMutexClass::Make_System_Name(long_b.c_str());
    EXPECT_LE(mapped_a.size(), 200u);
    EXPECT_NE(mapped_a, mapped_b);
    EXPECT_EQ(mapped_a.find('/', 1), std::string::npos);

    // A name holding separators really works.
    std::string with_path = Unique("dir/sub\\file");
    NamedMutexClass mutex;
    EXPECT_TRUE(mutex.Create(with_path.c_str()));
}

TEST_F(NamedMutexTest, ExistsWhileHeld)
{
    std::string name = Unique("held");
    NamedMutexClass probe;
    EXPECT_FALSE(probe.Open(name.c_str()));
    {
        NamedMutexClass owner;
        ASSERT_TRUE(owner.Create(name.c_str()));
        EXPECT_TRUE(owner.Is_Open());
        NamedMutexClass second;
        EXPECT_FALSE(second.Create(name.c_str())) << "one of that name exists";
        EXPECT_TRUE(probe.Open(name.c_str()));
    }
    EXPECT_FALSE(NamedMutexClass().Create(""));
}

TEST_F(NamedMutexTest, ANameLeftByAnEndedProcessCountsAsAbsent)
{
    // A process that has ended: its id is free (until reused, which the test accepts).
    pid_t child = 0;
    char program[] = "/bin/true";
    char* argv[] = {program, nullptr};
    ASSERT_EQ(posix_spawn(&child, program, nullptr, nullptr, argv, environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);

    std::string name = Unique("stale");
    std::string system_name = NamedMutexClass::Make_System_Name(name.c_str());
    sem_t* left = sem_open(system_name.c_str(), O_CREAT | O_EXCL, 0600, static_cast<unsigned>(child));
    ASSERT_NE(left, SEM_FAILED);
    sem_close(left);

    NamedMutexClass mutex;
    EXPECT_FALSE(mutex.Open(name.c_str()));
    EXPECT_TRUE(mutex.Create(name.c_str())) << "the stale name is replaced";
    NamedMutexClass probe;
    EXPECT_TRUE(probe.Open(name.c_str()));
}

} // namespace
