#include "ROZuv/QVDebug/DebugSymbolHelper.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class DebugSymbolHelperTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        DebugSymbolHelperClass::Reset_For_Test();
    }
    void TearDown() override
    {
        DebugSymbolHelperClass::Reset_For_Test();
        Reset_Asserts_For_Test();
    }
    RecordingLog Log;
};

TEST_F(DebugSymbolHelperTest, FirstLookupInitialisesAndLogsOnce)
{
    const char* text = DebugSymbolHelperClass::Get_Symbol_Text(reinterpret_cast<const void*>(&getpid), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_NE(std::string(text).find("getpid + 0"), std::string::npos) << text;

    std::string logged = Log.Text_Without_Prefixes();
    EXPECT_NE(logged.find("Symbols are available\r\n"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Symbols were loaded\r\n"), std::string::npos);
    EXPECT_NE(logged.find("Symbol test: "), std::string::npos);

    Log.Clear();
    DebugSymbolHelperClass::Get_Symbol_Text(reinterpret_cast<const void*>(&getpid), 2);
    EXPECT_EQ(Log.Text(), "") << "ready symbols are not initialised again";
    EXPECT_FALSE(DebugSymbolHelperClass::Load_Dbghelp()) << "already loaded";
}

TEST_F(DebugSymbolHelperTest, KindsAndUnknownAddresses)
{
    std::string kinds[3];
    for (int kind = 0; kind < 3; ++kind) {
        const char* text = DebugSymbolHelperClass::Get_Symbol_Text(reinterpret_cast<const void*>(&getpid), kind);
        ASSERT_NE(text, nullptr);
        kinds[kind] = text;
    }
    EXPECT_EQ(kinds[0], kinds[1]);
    EXPECT_EQ(kinds[0], kinds[2]);
    DebugSymbolHelperClass::Get_Symbol_Text(reinterpret_cast<const void*>(&getpid), 3);
    EXPECT_TRUE(Log.Contains("Expr: false\r\n"));
    EXPECT_EQ(DebugSymbolHelperClass::Get_Symbol_Text(nullptr, 0), nullptr);
}

TEST_F(DebugSymbolHelperTest, AddressesWithoutExportedNamesNameTheirModule)
{
    static int marker = 0;
    (void)marker;
    const char* text = DebugSymbolHelperClass::Get_Symbol_Text(reinterpret_cast<const void*>(&marker), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text).rfind("test_ROZuv_QVDebug_DebugSymbolHelperTest + 0x", 0), 0u) << text;
}

TEST_F(DebugSymbolHelperTest, StackLinesIndentNameAndStopAtTheLimit)
{
    const void* known = reinterpret_cast<const void*>(&getpid);
    const std::string symbol = DebugSymbolHelperClass::Get_Symbol_Text(known, 0);
    char address[32];
    std::snprintf(address, sizeof(address), "%p  ", known);
    char unknown_address[32];
    std::snprintf(unknown_address, sizeof(unknown_address), "%p  ", static_cast<const void*>(nullptr));

    struct Case { int index; const void* address; size_t limit; bool whole; std::string expected; };
    const Case cases[] = {
        {0, known, SIZE_MAX, true, std::string(address) + symbol + "\n"},
        {3, known, SIZE_MAX, true, "      " + std::string(address) + symbol + "\n"},
        {1, nullptr, SIZE_MAX, true, "  " + std::string(unknown_address) + "Unknown\n"},
        // The text so far plus the symbol decide: exactly at the limit the line is whole,
        // one past it the line ends after the address.
        {1, known, 2 + std::strlen(address) + symbol.size(), true, "  " + std::string(address) + symbol + "\n"},
        {1, known, 1 + std::strlen(address) + symbol.size(), false, "  " + std::string(address)},
    };
    for (const Case& c : cases) {
        std::string text;
        EXPECT_EQ(DebugSymbolHelperClass::Append_Stack_Line(text, c.index, c.address, c.limit), c.whole) << c.index;
        EXPECT_EQ(text, c.expected) << c.index << " " << c.limit;
    }
}

} // namespace
