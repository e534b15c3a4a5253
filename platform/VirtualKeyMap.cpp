#include "platform/VirtualKeyMap.h"

namespace
{

struct UsageKeyStruct
{
    int  UsageId;      // SDL scancode
    int  VirtualKey;
    int  ScanCode;
    bool Extended;
};

// In usage-id order. Both Shift, Ctrl and Alt keys report the side-neutral virtual key
// (the key messages carry VK_SHIFT, VK_CONTROL, VK_MENU); the right-hand Ctrl and Alt
// are told apart by the extended flag, as the key data has always done.
const UsageKeyStruct USAGE_KEYS[] = {
    { 4, 0x41, 0x1E, false },  { 5, 0x42, 0x30, false },  { 6, 0x43, 0x2E, false },
    { 7, 0x44, 0x20, false },  { 8, 0x45, 0x12, false },  { 9, 0x46, 0x21, false },
    { 10, 0x47, 0x22, false }, { 11, 0x48, 0x23, false }, { 12, 0x49, 0x17, false },
    { 13, 0x4A, 0x24, false }, { 14, 0x4B, 0x25, false }, { 15, 0x4C, 0x26, false },
    { 16, 0x4D, 0x32, false }, { 17, 0x4E, 0x31, false }, { 18, 0x4F, 0x18, false },
    { 19, 0x50, 0x19, false }, { 20, 0x51, 0x10, false }, { 21, 0x52, 0x13, false },
    { 22, 0x53, 0x1F, false }, { 23, 0x54, 0x14, false }, { 24, 0x55, 0x16, false },
    { 25, 0x56, 0x2F, false }, { 26, 0x57, 0x11, false }, { 27, 0x58, 0x2D, false },
    { 28, 0x59, 0x15, false }, { 29, 0x5A, 0x2C, false },
    { 30, 0x31, 0x02, false }, { 31, 0x32, 0x03, false }, { 32, 0x33, 0x04, false },
    { 33, 0x34, 0x05, false }, { 34, 0x35, 0x06, false }, { 35, 0x36, 0x07, false },
    { 36, 0x37, 0x08, false }, { 37, 0x38, 0x09, false }, { 38, 0x39, 0x0A, false },
    { 39, 0x30, 0x0B, false },
    { 40, 0x0D, 0x1C, false },   // Return
    { 41, 0x1B, 0x01, false },   // Escape
    { 42, 0x08, 0x0E, false },   // Backspace
    { 43, 0x09, 0x0F, false },   // Tab
    { 44, 0x20, 0x39, false },   // Space
    { 45, 0xBD, 0x0C, false },   // - _
    { 46, 0xBB, 0x0D, false },   // = +
    { 47, 0xDB, 0x1A, false },   // [ {
    { 48, 0xDD, 0x1B, false },   // ] }
    { 49, 0xDC, 0x2B, false },   // \ |
    { 51, 0xBA, 0x27, false },   // ; :
    { 52, 0xDE, 0x28, false },   // ' "
    { 53, 0xC0, 0x29, false },   // ` ~ (opens the developer console)
    { 54, 0xBC, 0x33, false },   // , <
    { 55, 0xBE, 0x34, false },   // . >
    { 56, 0xBF, 0x35, false },   // / ?
    { 57, 0x14, 0x3A, false },   // Caps Lock
    { 58, 0x70, 0x3B, false },   { 59, 0x71, 0x3C, false },   { 60, 0x72, 0x3D, false },
    { 61, 0x73, 0x3E, false },   { 62, 0x74, 0x3F, false },   { 63, 0x75, 0x40, false },
    { 64, 0x76, 0x41, false },   { 65, 0x77, 0x42, false },   { 66, 0x78, 0x43, false },
    { 67, 0x79, 0x44, false },   { 68, 0x7A, 0x57, false },   { 69, 0x7B, 0x58, false },
    { 70, 0x2C, 0x37, true },    // Print Screen
    { 71, 0x91, 0x46, false },   // Scroll Lock
    { 72, 0x13, 0x45, false },   // Pause
    { 73, 0x2D, 0x52, true },    // Insert
    { 74, 0x24, 0x47, true },    // Home
    { 75, 0x21, 0x49, true },    // Page Up
    { 76, 0x2E, 0x53, true },    // Delete
    { 77, 0x23, 0x4F, true },    // End
    { 78, 0x22, 0x51, true },    // Page Down
    { 79, 0x27, 0x4D, true },    // Right
    { 80, 0x25, 0x4B, true },    // Left
    { 81, 0x28, 0x50, true },    // Down
    { 82, 0x26, 0x48, true },    // Up
    { 83, 0x90, 0x45, true },    // Num Lock
    { 84, 0x6F, 0x35, true },    // keypad /
    { 85, 0x6A, 0x37, false },   // keypad *
    { 86, 0x6D, 0x4A, false },   // keypad -
    { 87, 0x6B, 0x4E, false },   // keypad +
    { 88, 0x0D, 0x1C, true },    // keypad Enter
    { 89, 0x61, 0x4F, false },   { 90, 0x62, 0x50, false },   { 91, 0x63, 0x51, false },
    { 92, 0x64, 0x4B, false },   { 93, 0x65, 0x4C, false },   { 94, 0x66, 0x4D, false },
    { 95, 0x67, 0x47, false },   { 96, 0x68, 0x48, false },   { 97, 0x69, 0x49, false },
    { 98, 0x60, 0x52, false },   // keypad 0
    { 99, 0x6E, 0x53, false },   // keypad .
    { 100, 0xE2, 0x56, false },  // the extra key beside left Shift on ISO keyboards
    { 101, 0x5D, 0x5D, true },   // Menu
    { 104, 0x7C, 0x64, false },  { 105, 0x7D, 0x65, false },  { 106, 0x7E, 0x66, false },
    { 107, 0x7F, 0x67, false },  { 108, 0x80, 0x68, false },  { 109, 0x81, 0x69, false },
    { 110, 0x82, 0x6A, false },  { 111, 0x83, 0x6B, false },  { 112, 0x84, 0x6C, false },
    { 113, 0x85, 0x6D, false },  { 114, 0x86, 0x6E, false },  { 115, 0x87, 0x76, false },
    { 224, 0x11, 0x1D, false },  // left Ctrl
    { 225, 0x10, 0x2A, false },  // left Shift
    { 226, 0x12, 0x38, false },  // left Alt
    { 227, 0x5B, 0x5B, true },   // left Windows key
    { 228, 0x11, 0x1D, true },   // right Ctrl
    { 229, 0x10, 0x36, false },  // right Shift
    { 230, 0x12, 0x38, true },   // right Alt
    { 231, 0x5C, 0x5C, true },   // right Windows key
};

} // namespace

VirtualKeyMapStruct Platform_Map_Usage_To_Virtual_Key(int usage_id)
{
    for (const UsageKeyStruct& key : USAGE_KEYS) {
        if (key.UsageId == usage_id) return { key.VirtualKey, key.ScanCode, key.Extended };
    }
    return { 0, 0, false };
}
