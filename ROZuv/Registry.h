#pragma once
// RegistryClass: the one wrapper through which every saved setting is read and written.
//
// An object opens (and optionally creates) one key of the settings store for its
// lifetime and offers typed reads with a default and typed writes. It knows nothing of
// what the values mean: the profile classes and the base-edition lookup choose names
// and defaults. Use it as a local object around one batch of reads or writes; the key's
// changes reach the disk when the object is destroyed.
//
// Encodings (what a write stores and a read expects):
//   integer      DWORD   the 32-bit value
//   flag         DWORD   0 or 1; any non-zero value reads as true
//   float        DWORD   the bit pattern of the single-precision value
//   narrow text  SZ      the bytes up to the first zero byte, plus one zero byte
//   wide text    BINARY  UTF-16LE code units plus one zero unit (2 x length + 2 bytes)
//   raw bytes    BINARY  the given bytes
// Reads never check the stored type; they take the raw bytes.

#include <cstdint>
#include <string>

class SettingsKeyClass;

class RegistryClass
{
public:
    // Opens key_path (relative to the root; null opens nothing) for reading only or for
    // full access. When it does not exist and create is set, creates it. current_user
    // picks the current user's root, else the local machine's.
    RegistryClass(const char* key_path, bool create = true, bool current_user = true, bool read_only = false);
    ~RegistryClass();

    RegistryClass(const RegistryClass&) = delete;
    RegistryClass& operator=(const RegistryClass&) = delete;

    bool  Is_Valid() const { return Key != nullptr; }

    // Reads: the default when the key is closed, the value is missing or it is larger
    // than 4 bytes.
    int   Get_Int(const char* name, int default_value) const;
    bool  Get_Bool(const char* name, bool default_value) const;
    float Get_Float(const char* name, float default_value) const;
    // The empty string when the key is closed, the value is missing or longer than 1023
    // characters.
    void  Get_String(const char* name, std::string& value) const;
    // Leaves value unchanged when the key is closed or the stored text is missing,
    // empty or longer than 1023 units; callers put the default in beforehand.
    void  Get_Wide_String(const char* name, std::wstring& value) const;
    // Copies the value when it fits in size bytes and sets size to the stored size (0
    // for a missing value); no change when the key is closed.
    void  Get_Bin(const char* name, void* buffer, int& size) const;

    // Writes do nothing when the key is closed; a failed store is asserted.
    void  Set_Int(const char* name, int value);
    void  Set_Bool(const char* name, bool value);
    void  Set_Float(const char* name, float value);
    void  Set_String(const char* name, const std::string& value);
    void  Set_Wide_String(const char* name, const std::wstring& value);
    void  Set_Bin(const char* name, const void* data, int size);

private:
    bool  Query_Dword(const char* name, unsigned int* value) const;
    void  Set_Dword(const char* name, uint32_t value);   // the integer, flag and float writes

    SettingsKeyClass* Key;   // the open key, null when none
};
