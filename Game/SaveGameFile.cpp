// The save-game file's own parts: the header with its thumbnail, and the game
// information chunk.

#include "Game/SaveLoadManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/GameText.h"
#include "ROZuv/TextConvert.h"

#include <cstring>
#include <vector>

namespace {

// The program's identifier in the header, the same for every save of the program, so
// the desktop's game browser can tell whose saves it shows.
const unsigned char GAME_IDENTIFIER[16] = {
    0x3b, 0x6e, 0x1c, 0x52, 0x94, 0x0d, 0x4f, 0x47, 0x8a, 0x21, 0x5e, 0xc7, 0x90, 0x14, 0x6d, 0x2f,
};

const unsigned char HEADER_MAGIC[4] = {'R', 'G', 'M', 'H'};

// Up to 1023 UTF-16 units of the text at the offset; the rest of the field stays zero.
void Put_Header_Text(unsigned char* header, int offset, const std::wstring& text)
{
    std::vector<uint8_t> units = Wide_To_UTF16LE(text);
    const size_t limit = 2 * (SaveLoadManagerClass::HEADER_TEXT_UNITS - 1);
    std::memcpy(header + offset, units.data(), units.size() < limit ? units.size() : limit);
}

bool Write_Micro_Chunk(ChunkWriterClass& writer, int id, const void* data, int size)
{
    bool ok = writer.Begin_Micro_Chunk(id);
    ok = writer.Write(data, size) && ok;
    return writer.End_Micro_Chunk() && ok;
}

bool Write_Micro_UInt32(ChunkWriterClass& writer, int id, uint32_t value)
{
    unsigned char bytes[4];
    Write_UInt32_LE(bytes, value);
    return Write_Micro_Chunk(writer, id, bytes, 4);
}

bool Read_UInt32(ChunkReaderClass& reader, uint32_t& value)
{
    unsigned char bytes[4];
    if (!reader.Read(bytes, 4)) return false;
    value = Read_UInt32_LE(bytes);
    return true;
}

} // namespace

/// The header is assembled in a zero-filled block so every byte that is not text is zero.
bool SaveLoadManagerClass::Write_Save_Header(FileClass& file, const std::wstring& description,
                                             const unsigned char* thumbnail, uint32_t thumbnail_size)
{
    std::vector<unsigned char> header(HEADER_SIZE, 0);
    std::memcpy(header.data(), HEADER_MAGIC, 4);
    Write_UInt32_LE(header.data() + 4, HEADER_VERSION);
    Write_UInt32_LE(header.data() + 8, HEADER_SIZE);
    // Offset 12: the thumbnail's distance from the header's end, 0 (it follows at once).
    if (thumbnail == nullptr) thumbnail_size = 0;
    Write_UInt32_LE(header.data() + 20, thumbnail_size);
    std::memcpy(header.data() + 24, GAME_IDENTIFIER, sizeof(GAME_IDENTIFIER));
    Put_Header_Text(header.data(), HEADER_GAME_NAME_OFFSET, TheGameText.Get_Text("TEXT_GAME_EXPANSION_VTR"));
    Put_Header_Text(header.data(), HEADER_SAVE_NAME_OFFSET, description);

    if (file.Write(header.data(), HEADER_SIZE) != HEADER_SIZE) return false;
    if (thumbnail_size == 0) return true;
    return file.Write(thumbnail, static_cast<int>(thumbnail_size)) == static_cast<int>(thumbnail_size);
}

/// Only the magic and the thumbnail size are looked at. A file too short for its
/// header is left at its end, where no chunk can be read.
void SaveLoadManagerClass::Skip_Save_Header(FileClass& file)
{
    const int start = file.Tell();
    unsigned char magic[4] = {};
    const int got = file.Read(magic, 4);
    file.Seek(start, FILE_SEEK_BEGIN);
    if (got != 4 || std::memcmp(magic, HEADER_MAGIC, 4) != 0) return;

    const int size = file.Get_Size();
    const int end = size < 0 ? 0 : size;
    std::vector<unsigned char> header(HEADER_SIZE);
    if (file.Read(header.data(), HEADER_SIZE) != HEADER_SIZE) {
        file.Seek(end, FILE_SEEK_BEGIN);
        return;
    }
    const uint32_t thumbnail_size = Read_UInt32_LE(header.data() + 20);
    if (thumbnail_size == 0) return;
    const int64_t target = static_cast<int64_t>(start) + HEADER_SIZE + thumbnail_size;
    file.Seek(target > end ? end : static_cast<int>(target), FILE_SEEK_BEGIN);
}

bool SaveLoadManagerClass::Save_Game_Info(ChunkWriterClass& writer, const std::wstring& description,
                                          const SaveGameInfoSourceStruct& info, uint32_t build_number)
{
    const unsigned char multiplayer = info.Is_Multiplayer ? 1 : 0;
    bool ok = Write_Micro_Chunk(writer, INFO_MULTIPLAYER, &multiplayer, 1);
    ok = Write_Micro_UInt32(writer, INFO_HUMAN_PLAYERS, info.Human_Player_Count) && ok;
    ok = Write_Micro_UInt32(writer, INFO_LOCAL_PLAYER, static_cast<uint32_t>(info.Local_Player_ID)) && ok;
    ok = Write_Micro_UInt32(writer, INFO_STATE_CHECK, info.State_Check) && ok;
    ok = Write_Micro_UInt32(writer, INFO_RANDOM_SEED, info.Random_Seed) && ok;
    ok = writer.Begin_Micro_Chunk(INFO_DESCRIPTION) && ok;
    ok = writer.Write_Wide_String(description.c_str()) && ok;
    ok = writer.End_Micro_Chunk() && ok;
    return Write_Micro_UInt32(writer, INFO_BUILD_NUMBER, build_number) && ok;
}

bool SaveLoadManagerClass::Load_Game_Info(ChunkReaderClass& reader, SaveGameStruct& record)
{
    bool ok = true;
    while (reader.Open_Micro_Chunk()) {
        uint32_t value = 0;
        switch (reader.Cur_Micro_Chunk_ID()) {
        case INFO_DESCRIPTION:
            ok = reader.Read_Wide_String(record.Description) && ok;
            break;
        case INFO_STATE_CHECK:
            if (Read_UInt32(reader, value)) record.State_Check = value; else ok = false;
            break;
        case INFO_RANDOM_SEED:
            if (Read_UInt32(reader, value)) record.Random_Seed = value; else ok = false;
            break;
        case INFO_LOCAL_PLAYER:
            if (Read_UInt32(reader, value)) record.Local_Player_ID = static_cast<int32_t>(value); else ok = false;
            break;
        case INFO_HUMAN_PLAYERS:
            if (Read_UInt32(reader, value)) record.Human_Player_Count = static_cast<int32_t>(value); else ok = false;
            break;
        case INFO_MULTIPLAYER: {
            unsigned char flag = 0;
            if (reader.Read(&flag, 1)) record.Is_Multiplayer = flag != 0; else ok = false;
            break;
        }
        case INFO_BUILD_NUMBER:
            if (Read_UInt32(reader, value)) record.Build_Number = value; else ok = false;
            break;
        default:
            Assert_Failed("false", __FILE__, __LINE__);
            break;
        }
        reader.Close_Micro_Chunk();
    }
    return ok;
}
