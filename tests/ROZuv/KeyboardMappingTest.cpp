// Key bindings: the default table, the rules that keep bindings unique, the lookup of a
// key press, the settings and chunk round trips and the character translation.
#include "ROZuv/KeyboardMapping.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Registry.h"
#include "platform/KeyboardLayout.h"
#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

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

// ---------------------------------------------------------------------------------
// Chunk form

namespace
{

typedef std::vector<uint8_t> Bytes;

const char* const INDEX_ASSERTION = "idx < count && \"KeyboardMappingClass::Load - Invalid Mapped Key Index\"";

// Chunk images of a key table, built by hand from the stored layout.
struct KeyImage
{
    Bytes Data;

    static Bytes U32(uint32_t value)
    {
        return { static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                 static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24) };
    }
    // A micro chunk holding one 4-byte value.
    static Bytes Field(uint8_t id, int32_t value)
    {
        Bytes bytes = { id, 4 };
        const Bytes data = U32(static_cast<uint32_t>(value));
        bytes.insert(bytes.end(), data.begin(), data.end());
        return bytes;
    }
    KeyImage& Chunk(uint32_t id, const Bytes& content)
    {
        for (const Bytes& part : { U32(id), U32(static_cast<uint32_t>(content.size())), content }) {
            Data.insert(Data.end(), part.begin(), part.end());
        }
        return *this;
    }
    KeyImage& Count(int32_t count) { return Chunk(0, Field(0, count)); }
    KeyImage& Key(const MappedKeyClass& key)
    {
        Bytes content = Field(1, key.KeyCode);
        const Bytes modifier = Field(2, key.Modifier);
        content.insert(content.end(), modifier.begin(), modifier.end());
        return Chunk(1, content);
    }
    KeyImage& End() { return Chunk(2, {}); }
};

// A binding unlike every default, so a loaded table shows which entries came from data.
MappedKeyClass Stored_Key(int command)
{
    return MappedKeyClass(1000 + command, command % 4);
}

KeyImage Stored_Keys(int first, int last)
{
    KeyImage image;
    for (int i = first; i < last; ++i) image.Key(Stored_Key(i));
    return image;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

Bytes Contents(RAMFileClass& file)
{
    if (file.Is_Open()) file.Close();
    file.Open(FILE_OPEN_GENERIC_READ);
    Bytes bytes(static_cast<size_t>(file.Get_Size()));
    EXPECT_EQ(file.Read(bytes.data(), static_cast<int>(bytes.size())), static_cast<int>(bytes.size()));
    file.Close();
    return bytes;
}

Bytes Saved_Bytes(const KeyboardMappingClass& map)
{
    RAMFileClass file;
    {
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(map.Save(&writer));
        EXPECT_EQ(writer.Get_Stack_Index(), 0);
    }
    return Contents(file);
}

// Loads a chunk image into a table that starts from the defaults.
bool Load_Bytes(KeyboardMappingClass& map, const Bytes& bytes)
{
    RAMFileClass file;
    file.Open(FILE_OPEN_GENERIC_WRITE);
    file.Write(bytes.data(), static_cast<int>(bytes.size()));
    file.Close();
    ChunkReaderClass reader(&file);
    const bool loaded = map.Load(&reader);
    EXPECT_EQ(reader.Get_Stack_Index(), 0);
    return loaded;
}

class KeyboardMappingChunkTest : public ::testing::Test
{
protected:
    RecordingLog       Log;
    ScriptedMessageBox Boxes;   // every assertion is answered with Ignore
};

} // namespace

TEST_F(KeyboardMappingChunkTest, SavedBytesFollowTheStoredLayout)
{
    KeyboardMappingClass map;
    map.Set_Key(NEXT_UNIT, 'A', KEY_MODIFIER_CTRL);   // unbinds SELECT_ALL
    const Bytes saved = Saved_Bytes(map);

    // The head: the count chunk, then command 0 (the digit 1, no modifier).
    const Bytes head = {
        0x00, 0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00,   0x00, 0x04, 0x99, 0x00, 0x00, 0x00,
        0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,   0x01, 0x04, 0x31, 0x00, 0x00, 0x00,
                                                          0x02, 0x04, 0x00, 0x00, 0x00, 0x00,
    };
    // SELECT_ALL (unbound) and NEXT_UNIT (Ctrl+A), 20 bytes per binding after the count.
    const Bytes select_all = {
        0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,   0x01, 0x04, 0xFF, 0xFF, 0xFF, 0xFF,
                                                          0x02, 0x04, 0x00, 0x00, 0x00, 0x00,
    };
    const Bytes next_unit = {
        0x01, 0x00, 0x00, 0x00, 0x0C, 0x00, 0x00, 0x00,   0x01, 0x04, 0x41, 0x00, 0x00, 0x00,
                                                          0x02, 0x04, 0x02, 0x00, 0x00, 0x00,
    };
    const Bytes end_mark = { 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00 };

    ASSERT_EQ(saved.size(), 14u + 153u * 20u + 8u);
    EXPECT_EQ(Bytes(saved.begin(), saved.begin() + head.size()), head);
    EXPECT_EQ(Bytes(saved.begin() + 14 + 20 * SELECT_ALL, saved.begin() + 14 + 20 * (SELECT_ALL + 1)), select_all);
    EXPECT_EQ(Bytes(saved.begin() + 14 + 20 * NEXT_UNIT, saved.begin() + 14 + 20 * (NEXT_UNIT + 1)), next_unit);
    EXPECT_EQ(Bytes(saved.end() - 8, saved.end()), end_mark);

    // And the whole image, binding by binding in command order.
    KeyImage image;
    image.Count(GAME_COMMAND_COUNT);
    for (int i = 0; i < GAME_COMMAND_COUNT; ++i) image.Key(map.Get_Key(i));
    image.End();
    EXPECT_EQ(saved, image.Data);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
}

TEST_F(KeyboardMappingChunkTest, ChangedBindingsRoundTripThroughMemoryAndDisk)
{
    KeyboardMappingClass changed;
    changed.Set_Key(NEXT_UNIT, 'A', KEY_MODIFIER_CTRL);
    changed.Set_Key(GROUP_1_SELECT, 'Q', KEY_MODIFIER_NONE);
    changed.Set_Key(SCREEN_SHOT, 0x7FFFFFFF, KEY_MODIFIER_ALT);
    changed.Set_Key(SCROLL_UP, -2, 7);   // values outside the usual ranges travel unchanged
    ASSERT_FALSE(changed == KeyboardMappingClass());

    {
        KeyboardMappingClass loaded;
        EXPECT_TRUE(Load_Bytes(loaded, Saved_Bytes(changed)));
        EXPECT_TRUE(loaded == changed);
        EXPECT_EQ(loaded.Get_Count(), GAME_COMMAND_COUNT);
    }

    // On disk inside a save game's chunk, with a sibling after the table: loading stops at
    // the end mark and leaves the reader in front of the sibling.
    const std::string path = Log.Folder().File("keys.chk");
    {
        FileClass file(path);
        ChunkWriterClass writer(&file);
        EXPECT_TRUE(writer.Begin_Chunk(1000));
        EXPECT_TRUE(changed.Save(&writer));
        EXPECT_TRUE(writer.Begin_Chunk(99));
        EXPECT_TRUE(writer.Write("x", 1));
        EXPECT_TRUE(writer.End_Chunk());
        EXPECT_TRUE(writer.End_Chunk());
        file.Close();
    }
    {
        FileClass file(path);
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        KeyboardMappingClass loaded;
        EXPECT_TRUE(loaded.Load(&reader));
        EXPECT_TRUE(loaded == changed);
        ASSERT_TRUE(reader.Open_Chunk());
        EXPECT_EQ(reader.Cur_Chunk_ID(), 99u);
        EXPECT_TRUE(reader.Close_Chunk());
        EXPECT_TRUE(reader.Close_Chunk());
        file.Close();
    }
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
    EXPECT_FALSE(Log.Contains("KeyboardMappingClass::Load - "));
}

TEST_F(KeyboardMappingChunkTest, DamagedDataLeavesAWholeTable)
{
    const int N = GAME_COMMAND_COUNT;
    const Bytes whole = Stored_Keys(0, N).Data;
    const Bytes end = KeyImage().End().Data;
    const Bytes cut = Concat({ KeyImage().Count(N).Data, Stored_Keys(0, 101).Data });

    // Binding 5 claims a 200-byte key field; binding 7's key field holds 2 bytes.
    KeyImage overrun = Stored_Keys(0, 5);
    overrun.Chunk(1, Concat({ { 1, 200 }, Bytes(10, 0) }));
    KeyImage short_field = Stored_Keys(6, 7);
    short_field.Chunk(1, Concat({ { 1, 2, 0x55, 0x55 }, KeyImage::Field(2, 7 % 4) }));

    // Tolerated: chunks and micro chunks of other ids are skipped, and a binding without a
    // modifier field repeats the previous binding's modifier.
    KeyImage extras = Stored_Keys(0, 20);
    extras.Chunk(50, { 1, 2, 3 });
    extras.Chunk(1, Concat({ KeyImage::Field(9, 5), KeyImage::Field(1, 1020) }));

    struct Case
    {
        const char* name;
        Bytes       image;
        bool        loaded;       // Load's result
        int         kept;         // leading commands holding the stored bindings; defaults after
        std::vector<std::pair<int, MappedKeyClass>> differing;   // stored entries read otherwise
        int         index_assertions;
    };
    const Case cases[] = {
        { "whole", Concat({ KeyImage().Count(N).Data, whole, end }), true, N, {}, 0 },
        { "no data", {}, false, 0, {}, 0 },
        // Binding 100 is cut inside its modifier field: what was written before the cut, its
        // key, is read; the modifier it lacks repeats the previous binding's.
        { "cut inside a binding", Bytes(cut.begin(), cut.end() - 3), false, 100,
          { { 100, MappedKeyClass(Stored_Key(100).KeyCode, Stored_Key(99).Modifier) } }, 0 },
        { "no end mark", Concat({ KeyImage().Count(N).Data, whole }), false, N, {}, 0 },
        { "no count chunk", Concat({ whole, end }), false, N, {}, N },
        { "short table", Concat({ KeyImage().Count(100).Data, Stored_Keys(0, 100).Data, end }), false, 100, {}, 0 },
        { "count and bindings past the table",
          Concat({ KeyImage().Count(N + 7).Data, Stored_Keys(0, N + 7).Data, end }), false, N, {}, 0 },
        { "more bindings than the count",
          Concat({ KeyImage().Count(N).Data, Stored_Keys(0, N + 7).Data, end }), false, N, {}, 7 },
        { "field overruns its binding",
          Concat({ KeyImage().Count(N).Data, overrun.Data, Stored_Keys(6, N).Data, end }), false, N,
          { { 5, Stored_Key(4) } }, 0 },
        { "short key field",
          Concat({ KeyImage().Count(N).Data, Stored_Keys(0, 6).Data, short_field.Data, Stored_Keys(8, N).Data, end }),
          false, N, { { 7, MappedKeyClass(1006, 3) } }, 0 },
        { "other chunks and fields",
          Concat({ KeyImage().Count(N).Data, extras.Data, Stored_Keys(21, N).Data, end }), true, N,
          { { 20, MappedKeyClass(1020, 19 % 4) } }, 0 },
    };
    const KeyboardMappingClass defaults;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log.Clear();
        const size_t asserts_before = Boxes.Failed_Expressions().size();
        KeyboardMappingClass map;
        map.Set_Key(ATTACK, 'V', KEY_MODIFIER_NONE);   // the table before the load does not matter
        EXPECT_EQ(Load_Bytes(map, c.image), c.loaded);

        ASSERT_EQ(map.Get_Count(), N);
        for (int i = 0; i < N; ++i) {
            MappedKeyClass expected = i < c.kept ? Stored_Key(i) : defaults.Get_Key(i);
            for (const auto& entry : c.differing) {
                if (entry.first == i) expected = entry.second;
            }
            EXPECT_EQ(map.Get_Key(i), expected) << "command " << i;
        }
        EXPECT_EQ(Log.Contains("KeyboardMappingClass::Load - "), !c.loaded);

        // The only assertions are the stored-index ones; the table takes edits afterwards.
        const std::vector<std::string> expressions = Boxes.Failed_Expressions();
        const std::vector<std::string> raised(expressions.begin() + static_cast<long>(asserts_before), expressions.end());
        EXPECT_EQ(raised, std::vector<std::string>(static_cast<size_t>(c.index_assertions), INDEX_ASSERTION));
        map.Set_Key(GROUP_0_SELECT, 'Z', KEY_MODIFIER_NONE);
        EXPECT_EQ(map.Get_Key(152), MappedKeyClass('Z', KEY_MODIFIER_ALT));
        EXPECT_EQ(Boxes.Failed_Expressions().size(), asserts_before + static_cast<size_t>(c.index_assertions));
    }
}

TEST_F(KeyboardMappingChunkTest, MissingWriterOrReaderAndFailingWrites)
{
    KeyboardMappingClass map;
    map.Set_Key(ATTACK, 'V', KEY_MODIFIER_NONE);
    const KeyboardMappingClass before = map;

    EXPECT_FALSE(map.Save(nullptr));
    EXPECT_FALSE(map.Load(nullptr));
    EXPECT_TRUE(map == before);
    EXPECT_EQ(Boxes.Failed_Expressions(), (std::vector<std::string>{
        "NULL != writer && \"KeyboardMappingClass::Save - Invalid Chunk Writer\"",
        "NULL != reader && \"KeyboardMappingClass::Load - Invalid Chunk Reader\"",
    }));

    // A file that takes no bytes: false, and every chunk begun is ended again.
    RAMFileClass file;
    file.Open(FILE_OPEN_GENERIC_READ);
    {
        ChunkWriterClass writer(&file);
        EXPECT_FALSE(map.Save(&writer));
        EXPECT_EQ(writer.Get_Stack_Index(), 0);
    }
    EXPECT_EQ(Boxes.Failed_Expressions().size(), 2u);
}
