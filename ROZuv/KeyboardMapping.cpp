#include "ROZuv/KeyboardMapping.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Edition.h"
#include "ROZuv/Log.h"
#include "ROZuv/Registry.h"
#include "platform/KeyboardLayout.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace
{

constexpr int NONE = KEY_MODIFIER_NONE;
constexpr int SHIFT = KEY_MODIFIER_SHIFT;
constexpr int CTRL = KEY_MODIFIER_CTRL;
constexpr int ALT = KEY_MODIFIER_ALT;

// Defaults of the ordinary commands, in the order they are applied (ascending, except
// that TRACTOR_BEAM follows LOCK_WINGS). Each goes through Set_Key, so the order only
// matters for the uniqueness rules, and with these keys no binding displaces another.
const DefaultKeyStruct DEFAULT_KEYS[] = {
    { SELECT_ALL, 'A', CTRL },            { SELECT_LIKE, 'Q', CTRL },
    { NEXT_UNIT, 'F', NONE },             { PREV_UNIT, 'D', NONE },
    { GUARD, 'G', NONE },                 { ATTACK, 'A', NONE },
    { STOP, 'S', NONE },                  { MOVE, 'M', NONE },
    { WAYPOINT, 'W', NONE },              { RETREAT, 'E', NONE },
    { REINFORCE, 'R', NONE },             { PLACE_BEACON, 'B', NONE },
    { SUPER_WEAPON, 'W', CTRL },          { ATTACK_MOVE, 'T', NONE },
    { DEPLOY, 'D', CTRL },                { SPREAD_OUT, 'Z', CTRL },
    { JET_PACK, 'J', CTRL },              { GRENADE, 'K', NONE },
    { GRENADE_DROP, 'K', CTRL },          { ROCKET_ATTACK, 'G', CTRL },
    { CABLE_ATTACK, 'F', CTRL },          { SENSOR_PING, 'O', CTRL },
    { BOOST_WEAPON_POWER, 'B', CTRL },    { SELF_DESTRUCT, 'X', CTRL },
    { DEPLOY_TROOPERS, 'H', CTRL },       { MAXIMUM_FIREPOWER, 'M', CTRL },
    { SPRINT, 'N', CTRL },                { SYSTEM_CONTROL, 'C', CTRL },
    { REMOTE_EXPLOSIVE, 'E', CTRL },      { DETONATE_REMOTE, 'R', CTRL },
    { DISRUPTOR_SHOT, 'U', CTRL },        { LASER_DEFENSE, 'L', CTRL },
    { STIM_PACK, 'S', CTRL },             { SWAP_WEAPONS, 'I', CTRL },
    { MINOR_LIFE_DRAIN, 'T', CTRL },      { PROXIMITY_MINES, 'P', CTRL },
    { DEFEND, 'O', SHIFT },
    { GRAVITY_WELL, 'G', SHIFT },         { BARRAGE_AREA, 'B', SHIFT },
    { HUNT_ENEMIES, 'H', SHIFT },         { BOOST_ENGINE_POWER, 'E', SHIFT },
    { LURE_FIGHTERS, 'L', SHIFT },        { MISSILE_JAMMING_FIELD, 'M', SHIFT },
    { LOCK_WINGS, 'W', SHIFT },           { TRACTOR_BEAM, 'T', SHIFT },
    { ION_CANON_SHOT, 'I', SHIFT },       { DESTROY_PLANET, 'D', SHIFT },
    { SENSOR_JAMMING, 'J', SHIFT },       { STEALTH, 'C', SHIFT },
    { LEECH_SHIELDS, 'N', SHIFT },        { BUZZ_KLEMITS, 'Z', SHIFT },
    { SUPER_LASER, 'A', SHIFT },          { CLUSTER_BOMB, 'K', SHIFT },
    { SPACE_LASER_DEFENSE, 'P', SHIFT },  { SPACE_SELF_DESTRUCT, 'S', SHIFT },
    { FULL_SALVO, 'F', SHIFT },           { DEPLOY_SQUADRON, 'Q', SHIFT },
    { KLEMIT_ADVISOR, 109, NONE },        { INITIATE_CHAT, 13, NONE },
    { SCROLL_UP, 38, NONE },              { SCROLL_DOWN, 40, NONE },
    { SCROLL_LEFT, 37, NONE },            { SCROLL_RIGHT, 39, NONE },
    { CAMERA_RESET, 35, NONE },           { CAMERA_CENTER, 33, NONE },
    { CAMERA_HOME, 36, NONE },            { TACTICAL_OVERVIEW, 45, NONE },
    { TETHER_CAMERA, 145, NONE },         { BATTLE_CAM, 32, NONE },
    { CINEMATIC_PREVIEW, 'C', NONE },     { SCREEN_SHOT, 123, NONE },
    { QUICK_SAVE, 117, NONE },            { QUICK_LOAD, 116, NONE },
    { MISSION_PANEL, 9, NONE },           { TAUNT_ONE, 97, NONE },
    { TAUNT_TWO, 98, NONE },              { TAUNT_THREE, 99, NONE },
    { GIVE_CREDITS, 'Y', SHIFT },         { TOGGLE_INTERFACE, 'I', NONE },
    { TOGGLE_PLAYER_LIST, 'P', NONE },    { LUCKY_SHOT, 'K', ALT },
    { CALL_WINGMEN, 'W', ALT },           { VORUNE_CRUSH, 'H', ALT },
    { VORUNE_PUSH, 'P', ALT },            { VORUNE_LIGHTNING, 'L', ALT },
    { VORUNE_ZURREL, 'O', ALT },          { VORUNE_PROTECT, 'Z', ALT },
    { CAPTURE_VEHICLE, 'V', ALT },        { EJECT_VEHICLE_THIEF, 'Y', ALT },
    { PROTON_BEAM, 'X', ALT },            { SEISMIC_CHARGE, 'M', ALT },
    { WEAKEN, 219, ALT },                 { INVULNERABILITY, 221, ALT },
    { AOE_STUN, 191, ALT },               { COMMAND_TURRET, 188, ALT },
    { REPAIR_VEHICLE, 190, ALT },         { FLAME_THROWER, 'J', ALT },
    { REDIRECT_FIREPOWER, 186, ALT },     { LIGHTTESSIK_THROW, 'T', ALT },
    { HERO_CLOAK, 'C', ALT },             { VORUNE_CONFUSE, 'U', ALT },
    { VORUNE_SIGHT, 'S', ALT },           { BERSERKER, 'E', ALT },
    { CONTAMINATE, 189, ALT },            { INFECTION, 'I', ALT },
    { DRAIN_LIFE, 'D', ALT },             { SUMMON_BEAST, 'R', ALT },
    { BLAST, 'G', ALT },                  { SHIELD_FLARE, 'F', ALT },
    { SONIC_STUN, 'N', ALT },             { BRIBE, 'B', ALT },
    { ASSAULT, 'A', ALT },                { SENSOR_JAM, 'Q', ALT },
};

constexpr int FIRST_ORDINARY_COMMAND = GROUP_COMMAND_COUNT;   // 10

// The edition's numbering; read on every use, since the edition is installed after
// the static tables (the player profile's) were first built.
const KeyBindingTableStruct& Bindings()
{
    return *Get_Edition().KeyBindings;
}

// Chunk form of the table. Each micro chunk holds one 4-byte little-endian integer.
enum KeyChunkType : uint32_t
{
    CHUNK_KEY_COUNT  = 0,   // micro chunk MICRO_KEY_COUNT
    CHUNK_MAPPED_KEY = 1,   // one per binding, in command order: MICRO_KEY_CODE, MICRO_MODIFIER
    CHUNK_KEY_END    = 2,   // empty; the end mark
};

enum KeyMicroChunkType
{
    MICRO_KEY_COUNT = 0,
    MICRO_KEY_CODE  = 1,
    MICRO_MODIFIER  = 2,
};

constexpr int FIELD_BYTES = 4;

struct KeyFieldStruct
{
    int     MicroChunk;
    int32_t Value;
};

/// Writes a chunk of 4-byte micro chunks. True when every begin, write and end call
/// succeeded. Only what opened is closed: ending a chunk the writer refused to begin
/// would end the caller's chunk instead.
bool Write_Field_Chunk(ChunkWriterClass& writer, uint32_t chunk_id, const KeyFieldStruct* fields, int field_count)
{
    const int depth = writer.Get_Stack_Index();
    bool ok = writer.Begin_Chunk(chunk_id);
    if (writer.Get_Stack_Index() == depth) return false;
    for (int i = 0; i < field_count; ++i) {
        if (!writer.Begin_Micro_Chunk(fields[i].MicroChunk)) {
            ok = false;
            continue;
        }
        unsigned char bytes[FIELD_BYTES];
        Write_UInt32_LE(bytes, static_cast<uint32_t>(fields[i].Value));
        ok = writer.Write(bytes, FIELD_BYTES) && ok;
        ok = writer.End_Micro_Chunk() && ok;
    }
    return writer.End_Chunk() && ok;
}

/// Reads one 4-byte field of the open micro chunk; the value is unchanged when the
/// micro chunk holds fewer bytes.
bool Read_Field(ChunkReaderClass& reader, int& value)
{
    unsigned char bytes[FIELD_BYTES];
    if (!reader.Read(bytes, FIELD_BYTES)) return false;
    value = static_cast<int32_t>(Read_UInt32_LE(bytes));
    return true;
}

/// The count chunk: only its first micro chunk is looked at. False when it is missing
/// or too short to hold the count.
bool Read_Count_Chunk(ChunkReaderClass& reader, int& count)
{
    if (!reader.Open_Micro_Chunk()) return false;
    const bool read = reader.Cur_Micro_Chunk_ID() != MICRO_KEY_COUNT || Read_Field(reader, count);
    reader.Close_Micro_Chunk();
    return read;
}

/// A binding chunk, read over the fields of key; a field the chunk lacks keeps the
/// value key had. False when a field is too short or the chunk holds bytes that are not
/// whole micro chunks (the reader has then given up on its rest).
bool Read_Mapped_Key_Chunk(ChunkReaderClass& reader, MappedKeyClass& key)
{
    bool whole = true;
    int used = 0;
    while (reader.Open_Micro_Chunk()) {
        used += MicroChunkHeaderClass::BYTES + reader.Cur_Micro_Chunk_Length();
        switch (reader.Cur_Micro_Chunk_ID()) {
            case MICRO_KEY_CODE: whole = Read_Field(reader, key.KeyCode) && whole; break;
            case MICRO_MODIFIER: whole = Read_Field(reader, key.Modifier) && whole; break;
            default: break;   // not ours: skipped
        }
        reader.Close_Micro_Chunk();
    }
    return whole && used == reader.Cur_Chunk_Length();
}

// Key state handed to the character translation; entries other than the three
// modifiers stay zero.
unsigned char KeyboardState[256];

bool Translate(int virtual_key, int key_data, int layout, wchar_t* out)
{
    if (key_data < 0) return false;   // a key release
    KeyboardState[VKEY_SHIFT] = (Is_Shift_Down() || Platform_Is_Caps_Lock_On()) ? 0x80 : 0;
    KeyboardState[VKEY_MENU] = Is_Alt_Down() ? 0x80 : 0;
    KeyboardState[VKEY_CONTROL] = Is_Control_Down() ? 0x80 : 0;
    int scan_code = Platform_Virtual_Key_To_Scan_Code(virtual_key, layout);
    wchar_t buffer[10];
    int count = Platform_Translate_Key(virtual_key, scan_code, KeyboardState, buffer, 10, layout);
    if (count != 1) return false;
    *out = buffer[0];
    return true;
}

} // namespace

const KeyBindingTableStruct ExpansionKeyBindings = {
    GAME_COMMAND_COUNT,
    FIRST_CTRL_GROUP_COMMAND,
    FIRST_SHIFT_GROUP_COMMAND,
    FIRST_ALT_GROUP_COMMAND,
    DEFAULT_KEYS,
    static_cast<int>(sizeof(DEFAULT_KEYS) / sizeof(DEFAULT_KEYS[0])),
};

KeyboardMappingClass::KeyboardMappingClass()
{
    Reset_To_Defaults();
}

KeyboardMappingClass::KeyboardMappingClass(const KeyboardMappingClass& other)
{
    *this = other;
}

KeyboardMappingClass& KeyboardMappingClass::operator=(const KeyboardMappingClass& other)
{
    if (this == &other) return *this;
    Reset_To_Defaults();
    for (int i = 0; i < Bindings().CommandCount && i < other.KeyboardMap.Count(); ++i) {
        KeyboardMap[i] = other.KeyboardMap[i];
    }
    return *this;
}

bool KeyboardMappingClass::operator==(const KeyboardMappingClass& other) const
{
    if (KeyboardMap.Count() != other.KeyboardMap.Count()) return false;
    for (int i = 0; i < KeyboardMap.Count(); ++i) {
        if (KeyboardMap[i] != other.KeyboardMap[i]) return false;
    }
    return true;
}

void KeyboardMappingClass::Reset_To_Defaults()
{
    KeyboardMap.Delete_All();
    for (int i = 0; i < Bindings().CommandCount; ++i) {
        KeyboardMap.Add(MappedKeyClass());
    }
    // Groups 1..9 on the digits 1..9, then group 0 on the digit 0, each followed by its
    // three variants.
    for (int n = 0; n < GROUP_COMMAND_COUNT; ++n) {
        int digit = (n == GROUP_0_SELECT) ? '0' : '1' + n;
        Set_Key(n, digit, KEY_MODIFIER_NONE);
        Set_Key(Bindings().FirstCtrlGroupCommand + n, digit, KEY_MODIFIER_CTRL);
        Set_Key(Bindings().FirstShiftGroupCommand + n, digit, KEY_MODIFIER_SHIFT);
        Set_Key(Bindings().FirstAltGroupCommand + n, digit, KEY_MODIFIER_ALT);
    }
    const KeyBindingTableStruct& bindings = Bindings();
    for (int i = 0; i < bindings.DefaultKeyCount; ++i) {
        const DefaultKeyStruct& key = bindings.DefaultKeys[i];
        Set_Key(key.Command, key.KeyCode, key.Modifier);
    }
}

const MappedKeyClass& KeyboardMappingClass::Get_Key(int command) const
{
    return KeyboardMap[command];
}

void KeyboardMappingClass::Set_Key(int command, int key_code, int modifier)
{
    Set_Key(command, MappedKeyClass(key_code, modifier));
}

void KeyboardMappingClass::Set_Key(int command, const MappedKeyClass& key)
{
    KeyboardMap[command] = key;
    for (int i = 0; i < Bindings().CommandCount; ++i) {
        if (i == command) {
            if (command >= 0 && command < GROUP_COMMAND_COUNT) Set_Group_Key(command, key.KeyCode);
        } else if (KeyboardMap[i] == key) {
            KeyboardMap[i] = MappedKeyClass();
            if (i < GROUP_COMMAND_COUNT) Set_Group_Key(i, -1);
        }
    }
}

void KeyboardMappingClass::Set_Group_Key(int group, int key_code)
{
    if (group < 0 || group >= GROUP_COMMAND_COUNT) return;
    if (key_code == -1) {
        KeyboardMap[Bindings().FirstCtrlGroupCommand + group] = MappedKeyClass();
        KeyboardMap[Bindings().FirstShiftGroupCommand + group] = MappedKeyClass();
        KeyboardMap[Bindings().FirstAltGroupCommand + group] = MappedKeyClass();
        return;
    }
    KeyboardMap[Bindings().FirstCtrlGroupCommand + group] = MappedKeyClass(key_code, KEY_MODIFIER_CTRL);
    KeyboardMap[Bindings().FirstShiftGroupCommand + group] = MappedKeyClass(key_code, KEY_MODIFIER_SHIFT);
    KeyboardMap[Bindings().FirstAltGroupCommand + group] = MappedKeyClass(key_code, KEY_MODIFIER_ALT);
    for (int i = FIRST_ORDINARY_COMMAND; i < Bindings().FirstCtrlGroupCommand; ++i) {
        if (KeyboardMap[i].KeyCode == key_code) KeyboardMap[i] = MappedKeyClass();
    }
}

int KeyboardMappingClass::Find_Conflict(int command, const MappedKeyClass& key) const
{
    for (int i = 0; i < KeyboardMap.Count(); ++i) {
        if (i != command && KeyboardMap[i] == key) return i;
    }
    return -1;
}

int KeyboardMappingClass::Get_Command(int key_code) const
{
    bool shift = Is_Shift_Down();
    bool control = Is_Control_Down();
    bool alt = Is_Alt_Down();
    for (int i = 0; i < KeyboardMap.Count(); ++i) {
        const MappedKeyClass& key = KeyboardMap[i];
        if (key.KeyCode != key_code) continue;
        bool held = false;
        switch (key.Modifier) {
            case KEY_MODIFIER_NONE:  held = !shift && !control && !alt; break;
            case KEY_MODIFIER_SHIFT: held = shift; break;
            case KEY_MODIFIER_CTRL:  held = control; break;
            case KEY_MODIFIER_ALT:   held = alt; break;
            default: break;
        }
        if (held) return i;
    }
    return -1;
}

bool KeyboardMappingClass::Is_Fully_Mapped() const
{
    for (int i = 0; i < KeyboardMap.Count(); ++i) {
        if (KeyboardMap[i].KeyCode == -1) return false;
    }
    return true;
}

void KeyboardMappingClass::Load_From_Registry(RegistryClass& registry)
{
    Reset_To_Defaults();
    int count = registry.Get_Int("KeySettingsCount", Bindings().CommandCount);
    if (count > Bindings().CommandCount) count = Bindings().CommandCount;
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof(name), "%s%d", "KeySettingKeycode", i);
        KeyboardMap[i].KeyCode = registry.Get_Int(name, -1);
        std::snprintf(name, sizeof(name), "%s%d", "KeySettingModifier", i);
        KeyboardMap[i].Modifier = registry.Get_Int(name, KEY_MODIFIER_NONE);
    }
    QV_ASSERT(count == KeyboardMap.Count() && "KeyboardMappingClass::Save_To_Registry - Invalid mapped key count");
}

void KeyboardMappingClass::Save_To_Registry(RegistryClass& registry)
{
    int count = KeyboardMap.Count();
    QV_ASSERT(count == Bindings().CommandCount && "KeyboardMappingClass::Save_To_Registry - Invalid mapped key count");
    registry.Set_Int("KeySettingsCount", count);
    char name[64];
    for (int i = 0; i < count; ++i) {
        std::snprintf(name, sizeof(name), "%s%d", "KeySettingKeycode", i);
        registry.Set_Int(name, KeyboardMap[i].KeyCode);
        std::snprintf(name, sizeof(name), "%s%d", "KeySettingModifier", i);
        registry.Set_Int(name, KeyboardMap[i].Modifier);
    }
}

bool KeyboardMappingClass::Save(ChunkWriterClass* writer) const
{
    QV_ASSERT(NULL != writer && "KeyboardMappingClass::Save - Invalid Chunk Writer");
    if (writer == nullptr) return false;

    const KeyFieldStruct count_field[] = { { MICRO_KEY_COUNT, KeyboardMap.Count() } };
    bool ok = Write_Field_Chunk(*writer, CHUNK_KEY_COUNT, count_field, 1);
    for (int i = 0; i < KeyboardMap.Count(); ++i) {
        const KeyFieldStruct fields[] = {
            { MICRO_KEY_CODE, KeyboardMap[i].KeyCode },
            { MICRO_MODIFIER, KeyboardMap[i].Modifier },
        };
        ok = Write_Field_Chunk(*writer, CHUNK_MAPPED_KEY, fields, 2) && ok;
    }
    return Write_Field_Chunk(*writer, CHUNK_KEY_END, nullptr, 0) && ok;
}

/// Reads up to and including the end mark, so a caller reading further chunks at the
/// same level goes on behind it. Chunks of other ids are skipped. Whatever the data
/// held, the table ends with one binding per command; see Keep_Read_Bindings.
bool KeyboardMappingClass::Load(ChunkReaderClass* reader)
{
    QV_ASSERT(NULL != reader && "KeyboardMappingClass::Load - Invalid Chunk Reader");
    if (reader == nullptr) return false;

    KeyboardMap.Delete_All();
    int count = 0;
    bool counted = false;
    bool ended = false;
    bool fields_whole = true;
    MappedKeyClass key;   // not reset between bindings: a missing field repeats the previous one
    while (!ended && reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
            case CHUNK_KEY_COUNT:
                fields_whole = Read_Count_Chunk(*reader, count) && fields_whole;
                counted = true;
                break;
            case CHUNK_MAPPED_KEY: {
                const int idx = KeyboardMap.Count();
                QV_ASSERT(idx < count && "KeyboardMappingClass::Load - Invalid Mapped Key Index");
                fields_whole = Read_Mapped_Key_Chunk(*reader, key) && fields_whole;
                KeyboardMap.Add(key);
                break;
            }
            case CHUNK_KEY_END:
                ended = true;
                break;
            default:
                break;
        }
        reader->Close_Chunk();
    }

    const int read = KeyboardMap.Count();
    const char* problem = !ended                       ? "no end mark (truncated or damaged data)"
                        : !counted                     ? "no count chunk"
                        : !fields_whole                ? "a damaged count or binding chunk"
                        : count != Bindings().CommandCount  ? "a stored count other than the table's"
                        : read != count                ? "fewer or more bindings than the stored count"
                                                       : nullptr;
    if (problem == nullptr) return true;
    const char* file_name = reader->Get_File_Name();
    Debug_Printf("KeyboardMappingClass::Load - %s in \"%s\": count %d, %d bindings read; keeping up to %d of them and the defaults after them\n",
                 problem, file_name != nullptr ? file_name : "", count, read, Bindings().CommandCount);
    Keep_Read_Bindings();
    return false;
}

void KeyboardMappingClass::Keep_Read_Bindings()
{
    const DynamicVectorClass<MappedKeyClass> read = KeyboardMap;
    Reset_To_Defaults();
    for (int i = 0; i < read.Count() && i < Bindings().CommandCount; ++i) {
        KeyboardMap[i] = read[i];
    }
}

bool Is_Shift_Down()   { return Platform_Is_Key_Held(VKEY_SHIFT); }
bool Is_Control_Down() { return Platform_Is_Key_Held(VKEY_CONTROL); }
bool Is_Alt_Down()     { return Platform_Is_Key_Held(VKEY_MENU); }
bool Is_Tab_Down()     { return Platform_Is_Key_Held(VKEY_TAB); }
bool Is_Space_Down()   { return Platform_Is_Key_Held(VKEY_SPACE); }
bool Is_Enter_Down()   { return Platform_Is_Key_Held(VKEY_RETURN); }
bool Is_Key_Down(int virtual_key) { return Platform_Is_Key_Held(virtual_key); }

void Clear_Keyboard_State()
{
    for (unsigned char& entry : KeyboardState) entry = 0;
}

char Key_To_Ascii(int virtual_key, int key_data)
{
    return Key_To_Ascii_Ex(virtual_key, key_data, Platform_Get_Keyboard_Layout());
}

char Key_To_Ascii_Ex(int virtual_key, int key_data, int layout)
{
    wchar_t character;
    if (!Translate(virtual_key, key_data, layout, &character)) return 0;
    return static_cast<char>(character);
}

wchar_t Key_To_Unicode(int virtual_key, int key_data, int layout)
{
    wchar_t character;
    if (!Translate(virtual_key, key_data, layout, &character)) return 0;
    return character;
}
