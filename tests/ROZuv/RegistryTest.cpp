// RegistryClass: typed reads with defaults, typed writes and their stored encodings.
#include "ROZuv/Registry.h"
#include "platform/Settings.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

const char* const KEY = "Software\\Quorvane\\Test";

// The raw bytes and type of a stored value, read past the wrapper.
std::vector<uint8_t> Stored(const char* name, SettingsValueType* type)
{
    SettingsKeyClass* key = SettingsKeyClass::Open(SETTINGS_ROOT_CURRENT_USER, KEY, true, nullptr);
    if (key == nullptr) return {};
    uint32_t size = 0;
    std::vector<uint8_t> data;
    if (key->Query_Value(name, type, nullptr, &size) == SETTINGS_OK) {
        data.resize(size);
        key->Query_Value(name, type, data.data(), &size);
    }
    SettingsKeyClass::Close(key);
    return data;
}

} // namespace

TEST(RegistryTest, OpeningAndCreatingKeys)
{
    SettingsSandboxClass sandbox;
    {
        RegistryClass missing(KEY, false);
        EXPECT_FALSE(missing.Is_Valid());
        EXPECT_EQ(missing.Get_Int("Anything", 42), 42);
        missing.Set_Int("Anything", 1);   // skipped without a key
    }
    {
        RegistryClass none(nullptr, true);
        EXPECT_FALSE(none.Is_Valid());
    }
    {
        RegistryClass created(KEY, true);
        EXPECT_TRUE(created.Is_Valid());
    }
    RegistryClass again(KEY, false);
    EXPECT_TRUE(again.Is_Valid());
    EXPECT_EQ(again.Get_Int("Anything", 42), 42);
}

TEST(RegistryTest, ValuesAreStoredWithTheirEncodings)
{
    SettingsSandboxClass sandbox;
    {
        RegistryClass key(KEY);
        key.Set_Int("Int", -2);
        key.Set_Bool("Flag", true);
        key.Set_Float("Float", 0.75f);
        key.Set_String("Text", std::string("abc\0def", 7));
        key.Set_Wide_String("Wide", L"Player");
        const uint8_t raw[3] = { 9, 8, 7 };
        key.Set_Bin("Raw", raw, 3);
    }
    struct Case { const char* name; SettingsValueType type; std::vector<uint8_t> bytes; };
    const std::vector<Case> cases = {
        { "Int",   SETTINGS_TYPE_DWORD,  { 0xFE, 0xFF, 0xFF, 0xFF } },
        { "Flag",  SETTINGS_TYPE_DWORD,  { 1, 0, 0, 0 } },
        { "Float", SETTINGS_TYPE_DWORD,  { 0x00, 0x00, 0x40, 0x3F } },          // 0x3F400000
        { "Text",  SETTINGS_TYPE_SZ,     { 'a', 'b', 'c', 0 } },                 // up to the first zero
        { "Wide",  SETTINGS_TYPE_BINARY, { 'P', 0, 'l', 0, 'a', 0, 'y', 0, 'e', 0, 'r', 0, 0, 0 } },
        { "Raw",   SETTINGS_TYPE_BINARY, { 9, 8, 7 } },
    };
    for (const Case& c : cases) {
        SettingsValueType type = SETTINGS_TYPE_NONE;
        EXPECT_EQ(Stored(c.name, &type), c.bytes) << c.name;
        EXPECT_EQ(type, c.type) << c.name;
    }

    // And back, in a fresh process's view.
    Settings_Forget_Cached_Roots();
    RegistryClass key(KEY, false, true, true);
    EXPECT_EQ(key.Get_Int("Int", 0), -2);
    EXPECT_TRUE(key.Get_Bool("Flag", false));
    EXPECT_EQ(key.Get_Float("Float", 0.0f), 0.75f);
    std::string text = "old";
    key.Get_String("Text", text);
    EXPECT_EQ(text, "abc");
    std::wstring wide;
    key.Get_Wide_String("Wide", wide);
    EXPECT_EQ(wide, L"Player");
    uint8_t raw[8] = {};
    int size = sizeof(raw);
    key.Get_Bin("Raw", raw, size);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(raw[2], 7);
}

TEST(RegistryTest, ReadsFallBackAsEachKindRequires)
{
    SettingsSandboxClass sandbox;
    RegistryClass key(KEY);
    key.Set_Int("Five", 5);
    key.Set_Bin("Eight bytes", "12345678", 8);
    key.Set_String("Long", std::string(1024, 'x'));
    key.Set_String("Longest that fits", std::string(1023, 'y'));
    key.Set_Wide_String("Empty wide", L"");
    key.Set_Wide_String("Long wide", std::wstring(1024, L'w'));

    EXPECT_TRUE(key.Get_Bool("Five", false));                    // any non-zero value is true
    EXPECT_EQ(key.Get_Int("Missing", 17), 17);
    EXPECT_EQ(key.Get_Int("Eight bytes", 17), 17);               // does not fit into 4 bytes
    EXPECT_EQ(key.Get_Float("Missing", 1.5f), 1.5f);

    std::string text = "held text";
    key.Get_String("Missing", text);
    EXPECT_EQ(text, "");                                          // narrow: empty when missing
    text = "held";
    key.Get_String("Long", text);
    EXPECT_EQ(text, "");                                          // more than 1023 characters
    key.Get_String("Longest that fits", text);
    EXPECT_EQ(text, std::string(1023, 'y'));

    std::wstring wide = L"default";
    key.Get_Wide_String("Missing", wide);
    EXPECT_EQ(wide, L"default");                                  // wide: unchanged when missing
    key.Get_Wide_String("Empty wide", wide);
    EXPECT_EQ(wide, L"default");                                  // ... or empty
    key.Get_Wide_String("Long wide", wide);
    EXPECT_EQ(wide, L"default");                                  // ... or over 1023 units

    uint8_t buffer[4] = { 1, 1, 1, 1 };
    int size = 4;
    key.Get_Bin("Eight bytes", buffer, size);
    EXPECT_EQ(size, 8);                                           // the size it would need
}

TEST(RegistryTest, WideTextBeyondTheBasicPlaneUsesSurrogatePairs)
{
    SettingsSandboxClass sandbox;
    const std::wstring name = L"N\u00e9o \U0001F600";
    {
        RegistryClass key(KEY);
        key.Set_Wide_String("Wide", name);
    }
    SettingsValueType type;
    EXPECT_EQ(Stored("Wide", &type).size(), 2u * 7u);   // 5 units, a pair, the zero unit
    RegistryClass key(KEY);
    std::wstring back;
    key.Get_Wide_String("Wide", back);
    EXPECT_EQ(back, name);
}
