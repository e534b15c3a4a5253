#pragma once
// One mega-file archive: many data files (sub-files) packed into one file.
//
// Layout, little-endian, no magic and no version:
//   u32 TotalSubFiles (0 is refused), u32 name count,
//   name table: per name a u16 byte length and that many bytes,
//   entry table: TotalSubFiles 20-byte HeaderEntryStruct records sorted by CRC,
//   data region: the sub-files' bytes, each at its entry's Data_Offset.
// A sub-file is found by the CRC-32 of its normalised name (upper case, backslashes,
// no leading ".\"), never by comparing names; the stored names only serve listings.
//
// The header stays in memory, so a lookup is one CRC and a binary search without disk
// access. In disk mode every opened sub-file gets a FileClass reader of its own on the
// archive file, so readers never disturb each other's position; resident mode keeps the
// whole data region in memory instead. The archive manager is the only caller and
// serialises lookups and reads under its lock; the class itself takes none, and the
// normaliser keeps no shared working storage so that it may run outside that lock.
//
// An archive is outside input: every count, length, offset and size in its header is
// checked against the bytes the file really has before anything is allocated or read,
// so a truncated or lying header fails the open instead of reading past the end.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/File.h"

#include <cstdint>
#include <string>
#include <vector>

enum
{
    MEGAFILE_OPEN_INVALID         = -1,
    MEGAFILE_OPEN_FROM_DISK       = 0,
    MEGAFILE_OPEN_AND_LOAD_IN_RAM = 1,
    MEGAFILE_OPEN_TOTAL           = 2,
};

constexpr int INVALID_SUBFILE_INDEX = -1;

// One entry of the archive's table, exactly as stored (20 bytes).
struct HeaderEntryStruct
{
    uint32_t CRC;               // CRC-32 of the normalised name; the sort and lookup key
    int32_t  Index_In_Megafile; // the entry's own position in the table
    uint32_t File_Size;
    uint32_t Data_Offset;       // from the start of the archive file
    uint32_t Name_Index;        // into the name table
};
constexpr uint32_t HEADER_ENTRY_SIZE = 20;

class MegaFileClass
{
public:
    MegaFileClass();
    explicit MegaFileClass(const char* file_name);          // null reported
    explicit MegaFileClass(const std::string& file_name);   // empty reported
    ~MegaFileClass();                                        // the archive must be closed

    MegaFileClass(const MegaFileClass&)            = delete;
    MegaFileClass& operator=(const MegaFileClass&) = delete;

    // Opening: found through FileClass's search like any data file. False and closed on
    // any failure (reported); `open_type` is MEGAFILE_OPEN_FROM_DISK or _AND_LOAD_IN_RAM.
    bool Open(const std::string& file_name, int open_type);
    bool Open(const char* file_name, int open_type);
    bool Open(int open_type);                                // the stored name
    bool Close();                                            // true; frees what is still handed out
    bool Is_Open() const;

    // INVALID_SUBFILE_INDEX when no entry has the name's key (any entry of a shared key).
    int  Find_Subfile_Index(const std::string& subfile_name) const;

    // Sub-file access. `file_object` is a reader from Subfile_Open, or null for the
    // archive's own shared position (Active_File_Offset) of the sub-file.
    FileClass* Subfile_Open(int subfile_index);              // caller owns it; null when none
    int      Subfile_Read(int subfile_index, FileClass* file_object, void* buffer, int byte_count);
    int      Subfile_Seek(int subfile_index, FileClass* file_object, int distance, int seek_from);
    int      Subfile_Tell(int subfile_index, FileClass* file_object);
    uint32_t Subfile_Get_Size(int subfile_index) const;
    void     Subfile_Get_Name(int subfile_index, std::string& name) const;   // empty on failure
    uint32_t Subfile_Get_CRC(int subfile_index) const;

    // Whole sub-files in memory; each pointer goes back through Release_Subfile_Image.
    const void* Subfile_Get_Resident_Image(int subfile_index);   // resident mode, no copy
    void*       Subfile_Load_Image(int subfile_index);           // disk mode, a new copy
    bool        Release_Subfile_Image(const void* image_pointer);

    // The name normaliser: white space trimmed, upper-cased, '/' -> '\', split at the
    // last '\'; the directory part starts at the first ':' if any, past a "." and a '\'.
    static void Split_Subfile_Path(const std::string& name, std::string& directory, std::string& file);
    // The lookup key: directory + '\' + file, or the file alone.
    static std::string Build_Subfile_Key(const std::string& name);

    int         Get_Access() const          { return MegaFileAccess; }
    uint32_t    Get_Total_Subfiles() const  { return TotalSubFiles; }
    const std::string& Get_Name() const     { return MegaFileName; }

    // Longest stored name accepted; a longer one fails the open.
    static constexpr uint32_t MAX_SUBFILE_NAME_LENGTH = 259;

private:
    void Reset();
    bool Fail_Open();                                   // releases the partial open; false
    void Release_Header();                              // frees what an open allocated
    bool Read_Names(uint32_t name_count);
    bool Read_Entries(uint32_t file_size);
    bool Load_Resident_Image(uint32_t file_size);
    bool Check_Index(int subfile_index) const;         // reports a bad index or closed archive
    int  Current_Position(int subfile_index, FileClass* file_object);

    FileClass                       MegaFile;              // the archive file (disk mode)
    int                             MegaFileAccess;        // MEGAFILE_OPEN_*
    std::string                     MegaFileName;          // last name opened with
    std::vector<std::string>        SubFileNames;          // the name table in file order
    uint32_t                        TotalSubFiles;
    uint32_t                        HeaderDataSize;        // header bytes; the data region starts here
    HeaderEntryStruct*              SubFileHeaderData;     // TotalSubFiles entries, as read
    uint32_t*                       SubFileActiveData;     // shared read position per sub-file
    unsigned char*                  ResidentSubFileImageData;  // data region (resident mode)
    DynamicVectorClass<const void*> ReferencedMemoryPointers;  // handed-out image pointers
    DynamicVectorClass<void*>       AllocatedMemoryPointers;   // handed-out sub-file copies
};
