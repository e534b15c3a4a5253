// The relaunch channel: its shared layout, the ring's free-space rule and wrap-around,
// and what another process sees.
#include "ROZuv/IPCChannel.h"
#include "platform/SharedMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// A channel name no other test or run uses.
std::string Unique_Name(const char* what)
{
    static int counter = 0;
    return std::string("QVCC_test_") + what + "_" + std::to_string(::getpid()) + "_" + std::to_string(++counter);
}

unsigned Field(const IPCChannelClass& channel, const std::string& name, int offset)
{
    // Look at the block as the launcher would: through its own mapping.
    SharedMemoryClass view;
    if (!view.Create(name.c_str(), IPCChannelClass::HEADER_SIZE)) return 0xDEADBEEF;
    unsigned value;
    std::memcpy(&value, static_cast<unsigned char*>(view.Get_View()) + offset, 4);
    (void)channel;
    return value;
}

std::string Read_All(IPCChannelClass& channel)
{
    char buffer[256];
    unsigned got = channel.Read(buffer, sizeof(buffer), 0);
    return std::string(buffer, got);
}

// Runs body in a child process and returns its exit status; the child talks to the
// parent through two pipes (one byte per step).
struct ChildStruct
{
    pid_t Pid = -1;
    int   ToChild[2];
    int   ToParent[2];

    template <class Body>
    void Start(Body body)
    {
        ASSERT_EQ(::pipe(ToChild), 0);
        ASSERT_EQ(::pipe(ToParent), 0);
        Pid = ::fork();
        ASSERT_GE(Pid, 0);
        if (Pid == 0) {
            int result = body(*this);
            ::_exit(result);
        }
    }
    void Signal_Parent() { char c = 1; (void)!::write(ToParent[1], &c, 1); }
    void Wait_Parent()   { char c; (void)!::read(ToChild[0], &c, 1); }
    void Signal_Child()  { char c = 1; (void)!::write(ToChild[1], &c, 1); }
    void Wait_Child()    { char c; (void)!::read(ToParent[0], &c, 1); }
    int  Finish()
    {
        int status = 0;
        ::waitpid(Pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
};

} // namespace

TEST(IPCChannelTest, CreateWritesTheHeaderAndClosedChannelsRefuseEverything)
{
    IPCChannelClass channel;
    char byte = 'x';
    EXPECT_EQ(channel.Write(&byte, 1, 0), 0u);
    EXPECT_EQ(channel.Read(&byte, 1, 0), 0u);
    EXPECT_EQ(channel.Get_Count(0), 0u);
    EXPECT_FALSE(channel.Close());

    std::string name = Unique_Name("header");
    ASSERT_TRUE(channel.Create(name.c_str(), 4096));
    EXPECT_TRUE(channel.Is_Open());
    EXPECT_FALSE(channel.Create(name.c_str(), 4096));   // open already
    EXPECT_EQ(Field(channel, name, 0), 4096u);
    EXPECT_EQ(Field(channel, name, 4), 0u);
    EXPECT_EQ(Field(channel, name, 8), 0u);

    // The relaunch command for a mod folder with a four-letter name: 27 bytes.
    const char command[] = "RELAUNCH MODPATH=Mods/Test";
    EXPECT_EQ(channel.Write(command, sizeof(command), IPCChannelClass::WAIT_FOREVER), 27u);
    EXPECT_EQ(Field(channel, name, 16), 27u);   // write offset
    EXPECT_EQ(Field(channel, name, 20), 27u);   // bytes held
    EXPECT_EQ(Read_All(channel), std::string(command, 27));
    EXPECT_TRUE(channel.Close());
    EXPECT_FALSE(channel.Is_Open());
}

TEST(IPCChannelTest, RingAcceptsByFreeSpaceAndReadsBackInOrderAcrossTheWrap)
{
    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(Unique_Name("ring").c_str(), 8));
    EXPECT_EQ(channel.Write("abcdef", 6, 0), 6u);
    EXPECT_EQ(channel.Write("xyz", 3, 0), 0u);            // 6 + 3 > 8: nothing written
    EXPECT_EQ(channel.Get_Count(), 6u);
    EXPECT_EQ(channel.Write("gh", 2, 0), 2u);             // exactly full; write offset at 8
    EXPECT_EQ(channel.Write("i", 1, 0), 0u);
    EXPECT_EQ(channel.Write("x", 0xFFFFFFFFu, 0), 0u);    // a count that would wrap the sum

    char buffer[8];
    EXPECT_EQ(channel.Read(buffer, 5, 0), 5u);
    EXPECT_EQ(std::string(buffer, 5), "abcde");
    EXPECT_EQ(channel.Write("IJKL", 4, 0), 4u);           // continues at the start
    EXPECT_EQ(channel.Get_Count(0), 7u);
    EXPECT_EQ(Read_All(channel), "fghIJKL");              // across the end of the area
    EXPECT_EQ(channel.Write("MNOPQR", 6, 0), 6u);         // splits in two pieces
    EXPECT_EQ(Read_All(channel), "MNOPQR");
    EXPECT_EQ(channel.Read(buffer, 8, 0), 0u);
}

TEST(IPCChannelTest, UnlockedTransfersFollowTheSameRing)
{
    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(Unique_Name("unlocked").c_str(), 8));
    std::string collected;
    char buffer[8];
    for (int round = 0; round < 5; ++round) {
        EXPECT_EQ(channel.Write_Unlocked("12345", 5), 5u);
        EXPECT_EQ(channel.Write_Unlocked("6789", 4), 0u);
        unsigned got = channel.Read_Unlocked(buffer, 3);
        collected.append(buffer, got);
        got = channel.Read_Unlocked(buffer, 8);
        collected.append(buffer, got);
    }
    EXPECT_EQ(collected, "1234512345123451234512345");
}

TEST(IPCChannelTest, TooLongANameFailsAndLeavesNothingOpen)
{
    IPCChannelClass channel;
    // 501 + "_IPCMutex" = 510 characters: fits with its NUL. 502 does not.
    std::string fits = Unique_Name("long");
    fits += std::string(501 - fits.size(), 'n');
    ASSERT_TRUE(channel.Create(fits.c_str(), 16));
    EXPECT_EQ(channel.Write("ok", 2, 0), 2u);
    EXPECT_TRUE(channel.Close());

    std::string too_long = fits + "m";
    EXPECT_FALSE(channel.Create(too_long.c_str(), 16));
    EXPECT_FALSE(channel.Is_Open());
    EXPECT_FALSE(channel.Close());
}

TEST(IPCChannelTest, CloneCopiesTheWholeBlock)
{
    IPCChannelClass source;
    IPCChannelClass copy;
    ASSERT_TRUE(source.Create(Unique_Name("source").c_str(), 8));
    source.Write("abcdef", 6, 0);
    char skip[4];
    source.Read(skip, 4, 0);
    source.Write("ghij", 4, 0);                            // wraps
    ASSERT_TRUE(source.Clone_To(copy, Unique_Name("copy").c_str()));
    EXPECT_EQ(Read_All(copy), "efghij");
    EXPECT_EQ(Read_All(source), "efghij");
    EXPECT_FALSE(source.Clone_To(copy, Unique_Name("again").c_str()));   // the target is open
}

TEST(IPCChannelTest, AnotherProcessesChannelKeepsItsCapacityAndContents)
{
    std::string name = Unique_Name("shared");
    ChildStruct child;
    child.Start([&](ChildStruct& self) {
        IPCChannelClass channel;
        if (!channel.Create(name.c_str(), 16)) return 1;
        if (channel.Write("from child", 10, 1000) != 10) return 2;
        self.Signal_Parent();
        self.Wait_Parent();   // the parent has read
        return channel.Close() ? 0 : 3;
    });
    child.Wait_Child();

    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(name.c_str(), 8));
    EXPECT_EQ(Field(channel, name, 0), 16u);              // the creator's capacity counts
    EXPECT_EQ(Read_All(channel), "from child");
    EXPECT_EQ(channel.Write("0123456789abcd", 14, 0), 14u);   // room of 16, not of 8
    child.Signal_Child();
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_TRUE(channel.Close());
}

TEST(IPCChannelTest, CloseFailsWhileAnotherProcessHoldsTheMutex)
{
    std::string name = Unique_Name("busy");
    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(name.c_str(), 16));

    ChildStruct child;
    child.Start([&](ChildStruct& self) {
        // The child's own objects on the same names.
        SharedMutexClass mutex;
        bool existed = false;
        if (!mutex.Create((name + "_IPCMutex").c_str(), &existed) || !existed) return 1;
        if (mutex.Lock(SharedMutexClass::WAIT_FOREVER) != SharedMutexClass::LOCK_TAKEN) return 2;
        self.Signal_Parent();
        self.Wait_Parent();
        return mutex.Close() ? 0 : 3;
    });
    child.Wait_Child();
    EXPECT_FALSE(channel.Close());
    EXPECT_TRUE(channel.Is_Open());
    EXPECT_EQ(channel.Write("x", 1, 10), 0u);             // the wait times out
    EXPECT_EQ(channel.Get_Count(0), 0u);
    child.Signal_Child();
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_EQ(channel.Write("x", 1, 1000), 1u);
    EXPECT_TRUE(channel.Close());
}

TEST(IPCChannelTest, LastCloseRemovesTheNames)
{
    std::string name = Unique_Name("gone");
    {
        IPCChannelClass first;
        IPCChannelClass second;
        ASSERT_TRUE(first.Create(name.c_str(), 8));
        ASSERT_TRUE(second.Create(name.c_str(), 8));
        first.Write("kept", 4, 0);
        EXPECT_TRUE(first.Close());
        EXPECT_EQ(Read_All(second), "kept");              // still there for the other user
        EXPECT_TRUE(second.Close());
    }
    // Made afresh: an empty channel of the new capacity.
    IPCChannelClass again;
    ASSERT_TRUE(again.Create(name.c_str(), 4));
    EXPECT_EQ(Field(again, name, 0), 4u);
    EXPECT_EQ(again.Get_Count(), 0u);
    EXPECT_TRUE(again.Close());
}

TEST(IPCChannelTest, BrokenHeaderFromAnotherProcessIsNeverFollowed)
{
    std::string name = Unique_Name("broken");
    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(name.c_str(), 8));
    channel.Write("abc", 3, 0);
    SharedMemoryClass view;
    ASSERT_TRUE(view.Create(name.c_str(), IPCChannelClass::HEADER_SIZE));
    unsigned char* header = static_cast<unsigned char*>(view.Get_View());
    struct Case { int offset; unsigned value; };
    const Case cases[] = {
        { IPCChannelClass::READ_OFFSET_OFFSET, 9 },
        { IPCChannelClass::WRITE_OFFSET_OFFSET, 0x7FFFFFFF },
        { IPCChannelClass::COUNT_OFFSET, 50 },
        { IPCChannelClass::CAPACITY_OFFSET, 4096 },          // more than the block holds
        { IPCChannelClass::CAPACITY_OFFSET, 0 },
    };
    for (const Case& c : cases) {
        unsigned saved;
        std::memcpy(&saved, header + c.offset, 4);
        std::memcpy(header + c.offset, &c.value, 4);
        char buffer[64];
        EXPECT_EQ(channel.Read(buffer, sizeof(buffer), 0), 0u) << c.offset;
        EXPECT_EQ(channel.Write("d", 1, 0), 0u) << c.offset;
        EXPECT_EQ(channel.Read_Unlocked(buffer, sizeof(buffer)), 0u) << c.offset;
        EXPECT_EQ(channel.Write_Unlocked("d", 1), 0u) << c.offset;
        std::memcpy(header + c.offset, &saved, 4);
    }
    EXPECT_EQ(Read_All(channel), "abc");
    EXPECT_TRUE(channel.Close());
}

namespace
{

bool Object_Exists(const std::string& name)
{
    int fd = ::shm_open(SharedMemoryClass::Make_System_Name(name.c_str()).c_str(), O_RDONLY, 0);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

} // namespace

// A game killed while its relaunch command sat in the channel: the next channel of that
// name (the same process id given to a new game) starts empty, and its close removes the
// names, since the dead writer no longer counts as a user.
TEST(IPCChannelTest, ChannelOfAKilledWriterIsMadeAgainEmpty)
{
    const std::string name = Unique_Name("killed");
    ChildStruct child;
    child.Start([&](ChildStruct& self) {
        IPCChannelClass channel;
        const char command[] = "RELAUNCH MODPATH=Mods/Dead";
        if (!channel.Create(name.c_str(), 4096) || channel.Write(command, sizeof(command), 0) != sizeof(command)) {
            return 1;
        }
        self.Signal_Parent();
        self.Wait_Parent();   // killed here
        return 2;
    });
    child.Wait_Child();
    ASSERT_EQ(::kill(child.Pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child.Pid, &status, 0), child.Pid);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_TRUE(Object_Exists(name)) << "the killed writer left its block behind";

    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(name.c_str(), 64));
    EXPECT_EQ(channel.Get_Count(0), 0u) << "the dead writer's command is gone";
    EXPECT_EQ(Field(channel, name, IPCChannelClass::CAPACITY_OFFSET), 64u) << "made with this capacity";
    EXPECT_EQ(channel.Write("mine", 4, 0), 4u);
    EXPECT_EQ(Read_All(channel), "mine");
    EXPECT_TRUE(channel.Close());
    EXPECT_FALSE(Object_Exists(name)) << "the last live user removed the block";
    EXPECT_FALSE(Object_Exists(name + "_IPCMutex"));
}

// A process is named by its id and its start time, so an id handed to a later process
// does not keep the earlier one alive; an ended, unreaped child counts as gone too.
TEST(IPCChannelTest, ProcessesAreToldApartFromLaterOnesWithTheSameId)
{
    const int self = static_cast<int>(::getpid());
    const uint64_t started = Platform_Process_Start_Time(self);
    ASSERT_NE(started, 0u);
    EXPECT_TRUE(Platform_Is_Process_Running(self, started));
    EXPECT_TRUE(Platform_Is_Process_Running(self, 0)) << "no start time: the id alone decides";
    EXPECT_FALSE(Platform_Is_Process_Running(self, started + 1)) << "the id now belongs to another process";

    ChildStruct child;
    child.Start([](ChildStruct& me) {
        me.Wait_Parent();
        return 0;
    });
    const uint64_t child_started = Platform_Process_Start_Time(child.Pid);
    EXPECT_TRUE(Platform_Is_Process_Running(child.Pid, child_started));
    child.Signal_Child();
    for (int i = 0; i < 1000 && Platform_Is_Process_Running(child.Pid, child_started); ++i) ::usleep(1000);
    EXPECT_FALSE(Platform_Is_Process_Running(child.Pid, child_started)) << "ended, not yet reaped";
    EXPECT_EQ(child.Finish(), 0);
    EXPECT_FALSE(Platform_Is_Process_Running(child.Pid, child_started));
}

// A peer that shrinks the shared block must not make this process die of a bus error:
// every access is refused while the block is too small for what it would touch.
TEST(IPCChannelTest, ShrunkBlockIsRefusedWithoutASignal)
{
    const std::string name = Unique_Name("shrunk");
    IPCChannelClass channel;
    ASSERT_TRUE(channel.Create(name.c_str(), 4096));
    ASSERT_EQ(channel.Write("abc", 3, 0), 3u);
    const int fd = ::shm_open(SharedMemoryClass::Make_System_Name(name.c_str()).c_str(), O_RDWR, 0);
    ASSERT_GE(fd, 0);

    const off_t sizes[] = {0, 8, IPCChannelClass::HEADER_SIZE, IPCChannelClass::HEADER_SIZE + 4095};
    for (off_t size : sizes) {
        ASSERT_EQ(::ftruncate(fd, size), 0);
        char buffer[64];
        EXPECT_EQ(channel.Read(buffer, sizeof(buffer), 0), 0u) << size;
        EXPECT_EQ(channel.Write("d", 1, 0), 0u) << size;
        EXPECT_EQ(channel.Read_Unlocked(buffer, sizeof(buffer)), 0u) << size;
        EXPECT_EQ(channel.Write_Unlocked("d", 1), 0u) << size;
        if (size < IPCChannelClass::HEADER_SIZE) {
            EXPECT_EQ(channel.Get_Count(), 0u) << size;
            EXPECT_EQ(channel.Get_Count(0), 0u) << size;
        }
        IPCChannelClass copy;
        EXPECT_FALSE(channel.Clone_To(copy, Unique_Name("copy").c_str())) << size;
        EXPECT_FALSE(copy.Is_Open());
    }
    // Grown back, the lost bytes are zeros: a header of capacity 0 is refused as well.
    ASSERT_EQ(::ftruncate(fd, IPCChannelClass::HEADER_SIZE + 4096), 0);
    ::close(fd);
    EXPECT_EQ(channel.Write("xyz", 3, 0), 0u);
    EXPECT_TRUE(channel.Close());
}
