#include "RTS/FileStampTracker.h"

#include "platform/FileSystem.h"
#include "ROZuv/Log.h"

#include <fcntl.h>
#include <unistd.h>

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

namespace
{

// Takes the file's bytes; false when it cannot be opened or read to its end.
bool Take_File_Bytes(const std::string& name)
{
    int fd = Platform_Open_File(name, O_RDONLY, 0);
    if (fd < 0) return false;
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof(buffer))) > 0) {
    }
    ::close(fd);
    return got == 0;
}

} // namespace

bool TrackedDataFilesClass::Read_File(const std::string& name)
{
    FileStampStruct before = FileStampTrackerClass::Read_Stamp(name);
    if (!before.Exists || !Take_File_Bytes(name)) {
        Debug_Printf("Unable to read data file '%s'\n", name.c_str());
        Files.Record_Read(name, FileStampStruct());
        return false;
    }
    if (!Files.Record_Read(name, before)) {
        Debug_Printf("Data file '%s' changed while it was read; it is read again at the next check\n", name.c_str());
        return false;
    }
    return true;
}

void TrackedDataFilesClass::Reread_Changed_Files()
{
    std::vector<std::string> changed;
    Files.Get_Changed_Files(changed);
    for (const std::string& name : changed) Read_File(name);
}
