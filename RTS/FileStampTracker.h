#pragma once
// The time stamps of data files as they were when read, so a later check can tell
// which files changed on disk.
//
// A stamp is a file's size and last-write time. A file counts as read only when its
// stamp is the same after the read as before it: a file that another program was
// still writing while we read it keeps its old stamp, so the next check reports it
// changed again and it is read whole then, never half. A file that cannot be looked
// at (gone, unreadable) is reported by the caller's check and keeps its old stamp.
//
// Names are kept as given (Windows-style names are resolved by the file layer), in the
// order first recorded, so checks report changes in a fixed order. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

struct FileStampStruct
{
    bool     Exists = false;
    uint64_t Size = 0;
    uint64_t Write_Time = 0;   // 100-ns ticks since 1601

    bool operator==(const FileStampStruct& other) const
    {
        return Exists == other.Exists && Size == other.Size && Write_Time == other.Write_Time;
    }
    bool operator!=(const FileStampStruct& other) const { return !(*this == other); }
};

class FileStampTrackerClass
{
public:
    // The file's stamp now; Exists false when it cannot be looked at.
    static FileStampStruct Read_Stamp(const std::string& name);

    // Records a read that began when the file had the stamp `before`: the stamp is kept
    // only when the file still has it, else the read counts as not done. Returns
    // whether the read counted.
    bool Record_Read(const std::string& name, const FileStampStruct& before);
    // Appends to `changed` every tracked file whose stamp differs from the recorded one
    // (a file now missing included). True when any did.
    bool Get_Changed_Files(std::vector<std::string>& changed) const;
    bool Is_Tracked(const std::string& name) const;
    void Clear() { Files.clear(); }

private:
    struct EntryStruct
    {
        std::string     Name;
        FileStampStruct Stamp;   // as of the last read that counted; Exists false if none did
    };
    EntryStruct* Find(const std::string& name);
    std::vector<EntryStruct> Files;
};

// A set of data files read whole, for a manager whose parser is not built yet: reading
// a file takes its bytes and records its stamp, and a re-read takes up the changed files.
class TrackedDataFilesClass
{
public:
    // Reads one file whole and records its stamp; false (logged) when it cannot be read
    // or was written while being read.
    bool Read_File(const std::string& name);
    bool Get_Changed_Files(std::vector<std::string>& changed) const { return Files.Get_Changed_Files(changed); }
    // Reads every changed file again.
    void Reread_Changed_Files();
    void Clear() { Files.Clear(); }

private:
    FileStampTrackerClass Files;
};
