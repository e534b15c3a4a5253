#include "platform/KeyboardLayout.h"

namespace
{

class HeadlessKeyboardClass : public KeyboardStateProviderClass
{
public:
    bool Is_Key_Held(int) override { return false; }
    bool Is_Caps_Lock_On() override { return false; }
};

HeadlessKeyboardClass        Headless;
KeyboardStateProviderClass*  Provider = &Headless;

// One key of the US layout: its scan code and the characters it types plain and with
// Shift (0: nothing).
struct UsKeyStruct
{
    int     VirtualKey;
    int     ScanCode;
    wchar_t Plain;
    wchar_t Shifted;
};

const UsKeyStruct US_KEYS[] = {
    { 0x08, 0x0E, L'\b', L'\b' }, { 0x09, 0x0F, L'\t', L'\t' }, { 0x0D, 0x1C, L'\r', L'\r' },
    { 0x1B, 0x01, 0x1B, 0x1B },   { 0x20, 0x39, L' ', L' ' },
    { 0x30, 0x0B, L'0', L')' }, { 0x31, 0x02, L'1', L'!' }, { 0x32, 0x03, L'2', L'@' },
    { 0x33, 0x04, L'3', L'#' }, { 0x34, 0x05, L'4', L'$' }, { 0x35, 0x06, L'5', L'%' },
    { 0x36, 0x07, L'6', L'^' }, { 0x37, 0x08, L'7', L'&' }, { 0x38, 0x09, L'8', L'*' },
    { 0x39, 0x0A, L'9', L'(' },
    { 0x41, 0x1E, L'a', L'A' }, { 0x42, 0x30, L'b', L'B' }, { 0x43, 0x2E, L'c', L'C' },
    { 0x44, 0x20, L'd', L'D' }, { 0x45, 0x12, L'e', L'E' }, { 0x46, 0x21, L'f', L'F' },
    { 0x47, 0x22, L'g', L'G' }, { 0x48, 0x23, L'h', L'H' }, { 0x49, 0x17, L'i', L'I' },
    { 0x4A, 0x24, L'j', L'J' }, { 0x4B, 0x25, L'k', L'K' }, { 0x4C, 0x26, L'l', L'L' },
    { 0x4D, 0x32, L'm', L'M' }, { 0x4E, 0x31, L'n', L'N' }, { 0x4F, 0x18, L'o', L'O' },
    { 0x50, 0x19, L'p', L'P' }, { 0x51, 0x10, L'q', L'Q' }, { 0x52, 0x13, L'r', L'R' },
    { 0x53, 0x1F, L's', L'S' }, { 0x54, 0x14, L't', L'T' }, { 0x55, 0x16, L'u', L'U' },
    { 0x56, 0x2F, L'v', L'V' }, { 0x57, 0x11, L'w', L'W' }, { 0x58, 0x2D, L'x', L'X' },
    { 0x59, 0x15, L'y', L'Y' }, { 0x5A, 0x2C, L'z', L'Z' },
    { 0x60, 0x52, L'0', 0 }, { 0x61, 0x4F, L'1', 0 }, { 0x62, 0x50, L'2', 0 }, { 0x63, 0x51, L'3', 0 },
    { 0x64, 0x4B, L'4', 0 }, { 0x65, 0x4C, L'5', 0 }, { 0x66, 0x4D, L'6', 0 }, { 0x67, 0x47, L'7', 0 },
    { 0x68, 0x48, L'8', 0 }, { 0x69, 0x49, L'9', 0 },
    { 0x6A, 0x37, L'*', L'*' }, { 0x6B, 0x4E, L'+', L'+' }, { 0x6D, 0x4A, L'-', L'-' },
    { 0x6E, 0x53, L'.', 0 }, { 0x6F, 0x35, L'/', L'/' },
    { 0xBA, 0x27, L';', L':' }, { 0xBB, 0x0D, L'=', L'+' }, { 0xBC, 0x33, L',', L'<' },
    { 0xBD, 0x0C, L'-', L'_' }, { 0xBE, 0x34, L'.', L'>' }, { 0xBF, 0x35, L'/', L'?' },
    { 0xC0, 0x29, L'`', L'~' }, { 0xDB, 0x1A, L'[', L'{' }, { 0xDC, 0x2B, L'\\', L'|' },
    { 0xDD, 0x1B, L']', L'}' }, { 0xDE, 0x28, L'\'', L'"' },
};

const UsKeyStruct* Find_Us_Key(int virtual_key)
{
    for (const UsKeyStruct& key : US_KEYS) {
        if (key.VirtualKey == virtual_key) return &key;
    }
    return nullptr;
}

} // namespace

void Platform_Set_Keyboard_State_Provider(KeyboardStateProviderClass* provider)
{
    Provider = provider ? provider : &Headless;
}

bool Platform_Is_Key_Held(int virtual_key)
{
    return Provider->Is_Key_Held(virtual_key);
}

bool Platform_Is_Caps_Lock_On()
{
    return Provider->Is_Caps_Lock_On();
}

int Platform_Get_Keyboard_Layout()
{
    return KEYBOARD_LAYOUT_US;
}

int Platform_Virtual_Key_To_Scan_Code(int virtual_key, int)
{
    const UsKeyStruct* key = Find_Us_Key(virtual_key);
    return key ? key->ScanCode : 0;
}

int Platform_Translate_Key(int virtual_key, int, const unsigned char key_state[256],
                           wchar_t* out, int out_size, int)
{
    if (key_state == nullptr || out == nullptr || out_size <= 0) return 0;
    const UsKeyStruct* key = Find_Us_Key(virtual_key);
    if (key == nullptr) return 0;
    bool shift = (key_state[VKEY_SHIFT] & 0x80) != 0;
    bool control = (key_state[VKEY_CONTROL] & 0x80) != 0;
    bool alt = (key_state[VKEY_MENU] & 0x80) != 0;

    wchar_t result = shift ? key->Shifted : key->Plain;
    if (control) {
        // Ctrl with Alt types nothing on this layout; Ctrl alone turns letters and the
        // bracket keys into control characters and the other printing keys into nothing.
        if (alt) return 0;
        if (virtual_key >= 0x41 && virtual_key <= 0x5A) {
            result = static_cast<wchar_t>(virtual_key - 0x40);
        } else if (virtual_key == 0xDB || virtual_key == 0xDC || virtual_key == 0xDD) {
            result = static_cast<wchar_t>(virtual_key == 0xDB ? 0x1B : virtual_key == 0xDC ? 0x1C : 0x1D);
        } else if (result >= 0x20 && virtual_key != VKEY_SPACE) {
            return 0;
        }
    }
    if (result == 0) return 0;
    out[0] = result;
    return 1;
}
