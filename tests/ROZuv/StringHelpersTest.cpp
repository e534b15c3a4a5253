#include "ROZuv/StringHelpers.h"

#include "ROZuv/Assert.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

TEST(StringHelpersTest, TrimmingRemovesOnlyTheFourWhitespaceCharacters)
{
    struct Case { const char* in; const char* out; };
    const Case cases[] = {
        {" \t hello world\r\n", "hello world"},
        {"    ", ""},
        {"", ""},
        {"x", "x"},
        {" x ", "x"},
        {"\vkeep\f", "\vkeep\f"},
        {"a  b", "a  b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Build_Trimmed_String(c.in), c.out) << '"' << c.in << '"';
        EXPECT_EQ(Build_Trimmed_String(std::string(c.in)), c.out) << '"' << c.in << '"';
        std::string in_place = c.in;
        Trim_String(in_place);
        EXPECT_EQ(in_place, c.out) << '"' << c.in << '"';
    }
    EXPECT_EQ(Build_Trimmed_String(static_cast<const char*>(nullptr)), "");
}

TEST(StringHelpersTest, PerThreadResultsAreSeparate)
{
    // The two trimming forms own separate results.
    const std::string& from_text = Build_Trimmed_String(" one ");
    const std::string& from_string = Build_Trimmed_String(std::string(" two "));
    EXPECT_EQ(from_text, "one");
    EXPECT_EQ(from_string, "two");

    // Another thread's calls leave this thread's result alone.
    const std::string& mine = Build_Uppercase_String("mine");
    std::string theirs;
    std::thread other([&theirs] { theirs = Build_Uppercase_String("theirs"); });
    other.join();
    EXPECT_EQ(mine, "MINE");
    EXPECT_EQ(theirs, "THEIRS");
}

TEST(StringHelpersTest, UpperCasingChangesOnlyAsciiLetters)
{
    const std::string mixed = "abc XYZ 09_\xC3\xA9\xE0";
    const std::string expected = "ABC XYZ 09_\xC3\xA9\xE0";
    EXPECT_EQ(Build_Uppercase_String(mixed), expected);
    std::string a = mixed;
    Make_Uppercase(a);
    EXPECT_EQ(a, expected);
    std::string b = mixed;
    String_To_Upper(b);
    EXPECT_EQ(b, expected);
}

TEST(StringHelpersTest, StringToUpperLimitsAndZeroBytes)
{
    RecordingLog log;
    Reset_Asserts_For_Test();
    IgnoreAsserts = true;
    const std::string report = "Expr: str.size() < sizeof( str_upr )";

    std::string fits(1023, 'q');
    String_To_Upper(fits);
    EXPECT_EQ(fits, std::string(1023, 'Q'));
    EXPECT_FALSE(log.Contains(report));

    std::string too_long(1024, 'q');
    String_To_Upper(too_long);
    EXPECT_EQ(too_long, std::string(1024, 'q'));
    EXPECT_TRUE(log.Contains(report));
    Reset_Asserts_For_Test();

    std::string with_zero("ab\0cd", 5);
    String_To_Upper(with_zero);
    EXPECT_EQ(with_zero, "AB");
}

TEST(StringHelpersTest, PrintfResults)
{
    std::string narrow = "old";
    EXPECT_EQ(String_Printf(narrow, "%d-%s", 42, "x"), 4);
    EXPECT_EQ(narrow, "42-x");

    EXPECT_EQ(String_Printf(narrow, "%s", ""), 4);
    EXPECT_EQ(narrow, "42-x");

    EXPECT_EQ(String_Printf(narrow, nullptr), 0);
    EXPECT_EQ(narrow, "42-x");

    const std::string huge(70000, 'z');
    String_Printf(narrow, "%s", huge.c_str());
    EXPECT_EQ(narrow, "String_Printf -- Failed!");

    const std::string largest(65536, 'y');
    EXPECT_EQ(String_Printf(narrow, "%s", largest.c_str()), 65536);

    std::wstring wide = L"old";
    EXPECT_EQ(String_Printf(wide, L"##%d %ls", 7, L"\u00E9"), 5);
    EXPECT_EQ(wide, L"##7 \u00E9");
    String_Printf(wide, L"%ls", L"");
    EXPECT_EQ(wide, L"##7 \u00E9");
    const std::wstring wide_huge(70000, L'z');
    String_Printf(wide, L"%ls", wide_huge.c_str());
    EXPECT_EQ(wide, L"String_Printf -- Failed!");

    // The wide limit counts stored UTF-16 units: 40000 characters beyond the basic
    // plane take 80000.
    const std::wstring wide_largest(65536, L'y');
    EXPECT_EQ(String_Printf(wide, L"%ls", wide_largest.c_str()), 65536);
    const std::wstring astral(40000, static_cast<wchar_t>(0x1F600));
    String_Printf(wide, L"%ls", astral.c_str());
    EXPECT_EQ(wide, L"String_Printf -- Failed!");
}

TEST(StringHelpersTest, FindSubstring)
{
    struct Case { const char* text; const char* needle; bool ignore_case; bool anywhere; int expected; };
    const Case cases[] = {
        {"Hello", "lo", false, true, 3},
        {"Hello", "he", true, false, 0},
        {"Hello", "he", false, false, -1},
        {"aaab", "aab", false, true, 1},
        {"Hello", "", false, false, 0},
        {"", "a", false, true, -1},
        {"Hello", "lo", false, false, -1},
        {"Hello", "Hello!", false, true, -1},
        {"abcABC", "abc", true, true, 0},
        {"xxABC", "abc", true, true, 2},
        {"xxABC", "abc", false, true, -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Find_Substring(std::string(c.text), std::string(c.needle), c.ignore_case, c.anywhere), c.expected)
            << c.needle << " in " << c.text;
        EXPECT_EQ(Find_Substring(c.text, c.needle, c.ignore_case, c.anywhere), c.expected)
            << c.needle << " in " << c.text;
    }
    EXPECT_EQ(Find_Substring(static_cast<const char*>(nullptr), "", false, true), 0);
}

TEST(StringHelpersTest, NextTokenWalksAndWritesTerminators)
{
    char text[] = "  alpha, beta";
    int position = 0;
    const char* delimiters = " ,";

    char* first = Next_Token(position, text, delimiters);
    ASSERT_NE(first, nullptr);
    EXPECT_STREQ(first, "alpha");
    EXPECT_EQ(position, 8);

    char* second = Next_Token(position, text, delimiters);
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second, "beta");
    EXPECT_EQ(position, 13);

    EXPECT_EQ(Next_Token(position, text, delimiters), nullptr);
    EXPECT_EQ(position, 13);
    EXPECT_EQ(std::memcmp(text, "\0\0alpha\0\0beta", sizeof(text)), 0);

    char only_delimiters[] = ", ,";
    position = 0;
    EXPECT_EQ(Next_Token(position, only_delimiters, delimiters), nullptr);
    EXPECT_EQ(position, 0);
}

TEST(StringHelpersTest, CharInSet)
{
    EXPECT_TRUE(Is_Char_In_Set(',', " ,"));
    EXPECT_FALSE(Is_Char_In_Set('a', " ,"));
    EXPECT_FALSE(Is_Char_In_Set('\0', " ,"));
    EXPECT_FALSE(Is_Char_In_Set('a', ""));
}

TEST(StringHelpersTest, BaseFileName)
{
    struct Case { const char* path; const char* base; };
    const Case cases[] = {
        {"Data\\Art/Models\\units/unit.tvo", "unit"},
        {"unit", "unit"},
        {"a.b.c", "a.b"},
        {"dir.v2/name", "name"},
        {"dir/", ""},
        {".hidden", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(Get_Base_File_Name(c.path), c.base) << c.path;
    }
    EXPECT_STREQ(Get_Base_File_Name(nullptr), "");
}

TEST(StringHelpersTest, ReplaceNumberedToken)
{
    std::wstring text = L"from ##2 to ##1";
    EXPECT_TRUE(Replace_Numbered_Token(text, L"A", 1));
    EXPECT_EQ(text, L"from ##2 to A");
    EXPECT_FALSE(Replace_Numbered_Token(text, L"B", 3));
    EXPECT_EQ(text, L"from ##2 to A");

    // Only the first occurrence is filled, and ##1 matches the start of ##12.
    std::wstring twelve = L"##12 ##1";
    EXPECT_TRUE(Replace_Numbered_Token(twelve, L"X", 1));
    EXPECT_EQ(twelve, L"X2 ##1");
}
