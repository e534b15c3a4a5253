#pragma once
// The in-memory form of one settings root and its text file format.
//
// A root is a list of keys in creation order; every key's parent keys exist as keys of
// their own, so a key that was created stays visible even when it holds no values.
// Key paths and value names compare equal regardless of ASCII letter case and keep the
// spelling they were created with.
//
// The text form, one item per line (LF, a CR before it is tolerated):
//   ; Quorvane settings 1                  first line, always
//   [Software\Quorvane\Korvadyn VTR]       a key
//   "CurrentProfile"=dword:00000000        a 4-byte DWORD, 8 hex digits of its value
//   "LastScenarioMap"=sz:Maps/Test.ted     a text with one terminating zero byte
//   "Name"=hex:50,00,00,00                 binary bytes (REG_BINARY)
//   "Odd"=hex(4):01,02                     any other type or size, as raw bytes
// In key paths, names and texts the bytes below 0x20, 0x7F and the characters % " [ ]
// are written as %XX; everything else (UTF-8 included) is written as it is. Lines that
// start with ';' are comments.
// Reading forgives what hand edits leave behind: a UTF-8 byte-order mark before the
// header, blanks before any line and after any line but a text value's, blanks after a
// number or bytes, and a value given twice in a key (the last one wins).

#include "platform/Settings.h"

#include <cstdint>
#include <string>
#include <vector>

struct SettingsValueStruct
{
    std::string          Name;
    SettingsValueType    Type = SETTINGS_TYPE_NONE;
    std::vector<uint8_t> Data;
};

struct SettingsKeyStruct
{
    std::string                      Path;     // normalised, verbatim spelling
    std::vector<SettingsValueStruct> Values;   // in creation order
};

class SettingsTreeClass
{
public:
    // The header line that opens every settings file.
    static const char* const HEADER;
    // Skipped when a file starts with it.
    static const char* const UTF8_BYTE_ORDER_MARK;

    // Joins the non-empty backslash-separated components of a path with single
    // backslashes ("\A\\B\" becomes "A\B").
    static std::string Normalise_Path(const char* path);

    SettingsKeyStruct*       Find_Key(const std::string& path);
    const SettingsKeyStruct* Find_Key(const std::string& path) const;
    // Creates the key and every missing parent; returns the key.
    SettingsKeyStruct*       Create_Key(const std::string& path);

    static const SettingsValueStruct* Find_Value(const SettingsKeyStruct& key, const char* name);
    // Replaces the value of that name, or appends it.
    static void Set_Value(SettingsKeyStruct& key, const char* name, SettingsValueType type,
                          const void* data, uint32_t size);

    void Clear() { Keys.clear(); }
    bool Is_Empty() const { return Keys.empty(); }
    const std::vector<SettingsKeyStruct>& Get_Keys() const { return Keys; }

    // Text form. From_Text leaves the tree empty and returns false on the first
    // malformed line, whose number (from 1) goes to *bad_line and whose fault goes to
    // *reason.
    std::string To_Text() const;
    bool        From_Text(const std::string& text, int* bad_line, std::string* reason);

private:
    std::vector<SettingsKeyStruct> Keys;
};

// ASCII-only, locale-independent comparison that ignores letter case.
bool Settings_Names_Equal(const std::string& a, const std::string& b);
