#pragma once
// Where each small picture lies in a texture atlas (a "mega-texture").
//
// Interface pictures are packed into one large image; its table file (".mtd") lists,
// for each picture by name, its position and size in the atlas. The table is keyed by
// the CRC-32 of the name exactly as stored, while lookups upper-case the name first,
// so only upper-case names can be found; the packing tool writes them that way.
//
// Table file, little-endian: N (unsigned 32-bit), then N records of 81 bytes: the
// name in a 64-byte field (zero-filled, at most 63 characters), X, Y, Width, Height
// (unsigned 32-bit each) and Flag (one byte). The file ends after the last record.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The size of the name field of a record; names have at most 63 characters.
constexpr int MAX_SUBTEXTURE_FILENAME_SIZE = 64;

struct TextureFileInfoStruct
{
    std::string FileName;          // not stored in the table file
    std::string NonPathFileName;   // the picture's name without a path; the key
    uint32_t    Width  = 0;        // pixels
    uint32_t    Height = 0;        // pixels
    uint8_t     Flag   = 0;        // kept and written back, not interpreted here
};

struct MegaTextureEntryStruct
{
    TextureFileInfoStruct TextureFile;
    uint32_t              X = 0;   // left edge in the atlas, pixels
    uint32_t              Y = 0;   // top edge in the atlas, pixels
};

class MegaTextureDataClass
{
public:
    MegaTextureDataClass() = default;   // empty; filled by Load_File
    explicit MegaTextureDataClass(const std::vector<MegaTextureEntryStruct>& init_data);
    ~MegaTextureDataClass();

    // Adds every entry under the CRC of its name (a later one replaces an earlier one
    // with the same key). An empty list empties the table and gives false.
    bool Initialize_Entries(const std::vector<MegaTextureEntryStruct>& init_data);

    // Replaces the table by a table file's contents. False for a missing file, a count
    // of 0, or a size other than the count promises (the records read stay).
    bool Load_File(const std::string& file_name);
    // Writes the table in ascending key order. False for an empty table or a file
    // that cannot be opened.
    bool Save_File(const std::string& file_name) const;

    // Position and size of the picture with the (upper-cased) name; false and zeros
    // when there is none.
    bool Get_Subtexture_Rect(const char* name, uint32_t* x, uint32_t* y, uint32_t* w, uint32_t* h) const;

    size_t Get_Entry_Count() const { return Entries.size(); }

private:
    std::map<uint32_t, MegaTextureEntryStruct> Entries;   // by CRC of the stored name
};
