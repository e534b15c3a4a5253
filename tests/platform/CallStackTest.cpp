#include "platform/CallStack.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

__attribute__((noinline)) int Capture_Here(void** addresses, int max_count, int skip)
{
    int count = Platform_Capture_Return_Addresses(addresses, max_count, skip);
    asm volatile("" ::: "memory");   // keeps the call from becoming a tail call
    return count;
}

std::string Module_Of(const void* address)
{
    std::string name;
    unsigned long displacement = 0;
    return Platform_Describe_Code_Address(address, name, displacement) ? name : std::string();
}

} // namespace

TEST(CallStackTest, CapturesReturnAddressesInnermostFirst)
{
    void* addresses[64];
    int count = Capture_Here(addresses, 64, 0);
    ASSERT_GT(count, 2);
    // The innermost frame returns into Capture_Here, inside this program.
    EXPECT_EQ(Module_Of(addresses[0]), "test_platform_CallStackTest");

    void* skipped[64];
    int skipped_count = Capture_Here(skipped, 64, 1);
    EXPECT_EQ(skipped_count, count - 1);
    EXPECT_EQ(Capture_Here(addresses, 2, 0), 2) << "stops at the maximum";
    EXPECT_EQ(Capture_Here(nullptr, 2, 0), 0);
}

TEST(CallStackTest, DescribesSymbolsOrTheirModule)
{
    std::string name;
    unsigned long displacement = 99;
    ASSERT_TRUE(Platform_Describe_Code_Address(reinterpret_cast<const void*>(&getpid), name, displacement));
    EXPECT_NE(name.find("getpid"), std::string::npos) << name;
    EXPECT_EQ(displacement, 0u);
    EXPECT_FALSE(Platform_Describe_Code_Address(nullptr, name, displacement));
}
