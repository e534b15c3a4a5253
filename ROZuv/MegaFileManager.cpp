#include "ROZuv/MegaFileManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/XMLDatabase.h"

MegaFileManagerClass* TheMegaFileManager = nullptr;

namespace {

bool Same_Name_Ignoring_Case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Find_Substring(a, b, true, false) == 0;
}

}

MegaFileManagerClass::MegaFileManagerClass()
    : NextGeneratedMegafileHandle(0), NextSubFileHandle(1)
{
    Reset();
}

MegaFileManagerClass::~MegaFileManagerClass()
{
    QV_ASSERT(MegaFileList.empty() == true);
    QV_ASSERT(OpenSubFileList.empty() == true);
    // Whatever the owner left is released rather than leaked.
    for (OpenSubFileStruct& record : OpenSubFileList) {
        record.FileObject->Close();
        delete record.FileObject;
    }
    OpenSubFileList.clear();
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        if (entry->MegaFileData.Is_Open()) {
            entry->MegaFileData.Close();
        }
        delete entry;
    }
    MegaFileList.clear();
    Reset();
    ListLock.Close();
}

void MegaFileManagerClass::Reset()
{
    QV_ASSERT(MegaFileList.empty() == true);
    QV_ASSERT(OpenSubFileList.empty() == true);
    MegaFileList.clear();
    OpenSubFileList.clear();
    NextGeneratedMegafileHandle = 0;
}

// ---------------------------------------------------------------------------------
// Archives

uint32_t MegaFileManagerClass::Add_Megafile(const char* name, int open_type, int access_type)
{
    QV_ASSERT(name != NULL);
    if (name == nullptr) {
        return INVALID_MEGAFILE_HANDLE;
    }
    return Add_Megafile(std::string(name), open_type, access_type);
}

uint32_t MegaFileManagerClass::Add_Megafile(const std::string& name, int open_type, int access_type)
{
    QV_ASSERT(name.empty() == false);
    QV_ASSERT(open_type > MEGAFILE_OPEN_INVALID && open_type < MEGAFILE_OPEN_TOTAL);
    QV_ASSERT(access_type == ACCESS_PUBLIC || access_type == ACCESS_PRIVATE);
    if (Is_Megafile_Open(name)) {
        return INVALID_MEGAFILE_HANDLE;
    }
    MegaFileListEntryStruct* entry = new MegaFileListEntryStruct;
    entry->Name = name;
    {
        ThreadLockMutexScope scope(&ListLock, nullptr);
        entry->Handle = Generate_Megafile_Handle();
    }
    entry->AccessType = access_type;
    // Opening reads the header from disk; other threads keep reading meanwhile.
    if (!entry->MegaFileData.Open(name, open_type)) {
        Debug_Printf("Error: MegaFileManagerClass::Add_Megafile() - can't add %s\n", name.c_str());
        delete entry;
        return INVALID_MEGAFILE_HANDLE;
    }
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileList.push_front(entry);
    return entry->Handle;
}

void MegaFileManagerClass::Add_Megafiles_From_List(const char* root)
{
    QV_ASSERT(root != NULL);
    if (root == nullptr) {
        return;
    }
    Add_Megafiles_From_List(std::string(root));
}

/// Every child element's text names an archive relative to the root; element names
/// are not examined and nested elements are not visited.
void MegaFileManagerClass::Add_Megafiles_From_List(const std::string& root)
{
    XMLDatabase list;
    if (FAILED(list.Parse_File(root + "Data\\MegaFiles.xml", true))) {
        return;
    }
    if (list.Get_Current_Node() == nullptr) {
        return;   // a root element without children lists nothing
    }
    do {
        std::string text;
        XMLResultType result = list.Get_Value(&text);
        QV_ASSERT(SUCCEEDED(result));
        if (SUCCEEDED(result) && !text.empty()) {
            if (FileClass::Is_Name_Inside_Root(text)) {
                Add_Megafile(root + text, MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
            } else {
                // A list (perhaps a mod's) must not mount archives from outside the
                // installation, whose files would then hide the game's own.
                Debug_Printf("Error: MegaFileManagerClass::Add_Megafiles_From_List() - refused %s in "
                             "%sData\\MegaFiles.xml: it leads out of the installation\n",
                             text.c_str(), root.c_str());
            }
        }
    } while (SUCCEEDED(list.Next_Sibling()));
}

void MegaFileManagerClass::Add_Startup_Megafiles(const std::string& fallback_path)
{
    if (!fallback_path.empty()) {
        Add_Megafiles_From_List(fallback_path);
        for (const char* patch : PATCH_ARCHIVES) {
            Add_Megafile(fallback_path + patch, MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
        }
    }
    Add_Megafiles_From_List(".\\");
    for (const char* patch : PATCH_ARCHIVES) {
        Add_Megafile(patch, MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC);
    }
    if (!fallback_path.empty()) {
        FileClass::Add_Fallback_File_Path(fallback_path);
    }
}

uint32_t MegaFileManagerClass::Generate_Megafile_Handle()
{
    QV_ASSERT(NextGeneratedMegafileHandle != INVALID_MEGAFILE_HANDLE);
    QV_ASSERT(Megafile_Handle_In_Use(NextGeneratedMegafileHandle) == false);
    uint32_t handle = NextGeneratedMegafileHandle;
    ++NextGeneratedMegafileHandle;
    if (NextGeneratedMegafileHandle == INVALID_MEGAFILE_HANDLE) {
        NextGeneratedMegafileHandle = 0;
    }
    QV_ASSERT(Megafile_Handle_In_Use(NextGeneratedMegafileHandle) == false);
    return handle;
}

MegaFileListEntryStruct* MegaFileManagerClass::Find_Megafile_Entry(uint32_t handle)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        if (entry->Handle == handle) {
            return entry;
        }
    }
    return nullptr;
}

MegaFileListEntryStruct* MegaFileManagerClass::Find_Megafile_Entry(const std::string& name)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        if (Same_Name_Ignoring_Case(entry->Name, name)) {
            return entry;
        }
    }
    return nullptr;
}

bool MegaFileManagerClass::Is_Megafile_Open(const std::string& name)
{
    return Find_Megafile_Entry(name) != nullptr;
}

bool MegaFileManagerClass::Is_Megafile_Open(const char* name)
{
    QV_ASSERT(name != NULL);
    return name != nullptr && Is_Megafile_Open(std::string(name));
}

bool MegaFileManagerClass::Is_Megafile_Open(uint32_t handle)
{
    return Find_Megafile_Entry(handle) != nullptr;
}

bool MegaFileManagerClass::Megafile_Handle_In_Use(uint32_t handle)
{
    return Find_Megafile_Entry(handle) != nullptr;
}

bool MegaFileManagerClass::Is_Megafile_List_Empty()
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    return MegaFileList.empty();
}

void MegaFileManagerClass::Close_Subfiles_Of_Megafile(MegaFileListEntryStruct* entry)
{
    QV_ASSERT(entry != NULL);
    if (entry == nullptr) {
        return;
    }
    ThreadLockMutexScope scope(&ListLock, nullptr);
    for (auto record = OpenSubFileList.begin(); record != OpenSubFileList.end();) {
        if (record->MegaFileEntry == entry) {
            record->FileObject->Close();
            delete record->FileObject;
            record = OpenSubFileList.erase(record);
        } else {
            ++record;
        }
    }
}

/// Closes the archive's sub-files and the archive, and forgets it; under the lock.
bool MegaFileManagerClass::Remove_Entry(MegaFileListEntryStruct* entry)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    Close_Subfiles_Of_Megafile(entry);
    bool closed = entry->MegaFileData.Close();
    QV_ASSERT(closed == true);
    MegaFileList.remove(entry);
    delete entry;
    return true;
}

bool MegaFileManagerClass::Remove_Megafile(const char* name)
{
    QV_ASSERT(name != NULL);
    if (name == nullptr) {
        return false;
    }
    return Remove_Megafile(std::string(name));
}

bool MegaFileManagerClass::Remove_Megafile(const std::string& name)
{
    bool success = false;
    {
        ThreadLockMutexScope scope(&ListLock, nullptr);
        MegaFileListEntryStruct* entry = Find_Megafile_Entry(name);
        success = entry != nullptr && Remove_Entry(entry);
    }
    // Logged outside the lock: the log never waits on the archives' lock holder.
    Debug_Printf("MegaFileManagerClass::Remove_Megafile() %s, success = %d\n", name.c_str(), success ? 1 : 0);
    return success;
}

bool MegaFileManagerClass::Remove_Megafile(uint32_t handle)
{
    QV_ASSERT(handle != INVALID_MEGAFILE_HANDLE);
    if (handle == INVALID_MEGAFILE_HANDLE) {
        return false;
    }
    bool success = false;
    {
        ThreadLockMutexScope scope(&ListLock, nullptr);
        MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
        success = entry != nullptr && Remove_Entry(entry);
    }
    Debug_Printf("MegaFileManagerClass::Remove_Megafile() handle %d, success = %d\n", static_cast<int>(handle),
                 success ? 1 : 0);
    return success;
}

bool MegaFileManagerClass::Remove_All_Megafiles()
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        Close_Subfiles_Of_Megafile(entry);
        bool closed = entry->MegaFileData.Close();
        QV_ASSERT(closed == true);
        delete entry;
    }
    MegaFileList.clear();
    QV_ASSERT(MegaFileList.empty() == true);
    return true;
}

// ---------------------------------------------------------------------------------
// Sub-files by name and handle

SubFileHandle MegaFileManagerClass::Subfile_Open(const char* name)
{
    QV_ASSERT(name != NULL);
    if (name == nullptr) {
        return INVALID_SUBFILE_HANDLE;
    }
    return Subfile_Open(std::string(name));
}

SubFileHandle MegaFileManagerClass::Subfile_Open(const std::string& name)
{
    QV_ASSERT(name.empty() == false);
    ThreadLockMutexScope scope(&ListLock, nullptr);
    if (name.empty() || MegaFileList.empty()) {
        return INVALID_SUBFILE_HANDLE;
    }
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        if (entry->AccessType == ACCESS_PRIVATE) {
            continue;
        }
        QV_ASSERT(entry->MegaFileData.Is_Open());
        int index = entry->MegaFileData.Find_Subfile_Index(name);
        if (index == INVALID_SUBFILE_INDEX) {
            continue;
        }
        // The newest archive that holds the name hides every older one.
        FileClass* reader = entry->MegaFileData.Subfile_Open(index);
        if (reader == nullptr) {
            return INVALID_SUBFILE_HANDLE;
        }
        SubFileHandle handle = NextSubFileHandle++;
        if (NextSubFileHandle == INVALID_SUBFILE_HANDLE) {
            NextSubFileHandle = 1;
        }
        OpenSubFileList.push_back(OpenSubFileStruct{name, reader, entry, static_cast<uint32_t>(index), handle});
        return handle;
    }
    return INVALID_SUBFILE_HANDLE;
}

OpenSubFileStruct* MegaFileManagerClass::Find_Open_Subfile(SubFileHandle handle)
{
    for (OpenSubFileStruct& record : OpenSubFileList) {
        if (record.Handle == handle) {
            return &record;
        }
    }
    return nullptr;
}

int MegaFileManagerClass::Subfile_Read(SubFileHandle handle, void* buffer, int byte_count)
{
    QV_ASSERT(handle != INVALID_SUBFILE_HANDLE);
    ThreadLockMutexScope scope(&ListLock, nullptr);
    OpenSubFileStruct* record = Find_Open_Subfile(handle);
    if (record == nullptr) {
        return -1;
    }
    QV_ASSERT(buffer != NULL);
    if (buffer == nullptr) {
        return -1;
    }
    MegaFileClass& archive = record->MegaFileEntry->MegaFileData;
    int index = static_cast<int>(record->SubFileIndex);
    uint32_t size = archive.Subfile_Get_Size(index);
    if (byte_count > 0 && static_cast<uint32_t>(byte_count) > size) {
        byte_count = static_cast<int>(size);
    }
    return archive.Subfile_Read(index, record->FileObject, buffer, byte_count);
}

int MegaFileManagerClass::Subfile_Seek(SubFileHandle handle, int distance, int seek_from)
{
    QV_ASSERT(handle != INVALID_SUBFILE_HANDLE);
    ThreadLockMutexScope scope(&ListLock, nullptr);
    OpenSubFileStruct* record = Find_Open_Subfile(handle);
    if (record == nullptr) {
        return -1;
    }
    QV_ASSERT(seek_from > FILE_SEEK_INVALID && seek_from < FILE_SEEK_TOTAL);
    return record->MegaFileEntry->MegaFileData.Subfile_Seek(static_cast<int>(record->SubFileIndex),
                                                             record->FileObject, distance, seek_from);
}

int MegaFileManagerClass::Subfile_Get_Size(SubFileHandle handle)
{
    QV_ASSERT(handle != INVALID_SUBFILE_HANDLE);
    ThreadLockMutexScope scope(&ListLock, nullptr);
    OpenSubFileStruct* record = Find_Open_Subfile(handle);
    if (record == nullptr) {
        return 0;
    }
    return static_cast<int>(record->MegaFileEntry->MegaFileData.Subfile_Get_Size(static_cast<int>(record->SubFileIndex)));
}

bool MegaFileManagerClass::Subfile_Close(SubFileHandle handle)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    for (auto record = OpenSubFileList.begin(); record != OpenSubFileList.end(); ++record) {
        if (record->Handle == handle) {
            record->FileObject->Close();
            delete record->FileObject;
            OpenSubFileList.erase(record);
            return true;
        }
    }
    return false;
}

bool MegaFileManagerClass::Subfile_Is_Open(SubFileHandle handle)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    return Find_Open_Subfile(handle) != nullptr;
}

Win32HandleType MegaFileManagerClass::Subfile_Get_Win32_Handle(SubFileHandle handle)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    OpenSubFileStruct* record = Find_Open_Subfile(handle);
    if (record == nullptr) {
        return INVALID_WIN32_HANDLE_VALUE;
    }
    return record->FileObject->Get_Win32_Handle();
}

// ---------------------------------------------------------------------------------
// Sub-files of one archive

const void* MegaFileManagerClass::Megafile_Get_Subfile_Image_Data(uint32_t handle, const char* name, uint32_t& size,
                                                                  int& index)
{
    QV_ASSERT(name != NULL);
    if (name == nullptr) {
        size = 0;
        index = -1;
        return nullptr;
    }
    return Megafile_Get_Subfile_Image_Data(handle, std::string(name), size, index);
}

const void* MegaFileManagerClass::Megafile_Get_Subfile_Image_Data(uint32_t handle, const std::string& name,
                                                                  uint32_t& size, int& index)
{
    QV_ASSERT(handle != INVALID_MEGAFILE_HANDLE);
    QV_ASSERT(name.empty() == false);
    QV_ASSERT(Megafile_Handle_In_Use(handle));
    size = 0;
    index = -1;
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    QV_ASSERT(entry != NULL);
    if (entry == nullptr || name.empty()) {
        return nullptr;
    }
    int found = entry->MegaFileData.Find_Subfile_Index(name);
    if (found == INVALID_SUBFILE_INDEX) {
        return nullptr;
    }
    const void* image = Get_Image(entry, found, size);
    if (image != nullptr) {
        index = found;
    }
    return image;
}

const void* MegaFileManagerClass::Megafile_Get_Subfile_Image_Data(uint32_t handle, int index, uint32_t& size)
{
    QV_ASSERT(handle != INVALID_MEGAFILE_HANDLE);
    QV_ASSERT(Megafile_Handle_In_Use(handle));
    size = 0;
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    QV_ASSERT(entry != NULL);
    if (entry == nullptr) {
        return nullptr;
    }
    return Get_Image(entry, index, size);
}

const void* MegaFileManagerClass::Get_Image(MegaFileListEntryStruct* entry, int index, uint32_t& size)
{
    MegaFileClass& archive = entry->MegaFileData;
    const void* image = nullptr;
    if (archive.Get_Access() == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        image = archive.Subfile_Get_Resident_Image(index);
    } else if (archive.Get_Access() == MEGAFILE_OPEN_FROM_DISK) {
        image = archive.Subfile_Load_Image(index);
    } else {
        QV_ASSERT(archive.Get_Access() == MEGAFILE_OPEN_FROM_DISK);
        return nullptr;
    }
    QV_ASSERT(image != NULL);
    if (image != nullptr) {
        size = archive.Subfile_Get_Size(index);
    }
    return image;
}

bool MegaFileManagerClass::Megafile_Release_Subfile_Image_Data(uint32_t handle, const void* image)
{
    QV_ASSERT(handle != INVALID_MEGAFILE_HANDLE);
    QV_ASSERT(image != NULL);
    QV_ASSERT(Megafile_Handle_In_Use(handle));
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    if (entry == nullptr || image == nullptr) {
        return false;
    }
    bool released = entry->MegaFileData.Release_Subfile_Image(image);
    QV_ASSERT(released == true);
    return released;
}

void MegaFileManagerClass::Megafile_Get_Subfile_Name(uint32_t handle, int index, std::string& name)
{
    name.clear();
    ThreadLockMutexScope scope(&ListLock, nullptr);
    if (MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle)) {
        entry->MegaFileData.Subfile_Get_Name(index, name);
    }
}

uint32_t MegaFileManagerClass::Megafile_Get_Subfile_Size(uint32_t handle, int index)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    return entry != nullptr ? entry->MegaFileData.Subfile_Get_Size(index) : 0;
}

uint32_t MegaFileManagerClass::Megafile_Get_Subfile_CRC(uint32_t handle, int index)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    return entry != nullptr ? entry->MegaFileData.Subfile_Get_CRC(index) : 0;
}

uint32_t MegaFileManagerClass::Megafile_Get_Subfile_Count(uint32_t handle)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    MegaFileListEntryStruct* entry = Find_Megafile_Entry(handle);
    return entry != nullptr ? entry->MegaFileData.Get_Total_Subfiles() : 0;
}

// ---------------------------------------------------------------------------------
// Diagnostics

void MegaFileManagerClass::Debug_Print_Megafile_List()
{
    const char* rule = "------------------------------\n";   // 30 hyphens
    ThreadLockMutexScope scope(&ListLock, nullptr);
    Debug_Printf("%s", rule);
    Debug_Printf("Current Tracked MegaFile List:\n");
    if (MegaFileList.empty()) {
        Debug_Printf("[ LIST EMPTY ]\n");
        return;
    }
    for (MegaFileListEntryStruct* entry : MegaFileList) {
        Debug_Printf("--- %s\n", entry->Name.c_str());
    }
    Debug_Printf("%s", rule);
}

void MegaFileManagerClass::Debug_Print_Open_Subfile_List()
{
    const char* rule = "--------------------------\n";   // 26 hyphens
    ThreadLockMutexScope scope(&ListLock, nullptr);
    Debug_Printf("%s", rule);
    Debug_Printf("Current Open SubFile List:\n");
    if (OpenSubFileList.empty()) {
        Debug_Printf("[ LIST EMPTY ]\n");
        return;
    }
    for (const OpenSubFileStruct& record : OpenSubFileList) {
        Debug_Printf("--- %s\n", record.Name.c_str());
    }
    Debug_Printf("%s", rule);
}
