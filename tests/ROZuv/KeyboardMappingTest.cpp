// Key bindings: the default table, the rules that keep bindings unique, the lookup of a
// key press, the settings round trip and the character translation.
#include "ROZuv/KeyboardMapping.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Registry.h"
#include "platform/KeyboardLayout.h"
#include "support/RecordingLog.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// A keyboard whose held keys and Caps Lock the test chooses.
class HeldKeysClass : public KeyboardStateProviderClass
{
public:
    explicit HeldKeysClass(std::set<int> keys = {}, bool caps = false) : Keys(keys), Caps(caps)
    {
        Platform_Set_Keyboard_State_Provider(this);
    }
    ~HeldKeysClass() override { Platform_Set_Keyboard_State_Provider(nullptr); }
    bool Is_Key_Held(int key) override { return Keys.count(key) != 0; }
    bool Is_Caps_Lock_On() override { return Caps; }

    std::set<int> Keys;
    bool          Caps;
};

const MappedKeyClass UNBOUND;

} // namespace

TEST(KeyboardMappingTest, DefaultTable)
{
    KeyboardMappingClass map;
    ASSERT_EQ(map.Get_Count(), GAME_COMMAND_COUNT);
    struct Case { int command; int key; int modifier; };
    const Case cases[] = {
        { GROUP_1_SELECT, '1', KEY_MODIFIER_NONE }, { GROUP_0_SELECT, '0', KEY_MODIFIER_NONE },
        { SELECT_ALL, 'A', KEY_MODIFIER_CTRL },     { ATTACK, 'A', KEY_MODIFIER_NONE },
        { TRACTOR_BEAM, 'T', KEY_MODIFIER_SHIFT },  { SCROLL_UP, 38, KEY_MODIFIER_NONE },
        { SCREEN_SHOT, 123, KEY_MODIFIER_NONE },    { WEAKEN, 219, KEY_MODIFIER_ALT },
        { SENSOR_JAM, 'Q', KEY_MODIFIER_ALT },
        { 123, '1', KEY_MODIFIER_CTRL },  { 132, '0', KEY_MODIFIER_CTRL },
        { 133, '1', KEY_MODIFIER_SHIFT }, { 142, '0', KEY_MODIFIER_SHIFT },
        { 143, '1', KEY_MODIFIER_ALT },   { 152, '0', KEY_MODIFIER_ALT },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(map.Get_Key(c.command), MappedKeyClass(c.key, c.modifier)) << c.command;
    }
    // No default displaces another: every command is bound and no two bindings are equal.
    EXPECT_TRUE(map.Is_Fully_Mapped());
    for (int i = 0; i < GAME_COMMAND_COUNT; ++i) {
        EXPECT_EQ(map.Find_Conflict(i, map.Get_Key(i)), -1) << i;
    }
}

TEST(KeyboardMappingTest, RebindingKeepsBindingsUnique)
{
    {
        // An ordinary command taking another's binding unbinds it.
        KeyboardMappingClass map;
        EXPECT_EQ(map.Find_Conflict(NEXT_UNIT, MappedKeyClass('A', KEY_MODIFIER_CTRL)), SELECT_ALL);
        map.Set_Key(NEXT_UNIT, 'A', KEY_MODIFIER_CTRL);
        EXPECT_EQ(map.Get_Key(SELECT_ALL), UNBOUND);
        EXPECT_EQ(map.Get_Key(NEXT_UNIT), MappedKeyClass('A', KEY_MODIFIER_CTRL));
        EXPECT_FALSE(map.Is_Fully_Mapped());
    }
    {
        // A group takes its key, with every modifier, away from the ordinary commands.
        KeyboardMappingClass map;
        map.Set_Key(GROUP_1_SELECT, 'Q', KEY_MODIFIER_NONE);
        EXPECT_EQ(map.Get_Key(SELECT_LIKE), UNBOUND);
        EXPECT_EQ(map.Get_Key(DEPLOY_SQUADRON), UNBOUND);
        EXPECT_EQ(map.Get_Key(SENSOR_JAM), UNBOUND);
        EXPECT_EQ(map.Get_Key(123), MappedKeyClass('Q', KEY_MODIFIER_CTRL));
        EXPECT_EQ(map.Get_Key(133), MappedKeyClass('Q', KEY_MODIFIER_SHIFT));
        EXPECT_EQ(map.Get_Key(143), MappedKeyClass('Q', KEY_MODIFIER_ALT));
        for (int i = 0; i < GAME_COMMAND_COUNT; ++i) {
            EXPECT_NE(map.Get_Key(i).KeyCode, '1') << i;   // the digit 1 is free now
        }
        // The select command keeps the modifier it was given.
        map.Set_Key(GROUP_2_SELECT, 'V', KEY_MODIFIER_SHIFT);
        EXPECT_EQ(map.Get_Key(GROUP_2_SELECT), MappedKeyClass('V', KEY_MODIFIER_SHIFT));
        EXPECT_EQ(map.Get_Key(CAPTURE_VEHICLE), UNBOUND);   // Alt+V
    }
    {
        // Taking a group's exact binding unbinds the group and its three variants.
        KeyboardMappingClass map;
        map.Set_Key(ATTACK, '3', KEY_MODIFIER_NONE);
        EXPECT_EQ(map.Get_Key(GROUP_3_SELECT), UNBOUND);
        EXPECT_EQ(map.Get_Key(125), UNBOUND);
        EXPECT_EQ(map.Get_Key(135), UNBOUND);
        EXPECT_EQ(map.Get_Key(145), UNBOUND);
        EXPECT_EQ(map.Get_Key(ATTACK), MappedKeyClass('3', KEY_MODIFIER_NONE));
    }
    {
        // Group numbers outside 0..9 are ignored.
        KeyboardMappingClass map, original;
        map.Set_Group_Key(10, 'A');
        map.Set_Group_Key(-1, 'A');
        EXPECT_TRUE(map == original);
    }
}

TEST(KeyboardMappingTest, KeyPressLookupFollowsHeldModifiers)
{
    KeyboardMappingClass map;
    struct Case { std::set<int> held; int key; int command; };
    const Case cases[] = {
        { {}, 'A', ATTACK },
        { { VKEY_CONTROL }, 'A', SELECT_ALL },
        { { VKEY_CONTROL, VKEY_SHIFT }, 'A', SELECT_ALL },   // first match in command order
        { { VKEY_SHIFT }, 'A', SUPER_LASER },
        { { VKEY_MENU }, '5', 147 },
        { { VKEY_MENU }, 38, -1 },                           // plain key with a modifier held
        { {}, 'V', -1 },
    };
    for (const Case& c : cases) {
        HeldKeysClass keyboard(c.held);
        EXPECT_EQ(map.Get_Command(c.key), c.command) << c.key;
    }
}

TEST(KeyboardMappingTest, CopyAndCompare)
{
    KeyboardMappingClass edit;
    edit.Set_Key(ATTACK, 'V', KEY_MODIFIER_NONE);
    KeyboardMappingClass active;
    EXPECT_FALSE(active == edit);
    active = edit;
    EXPECT_TRUE(active == edit);
    EXPECT_EQ(active.Get_Key(ATTACK), MappedKeyClass('V', KEY_MODIFIER_NONE));
    KeyboardMappingClass copy(edit);
    EXPECT_TRUE(copy == edit);
}

TEST(KeyboardMappingTest, SettingsRoundTripAndStoredCounts)
{
    SettingsSandboxClass sandbox;
    RecordingLog log;
    IgnoreAsserts = true;
    const char* key_name = "Software\\Quorvane\\Keys";
    {
        KeyboardMappingClass map;
        map.Set_Key(NEXT_UNIT, 'A', KEY_MODIFIER_CTRL);
        RegistryClass registry(key_name);
        map.Save_To_Registry(registry);
        EXPECT_EQ(registry.Get_Int("KeySettingsCount", 0), 153);
        EXPECT_EQ(registry.Get_Int("KeySettingKeycode12", 0), 'A');
        EXPECT_EQ(registry.Get_Int("KeySettingModifier12", 0), KEY_MODIFIER_CTRL);
        EXPECT_EQ(registry.Get_Int("KeySettingKeycode10", 0), -1);

        KeyboardMappingClass loaded;
        loaded.Load_From_Registry(registry);
        EXPECT_TRUE(loaded == map);
    }
    EXPECT_FALSE(log.Contains("Invalid mapped key count"));

    {
        // Stored values are taken as they are, without the uniqueness rules.
        RegistryClass registry(key_name);
        registry.Set_Int("KeySettingKeycode15", 'F');
        registry.Set_Int("KeySettingsCount", 200);
        KeyboardMappingClass loaded;
        loaded.Load_From_Registry(registry);
        EXPECT_EQ(loaded.Get_Count(), 153);
        EXPECT_EQ(loaded.Get_Key(ATTACK), MappedKeyClass('F', KEY_MODIFIER_NONE));
        EXPECT_EQ(loaded.Get_Key(NEXT_UNIT), MappedKeyClass('A', KEY_MODIFIER_CTRL));
    }
    EXPECT_FALSE(log.Contains("Invalid mapped key count"));

    {
        // A short stored table: the rest keeps the defaults, and the count is reported.
        RegistryClass registry(key_name);
        registry.Set_Int("KeySettingsCount", 100);
        registry.Set_Int("KeySettingKeycode120", 'Z');
        KeyboardMappingClass loaded;
        loaded.Load_From_Registry(registry);
        EXPECT_EQ(loaded.Get_Key(NEXT_UNIT), MappedKeyClass('A', KEY_MODIFIER_CTRL));
        EXPECT_EQ(loaded.Get_Key(BRIBE), MappedKeyClass('B', KEY_MODIFIER_ALT));
    }
    EXPECT_TRUE(log.Contains("count == KeyboardMap.Count() && \"KeyboardMappingClass::Save_To_Registry - Invalid mapped key count\""));
    IgnoreAsserts = false;
}

TEST(KeyboardMappingTest, KeyPressesTranslateToCharacters)
{
    Clear_Keyboard_State();
    const int layout = KEYBOARD_LAYOUT_US;
    struct Case { std::set<int> held; bool caps; int key; int data; wchar_t expected; };
    const Case cases[] = {
        { {}, false, 'A', 1, L'a' },
        { { VKEY_SHIFT }, false, 'A', 1, L'A' },
        { {}, true, 'A', 1, L'A' },
        { {}, true, '1', 1, L'!' },                      // Caps Lock acts as Shift for digits too
        { { VKEY_SHIFT }, false, 0xBF, 1, L'?' },
        { {}, false, VKEY_SPACE, 1, L' ' },
        { { VKEY_CONTROL }, false, 'C', 1, 0x03 },
        { { VKEY_CONTROL }, false, '1', 1, 0 },
        { {}, false, 'A', -1, 0 },                       // a key release
        { {}, false, VKEY_SHIFT, 1, 0 },                 // types nothing
    };
    for (const Case& c : cases) {
        HeldKeysClass keyboard(c.held, c.caps);
        EXPECT_EQ(Key_To_Unicode(c.key, c.data, layout), c.expected) << c.key;
        EXPECT_EQ(Key_To_Ascii_Ex(c.key, c.data, layout), static_cast<char>(c.expected)) << c.key;
        EXPECT_EQ(Key_To_Ascii(c.key, c.data), static_cast<char>(c.expected)) << c.key;
    }
    HeldKeysClass keyboard({ VKEY_TAB, VKEY_SPACE });
    EXPECT_TRUE(Is_Tab_Down());
    EXPECT_TRUE(Is_Space_Down());
    EXPECT_FALSE(Is_Enter_Down());
    EXPECT_FALSE(Is_Shift_Down());
    EXPECT_TRUE(Is_Key_Down(VKEY_TAB));
}
