#include "RTS/FileStampTracker.h"

#include "platform/FileSystem.h"

#include <sys/stat.h>

FileStampStruct FileStampTrackerClass::Read_Stamp(const std::string& name)
{
    FileStampStruct stamp;
    std::string path;
    Platform_Resolve_Path(name, path);
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return stamp;
    stamp.Exists = true;
    stamp.Size = uint64_t(info.st_size);
    stamp.Write_Time = Platform_File_Time_From_Unix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
    return stamp;
}

FileStampTrackerClass::EntryStruct* FileStampTrackerClass::Find(const std::string& name)
{
    for (EntryStruct& entry : Files) {
        if (entry.Name == name) return &entry;
    }
    return nullptr;
}

bool FileStampTrackerClass::Record_Read(const std::string& name, const FileStampStruct& before)
{
    EntryStruct* entry = Find(name);
    if (entry == nullptr) {
        Files.push_back({ name, FileStampStruct() });
        entry = &Files.back();
    }
    FileStampStruct after = Read_Stamp(name);
    if (!before.Exists || after != before) return false;   // written meanwhile: read again next time
    entry->Stamp = after;
    return true;
}

bool FileStampTrackerClass::Get_Changed_Files(std::vector<std::string>& changed) const
{
    bool any = false;
    for (const EntryStruct& entry : Files) {
        if (Read_Stamp(entry.Name) != entry.Stamp || !entry.Stamp.Exists) {
            changed.push_back(entry.Name);
            any = true;
        }
    }
    return any;
}

bool FileStampTrackerClass::Is_Tracked(const std::string& name) const
{
    for (const EntryStruct& entry : Files) {
        if (entry.Name == name) return true;
    }
    return false;
}
