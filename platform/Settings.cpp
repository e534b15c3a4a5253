#include "platform/Settings.h"

#include "platform/SettingsTree.h"
#include "ROZuv/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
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

// One change this process made to a root and has not written yet. Writes apply the
// changes, in the order made, to the file as it is on disk at that moment.
struct ChangeStruct
{
    std::string         Path;            // the key
    bool                HasValue = false; // false: the key's creation alone
    SettingsValueStruct Value;
};

struct RootStateStruct
{
    std::string               FileName;   // the file the tree belongs to; empty until loaded
    FileStampStruct           Stamp;      // the file as last read or written
    SettingsTreeClass         Tree;       // the file as last read, with Changes applied
    std::vector<ChangeStruct> Changes;    // this process's unwritten changes, in order
};

std::mutex      StoreLock;
RootStateStruct Roots[SETTINGS_ROOT_COUNT];
std::string     RefusedFolder;   // the unsafe folder last reported, so it is reported once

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

// The settings folder must be the user's own: a folder that another account can write
// to lets that account replace the files or plant links where they are written. Such
// a folder is refused (reported once) and the store keeps its settings in memory only.
bool Folder_Is_Safe(const std::string& folder)
{
    struct stat info;
    const char* fault = nullptr;
    if (::lstat(folder.c_str(), &info) != 0) return true;   // not made yet: made private
    if (!S_ISDIR(info.st_mode)) {
        fault = "is not a folder";
    } else if (info.st_uid != ::getuid()) {
        fault = "is not owned by the user";
    } else if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        fault = "is writable by other users";
    }
    if (fault == nullptr) return true;
    if (RefusedFolder != folder) {
        RefusedFolder = folder;
        Debug_Printf("Settings: the folder \"%s\" %s; settings are kept in memory only and not saved\n",
                     folder.c_str(), fault);
    }
    return false;
}

enum FileReadType
{
    FILE_READ_MISSING,   // no file: no settings
    FILE_READ_OK,
    FILE_READ_REFUSED,   // there is a file, but it could not be read or parsed
};

// Reads a root's file into tree; a refused file leaves the tree empty and is logged.
FileReadType Read_Root_File(const std::string& file_name, SettingsTreeClass* tree)
{
    tree->Clear();
    std::string text;
    int error = 0;
    if (!Read_Whole_File(file_name, &text, &error)) {
        if (error == ENOENT) return FILE_READ_MISSING;
        Debug_Printf("Settings: cannot read \"%s\" (%s); using default settings\n",
                     file_name.c_str(), std::strerror(error));
        return FILE_READ_REFUSED;
    }
    if (text.empty()) return FILE_READ_MISSING;   // nothing in it to keep
    int bad_line = 0;
    std::string reason;
    if (!tree->From_Text(text, &bad_line, &reason)) {
        Debug_Printf("Settings: \"%s\" is corrupt at line %d (%s); using default settings\n",
                     file_name.c_str(), bad_line, reason.c_str());
        return FILE_READ_REFUSED;
    }
    return FILE_READ_OK;
}

void Apply_Change(SettingsTreeClass& tree, const ChangeStruct& change)
{
    SettingsKeyStruct* key = tree.Create_Key(change.Path);
    if (!change.HasValue) return;
    SettingsTreeClass::Set_Value(*key, change.Value.Name.c_str(), change.Value.Type, change.Value.Data.data(),
                                 static_cast<uint32_t>(change.Value.Data.size()));
}

// Records a change and applies it to the cached tree. A value changed again replaces
// its earlier change, so the list stays as long as the number of values touched.
void Record_Change(RootStateStruct& state, ChangeStruct change)
{
    Apply_Change(state.Tree, change);
    for (ChangeStruct& earlier : state.Changes) {
        if (earlier.HasValue != change.HasValue || !Settings_Names_Equal(earlier.Path, change.Path)) continue;
        if (change.HasValue && !Settings_Names_Equal(earlier.Value.Name, change.Value.Name)) continue;
        earlier = std::move(change);
        return;
    }
    state.Changes.push_back(std::move(change));
}

void Load_Root(RootStateStruct& state, const std::string& file_name)
{
    state.FileName = file_name;
    state.Stamp = Stamp_Of(file_name);
    state.Tree.Clear();
    if (!Folder_Is_Safe(Settings_Folder())) state.Stamp = FileStampStruct();
    else if (state.Stamp.Exists) Read_Root_File(file_name, &state.Tree);
    for (const ChangeStruct& change : state.Changes) Apply_Change(state.Tree, change);
}

// Brings the cached tree of a root up to date with its file; this process's unwritten
// changes are applied again on top of what another process wrote.
RootStateStruct& Current_Root(SettingsRootType root)
{
    RootStateStruct& state = Roots[root];
    std::string file_name = Settings_File_Name(root);
    if (state.FileName != file_name) {
        // The settings folder moved (tests do this): the old changes have nowhere to go.
        state.Changes.clear();
        Load_Root(state, file_name);
    } else if (!(Stamp_Of(file_name) == state.Stamp)) {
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

std::string Base_Name(const std::string& path)
{
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Takes the root's writer lock: a lock file beside the settings file, held for a whole
// read-merge-write. The settings file itself cannot carry the lock, since each write
// replaces it with a new file. Returns the descriptor to close, or -1.
int Lock_Root_File(const std::string& file_name)
{
    std::string lock_name = file_name + ".lock";
    int fd = ::open(lock_name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        Debug_Printf("Settings: cannot open the lock \"%s\" (%s)\n", lock_name.c_str(), std::strerror(errno));
        return -1;
    }
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno == EINTR) continue;
        Debug_Printf("Settings: cannot lock \"%s\" (%s)\n", lock_name.c_str(), std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

// Under the writer lock no other writer is at work, so temporary files of this root
// are left over from a writer that was killed. Only plain files of this user are
// removed; anything else at such a name (a link, a folder) is left alone.
void Remove_Stale_Temporaries(const std::string& folder, const std::string& file_name)
{
    const std::string prefix = Base_Name(file_name) + ".tmp.";
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (struct dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
        struct stat info;
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (!S_ISREG(info.st_mode) || info.st_uid != ::getuid()) continue;
        ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

// A new temporary file, made by this call and by no one before: never opened through
// an existing name or a link. Its name goes to *temp_name.
int Create_Temporary(const std::string& file_name, std::string* temp_name)
{
    const std::string base = file_name + ".tmp." + std::to_string(static_cast<long>(::getpid()));
    for (int attempt = 0; attempt < 100; ++attempt) {
        *temp_name = attempt == 0 ? base : base + "." + std::to_string(attempt);
        int fd = ::open(temp_name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

// Keeps a refused file under a name of its own that says it was set aside, so the
// settings in it can still be recovered by hand. False when it could not be kept.
bool Set_Aside(const std::string& file_name)
{
    for (int number = 1; number < 1000; ++number) {
        std::string aside = file_name + ".set-aside." + std::to_string(number);
        if (::link(file_name.c_str(), aside.c_str()) == 0) {
            Debug_Printf("Settings: the unreadable \"%s\" was set aside as \"%s\"\n", file_name.c_str(),
                         aside.c_str());
            return true;
        }
        if (errno != EEXIST) break;
    }
    Debug_Printf("Settings: cannot set aside the unreadable \"%s\" (%s); it is left in place\n", file_name.c_str(),
                 std::strerror(errno));
    return false;
}

// Writes the file through a new temporary file and a rename, so that the old file
// stays in place until the new one is completely on the disk.
bool Replace_File(const std::string& folder, const std::string& file_name, const std::string& text)
{
    std::string temp_name;
    int fd = Create_Temporary(file_name, &temp_name);
    if (fd < 0) {
        Debug_Printf("Settings: cannot write \"%s\" (%s)\n", temp_name.c_str(), std::strerror(errno));
        return false;
    }
    bool ok = Write_All(fd, text) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) { ok = false; error = errno; }
    if (ok && ::rename(temp_name.c_str(), file_name.c_str()) != 0) { ok = false; error = errno; }
    if (!ok) {
        ::unlink(temp_name.c_str());
        Debug_Printf("Settings: cannot write \"%s\" (%s); the previous settings are kept\n",
                     file_name.c_str(), std::strerror(error));
        return false;
    }
    // Make the rename itself durable.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

// Under the writer lock: the file as it is now, this process's changes applied to it,
// written back. Values that other processes wrote since this one read the file stay.
SettingsResultType Merge_And_Write(RootStateStruct& state, const std::string& folder)
{
    SettingsTreeClass merged;
    const FileReadType read = Read_Root_File(state.FileName, &merged);
    if (read == FILE_READ_REFUSED && !Set_Aside(state.FileName)) return SETTINGS_WRITE_FAILED;
    for (const ChangeStruct& change : state.Changes) Apply_Change(merged, change);
    Remove_Stale_Temporaries(folder, state.FileName);
    if (!Replace_File(folder, state.FileName, merged.To_Text())) return SETTINGS_WRITE_FAILED;
    state.Tree = std::move(merged);
    state.Changes.clear();
    state.Stamp = Stamp_Of(state.FileName);
    return SETTINGS_OK;
}

SettingsResultType Write_Root(RootStateStruct& state)
{
    const std::string folder = Settings_Folder();
    if (!Make_Folder(folder)) {
        Debug_Printf("Settings: cannot create folder \"%s\" (%s)\n", folder.c_str(), std::strerror(errno));
        return SETTINGS_WRITE_FAILED;
    }
    // An unsafe folder: the changes stay in this process only, as documented.
    if (!Folder_Is_Safe(folder)) return SETTINGS_OK;
    int lock = Lock_Root_File(state.FileName);
    if (lock < 0) return SETTINGS_WRITE_FAILED;
    SettingsResultType result = Merge_And_Write(state, folder);
    ::close(lock);   // releases the lock
    return result;
}

SettingsResultType Flush_Root(SettingsRootType root)
{
    RootStateStruct& state = Roots[root];
    if (state.Changes.empty()) return SETTINGS_OK;
    if (state.FileName != Settings_File_Name(root)) {
        // The settings folder moved under us (tests do this); the old changes have
        // nowhere to go any more.
        state.Changes.clear();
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
    RefusedFolder.clear();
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
        ChangeStruct change;
        change.Path = normal;
        Record_Change(state, std::move(change));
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
        state.Changes.clear();
        Load_Root(state, Settings_File_Name(Root));
    }
    ChangeStruct change;
    change.Path = Path;
    change.HasValue = true;
    change.Value.Name = name ? name : "";
    change.Value.Type = type;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (bytes != nullptr) change.Value.Data.assign(bytes, bytes + size);
    Record_Change(state, std::move(change));
    return SETTINGS_OK;
}
