#pragma once
// State of one wildcard search over the disk and the public archives.
//
// A search first lists the disk (relative to the working directory), then walks the
// public archives newest first. ReturnedNames holds the key of every relative path the
// search has already reported or passed over (folder, '\', name; upper case for disk
// names, as stored for archive names), so a name found on disk hides the archives'
// copies and a newer archive hides older ones, and every archive sub-folder below the
// searched folder is reported once. Archives are not removed while a search is open.
// The operations are MegaFileManagerClass::Subfile_Find_First / _Next / _Close.

#include "platform/FileSystem.h"

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>

struct MegaFileListEntryStruct;

struct SubfileFindStruct
{
    std::list<MegaFileListEntryStruct*>::iterator MegaFileIterator;  // archive being scanned
    uint32_t                              SubFileIndex;     // last result's index in it
    std::string                           SearchDirectory;  // normalised folder part
    std::string                           SearchPattern;    // normalised name part
    std::unordered_map<std::string, bool> ReturnedNames;    // keys reported or passed over
    FindHandleType                        DiskFindHandle;   // INVALID_HANDLE_VALUE after the disk phase
};
