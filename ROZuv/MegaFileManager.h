#pragma once
// The archive manager: every registered mega-file archive, in lookup priority.
//
// Data files are read loose from disk or from archives. FileClass asks this manager
// for any name it does not find on disk (after the mod folders and before the fallback
// roots); the manager asks its public archives, the most recently added first, so a
// later archive hides every older copy of a name and removing it exposes them again.
// Private archives are reached only through their megafile handle (the sound banks).
//
// Handles. A megafile handle is a 32-bit number drawn from a counter that skips -1 and
// is not reused before it wraps. A sub-file handle names one open reader; it is a
// number drawn from a pointer-sized counter that never repeats, so a handle kept past
// the removal of its archive can never reach a reader opened later: it matches nothing
// and every call on it fails cleanly (-1, 0 or false).
//
// Threads. The main thread and the loading thread open, read and close sub-files at
// the same time; ListLock (re-entrant for its holder) guards both lists. One sub-file
// handle, and one wildcard search, belong to one caller at a time.
//
// There is one manager, TheMegaFileManager, created by start-up before any data is read
// and kept until the process ends; FileClass skips the archives while it is null.

#include "ROZuv/File.h"
#include "ROZuv/MegaFile.h"
#include "ROZuv/ThreadLock.h"
#include "platform/FileSystem.h"

#include <cstdint>
#include <list>
#include <string>

constexpr uint32_t INVALID_MEGAFILE_HANDLE = 0xFFFFFFFFu;

enum
{
    ACCESS_PUBLIC  = 0,   // found by name and listed by wildcard searches
    ACCESS_PRIVATE = 1,   // reached only through its megafile handle
};

// One registered archive.
struct MegaFileListEntryStruct
{
    std::string   Name;          // the path as passed to Add_Megafile; compared case-blind
    uint32_t      Handle;
    MegaFileClass MegaFileData;  // the open archive
    int           AccessType;    // ACCESS_PUBLIC or ACCESS_PRIVATE
};

// One open sub-file.
struct OpenSubFileStruct
{
    std::string              Name;           // as passed to Subfile_Open (diagnostics)
    FileClass*               FileObject;     // the reader on the archive file; owned
    MegaFileListEntryStruct* MegaFileEntry;  // the archive that holds it
    uint32_t                 SubFileIndex;   // within that archive
    SubFileHandle            Handle;         // what the caller holds
};

struct SubfileFindStruct;

class MegaFileManagerClass
{
public:
    MegaFileManagerClass();
    ~MegaFileManagerClass();   // the owner removes every archive first

    MegaFileManagerClass(const MegaFileManagerClass&)            = delete;
    MegaFileManagerClass& operator=(const MegaFileManagerClass&) = delete;

    // Archives. Add_Megafile puts the archive in front of all others; a name already
    // registered (any letter case) or an archive that cannot be opened gives
    // INVALID_MEGAFILE_HANDLE (the latter logged, its handle number used up).
    uint32_t Add_Megafile(const std::string& name, int open_type, int access_type);
    uint32_t Add_Megafile(const char* name, int open_type, int access_type);
    void     Add_Megafiles_From_List(const std::string& root);   // root + "Data\MegaFiles.xml"
    void     Add_Megafiles_From_List(const char* root);
    // The archives of start-up, each in front of the earlier ones: with a fallback root
    // (the base edition, ending in '\') its list and patch archives first, then the
    // local list and patch archives; the fallback root then joins FileClass's search.
    void     Add_Startup_Megafiles(const std::string& fallback_path);
    bool     Remove_Megafile(const std::string& name);           // logs the outcome
    bool     Remove_Megafile(const char* name);
    bool     Remove_Megafile(uint32_t handle);
    bool     Remove_All_Megafiles();
    bool     Is_Megafile_Open(const std::string& name);
    bool     Is_Megafile_Open(const char* name);
    bool     Is_Megafile_Open(uint32_t handle);
    bool     Megafile_Handle_In_Use(uint32_t handle);
    bool     Is_Megafile_List_Empty();

    // Sub-files by name, newest public archive first. Each open is a reader of its own.
    SubFileHandle Subfile_Open(const std::string& name);   // INVALID_SUBFILE_HANDLE: not held
    SubFileHandle Subfile_Open(const char* name);
    int      Subfile_Read(SubFileHandle handle, void* buffer, int byte_count);   // -1: no such handle
    int      Subfile_Seek(SubFileHandle handle, int distance, int seek_from);     // -1: no such handle
    int      Subfile_Get_Size(SubFileHandle handle);                              // 0: no such handle
    bool     Subfile_Close(SubFileHandle handle);
    bool     Subfile_Is_Open(SubFileHandle handle);
    // The disk handle of the reader behind a sub-file handle, positioned inside the
    // sub-file's data; INVALID_WIN32_HANDLE_VALUE when the handle matches nothing.
    Win32HandleType Subfile_Get_Win32_Handle(SubFileHandle handle);

    // Whole sub-files of one archive (by megafile handle); pointers go back through
    // Megafile_Release_Subfile_Image_Data before the archive is removed.
    const void* Megafile_Get_Subfile_Image_Data(uint32_t handle, const std::string& name, uint32_t& size, int& index);
    const void* Megafile_Get_Subfile_Image_Data(uint32_t handle, const char* name, uint32_t& size, int& index);
    const void* Megafile_Get_Subfile_Image_Data(uint32_t handle, int index, uint32_t& size);
    bool        Megafile_Release_Subfile_Image_Data(uint32_t handle, const void* image);
    void        Megafile_Get_Subfile_Name(uint32_t handle, int index, std::string& name);   // empty: no match
    uint32_t    Megafile_Get_Subfile_Size(uint32_t handle, int index);
    uint32_t    Megafile_Get_Subfile_CRC(uint32_t handle, int index);
    uint32_t    Megafile_Get_Subfile_Count(uint32_t handle);

    // Wildcard search over the disk (first) and the public archives (newest first);
    // each relative name is reported once per search. INVALID_HANDLE_VALUE: nothing.
    FindHandleType Subfile_Find_First(const char* file_spec, FindFileDataStruct* find_data);
    FindHandleType Subfile_Find_First(const std::string& file_spec, FindFileDataStruct* find_data);
    bool           Subfile_Find_Next(FindHandleType handle, FindFileDataStruct* find_data);
    bool           Subfile_Find_Close(FindHandleType handle);

    // Both lists to the debug log.
    void Debug_Print_Megafile_List();
    void Debug_Print_Open_Subfile_List();

    // Archive-name pattern match of the wildcard search: exact characters, '*' takes
    // the first occurrence of the literal run after it (no backtracking), '?' any one.
    static bool Subfile_Pattern_Match(const std::string& pattern, const std::string& name);

private:
    uint32_t                 Generate_Megafile_Handle();
    MegaFileListEntryStruct* Find_Megafile_Entry(uint32_t handle);
    MegaFileListEntryStruct* Find_Megafile_Entry(const std::string& name);
    OpenSubFileStruct*       Find_Open_Subfile(SubFileHandle handle);
    void                     Close_Subfiles_Of_Megafile(MegaFileListEntryStruct* entry);
    bool                     Remove_Entry(MegaFileListEntryStruct* entry);
    const void*              Get_Image(MegaFileListEntryStruct* entry, int index, uint32_t& size);
    bool                     Scan_Archives(SubfileFindStruct* search, FindFileDataStruct* find_data);
    void                     Reset();

    std::list<MegaFileListEntryStruct*> MegaFileList;        // newest first; owned
    std::list<OpenSubFileStruct>        OpenSubFileList;     // in order of opening
    uint32_t                            NextGeneratedMegafileHandle;
    SubFileHandle                       NextSubFileHandle;   // never repeats
    ThreadLockMutexClass                ListLock;            // guards both lists

    // The patch archives of a root, oldest first: later patches override earlier ones.
    static constexpr const char* PATCH_ARCHIVES[] = {"Data\\Patch.meg", "Data\\patch2.meg", "Data\\64Patch.meg"};
};

// The one manager; null until start-up creates it.
extern MegaFileManagerClass* TheMegaFileManager;
