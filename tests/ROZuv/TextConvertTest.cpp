#include "ROZuv/TextConvert.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(TextConvertTest, WideToUTF8EncodesEveryLength)
{
    struct Case { const wchar_t* wide; const char* utf8; };
    const Case cases[] = {
        {L"", ""},
        {L"plain", "plain"},
        {L"\u00E9", "\xC3\xA9"},
        {L"\u20AC", "\xE2\x82\xAC"},
        {L"\U0001F600", "\xF0\x9F\x98\x80"},
        {L"a\u00E9\u20AC\U0001F600z", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Wide_To_UTF8_String(c.wide), c.utf8) << c.utf8;
        EXPECT_EQ(UTF8_To_Wide_String(c.utf8), std::wstring(c.wide)) << c.utf8;
    }
    EXPECT_EQ(Wide_To_UTF8_String(nullptr), "");
}

TEST(TextConvertTest, WideValuesWithoutUTF8FormBecomeReplacementCharacter)
{
    const wchar_t lone_surrogate[] = {L'a', static_cast<wchar_t>(0xD800), L'b', 0};
    EXPECT_EQ(Wide_To_UTF8_String(lone_surrogate), "a\xEF\xBF\xBD" "b");
    const wchar_t beyond_unicode[] = {static_cast<wchar_t>(0x110000), 0};
    EXPECT_EQ(Wide_To_UTF8_String(beyond_unicode), "\xEF\xBF\xBD");
}

TEST(TextConvertTest, BrokenUTF8DecodesToReplacementPerSequence)
{
    struct Case { const char* name; std::string utf8; std::wstring wide; };
    const Case cases[] = {
        {"lone trail byte", "a\x80" "b", L"a\uFFFDb"},
        {"truncated at end", "a\xE2\x82", L"a\uFFFD"},
        {"truncated before ASCII", "\xE2\x82" "b", L"\uFFFDb"},
        {"overlong slash", "\xC0\xAF", L"\uFFFD\uFFFD"},
        {"overlong three-byte", "\xE0\x80\xAF", L"\uFFFD\uFFFD\uFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
        {"beyond Unicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"invalid lead", "\xFF", L"\uFFFD"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UTF8_To_Wide_String(c.utf8), c.wide) << c.name;
    }
    EXPECT_EQ(UTF8_To_Wide_String(""), L"");
}

TEST(TextConvertTest, OemCodePageMapsUpperHalf)
{
    EXPECT_EQ(OEM_To_Wide_String("Abc 123"), L"Abc 123");
    EXPECT_EQ(OEM_To_Wide_String("\x80\x82\x9E\xB0\xC4\xE1\xFB\xFF"),
              L"\u00C7\u00E9\u20A7\u2591\u2500\u00DF\u221A\u00A0");
    EXPECT_EQ(OEM_To_Wide_String(""), L"");
}

TEST(TextConvertTest, UTF16LEBytesAreExactAndRoundTrip)
{
    const std::wstring text = L"A\u00E9\U0001F600";
    const std::vector<uint8_t> expected = {0x41, 0x00, 0xE9, 0x00, 0x3D, 0xD8, 0x00, 0xDE};
    EXPECT_EQ(Wide_To_UTF16LE(text), expected);
    EXPECT_EQ(UTF16_Length(text), 4u);
    EXPECT_EQ(Wide_To_UTF16(text), (std::u16string{0x41, 0xE9, 0xD83D, 0xDE00}));

    EXPECT_EQ(UTF16LE_To_Wide(expected.data(), 4), text);
    EXPECT_EQ(UTF16_To_Wide(Wide_To_UTF16(text)), text);
    EXPECT_EQ(UTF16LE_To_Wide(nullptr, 3), L"");
    EXPECT_EQ(UTF16LE_To_Wide(expected.data(), 0), L"");

    // Unaligned source bytes.
    uint8_t shifted[9] = {0xAA};
    std::memcpy(shifted + 1, expected.data(), expected.size());
    EXPECT_EQ(UTF16LE_To_Wide(shifted + 1, 4), text);
}

// Stored text written by other tools may hold unpaired surrogates; reading and
// writing it back must not change a byte.
TEST(TextConvertTest, UnpairedSurrogatesSurviveRoundTrip)
{
    const std::u16string stored[] = {
        {0xD800},                 // lone high at end
        {0xDC00, 0x41},           // lone low first
        {0x41, 0xD83D, 0x42},     // high followed by a non-surrogate
        {0xDE00, 0xD83D},         // low before high: not a pair
    };
    for (const std::u16string& units : stored) {
        const std::wstring wide = UTF16_To_Wide(units);
        EXPECT_EQ(wide.size(), units.size());
        EXPECT_EQ(Wide_To_UTF16(wide), units);
    }
}
