#include "platform/Settings.h"

#include "platform/SettingsTree.h"
#include "ROZuv/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const ROOT_FILE_NAMES[SETTINGS_ROOT_COUNT] = {
    "CurrentUser.txt",
    "LocalMachine.txt",
};

// Roots the game may only read.
const bool ROOT_READ_ONLY[SETTINGS_ROOT_COUNT] = { false, true };

// What identifies the version of a file on disk, to notice another process's writes.
struct FileStampStruct
{
    bool     Exists = false;
    dev_t    Device = 0;
    ino_t    Inode = 0;
    off_t    Size = 0;
    long     Seconds = 0;
    long     Nanoseconds = 0;

    bool operator==(const FileStampStruct&) const = default;
};

struct RootStateStruct
{
    std::string       FileName;   // the file the tree belongs to; empty until loaded
    FileStampStruct   Stamp;      // the file as last read or written
    SettingsTreeClass Tree;
    bool              Dirty = false;
};

std::mutex      StoreLock;
RootStateStruct Roots[SETTINGS_ROOT_COUNT];

FileStampStruct Stamp_Of(const std::string& file_name)
{
    FileStampStruct stamp;
    struct stat info;
    if (::stat(file_name.c_str(), &info) != 0) return stamp;
    stamp.Exists = true;
    stamp.Device = info.st_dev;
    stamp.Inode = info.st_ino;
    stamp.Size = info.st_size;
    stamp.Seconds = static_cast<long>(info.st_mtim.tv_sec);
    stamp.Nanoseconds = info.st_mtim.tv_nsec;
    return stamp;
}

bool Read_Whole_File(const std::string& file_name, std::string* text, int* error)
{
    text->clear();
    int fd = ::open(file_name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) { *error = errno; return false; }
    char buffer[16384];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) continue;
            *error = errno;
            ::close(fd);
            return false;
        }
        if (got == 0) break;
        text->append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return true;
}

void Load_Root(RootStateStruct& state, const std::string& file_name)
{
    state.FileName = file_name;
    state.Dirty = false;
    state.Tree.Clear();
    state.Stamp = Stamp_Of(file_name);
    if (!state.Stamp.Exists) return;

    std::string text;
    int error = 0;
    if (!Read_Whole_File(file_name, &text, &error)) {
        Debug_Printf("Settings: cannot read \"%s\" (%s); using default settings\n",
                     file_name.c_str(), std::strerror(error));
        return;
    }
    int bad_line = 0;
    std::string reason;
    if (!state.Tree.From_Text(text, &bad_line, &reason)) {
        Debug_Printf("Settings: \"%s\" is corrupt at line %d (%s); using default settings\n",
                     file_name.c_str(), bad_line, reason.c_str());
    }
}

// Brings the cached tree of a root up to date with its file. Changes of this process
// that are not yet written win over the file.
RootStateStruct& Current_Root(SettingsRootType root)
{
    RootStateStruct& state = Roots[root];
    std::string file_name = Settings_File_Name(root);
    if (state.FileName != file_name) {
        Load_Root(state, file_name);
    } else if (!state.Dirty && !(Stamp_Of(file_name) == state.Stamp)) {
        Load_Root(state, file_name);
    }
    return state;
}

bool Make_Folder(const std::string& folder)
{
    // Create every missing component; the settings folder is private to the user.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

bool Write_All(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t put = ::write(fd, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(put);
    }
    return true;
}

// Writes the file whole through a temporary file and a rename, so that the old file
// stays in place until the new one is completely on the disk.
SettingsResultType Write_Root(RootStateStruct& state)
{
    const std::string& file_name = state.FileName;
    std::string folder = Settings_Folder();
    if (!Make_Folder(folder)) {
        Debug_Printf("Settings: cannot create folder \"%s\" (%s)\n", folder.c_str(), std::strerror(errno));
        return SETTINGS_WRITE_FAILED;
    }
    std::string temp_name = file_name + ".tmp." + std::to_string(static_cast<long>(::getpid()));
    int fd = ::open(temp_name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Debug_Printf("Settings: cannot write \"%s\" (%s)\n", temp_name.c_str(), std::strerror(errno));
        return SETTINGS_WRITE_FAILED;
    }
    std::string text = state.Tree.To_Text();
    bool ok = Write_All(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) { ok = false; error = errno; }
    if (ok && ::rename(temp_name.c_str(), file_name.c_str()) != 0) { ok = false; error = errno; }
    if (!ok) {
        ::unlink(temp_name.c_str());
        Debug_Printf("Settings: cannot write \"%s\" (%s); the previous settings are kept\n",
                     file_name.c_str(), std::strerror(error));
        return SETTINGS_WRITE_FAILED;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    state.Dirty = false;
    state.Stamp = Stamp_Of(file_name);
    return SETTINGS_OK;
}

SettingsResultType Flush_Root(SettingsRootType root)
{
    RootStateStruct& state = Roots[root];
    if (!state.Dirty) return SETTINGS_OK;
    if (state.FileName != Settings_File_Name(root)) {
        // The settings folder moved under us (tests do this); the old changes have
        // nowhere to go any more.
        state.Dirty = false;
        return SETTINGS_OK;
    }
    return Write_Root(state);
}

} // namespace

std::string Settings_Folder()
{
    std::string base;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config != nullptr && config[0] == '/') {
        base = config;
    } else {
        // The password entry's text lives in this buffer, so the home folder is copied
        // out while it is still in scope.
        std::string home;
        const char* variable = std::getenv("HOME");
        if (variable != nullptr && variable[0] == '/') {
            home = variable;
        } else {
            struct passwd entry;
            struct passwd* found = nullptr;
            char buffer[4096];
            if (::getpwuid_r(::getuid(), &entry, buffer, sizeof(buffer), &found) == 0 && found != nullptr &&
                found->pw_dir != nullptr) {
                home = found->pw_dir;
            }
        }
        base = (home.empty() ? std::string("/tmp") : home) + "/.config";
    }
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/Quorvane";
}

std::string Settings_File_Name(SettingsRootType root)
{
    if (root < 0 || root >= SETTINGS_ROOT_COUNT) root = SETTINGS_ROOT_CURRENT_USER;
    return Settings_Folder() + "/" + ROOT_FILE_NAMES[root];
}

void Settings_Forget_Cached_Roots()
{
    std::lock_guard<std::mutex> guard(StoreLock);
    for (RootStateStruct& state : Roots) state = RootStateStruct();
}

SettingsKeyClass::SettingsKeyClass(SettingsRootType root, const std::string& path, bool read_only) :
    Root(root),
    Path(path),
    ReadOnly(read_only)
{
}

SettingsKeyClass* SettingsKeyClass::Open(SettingsRootType root, const char* path, bool read_only,
                                         SettingsResultType* result)
{
    return Open_Or_Create(root, path, read_only, false, result);
}

SettingsKeyClass* SettingsKeyClass::Create(SettingsRootType root, const char* path, SettingsResultType* result)
{
    return Open_Or_Create(root, path, false, true, result);
}

/// A missing key is created (with its parents) only when asked to and only in a
/// writable root.
SettingsKeyClass* SettingsKeyClass::Open_Or_Create(SettingsRootType root, const char* path, bool read_only,
                                                   bool create, SettingsResultType* result)
{
    SettingsResultType local;
    if (result == nullptr) result = &local;
    if (path == nullptr || root < 0 || root >= SETTINGS_ROOT_COUNT) {
        *result = SETTINGS_INVALID;
        return nullptr;
    }
    std::lock_guard<std::mutex> guard(StoreLock);
    RootStateStruct& state = Current_Root(root);
    std::string normal = SettingsTreeClass::Normalise_Path(path);
    if (!normal.empty() && state.Tree.Find_Key(normal) == nullptr) {
        if (!create) {
            *result = SETTINGS_NOT_FOUND;
            return nullptr;
        }
        if (ROOT_READ_ONLY[root]) {
            *result = SETTINGS_ACCESS_DENIED;
            return nullptr;
        }
        state.Tree.Create_Key(normal);
        state.Dirty = true;
    }
    *result = SETTINGS_OK;
    return new SettingsKeyClass(root, normal, read_only || ROOT_READ_ONLY[root]);
}

SettingsResultType SettingsKeyClass::Close(SettingsKeyClass* key)
{
    if (key == nullptr) return SETTINGS_INVALID;
    SettingsResultType result = key->Flush();
    delete key;
    return result;
}

SettingsResultType SettingsKeyClass::Flush()
{
    std::lock_guard<std::mutex> guard(StoreLock);
    return Flush_Root(Root);
}

SettingsResultType SettingsKeyClass::Query_Value(const char* name, SettingsValueType* type,
                                                 void* data, uint32_t* size) const
{
    std::lock_guard<std::mutex> guard(StoreLock);
    RootStateStruct& state = Roots[Root];
    const SettingsKeyStruct* key = state.Tree.Find_Key(Path);
    const SettingsValueStruct* value = key ? SettingsTreeClass::Find_Value(*key, name) : nullptr;
    if (value == nullptr) {
        if (size != nullptr) *size = 0;
        return SETTINGS_NOT_FOUND;
    }
    if (type != nullptr) *type = value->Type;
    uint32_t stored = static_cast<uint32_t>(value->Data.size());
    if (data == nullptr) {
        if (size != nullptr) *size = stored;
        return SETTINGS_OK;
    }
    if (size == nullptr) return SETTINGS_INVALID;
    uint32_t room = *size;
    *size = stored;
    if (stored > room) return SETTINGS_MORE_DATA;
    if (stored > 0) std::memcpy(data, value->Data.data(), stored);
    return SETTINGS_OK;
}

SettingsResultType SettingsKeyClass::Set_Value(const char* name, SettingsValueType type,
                                               const void* data, uint32_t size)
{
    if (ReadOnly) return SETTINGS_ACCESS_DENIED;
    if (data == nullptr && size != 0) return SETTINGS_INVALID;
    std::lock_guard<std::mutex> guard(StoreLock);
    RootStateStruct& state = Roots[Root];
    if (state.FileName != Settings_File_Name(Root)) {
        // The folder changed since this key was opened; start over from the new file.
        Load_Root(state, Settings_File_Name(Root));
    }
    SettingsKeyStruct* key = state.Tree.Create_Key(Path);
    SettingsTreeClass::Set_Value(*key, name, type, data, size);
    state.Dirty = true;
    return SETTINGS_OK;
}
