#include "ROZuv/FileFind.h"

#include "ROZuv/Assert.h"
#include "ROZuv/MegaFileManager.h"

#include <cstring>

namespace {

std::string Key_Of(const std::string& directory, const std::string& name)
{
    return directory.empty() ? name : directory + "\\" + name;
}

/// Disk names are keyed upper-cased and trimmed, as the archive keys are normalised.
void Remember_Disk_Name(SubfileFindStruct* search, const FindFileDataStruct* find_data)
{
    std::string name(find_data->cFileName);
    if (name == "." || name == "..") {
        return;
    }
    std::string directory;
    std::string file;
    MegaFileClass::Split_Subfile_Path(name, directory, file);
    search->ReturnedNames[Key_Of(search->SearchDirectory, file)] = true;
}

bool Copy_Result(const std::string& name, uint32_t attributes, FindFileDataStruct* find_data)
{
    if (name.size() + 1 > sizeof(find_data->cFileName)) {
        return false;   // cannot be reported whole: passed over
    }
    std::memcpy(find_data->cFileName, name.c_str(), name.size() + 1);
    find_data->dwFileAttributes = attributes;
    return true;
}

}

/// The pattern match of archive names: characters compare exactly; after a '*' only the
/// first occurrence of the following literal run is tried, and a trailing '*' needs at
/// least one character.
bool MegaFileManagerClass::Subfile_Pattern_Match(const std::string& pattern, const std::string& name)
{
    size_t p = 0;
    size_t n = 0;
    bool star = false;
    while (p < pattern.size() && n < name.size()) {
        if (pattern[p] == '*') {
            star = true;
            ++p;
        } else if (pattern[p] == '?') {
            ++n;
            ++p;
        } else if (star) {
            size_t run_end = pattern.find_first_of("*?", p);
            if (run_end == std::string::npos) {
                run_end = pattern.size();
            }
            std::string literal = pattern.substr(p, run_end - p);
            size_t found = name.find(literal, n);
            if (found == std::string::npos) {
                return false;
            }
            n = found + literal.size();
            p += literal.size();
            star = false;
        } else {
            if (name[n] != pattern[p]) {
                return false;
            }
            ++n;
            ++p;
        }
    }
    return p == pattern.size() && (star || n == name.size());
}

FindHandleType MegaFileManagerClass::Subfile_Find_First(const char* file_spec, FindFileDataStruct* find_data)
{
    QV_ASSERT(file_spec != NULL);
    QV_ASSERT(find_data != NULL);
    if (file_spec == nullptr || find_data == nullptr) {
        return INVALID_HANDLE_VALUE;
    }
    SubfileFindStruct* search = new SubfileFindStruct;
    MegaFileClass::Split_Subfile_Path(file_spec, search->SearchDirectory, search->SearchPattern);
    if (search->SearchPattern == "*.*") {
        search->SearchPattern.assign(1, '*');
    }
    search->SubFileIndex = 0;
    search->DiskFindHandle = Platform_Find_First_File(file_spec, find_data);
    if (search->DiskFindHandle != INVALID_HANDLE_VALUE) {
        Remember_Disk_Name(search, find_data);
        return search;
    }
    {
        ThreadLockMutexScope scope(&ListLock, nullptr);
        search->MegaFileIterator = MegaFileList.begin();
    }
    if (Scan_Archives(search, find_data)) {
        return search;
    }
    delete search;
    return INVALID_HANDLE_VALUE;
}

FindHandleType MegaFileManagerClass::Subfile_Find_First(const std::string& file_spec, FindFileDataStruct* find_data)
{
    return Subfile_Find_First(file_spec.c_str(), find_data);
}

bool MegaFileManagerClass::Subfile_Find_Next(FindHandleType handle, FindFileDataStruct* find_data)
{
    QV_ASSERT(handle != NULL && handle != INVALID_HANDLE_VALUE);
    QV_ASSERT(find_data != NULL);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || find_data == nullptr) {
        return false;
    }
    SubfileFindStruct* search = static_cast<SubfileFindStruct*>(handle);
    if (search->DiskFindHandle != INVALID_HANDLE_VALUE) {
        if (Platform_Find_Next_File(search->DiskFindHandle, find_data)) {
            Remember_Disk_Name(search, find_data);
            return true;
        }
        Platform_Find_Close(search->DiskFindHandle);
        search->DiskFindHandle = INVALID_HANDLE_VALUE;
        ThreadLockMutexScope scope(&ListLock, nullptr);
        search->MegaFileIterator = MegaFileList.begin();
        search->SubFileIndex = 0;
    } else {
        ++search->SubFileIndex;   // past the result returned last
    }
    return Scan_Archives(search, find_data);
}

bool MegaFileManagerClass::Subfile_Find_Close(FindHandleType handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return false;
    }
    SubfileFindStruct* search = static_cast<SubfileFindStruct*>(handle);
    if (search->DiskFindHandle != INVALID_HANDLE_VALUE) {
        Platform_Find_Close(search->DiskFindHandle);
    }
    delete search;
    return true;
}

/// Resumes at the search's archive and index; stops at the first result, whose place
/// the search keeps. Archives are scanned newest first, private ones skipped.
bool MegaFileManagerClass::Scan_Archives(SubfileFindStruct* search, FindFileDataStruct* find_data)
{
    ThreadLockMutexScope scope(&ListLock, nullptr);
    const std::string& directory = search->SearchDirectory;
    const std::string prefix = directory.empty() ? std::string() : directory + "\\";
    for (; search->MegaFileIterator != MegaFileList.end(); ++search->MegaFileIterator, search->SubFileIndex = 0) {
        MegaFileListEntryStruct* entry = *search->MegaFileIterator;
        if (entry->AccessType == ACCESS_PRIVATE) {
            continue;
        }
        MegaFileClass& archive = entry->MegaFileData;
        QV_ASSERT(archive.Is_Open());
        uint32_t count = archive.Get_Total_Subfiles();
        for (; search->SubFileIndex < count; ++search->SubFileIndex) {
            std::string stored;
            archive.Subfile_Get_Name(static_cast<int>(search->SubFileIndex), stored);
            std::string stored_directory;
            std::string stored_file;
            MegaFileClass::Split_Subfile_Path(stored, stored_directory, stored_file);

            // A sub-folder of the searched folder that holds this entry somewhere below.
            if (stored.compare(0, prefix.size(), prefix) == 0) {
                size_t separator = stored.find('\\', prefix.size());
                if (separator != std::string::npos) {
                    std::string folder = stored.substr(prefix.size(), separator - prefix.size());
                    std::string key = Key_Of(directory, folder);
                    if (search->ReturnedNames.find(key) == search->ReturnedNames.end()) {
                        search->ReturnedNames[key] = true;
                        if (Subfile_Pattern_Match(search->SearchPattern, folder)
                            && Copy_Result(folder, FILE_ATTRIBUTE_DIRECTORY, find_data)) {
                            return true;
                        }
                    }
                }
            }
            // An entry directly in the searched folder.
            if (stored_directory == directory && search->ReturnedNames.find(stored) == search->ReturnedNames.end()) {
                search->ReturnedNames[stored] = true;
                if (Subfile_Pattern_Match(search->SearchPattern, stored_file)
                    && Copy_Result(stored_file, 0, find_data)) {
                    return true;
                }
            }
        }
    }
    return false;
}
