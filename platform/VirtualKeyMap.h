#pragma once
// The keyboard's physical keys in the Windows virtual-key numbering.
//
// The window system names keys by their USB usage ids (SDL scancodes); the key
// bindings, the saved settings and the shell's key tables use virtual-key numbers, and
// the key messages carry the set-1 scan code in their key data. Both numbers come from
// one table here, so a key press and its release always map alike. Keys without a
// virtual key (media keys, language keys) map to 0, and the layer drops them.

struct VirtualKeyMapStruct
{
    int  VirtualKey;   // 0: the key has no virtual key
    int  ScanCode;     // set-1 make code, 0 when the key has none
    bool Extended;     // the key's make code is prefixed by 0xE0
};

// The virtual key, scan code and extended flag of a USB usage id (SDL scancode). All
// zero for an unknown or out-of-range id.
VirtualKeyMapStruct Platform_Map_Usage_To_Virtual_Key(int usage_id);
