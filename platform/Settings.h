#pragma once
// The settings store that stands in for the registry.
//
// Each root (the current user's, the local machine's) is one text file under
// "$XDG_CONFIG_HOME/Quorvane/" (default "~/.config/Quorvane/"). A root holds keys named
// by backslash-separated paths and each key holds typed values, exactly as the game's
// registry code expects: key paths and value names are kept verbatim and found without
// regard to ASCII letter case; values keep their type and raw bytes.
//
// Invariants:
// - A file on disk is always whole: it is rewritten through a new temporary file in the
//   same folder (created afresh, never through an existing name or a link), flushed to
//   the disk and renamed over the old one, so a crash or a full disk leaves either the
//   old or the new settings, never a torn or empty file. Temporary files that a killed
//   writer left behind are removed by the next write.
// - Both programs share the files, so no process may lose another's values. A process
//   remembers which values it set (and which keys it created); a write takes the root's
//   lock file ("<root file>.lock", flock), reads the file as it is now, applies only
//   those changes and writes the result. A value written by any process therefore
//   survives until some process sets that same value again.
// - Changes made through a key become visible to every key of the process at once; the
//   root's file is rewritten when the changing key is flushed or closed. A key opened
//   later also sees what other processes have written since, under this process's
//   unwritten changes.
// - Hand-edited files are forgiven what is harmless (see SettingsTree.h). A root file
//   that still cannot be parsed is reported in the log and the root starts from no
//   settings (the callers' defaults); the next write first keeps the refused file as
//   "<root file>.set-aside.<n>" and logs where it went, then writes a new one.
// - The settings folder must belong to the user and be writable by no one else; one
//   that is not is refused with one log line, and the store then keeps its settings in
//   memory only: nothing is read from or written to that folder, and writes report
//   success, since the session itself goes on normally.
// - The local machine's root is read-only: the game only ever looks up the base
//   edition's installation there.
// One mutex guards the in-memory roots, so keys may be used from any thread.

#include <cstdint>
#include <string>

// Which settings file a key lives in.
enum SettingsRootType
{
    SETTINGS_ROOT_CURRENT_USER,
    SETTINGS_ROOT_LOCAL_MACHINE,
    SETTINGS_ROOT_COUNT
};

// Value types, numbered as the registry numbers them (the numbers appear in the files).
enum SettingsValueType : uint32_t
{
    SETTINGS_TYPE_NONE   = 0,
    SETTINGS_TYPE_SZ     = 1,
    SETTINGS_TYPE_BINARY = 3,
    SETTINGS_TYPE_DWORD  = 4,
};

// Results of the store's operations.
enum SettingsResultType
{
    SETTINGS_OK = 0,
    SETTINGS_NOT_FOUND,       // no such key or value
    SETTINGS_MORE_DATA,       // the value is larger than the caller's buffer
    SETTINGS_ACCESS_DENIED,   // write through a read-only key or into a read-only root
    SETTINGS_INVALID,         // bad arguments or a closed key
    SETTINGS_WRITE_FAILED,    // the root's file could not be written
};

class SettingsKeyClass
{
public:
    // Opens an existing key; null with *result set when it is missing. An empty path
    // names the root itself.
    static SettingsKeyClass* Open(SettingsRootType root, const char* path, bool read_only,
                                  SettingsResultType* result);
    // Opens a key, creating it and every missing key above it.
    static SettingsKeyClass* Create(SettingsRootType root, const char* path,
                                    SettingsResultType* result);

    // Writes pending changes and frees the key; the result reports the final write.
    static SettingsResultType Close(SettingsKeyClass* key);

    // Copies the value's bytes into data when they fit in *size bytes. *size receives
    // the value's size (also on MORE_DATA, when nothing is copied; 0 for a missing
    // value). data may be null to ask for the size only.
    SettingsResultType Query_Value(const char* name, SettingsValueType* type,
                                   void* data, uint32_t* size) const;
    // Stores (replaces) a value.
    SettingsResultType Set_Value(const char* name, SettingsValueType type,
                                 const void* data, uint32_t size);
    // Writes the root's file now when this process changed it.
    SettingsResultType Flush();

    SettingsRootType   Get_Root() const       { return Root; }
    const std::string& Get_Path() const       { return Path; }
    bool               Is_Read_Only() const   { return ReadOnly; }

private:
    SettingsKeyClass(SettingsRootType root, const std::string& path, bool read_only);
    static SettingsKeyClass* Open_Or_Create(SettingsRootType root, const char* path, bool read_only,
                                            bool create, SettingsResultType* result);

    SettingsRootType Root;
    std::string      Path;      // normalised: components joined by single backslashes
    bool             ReadOnly;
};

// The folder of the settings files and the file of a root (for tests and messages).
std::string Settings_Folder();
std::string Settings_File_Name(SettingsRootType root);

// Drops the in-memory copies of every root so the next access reads the files again.
void Settings_Forget_Cached_Roots();
