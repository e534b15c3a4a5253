#pragma once
// Key bindings: which key and modifier trigger each keyboard command of the game.
//
// KeyboardMappingClass is the table of bindings indexed by game command, with its
// default bindings, the rules that keep bindings unique when the player changes one,
// the lookup from a key press to a command and its persistence in the player's
// settings. The player profile owns two tables: the active one that key presses are
// looked up in, and an edit copy that the key-binding dialogs change and then apply.
//
// Commands 0..9 select control groups 1..9 and 0. The last thirty commands are derived
// from them and always follow the group's key: in the expansion 123 + n is group n's
// key with Ctrl, 133 + n with Shift, 143 + n with Alt. Binding a group to a key takes
// that key, with any modifier, away from the ordinary commands between (10..122).
//
// The numbering and the default bindings are the edition's (KeyBindingTableStruct):
// the expansion numbers its commands as GameCommandType below, the base edition has a
// shorter table of its own (119 commands, groups' variants from 89).
//
// The table is stored in the player's settings, and as chunks (Save/Load) where it
// travels inside a chunk file: chunk 0 holds the number of bindings (micro chunk 0),
// then one chunk 1 per binding in command order holds its key code (micro chunk 1) and
// modifier (micro chunk 2), and an empty chunk 2 marks the end. Every field is a
// 4-byte little-endian integer.
//
// Main thread only. Beside the table sit the keyboard's modifier-state queries and the
// translation of a key press into a character.

#include "ROZuv/DynamicVector.h"

class ChunkReaderClass;
class ChunkWriterClass;
class RegistryClass;

// Modifier of a binding.
enum KeyModifierType
{
    KEY_MODIFIER_NONE  = 0,
    KEY_MODIFIER_SHIFT = 1,
    KEY_MODIFIER_CTRL  = 2,
    KEY_MODIFIER_ALT   = 3,
};

// The game's keyboard commands.
enum GameCommandType
{
    GROUP_1_SELECT, GROUP_2_SELECT, GROUP_3_SELECT, GROUP_4_SELECT, GROUP_5_SELECT,
    GROUP_6_SELECT, GROUP_7_SELECT, GROUP_8_SELECT, GROUP_9_SELECT, GROUP_0_SELECT,
    SELECT_ALL, SELECT_LIKE, NEXT_UNIT, PREV_UNIT, GUARD, ATTACK, STOP, MOVE, WAYPOINT,
    RETREAT, REINFORCE, PLACE_BEACON, SUPER_WEAPON, ATTACK_MOVE, DEPLOY, SPREAD_OUT,
    JET_PACK, GRENADE, GRENADE_DROP, ROCKET_ATTACK, CABLE_ATTACK, SENSOR_PING,
    BOOST_WEAPON_POWER, SELF_DESTRUCT, DEPLOY_TROOPERS, MAXIMUM_FIREPOWER, SPRINT,
    SYSTEM_CONTROL, REMOTE_EXPLOSIVE, DETONATE_REMOTE, DISRUPTOR_SHOT, LASER_DEFENSE,
    STIM_PACK, SWAP_WEAPONS, MINOR_LIFE_DRAIN, PROXIMITY_MINES, DEFEND, TRACTOR_BEAM,
    GRAVITY_WELL, BARRAGE_AREA, HUNT_ENEMIES, BOOST_ENGINE_POWER, LURE_FIGHTERS,
    MISSILE_JAMMING_FIELD, LOCK_WINGS, ION_CANON_SHOT, DESTROY_PLANET, SENSOR_JAMMING,
    STEALTH, LEECH_SHIELDS, BUZZ_KLEMITS, SUPER_LASER, CLUSTER_BOMB, SPACE_LASER_DEFENSE,
    SPACE_SELF_DESTRUCT, FULL_SALVO, DEPLOY_SQUADRON, KLEMIT_ADVISOR, INITIATE_CHAT,
    SCROLL_UP, SCROLL_DOWN, SCROLL_LEFT, SCROLL_RIGHT, CAMERA_RESET, CAMERA_CENTER,
    CAMERA_HOME, TACTICAL_OVERVIEW, TETHER_CAMERA, BATTLE_CAM, CINEMATIC_PREVIEW,
    SCREEN_SHOT, QUICK_SAVE, QUICK_LOAD, MISSION_PANEL, TAUNT_ONE, TAUNT_TWO, TAUNT_THREE,
    GIVE_CREDITS, TOGGLE_INTERFACE, TOGGLE_PLAYER_LIST, LUCKY_SHOT, CALL_WINGMEN,
    VORUNE_CRUSH, VORUNE_PUSH, VORUNE_LIGHTNING, VORUNE_ZURREL, VORUNE_PROTECT,
    CAPTURE_VEHICLE, EJECT_VEHICLE_THIEF, PROTON_BEAM, SEISMIC_CHARGE, WEAKEN,
    INVULNERABILITY, AOE_STUN, COMMAND_TURRET, REPAIR_VEHICLE, FLAME_THROWER,
    REDIRECT_FIREPOWER, LIGHTTESSIK_THROW, HERO_CLOAK, VORUNE_CONFUSE, VORUNE_SIGHT,
    BERSERKER, CONTAMINATE, INFECTION, DRAIN_LIFE, SUMMON_BEAST, BLAST, SHIELD_FLARE,
    SONIC_STUN, BRIBE, ASSAULT, SENSOR_JAM,

    GROUP_COMMAND_COUNT        = 10,    // commands 0..9
    FIRST_CTRL_GROUP_COMMAND   = 123,   // + group: the group's key with Ctrl
    FIRST_SHIFT_GROUP_COMMAND  = 133,   // + group: with Shift
    FIRST_ALT_GROUP_COMMAND    = 143,   // + group: with Alt
    GAME_COMMAND_COUNT         = 153,
};

// A default binding of an ordinary command.
struct DefaultKeyStruct
{
    int Command;
    int KeyCode;
    int Modifier;
};

// An edition's command numbering and default bindings.
struct KeyBindingTableStruct
{
    int CommandCount;                  // commands in the table
    int FirstCtrlGroupCommand;         // + group: the group's key with Ctrl
    int FirstShiftGroupCommand;        // + group: with Shift
    int FirstAltGroupCommand;          // + group: with Alt
    const DefaultKeyStruct* DefaultKeys;   // applied in order through Set_Key
    int DefaultKeyCount;
};

// The expansion's numbering (GameCommandType) and defaults.
extern const KeyBindingTableStruct ExpansionKeyBindings;

// One binding: a virtual-key code (-1: unbound) and a KeyModifierType.
class MappedKeyClass
{
public:
    MappedKeyClass() : KeyCode(-1), Modifier(KEY_MODIFIER_NONE) {}
    MappedKeyClass(int key_code, int modifier) : KeyCode(key_code), Modifier(modifier) {}

    bool operator==(const MappedKeyClass& other) const
    {
        return KeyCode == other.KeyCode && Modifier == other.Modifier;
    }
    bool operator!=(const MappedKeyClass& other) const { return !(*this == other); }

    int KeyCode;
    int Modifier;
};

class KeyboardMappingClass
{
public:
    KeyboardMappingClass();                               // the default bindings
    KeyboardMappingClass(const KeyboardMappingClass& other);

    // Resets to defaults, then copies the other table's bindings (as many as the table holds).
    KeyboardMappingClass& operator=(const KeyboardMappingClass& other);
    // True when both tables hold the same number of bindings and every one is equal.
    bool operator==(const KeyboardMappingClass& other) const;

    void Reset_To_Defaults();

    // Binding of a command (index checked by the vector).
    const MappedKeyClass& Get_Key(int command) const;
    int  Get_Count() const { return KeyboardMap.Count(); }

    // Binds a command and unbinds every other command with the same binding; a group
    // command carries its three variants along.
    void Set_Key(int command, const MappedKeyClass& key);
    void Set_Key(int command, int key_code, int modifier);
    // Rebinds group n's three variants to the key (all three unbound for -1) and takes
    // the key away from the ordinary commands. Nothing happens for n outside 0..9.
    void Set_Group_Key(int group, int key_code);

    // The lowest other command with an equal binding, or -1.
    int  Find_Conflict(int command, const MappedKeyClass& key) const;
    // The first command whose key is key_code and whose modifier is held now, or -1.
    int  Get_Command(int key_code) const;
    bool Is_Fully_Mapped() const;

    // Values "KeySettingsCount", "KeySettingKeycode<i>", "KeySettingModifier<i>" of an
    // open key. Loading starts from the defaults and keeps them past the stored count.
    void Load_From_Registry(RegistryClass& registry);
    void Save_To_Registry(RegistryClass& registry);

    // The chunk form. Save is true when every chunk, micro chunk and write succeeded;
    // it always closes what it opened. Load reads the chunks at the reader's level up
    // to and including the end mark and is true when they held one whole table.
    // Otherwise (missing or damaged chunks, a count other than the table's) it logs why
    // and still leaves a whole table: the bindings read, in command order, then the
    // defaults for the commands after them. Without a reader nothing changes.
    bool Save(ChunkWriterClass* writer) const;
    bool Load(ChunkReaderClass* reader);

private:
    // After a damaged load: the bindings read (as they are, up to the table's size) in
    // front of the defaults of the commands after them.
    void Keep_Read_Bindings();

    DynamicVectorClass<MappedKeyClass> KeyboardMap;   // one binding per command
};

// Keyboard state: true while the key is held.
bool Is_Shift_Down();
bool Is_Control_Down();
bool Is_Alt_Down();
bool Is_Tab_Down();
bool Is_Space_Down();
bool Is_Enter_Down();
bool Is_Key_Down(int virtual_key);

// Character translation of a key message. A release message (key_data negative) and a
// key that types nothing or more than one character give 0. Caps Lock counts as Shift
// for every key.
void    Clear_Keyboard_State();
char    Key_To_Ascii(int virtual_key, int key_data);
char    Key_To_Ascii_Ex(int virtual_key, int key_data, int layout);
wchar_t Key_To_Unicode(int virtual_key, int key_data, int layout);
