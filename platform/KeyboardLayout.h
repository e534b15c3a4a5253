#pragma once
// The keyboard as the game's key bindings see it: keys named by the Windows virtual-key
// numbers that the data and the saved settings use, whether a key is held, and what
// character a key press types.
//
// Headless there is no keyboard: no key is held and Caps Lock is off. The windowed build
// installs a provider that reports the real keys (SDL scancodes mapped to virtual keys);
// tests install one that holds the keys they need.
//
// Translation follows the US layout, the one layout defined so far; any other layout id
// falls back to it.

// Virtual-key numbers used by name in the code.
enum VirtualKeyType
{
    VKEY_BACK     = 0x08,
    VKEY_TAB      = 0x09,
    VKEY_RETURN   = 0x0D,
    VKEY_SHIFT    = 0x10,
    VKEY_CONTROL  = 0x11,
    VKEY_MENU     = 0x12,   // Alt
    VKEY_CAPITAL  = 0x14,   // Caps Lock
    VKEY_ESCAPE   = 0x1B,
    VKEY_SPACE    = 0x20,
};

// Keyboard layouts known to the translation.
enum KeyboardLayoutType
{
    KEYBOARD_LAYOUT_US = 0,
};

class KeyboardStateProviderClass
{
public:
    virtual ~KeyboardStateProviderClass() = default;
    virtual bool Is_Key_Held(int virtual_key) = 0;
    virtual bool Is_Caps_Lock_On() = 0;
};

// Installs a provider; null restores the headless one. The caller keeps ownership.
void Platform_Set_Keyboard_State_Provider(KeyboardStateProviderClass* provider);

bool Platform_Is_Key_Held(int virtual_key);
bool Platform_Is_Caps_Lock_On();

// The layout in use for the plain translation forms.
int  Platform_Get_Keyboard_Layout();

// Set-1 scan code of a virtual key in a layout; 0 when the key has none.
int  Platform_Virtual_Key_To_Scan_Code(int virtual_key, int layout);

// Translates a key press with a 256-entry key-state array (0x80 in an entry: that key is
// held) into characters. Returns how many characters were written to out (0 when the key
// types nothing), at most out_size.
int  Platform_Translate_Key(int virtual_key, int scan_code, const unsigned char key_state[256],
                            wchar_t* out, int out_size, int layout);
