#include "ROZuv/MegaTextureData.h"
#include "ROZuv/ByteOrder.h"

#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/File.h"
#include "ROZuv/StringHelpers.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t RECORD_SIZE = MAX_SUBTEXTURE_FILENAME_SIZE + 4 * 4 + 1;

const char SEPARATOR_LINE[] = "--------------------------------------------\n";

uint32_t Name_Key(const std::string& name)
{
    return Calculate_CRC32(name.data(), static_cast<int>(name.size()), 0);
}

} // namespace

MegaTextureDataClass::MegaTextureDataClass(const std::vector<MegaTextureEntryStruct>& init_data)
{
    Entries.clear();
    Initialize_Entries(init_data);
}

MegaTextureDataClass::~MegaTextureDataClass()
{
    Entries.clear();
}

bool MegaTextureDataClass::Initialize_Entries(const std::vector<MegaTextureEntryStruct>& init_data)
{
    QV_ASSERT(init_data.size() > 0);
    if (init_data.empty()) {
        Entries.clear();
        return false;
    }
    for (const MegaTextureEntryStruct& entry : init_data) {
        Entries[Name_Key(entry.TextureFile.NonPathFileName)] = entry;
    }
    return true;
}

/*
** Reads the records that the file holds. Only whole records are read, so a count
** that promises more than the file has never reads past its end; any difference
** between the promised size and the real one is reported and fails the load.
*/
bool MegaTextureDataClass::Load_File(const std::string& file_name)
{
    Entries.clear();

    FileClass input_file;
    if (!input_file.Open(file_name, FILE_OPEN_GENERIC_READ)) return false;
    int file_size = input_file.Get_Size();
    if (file_size < 0) return false;
    uint32_t size = static_cast<uint32_t>(file_size);
    std::unique_ptr<unsigned char[]> data(new unsigned char[size + 1]);
    if (size != 0 && input_file.Read(data.get(), file_size) != file_size) size = 0;
    input_file.Close();

    if (size < 4 || Read_UInt32_LE(data.get()) == 0) return false;
    uint32_t count = Read_UInt32_LE(data.get());

    const unsigned char* record = data.get() + 4;
    for (uint32_t index = 0; index < count && (index + 1ull) * RECORD_SIZE + 4 <= size; ++index, record += RECORD_SIZE) {
        MegaTextureEntryStruct entry;
        const char* name = reinterpret_cast<const char*>(record);
        entry.TextureFile.NonPathFileName.assign(name, strnlen(name, MAX_SUBTEXTURE_FILENAME_SIZE));
        const unsigned char* fields = record + MAX_SUBTEXTURE_FILENAME_SIZE;
        entry.X                  = Read_UInt32_LE(fields);
        entry.Y                  = Read_UInt32_LE(fields + 4);
        entry.TextureFile.Width  = Read_UInt32_LE(fields + 8);
        entry.TextureFile.Height = Read_UInt32_LE(fields + 12);
        entry.TextureFile.Flag   = fields[16];
        std::printf("-> Read (%3d) %32s - %4u, %4u - %4u x %4u.\n", static_cast<int>(index),
                    entry.TextureFile.NonPathFileName.c_str(), entry.X, entry.Y, entry.TextureFile.Width,
                    entry.TextureFile.Height);
        Entries[Name_Key(entry.TextureFile.NonPathFileName)] = entry;
    }
    std::printf("%s", SEPARATOR_LINE);

    bool size_matches = (4ull + static_cast<uint64_t>(count) * RECORD_SIZE == size);
    if (!size_matches) Assert_Failed("bytes_read == input_file.Get_Size()", __FILE__, __LINE__);
    return size_matches;
}

/*
** Names of 64 characters or more are reported and cut to 63, so that every field
** keeps its terminating zero.
*/
bool MegaTextureDataClass::Save_File(const std::string& file_name) const
{
    size_t total_entries = Entries.size();
    if (total_entries == 0) {
        QV_ASSERT(total_entries > 0);
        return false;
    }
    FileClass output;
    if (!output.Open(file_name, FILE_OPEN_GENERIC_WRITE)) return false;

    std::string bytes;
    Append_UInt32_LE(bytes, static_cast<uint32_t>(total_entries));
    int number = 0;
    for (const auto& [key, entry] : Entries) {
        std::printf("-> Writing (%3d) %32s - %4u, %4u - %4u x %4u.\n", number++,
                    entry.TextureFile.NonPathFileName.c_str(), entry.X, entry.Y, entry.TextureFile.Width,
                    entry.TextureFile.Height);
        QV_ASSERT(entry.TextureFile.NonPathFileName.size() < MAX_SUBTEXTURE_FILENAME_SIZE);
        char name[MAX_SUBTEXTURE_FILENAME_SIZE] = {};
        std::memcpy(name, entry.TextureFile.NonPathFileName.data(),
                    std::min<size_t>(entry.TextureFile.NonPathFileName.size(), MAX_SUBTEXTURE_FILENAME_SIZE - 1));
        bytes.append(name, sizeof(name));
        Append_UInt32_LE(bytes, entry.X);
        Append_UInt32_LE(bytes, entry.Y);
        Append_UInt32_LE(bytes, entry.TextureFile.Width);
        Append_UInt32_LE(bytes, entry.TextureFile.Height);
        bytes += static_cast<char>(entry.TextureFile.Flag);
    }
    output.Write(bytes.data(), static_cast<int>(bytes.size()));
    std::printf("%s", SEPARATOR_LINE);
    output.Close();
    return true;
}

bool MegaTextureDataClass::Get_Subtexture_Rect(const char* name, uint32_t* x, uint32_t* y, uint32_t* w,
                                               uint32_t* h) const
{
    QV_ASSERT(x);
    QV_ASSERT(y);
    QV_ASSERT(w);
    QV_ASSERT(h);
    uint32_t ignored[4];
    if (!x) x = &ignored[0];
    if (!y) y = &ignored[1];
    if (!w) w = &ignored[2];
    if (!h) h = &ignored[3];
    *x = *y = *w = *h = 0;
    if (name == nullptr || *name == 0) return false;

    std::string upper = name;
    Make_Uppercase(upper);
    auto found = Entries.find(Name_Key(upper));
    if (found == Entries.end()) return false;
    *x = found->second.X;
    *y = found->second.Y;
    *w = found->second.TextureFile.Width;
    *h = found->second.TextureFile.Height;
    return true;
}
