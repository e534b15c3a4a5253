// Map loading: the outer layout of a map file and the order of its calls. The map's
// content belongs to the game mode it starts, reached through the map content reader
// that the game-mode manager installs.

#include "Game/SaveLoadManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ByteOrder.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/SaveLoad.h"
#include "platform/Process.h"

namespace {

enum
{
    MAP_CHUNK_HEADER = 0,
    MAP_CHUNK_CONTENT = 1,
    MAP_CHUNK_LIST = 3,
    MAP_CHUNK_OLD_LAND_CONTENT = 0x201,
};

enum
{
    SUB_GAME_MODE_INVALID = -1,
    SUB_GAME_MODE_GALACTIC = 0,
    SUB_GAME_MODE_LAND = 1,
    SUB_GAME_MODE_SPACE = 2,
};

// The count a map's content reader gets when the caller gives a negative one.
constexpr int DEFAULT_MAP_COUNT = 5;
// The header value under which the caller's player argument is passed on.
constexpr int PLAYER_MODE_PASS_ON = 3;
// The game type of an old-form land map.
constexpr int OLD_FORM_GAME_TYPE = 3;

/// Every header micro chunk is read so that any valid map loads; the ones map loading
/// does not use are read and dropped.
bool Read_Map_Header(ChunkReaderClass& reader, MapLoadHeaderStruct& header)
{
    bool ok = true;
    while (reader.Open_Micro_Chunk()) {
        const int id = reader.Cur_Micro_Chunk_ID();
        unsigned char bytes[4] = {};
        if (id >= 0 && id <= 7) {
            ok = reader.Read(bytes, 4) && ok;
            const int32_t value = static_cast<int32_t>(Read_UInt32_LE(bytes));
            switch (id) {
            case 1: header.Sub_Game_Mode = value; break;
            case 3: header.Count_Limit = value; break;
            case 5: header.Player_Mode = value; break;
            case 6: header.Map_Type = value; break;
            default: break;
            }
        } else if (id >= 8 && id <= 10) {
            std::wstring unused;
            ok = reader.Read_Wide_String(unused) && ok;
        } else if (id == 18) {
            ok = reader.Read(bytes, 1) && ok;
        }
        reader.Close_Micro_Chunk();
    }
    return ok;
}

/// A count and that many 8-byte entries, read and dropped; the count is checked
/// against the chunk before anything is read.
bool Read_Map_List(ChunkReaderClass& reader)
{
    unsigned char bytes[8];
    if (!reader.Read(bytes, 4)) return false;
    const uint32_t count = Read_UInt32_LE(bytes);
    if (count > static_cast<uint32_t>(reader.Cur_Chunk_Length()) / 8) return false;
    bool ok = true;
    for (uint32_t i = 0; i < count; ++i) ok = reader.Read(bytes, 8) && ok;
    return ok;
}

} // namespace

bool SaveLoadManagerClass::Load_Map(const std::string& file_name, int count, int player, int game_type, bool finish)
{
    if (count < 0) count = DEFAULT_MAP_COUNT;
    Recorded_Game = false;

    SaveLoadClass::Reset();
    Debug_Printf("SaveLoadManagerClass::Load_Map - file name is '%s'\n", file_name.c_str());
    FileClass file;
    if (!file.Open(file_name, FILE_OPEN_GENERIC_READ)) {
        const std::string folder = Platform_Get_Current_Folder().substr(0, 260);
        Debug_Printf("SaveLoadManagerClass::Load_Map - Failed to open file '%s' - current directory is '%s'\n",
                     file_name.c_str(), folder.c_str());
        Assert_Failed("false", __FILE__, __LINE__);
        return false;
    }
    RAMFileClass memory(file_name);
    memory.Read_From_File(file);
    file.Close();
    Debug_Printf("::: Loading map '%s' :::\n", file_name.c_str());

    MapLoadHeaderStruct header;
    bool mode_active = false;
    ChunkReaderClass* reader = new ChunkReaderClass(&memory);
    while (reader->Open_Chunk()) {
        MapContentRequestStruct request;
        request.Game_Type = game_type;
        request.Finish = finish;
        switch (reader->Cur_Chunk_ID()) {
        case MAP_CHUNK_HEADER:
            Read_Map_Header(*reader, header);
            break;
        case MAP_CHUNK_CONTENT:
            QV_ASSERT(header.Sub_Game_Mode != SUB_GAME_MODE_INVALID);
            request.Sub_Game_Mode = header.Sub_Game_Mode;
            request.Map_Type = header.Map_Type;
            request.Count = count < header.Count_Limit ? count : header.Count_Limit;
            request.Player = header.Player_Mode == PLAYER_MODE_PASS_ON ? player : -1;
            if (!finish && header.Sub_Game_Mode != SUB_GAME_MODE_GALACTIC && header.Sub_Game_Mode != SUB_GAME_MODE_LAND
                && header.Sub_Game_Mode != SUB_GAME_MODE_SPACE) {
                Assert_Failed("false && \"Invalid game mode while loadin game\"", __FILE__, __LINE__);
            }
            if (MapContentReader != nullptr) mode_active = MapContentReader(reader, request);
            break;
        case MAP_CHUNK_LIST:
            Read_Map_List(*reader);
            break;
        case MAP_CHUNK_OLD_LAND_CONTENT:
            request.Sub_Game_Mode = SUB_GAME_MODE_LAND;
            request.Game_Type = OLD_FORM_GAME_TYPE;
            request.Map_Type = header.Map_Type;
            request.Count = count < header.Count_Limit ? count : header.Count_Limit;
            request.Player = player;
            request.Old_Form = true;
            if (MapContentReader != nullptr) mode_active = MapContentReader(reader, request);
            break;
        default:
            break;
        }
        while (reader->Get_Stack_Index() > 1) reader->Close_Chunk();
        reader->Close_Chunk();
    }
    delete reader;
    memory.Close();

    SaveLoadClass::Process_Pointer_Fixups();
    if (!mode_active) Assert_Failed("game_mode != NULL", __FILE__, __LINE__);
    return true;
}
