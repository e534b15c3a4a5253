#include "ROZuv/MegaFile.h"
#include "ROZuv/ByteOrder.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// Reports a failed condition by its text, for checks that are not a plain expression.
void Report(const char* condition, int line)
{
    Assert_Failed(condition, __FILE__, line);
}

bool Is_Blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}

MegaFileClass::MegaFileClass()
    : SubFileHeaderData(nullptr), SubFileActiveData(nullptr), ResidentSubFileImageData(nullptr)
{
    Reset();
}

MegaFileClass::MegaFileClass(const char* file_name)
    : MegaFileClass()
{
    QV_ASSERT(file_name != NULL);
    if (file_name != nullptr) {
        MegaFileName = file_name;
    }
}

MegaFileClass::MegaFileClass(const std::string& file_name)
    : MegaFileClass()
{
    QV_ASSERT(file_name.empty() == false);
    MegaFileName = file_name;
}

MegaFileClass::~MegaFileClass()
{
    QV_ASSERT(ReferencedMemoryPointers.Get_Size() == 0);
    QV_ASSERT(AllocatedMemoryPointers.Get_Size() == 0);
    for (int index = 0; index < AllocatedMemoryPointers.Get_Size(); ++index) {
        std::free(AllocatedMemoryPointers[index]);
    }
    AllocatedMemoryPointers.Delete_All();
    // Reset reports an archive left open; what it still holds is freed all the same.
    Reset();
    if (MegaFile.Is_Open()) {
        MegaFile.Close();
    }
    Release_Header();
}

/// The closed state. Only the fields: storage still held is the caller's to free.
void MegaFileClass::Reset()
{
    QV_ASSERT(MegaFile.Is_Open() == false);
    QV_ASSERT(SubFileHeaderData == NULL);
    QV_ASSERT(SubFileActiveData == NULL);
    QV_ASSERT(ResidentSubFileImageData == NULL);
    MegaFileAccess = MEGAFILE_OPEN_INVALID;
    MegaFileName.clear();
    SubFileNames.clear();
    TotalSubFiles = 0;
    HeaderDataSize = 0;
    ReferencedMemoryPointers.Delete_All();
    AllocatedMemoryPointers.Delete_All();
}

bool MegaFileClass::Open(const char* file_name, int open_type)
{
    QV_ASSERT(file_name != NULL);
    if (file_name == nullptr) {
        return false;
    }
    return Open(std::string(file_name), open_type);
}

bool MegaFileClass::Open(int open_type)
{
    QV_ASSERT(MegaFileName.empty() == false);
    if (MegaFileName.empty()) {
        return false;
    }
    std::string name = MegaFileName;
    return Open(name, open_type);
}

bool MegaFileClass::Open(const std::string& file_name, int open_type)
{
    QV_ASSERT(file_name.empty() == false);
    QV_ASSERT(open_type > MEGAFILE_OPEN_INVALID);
    QV_ASSERT(open_type < MEGAFILE_OPEN_TOTAL);
    QV_ASSERT(Is_Open() == false);
    QV_ASSERT(MegaFile.Is_Open() == false);
    if (file_name.empty() || open_type <= MEGAFILE_OPEN_INVALID || open_type >= MEGAFILE_OPEN_TOTAL
        || Is_Open() || MegaFile.Is_Open()) {
        return false;
    }
    if (!MegaFile.Open(file_name, FILE_OPEN_GENERIC_READ)) {
        return false;
    }
    // Sizes below are checked against the bytes the file really has.
    // Sizes are 32-bit: an archive of 2 GiB or more reports its size with the sign bit set;
    // all bits set is the failure value.
    int size = MegaFile.Get_Size();
    if (size == -1) {
        Report("MegaFile.Get_Size() != -1", __LINE__);
        return Fail_Open();
    }
    uint32_t file_size = static_cast<uint32_t>(size);
    HeaderDataSize = 0;

    unsigned char word[4];
    int bytes_read = MegaFile.Read(word, 4);
    if (bytes_read < static_cast<int>(sizeof(TotalSubFiles))) {
        Report("bytes_read < sizeof( TotalSubFiles )", __LINE__);
        return Fail_Open();
    }
    HeaderDataSize += 4;
    TotalSubFiles = Read_UInt32_LE(word);
    if (TotalSubFiles == 0) {
        Report("TotalSubFiles == 0", __LINE__);
        return Fail_Open();
    }
    bytes_read = MegaFile.Read(word, 4);
    if (bytes_read < 4) {
        Report("bytes_read < sizeof( num_strings )", __LINE__);
        return Fail_Open();
    }
    HeaderDataSize += 4;
    if (!Read_Names(Read_UInt32_LE(word)) || !Read_Entries(file_size)) {
        return Fail_Open();
    }
    if (open_type == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        if (!Load_Resident_Image(file_size)) {
            return Fail_Open();
        }
        MegaFile.Close();
    }
    SubFileActiveData = new (std::nothrow) uint32_t[TotalSubFiles]();
    if (SubFileActiveData == nullptr) {
        Report("SubFileActiveData != NULL", __LINE__);
        return Fail_Open();
    }
    MegaFileAccess = open_type;
    MegaFileName = file_name;
    ReferencedMemoryPointers.Delete_All();
    AllocatedMemoryPointers.Delete_All();
    return true;
}

/// The name table. Names are taken one by one as they are read, so a count that the
/// file cannot hold ends in a short read rather than a huge allocation.
bool MegaFileClass::Read_Names(uint32_t name_count)
{
    SubFileNames.clear();
    char name[MAX_SUBFILE_NAME_LENGTH + 1];
    for (uint32_t index = 0; index < name_count; ++index) {
        unsigned char length_bytes[2];
        int bytes_read = MegaFile.Read(length_bytes, 2);
        if (bytes_read < 2) {
            Report("bytes_read < sizeof( ssize )", __LINE__);
            return false;
        }
        HeaderDataSize += 2;
        int ssize = Read_UInt16_LE(length_bytes);
        if (ssize > static_cast<int>(MAX_SUBFILE_NAME_LENGTH)) {
            Report("ssize <= MAX_SUBFILE_NAME_LENGTH", __LINE__);
            return false;
        }
        bytes_read = ssize == 0 ? 0 : MegaFile.Read(name, ssize);
        if (bytes_read < ssize) {
            Report("bytes_read < ssize", __LINE__);
            return false;
        }
        HeaderDataSize += static_cast<uint32_t>(ssize);
        SubFileNames.emplace_back(name, static_cast<size_t>(ssize));
    }
    return true;
}

/// The entry table, and the promises each entry makes: its own position, a name that
/// exists, and data that lies inside the data region of the file.
bool MegaFileClass::Read_Entries(uint32_t file_size)
{
    uint64_t table_bytes = static_cast<uint64_t>(TotalSubFiles) * HEADER_ENTRY_SIZE;
    if (table_bytes > file_size - std::min(file_size, HeaderDataSize)) {
        Report("bytes_read < TotalSubFiles * sizeof( HeaderEntryStruct )", __LINE__);
        return false;
    }
    std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[static_cast<size_t>(table_bytes)]);
    SubFileHeaderData = new (std::nothrow) HeaderEntryStruct[TotalSubFiles];
    if (raw == nullptr || SubFileHeaderData == nullptr) {
        Report("SubFileHeaderData != NULL", __LINE__);
        return false;
    }
    int bytes_read = MegaFile.Read(raw.get(), static_cast<int>(table_bytes));
    if (bytes_read < static_cast<int>(table_bytes)) {
        Report("bytes_read < TotalSubFiles * sizeof( HeaderEntryStruct )", __LINE__);
        return false;
    }
    HeaderDataSize += static_cast<uint32_t>(table_bytes);
    for (uint32_t index = 0; index < TotalSubFiles; ++index) {
        const unsigned char* bytes = raw.get() + static_cast<size_t>(index) * HEADER_ENTRY_SIZE;
        HeaderEntryStruct& entry = SubFileHeaderData[index];
        entry.CRC = Read_UInt32_LE(bytes);
        entry.Index_In_Megafile = static_cast<int32_t>(Read_UInt32_LE(bytes + 4));
        entry.File_Size = Read_UInt32_LE(bytes + 8);
        entry.Data_Offset = Read_UInt32_LE(bytes + 12);
        entry.Name_Index = Read_UInt32_LE(bytes + 16);
        if (entry.Index_In_Megafile < 0 || static_cast<uint32_t>(entry.Index_In_Megafile) >= TotalSubFiles) {
            Report("entry.Index_In_Megafile >= 0 && entry.Index_In_Megafile < (int) TotalSubFiles", __LINE__);
            return false;
        }
        if (entry.Name_Index >= SubFileNames.size()) {
            Report("entry.Name_Index < SubFileNames.size()", __LINE__);
            return false;
        }
        if (entry.Data_Offset < HeaderDataSize
            || static_cast<uint64_t>(entry.Data_Offset) + entry.File_Size > file_size) {
            Report("entry.Data_Offset >= HeaderDataSize && entry.Data_Offset + entry.File_Size <= file_size", __LINE__);
            return false;
        }
    }
    return true;
}

bool MegaFileClass::Load_Resident_Image(uint32_t file_size)
{
    uint32_t combined_file_image_size = file_size - HeaderDataSize;
    ResidentSubFileImageData = new (std::nothrow) unsigned char[combined_file_image_size == 0 ? 1 : combined_file_image_size];
    if (ResidentSubFileImageData == nullptr) {
        Report("ResidentSubFileImageData != NULL", __LINE__);
        return false;
    }
    int bytes_read = combined_file_image_size == 0
        ? 0 : MegaFile.Read(ResidentSubFileImageData, static_cast<int>(combined_file_image_size));
    if (bytes_read != static_cast<int>(combined_file_image_size)) {
        Report("bytes_read == combined_file_image_size", __LINE__);
        return false;
    }
    QV_ASSERT(MegaFile.Seek( 0, FILE_SEEK_CURRENT ) == MegaFile.Get_Size());
    return true;
}

bool MegaFileClass::Fail_Open()
{
    Release_Header();
    if (MegaFile.Is_Open()) {
        MegaFile.Close();
    }
    return false;
}

/// The header, the shared positions and the resident image are let go; the archive
/// counts as closed.
void MegaFileClass::Release_Header()
{
    delete[] SubFileHeaderData;
    delete[] SubFileActiveData;
    delete[] ResidentSubFileImageData;
    SubFileHeaderData = nullptr;
    SubFileActiveData = nullptr;
    ResidentSubFileImageData = nullptr;
    SubFileNames.clear();
    TotalSubFiles = 0;
    HeaderDataSize = 0;
    MegaFileAccess = MEGAFILE_OPEN_INVALID;
}

bool MegaFileClass::Is_Open() const
{
    if (MegaFileAccess == MEGAFILE_OPEN_INVALID) {
        return false;
    }
    if (MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        QV_ASSERT(ResidentSubFileImageData != NULL);
        QV_ASSERT(MegaFile.Is_Open() == false);
        return true;
    }
    QV_ASSERT(MegaFileAccess == MEGAFILE_OPEN_FROM_DISK);
    QV_ASSERT(ResidentSubFileImageData == NULL);
    QV_ASSERT(MegaFile.Is_Open() == true);
    return MegaFile.Is_Open();
}

bool MegaFileClass::Close()
{
    QV_ASSERT(Is_Open() == true);
    QV_ASSERT(TotalSubFiles > 0);
    QV_ASSERT(HeaderDataSize > 0);
    QV_ASSERT(SubFileHeaderData != NULL);
    QV_ASSERT(SubFileActiveData != NULL);
    if (MegaFileAccess == MEGAFILE_OPEN_FROM_DISK) {
        bool closed = MegaFile.Close();
        QV_ASSERT(closed == true);
    } else if (MegaFile.Is_Open()) {
        MegaFile.Close();
    }
    Release_Header();
    QV_ASSERT(ReferencedMemoryPointers.Get_Size() == 0);
    QV_ASSERT(AllocatedMemoryPointers.Get_Size() == 0);
    for (int index = 0; index < AllocatedMemoryPointers.Get_Size(); ++index) {
        QV_ASSERT(AllocatedMemoryPointers[ index ] != NULL);
        std::free(AllocatedMemoryPointers[index]);
    }
    ReferencedMemoryPointers.Delete_All();
    AllocatedMemoryPointers.Delete_All();
    return true;
}

void MegaFileClass::Split_Subfile_Path(const std::string& name, std::string& directory, std::string& file)
{
    size_t first = 0;
    size_t last = name.size();
    while (first < last && Is_Blank(name[first])) {
        ++first;
    }
    while (last > first && Is_Blank(name[last - 1])) {
        --last;
    }
    std::string normal = name.substr(first, last - first);
    for (char& c : normal) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        } else if (c == '/') {
            c = '\\';
        }
    }
    size_t split = normal.rfind('\\');
    if (split == std::string::npos) {
        directory.clear();
        file = normal;
        return;
    }
    size_t start = normal.find(':');
    if (start == std::string::npos) {
        start = 0;
    }
    if (start < normal.size() && normal[start] == '.') {
        ++start;
    }
    if (start < normal.size() && normal[start] == '\\') {
        ++start;
    }
    directory = start < split ? normal.substr(start, split - start) : std::string();
    file = normal.substr(split + 1);
}

std::string MegaFileClass::Build_Subfile_Key(const std::string& name)
{
    std::string directory;
    std::string file;
    Split_Subfile_Path(name, directory, file);
    return directory.empty() ? file : directory + "\\" + file;
}

int MegaFileClass::Find_Subfile_Index(const std::string& subfile_name) const
{
    QV_ASSERT(subfile_name.empty() == false);
    if (subfile_name.empty()) {
        return INVALID_SUBFILE_INDEX;
    }
    QV_ASSERT(Is_Open() == true);
    if (!Is_Open() || SubFileHeaderData == nullptr) {
        return INVALID_SUBFILE_INDEX;
    }
    std::string key = Build_Subfile_Key(subfile_name);
    uint32_t crc = Calculate_CRC32(key.data(), static_cast<int>(key.size()), 0);
    const HeaderEntryStruct* begin = SubFileHeaderData;
    const HeaderEntryStruct* end = SubFileHeaderData + TotalSubFiles;
    const HeaderEntryStruct* found_entry = std::lower_bound(begin, end, crc,
        [](const HeaderEntryStruct& entry, uint32_t value) { return entry.CRC < value; });
    if (found_entry == end || found_entry->CRC != crc) {
        return INVALID_SUBFILE_INDEX;
    }
    QV_ASSERT(found_entry->Index_In_Megafile >= INVALID_SUBFILE_INDEX);
    return found_entry->Index_In_Megafile;
}

bool MegaFileClass::Check_Index(int subfile_index) const
{
    QV_ASSERT(subfile_index >= 0);
    QV_ASSERT(subfile_index < (int) TotalSubFiles);
    QV_ASSERT(SubFileHeaderData != NULL);
    return subfile_index >= 0 && static_cast<uint32_t>(subfile_index) < TotalSubFiles && SubFileHeaderData != nullptr;
}

FileClass* MegaFileClass::Subfile_Open(int subfile_index)
{
    if (!Check_Index(subfile_index)) {
        return nullptr;
    }
    FileClass* file_object = new FileClass(MegaFile.Get_File_Name());
    if (file_object->Open(FILE_OPEN_GENERIC_READ) == false) {
        Report("file_object->Open() == false", __LINE__);
        delete file_object;
        return nullptr;
    }
    int data_offset = static_cast<int>(SubFileHeaderData[subfile_index].Data_Offset);
    if (file_object->Seek(data_offset, FILE_SEEK_BEGIN) != data_offset) {
        Report("file_object->Seek(SubFileHeaderData[ subfile_index ].Data_Offset, FileClass::FILE_SEEK_BEGIN) "
               "== SubFileHeaderData[ subfile_index ].Data_Offset", __LINE__);
    }
    return file_object;
}

/// Position within the sub-file: from the reader, or the archive's shared one. A reader
/// standing before the sub-file's data is put back at its start.
int MegaFileClass::Current_Position(int subfile_index, FileClass* file_object)
{
    const HeaderEntryStruct& entry = SubFileHeaderData[subfile_index];
    if (file_object == nullptr) {
        return static_cast<int>(SubFileActiveData[subfile_index]);
    }
    uint32_t cur_pos = static_cast<uint32_t>(file_object->Tell());
    if (cur_pos < entry.Data_Offset) {
        Report("cur_pos < SubFileHeaderData[ subfile_index ].Data_Offset", __LINE__);
        file_object->Seek(static_cast<int>(entry.Data_Offset), FILE_SEEK_BEGIN);
        return 0;
    }
    return static_cast<int>(cur_pos - entry.Data_Offset);
}

int MegaFileClass::Subfile_Read(int subfile_index, FileClass* file_object, void* buffer, int byte_count)
{
    QV_ASSERT(buffer != NULL);
    if (!Check_Index(subfile_index) || buffer == nullptr || byte_count < 0 || SubFileActiveData == nullptr) {
        return -1;
    }
    if (MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM && file_object != nullptr) {
        Report("false", __LINE__);
        file_object = nullptr;
    }
    const HeaderEntryStruct& entry = SubFileHeaderData[subfile_index];
    uint32_t position = static_cast<uint32_t>(Current_Position(subfile_index, file_object));
    uint32_t remaining = position < entry.File_Size ? entry.File_Size - position : 0;
    uint32_t count = std::min(static_cast<uint32_t>(byte_count), remaining);
    if (count == 0) {
        return 0;
    }
    int bytes_read = 0;
    if (MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        std::memcpy(buffer, ResidentSubFileImageData + (entry.Data_Offset + position - HeaderDataSize), count);
        bytes_read = static_cast<int>(count);
    } else if (file_object != nullptr) {
        bytes_read = file_object->Read(buffer, static_cast<int>(count));
    } else {
        if (MegaFile.Seek(static_cast<int>(entry.Data_Offset + position), FILE_SEEK_BEGIN)
            != static_cast<int>(entry.Data_Offset + position)) {
            return -1;
        }
        bytes_read = MegaFile.Read(buffer, static_cast<int>(count));
    }
    if (file_object == nullptr && bytes_read > 0) {
        SubFileActiveData[subfile_index] += static_cast<uint32_t>(bytes_read);
    }
    return bytes_read;
}

int MegaFileClass::Subfile_Seek(int subfile_index, FileClass* file_object, int distance, int seek_from)
{
    if (!Check_Index(subfile_index) || SubFileActiveData == nullptr) {
        return -1;
    }
    if (MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM && file_object != nullptr) {
        Report("false", __LINE__);
        file_object = nullptr;
    }
    const HeaderEntryStruct& entry = SubFileHeaderData[subfile_index];
    int64_t position = Current_Position(subfile_index, file_object);
    int64_t target = position;
    if (seek_from == FILE_SEEK_BEGIN) {
        target = distance;
    } else if (seek_from == FILE_SEEK_CURRENT) {
        target = position + distance;
    } else if (seek_from == FILE_SEEK_END) {
        target = static_cast<int64_t>(entry.File_Size) + distance;
    }
    target = std::clamp<int64_t>(target, 0, entry.File_Size);
    if (file_object != nullptr) {
        int seek_pos = static_cast<int>(entry.Data_Offset + static_cast<uint32_t>(target));
        if (file_object->Seek(seek_pos, FILE_SEEK_BEGIN) != seek_pos) {
            Report("file_object->Seek(seek_pos, FileClass::FILE_SEEK_BEGIN) == seek_pos", __LINE__);
        }
    } else {
        SubFileActiveData[subfile_index] = static_cast<uint32_t>(target);
    }
    return static_cast<int>(target);
}

int MegaFileClass::Subfile_Tell(int subfile_index, FileClass* file_object)
{
    if (!Check_Index(subfile_index) || SubFileActiveData == nullptr) {
        return -1;
    }
    if (file_object == nullptr || MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        return static_cast<int>(SubFileActiveData[subfile_index]);
    }
    return static_cast<int>(static_cast<uint32_t>(file_object->Tell()) - SubFileHeaderData[subfile_index].Data_Offset);
}

uint32_t MegaFileClass::Subfile_Get_Size(int subfile_index) const
{
    if (!Check_Index(subfile_index)) {
        return 0;
    }
    return SubFileHeaderData[subfile_index].File_Size;
}

void MegaFileClass::Subfile_Get_Name(int subfile_index, std::string& name) const
{
    name.clear();
    if (!Check_Index(subfile_index)) {
        return;
    }
    uint32_t name_index = SubFileHeaderData[subfile_index].Name_Index;
    if (name_index < SubFileNames.size()) {
        name = SubFileNames[name_index];
    }
}

uint32_t MegaFileClass::Subfile_Get_CRC(int subfile_index) const
{
    if (!Check_Index(subfile_index)) {
        return 0;
    }
    return SubFileHeaderData[subfile_index].CRC;
}

const void* MegaFileClass::Subfile_Get_Resident_Image(int subfile_index)
{
    if (!Check_Index(subfile_index)) {
        return nullptr;
    }
    QV_ASSERT(MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM);
    if (MegaFileAccess != MEGAFILE_OPEN_AND_LOAD_IN_RAM || ResidentSubFileImageData == nullptr) {
        return nullptr;
    }
    const void* image = ResidentSubFileImageData + (SubFileHeaderData[subfile_index].Data_Offset - HeaderDataSize);
    ReferencedMemoryPointers.Add(image);
    return image;
}

void* MegaFileClass::Subfile_Load_Image(int subfile_index)
{
    if (!Check_Index(subfile_index)) {
        return nullptr;
    }
    QV_ASSERT(MegaFileAccess == MEGAFILE_OPEN_FROM_DISK);
    if (MegaFileAccess != MEGAFILE_OPEN_FROM_DISK) {
        return nullptr;
    }
    uint32_t buffer_size = SubFileHeaderData[subfile_index].File_Size;
    QV_ASSERT(buffer_size > 0);
    if (buffer_size == 0) {
        return nullptr;
    }
    void* buffer = std::malloc(buffer_size);
    if (buffer == nullptr) {
        Report("buffer != NULL", __LINE__);
        return nullptr;
    }
    FileClass* reader = Subfile_Open(subfile_index);
    if (reader == nullptr) {
        std::free(buffer);
        return nullptr;
    }
    int bytes_read = Subfile_Read(subfile_index, reader, buffer, static_cast<int>(buffer_size));
    QV_ASSERT(bytes_read == (int) buffer_size);
    if (bytes_read < static_cast<int>(buffer_size)) {
        // Never hand out bytes that were not read.
        std::memset(static_cast<unsigned char*>(buffer) + std::max(bytes_read, 0), 0,
                    buffer_size - static_cast<uint32_t>(std::max(bytes_read, 0)));
    }
    reader->Close();
    delete reader;
    AllocatedMemoryPointers.Add(buffer);
    return buffer;
}

bool MegaFileClass::Release_Subfile_Image(const void* image_pointer)
{
    QV_ASSERT(image_pointer != NULL);
    if (image_pointer == nullptr || TotalSubFiles == 0) {
        return false;
    }
    if (MegaFileAccess == MEGAFILE_OPEN_AND_LOAD_IN_RAM) {
        int list_index = ReferencedMemoryPointers.Get_Index(image_pointer);
        QV_ASSERT(list_index >= 0);
        if (list_index >= 0) {
            ReferencedMemoryPointers.Delete(list_index);
        }
        return true;
    }
    int list_index = AllocatedMemoryPointers.Get_Index(const_cast<void*>(image_pointer));
    QV_ASSERT(list_index >= 0);
    if (list_index >= 0) {
        std::free(AllocatedMemoryPointers[list_index]);
        AllocatedMemoryPointers.Delete(list_index);
    }
    return true;
}
