#include "platform/SystemInfo.h"

#include <gtest/gtest.h>

TEST(SystemInfoTest, ParsesProcFields)
{
    const std::string status =
        "Name:\tgame\n"
        "VmRSS:\t   2048 kB\n"
        "RssAnon:\t  100 kB\n"
        "Threads:\t7\n"
        "VmSwap:\t0 kB\n"
        "Broken:\t  kB\n"
        "Last:\t5 kB";
    struct Case { const char* key; bool found; uint64_t value; };
    const Case cases[] = {
        {"VmRSS", true, 2048u * 1024u},
        {"RssAnon", true, 100u * 1024u},
        {"Threads", true, 7u},
        {"VmSwap", true, 0u},
        {"Last", true, 5u * 1024u},
        {"Broken", false, 0u},
        {"VmRS", false, 0u},      // a prefix of a key is not the key
        {"Missing", false, 0u},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(SystemInfoClass::Parse_Proc_Field(status, c.key, found), c.value) << c.key;
        EXPECT_EQ(found, c.found) << c.key;
    }
    bool found = true;
    EXPECT_EQ(SystemInfoClass::Parse_Proc_Field("", "VmRSS", found), 0u);
    EXPECT_FALSE(found);
}

TEST(SystemInfoTest, LiveFiguresArePresent)
{
    EXPECT_GE(SystemInfoClass::Get_Processor_Count(), 1);
    EXPECT_GT(SystemInfoClass::Get_Total_Physical_Memory_Bytes(), 0u);
    EXPECT_GT(SystemInfoClass::Get_Process_Working_Set_Bytes(), 0u);
    EXPECT_GT(SystemInfoClass::Get_Process_Private_Bytes(), 0u);
}
