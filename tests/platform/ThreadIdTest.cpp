#include "platform/ThreadId.h"

#include <gtest/gtest.h>

#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

TEST(ThreadIdTest, NamesTheCallingThread)
{
    uint32_t main_id = Platform_Get_Current_Thread_Id();
    EXPECT_EQ(main_id, static_cast<uint32_t>(getpid())) << "the main thread's id is the process id";
    uint32_t other_id = 0;
    uint32_t other_system_id = 0;
    std::thread other([&] {
        other_id = Platform_Get_Current_Thread_Id();
        other_system_id = static_cast<uint32_t>(syscall(SYS_gettid));
    });
    other.join();
    EXPECT_EQ(other_id, other_system_id);
    EXPECT_NE(other_id, main_id);
}
