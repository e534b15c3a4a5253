#include "platform/FileSystem.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace {

char Upper_Ascii(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper_Ascii(const std::string& text)
{
    std::string result(text);
    for (char& c : result) {
        c = Upper_Ascii(c);
    }
    return result;
}

// One directory as last read: its change time and its entries by upper-cased name.
// Spellings that differ only in case sit together, in byte order.
struct ListingStruct
{
    struct timespec                                 ModifyTime{};
    ino_t                                           Inode = 0;
    // Read so soon after the folder last changed that a further change could still carry
    // the same (coarse) time stamp: such a listing is never trusted for a miss.
    bool                                            Racy = true;
    std::map<std::string, std::vector<std::string>> Names;
};

std::mutex                                     CacheLock;
std::unordered_map<std::string, ListingStruct> Listings;   // by absolute folder path

bool Read_Listing(const std::string& folder, ListingStruct& listing)
{
    struct stat info{};
    if (stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    DIR* dir = opendir(folder.c_str());
    if (dir == nullptr) {
        return false;
    }
    listing = ListingStruct();
    listing.ModifyTime = info.st_mtim;
    listing.Inode = info.st_ino;
    // File systems stamp changes with a clock of a few milliseconds' resolution; a second
    // of distance is safely past it.
    struct timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    listing.Racy = now.tv_sec - info.st_mtim.tv_sec < 2;
    while (struct dirent* entry = readdir(dir)) {
        std::string name(entry->d_name);
        if (name == "." || name == "..") {
            continue;
        }
        listing.Names[Upper_Ascii(name)].push_back(name);
    }
    closedir(dir);
    for (auto& spellings : listing.Names) {
        std::sort(spellings.second.begin(), spellings.second.end());
    }
    return true;
}

bool Listing_Is_Current(const std::string& folder, const ListingStruct& listing)
{
    if (listing.Racy) {
        return false;
    }
    struct stat info{};
    if (stat(folder.c_str(), &info) != 0) {
        return false;
    }
    return info.st_ino == listing.Inode && info.st_mtim.tv_sec == listing.ModifyTime.tv_sec
        && info.st_mtim.tv_nsec == listing.ModifyTime.tv_nsec;
}

/// The on-disk spelling of `component` in `folder` (absolute), preferring the exact one.
/// A miss rereads a listing that has changed since it was cached; `verify` rereads a
/// changed listing before a hit is trusted too.
bool Find_In_Folder(const std::string& folder, const std::string& component, bool verify, std::string& found)
{
    std::lock_guard<std::mutex> guard(CacheLock);
    auto cached = Listings.find(folder);
    bool fresh = false;
    if (cached == Listings.end() || (verify && !Listing_Is_Current(folder, cached->second))) {
        ListingStruct listing;
        if (!Read_Listing(folder, listing)) {
            Listings.erase(folder);
            return false;
        }
        cached = Listings.insert_or_assign(folder, std::move(listing)).first;
        fresh = true;
    }
    std::string key = Upper_Ascii(component);
    auto hit = cached->second.Names.find(key);
    if (hit == cached->second.Names.end() && !fresh && !Listing_Is_Current(folder, cached->second)) {
        ListingStruct listing;
        if (!Read_Listing(folder, listing)) {
            Listings.erase(folder);
            return false;
        }
        cached = Listings.insert_or_assign(folder, std::move(listing)).first;
        hit = cached->second.Names.find(key);
    }
    if (hit == cached->second.Names.end()) {
        return false;
    }
    const std::vector<std::string>& spellings = hit->second;
    found = std::find(spellings.begin(), spellings.end(), component) != spellings.end() ? component : spellings.front();
    return true;
}

std::string Join(const std::string& base, const std::string& component)
{
    if (base.empty()) {
        return component;
    }
    if (base.back() == '/') {
        return base + component;
    }
    return base + "/" + component;
}

std::vector<std::string> Split_Components(const std::string& normalized)
{
    std::vector<std::string> components;
    size_t start = 0;
    while (start <= normalized.size()) {
        size_t slash = normalized.find('/', start);
        if (slash == std::string::npos) {
            slash = normalized.size();
        }
        if (slash > start) {
            components.push_back(normalized.substr(start, slash - start));
        }
        start = slash + 1;
    }
    return components;
}

std::string Current_Folder()
{
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) {
            return ".";
        }
        buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
}

bool Resolve(const std::string& name, bool verify, std::string& resolved)
{
    std::string normalized = Platform_Normalize_Separators(name);
    bool absolute = !normalized.empty() && normalized[0] == '/';
    std::string base = absolute ? "/" : "";
    std::string cwd = absolute ? std::string() : Current_Folder();
    std::vector<std::string> components = Split_Components(normalized);
    for (size_t i = 0; i < components.size(); ++i) {
        const std::string& component = components[i];
        if (component == "..") {
            base = Join(base, component);
            continue;
        }
        std::string folder = absolute ? (base.empty() ? "/" : base) : (base.empty() ? cwd : Join(cwd, base));
        std::string found;
        if (!Find_In_Folder(folder, component, verify, found)) {
            for (size_t rest = i; rest < components.size(); ++rest) {
                base = Join(base, components[rest]);
            }
            resolved = base;
            return false;
        }
        base = Join(base, found);
    }
    resolved = base.empty() ? normalized : base;
    return true;
}

// Case-blind wildcard match of a whole name, with backtracking over '*'.
bool Wildcard_Matches(const char* pattern, const char* name)
{
    const char* star_pattern = nullptr;
    const char* star_name = nullptr;
    while (*name != '\0') {
        if (*pattern == '*') {
            star_pattern = ++pattern;
            star_name = name;
        } else if (*pattern == '?' || (*pattern != '\0' && Upper_Ascii(*pattern) == Upper_Ascii(*name))) {
            ++pattern;
            ++name;
        } else if (star_pattern != nullptr) {
            pattern = star_pattern;
            name = ++star_name;
        } else {
            return false;
        }
    }
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == '\0';
}

struct DiskSearchStruct
{
    std::vector<FindFileDataStruct> Results;
    size_t                          Next = 0;
};

bool Fill_Find_Data(const std::string& folder, const std::string& name, FindFileDataStruct& data)
{
    std::memset(&data, 0, sizeof(data));
    if (name.size() + 1 > sizeof(data.cFileName)) {
        return false;   // cannot be reported whole; such a name is skipped
    }
    std::memcpy(data.cFileName, name.c_str(), name.size() + 1);
    struct stat info{};
    if (stat(Join(folder, name).c_str(), &info) != 0) {
        data.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
        return true;
    }
    uint32_t attributes = 0;
    if (S_ISDIR(info.st_mode)) {
        attributes |= FILE_ATTRIBUTE_DIRECTORY;
    }
    if ((info.st_mode & S_IWUSR) == 0) {
        attributes |= FILE_ATTRIBUTE_READONLY;
    }
    data.dwFileAttributes = attributes != 0 ? attributes : FILE_ATTRIBUTE_NORMAL;
    uint64_t size = S_ISDIR(info.st_mode) ? 0 : static_cast<uint64_t>(info.st_size);
    data.nFileSizeHigh = static_cast<uint32_t>(size >> 32);
    data.nFileSizeLow = static_cast<uint32_t>(size);
    data.ftLastWriteTime = Platform_File_Time_From_Unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return true;
}

}

std::string Platform_Normalize_Separators(const std::string& name)
{
    std::string slashed(name);
    std::replace(slashed.begin(), slashed.end(), '\\', '/');
    bool absolute = !slashed.empty() && slashed[0] == '/';
    std::string result = absolute ? "/" : "";
    for (const std::string& component : Split_Components(slashed)) {
        if (component == ".") {
            continue;
        }
        result = Join(result, component);
    }
    if (result.empty() && !slashed.empty()) {
        return ".";   // the name stood for the current folder itself
    }
    return result;
}

bool Platform_Resolve_Path(const std::string& name, std::string& resolved)
{
    if (Resolve(name, false, resolved)) {
        struct stat info{};
        if (stat(resolved.c_str(), &info) == 0) {
            return true;
        }
    }
    // A cached spelling may be stale (renamed or deleted meanwhile): check every listing.
    return Resolve(name, true, resolved);
}

int Platform_Open_File(const std::string& name, int flags, mode_t mode)
{
    std::string normalized = Platform_Normalize_Separators(name);
    if (normalized.empty()) {
        errno = ENOENT;
        return -1;
    }
    struct stat info{};
    if (stat(normalized.c_str(), &info) == 0) {
        return ::open(normalized.c_str(), flags, mode);
    }
    std::string resolved;
    Platform_Resolve_Path(normalized, resolved);
    // When only the last component is missing, `resolved` names it in a folder that
    // exists, and O_CREAT makes it there; otherwise the open fails as it should.
    return ::open(resolved.c_str(), flags, mode);
}

uint64_t Platform_File_Time_From_Unix(int64_t seconds, int64_t nanoseconds)
{
    // 1601-01-01 lies 11,644,473,600 seconds before 1970-01-01.
    constexpr int64_t EPOCH_DIFFERENCE = 11644473600LL;
    return static_cast<uint64_t>(seconds + EPOCH_DIFFERENCE) * 10000000ULL + static_cast<uint64_t>(nanoseconds / 100);
}

FindHandleType Platform_Find_First_File(const std::string& file_spec, FindFileDataStruct* find_data)
{
    if (find_data == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    std::string normalized = Platform_Normalize_Separators(file_spec);
    bool trailing_separator = !file_spec.empty() && (file_spec.back() == '/' || file_spec.back() == '\\');
    if (normalized.empty() || trailing_separator) {
        return INVALID_HANDLE_VALUE;
    }
    size_t slash = normalized.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : normalized.substr(0, slash == 0 ? 1 : slash);
    std::string pattern = slash == std::string::npos ? normalized : normalized.substr(slash + 1);
    if (pattern == "*.*") {
        pattern.assign(1, '*');
    }
    std::string resolved_folder;
    if (!Platform_Resolve_Path(folder, resolved_folder)) {
        return INVALID_HANDLE_VALUE;
    }
    DIR* dir = opendir(resolved_folder.c_str());
    if (dir == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    std::vector<std::string> names;
    while (struct dirent* entry = readdir(dir)) {
        if (Wildcard_Matches(pattern.c_str(), entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    DiskSearchStruct* search = new DiskSearchStruct;
    for (const std::string& name : names) {
        FindFileDataStruct data;
        if (Fill_Find_Data(resolved_folder, name, data)) {
            search->Results.push_back(data);
        }
    }
    if (search->Results.empty()) {
        delete search;
        return INVALID_HANDLE_VALUE;
    }
    *find_data = search->Results[0];
    search->Next = 1;
    return search;
}

bool Platform_Find_Next_File(FindHandleType handle, FindFileDataStruct* find_data)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || find_data == nullptr) {
        return false;
    }
    DiskSearchStruct* search = static_cast<DiskSearchStruct*>(handle);
    if (search->Next >= search->Results.size()) {
        return false;
    }
    *find_data = search->Results[search->Next++];
    return true;
}

bool Platform_Find_Close(FindHandleType handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    delete static_cast<DiskSearchStruct*>(handle);
    return true;
}

void Platform_Flush_Path_Cache()
{
    std::lock_guard<std::mutex> guard(CacheLock);
    Listings.clear();
}
