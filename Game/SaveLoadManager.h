#pragma once
// Saved games: the file format, the manager that writes, lists and loads them, and
// map loading.
//
// A saved game is one file in the save folder named after its description (a dot and
// the edition's save extension). It holds a fixed 8232-byte header that the desktop's game
// browser understands (magic "RGMH": game name, save name, a thumbnail after it), the
// thumbnail bitmap, then the game state as top-level chunks written in a fixed order:
// the game information (1000), the player list (1002), the game modes (1001), the
// signal dispatcher (1003) and the speech queue (1004). The systems that fill chunks
// 1001 to 1004 register themselves as chunk owners; a chunk without an owner is
// written empty and skipped when read, so a save stays loadable while the game grows.
//
// A save never costs the player an earlier save of the same name: the new file is
// written beside it under a temporary name, checked for its full length, forced to the
// disk and only then renamed over the old one. Anything that fails on the way leaves
// the old file as it was, removes the temporary one and logs why.
//
// The file name comes from the description, but the description is the player's
// text: characters that would leave the save folder or that file systems refuse are
// replaced (Make_Save_File_Base_Name), so a save always lands inside the folder.
//
// Loading reads the file twice: once for the game information, once into a memory
// file whose chunks go to their owners. The save-load fix-ups run at the end.
//
// TheSaveLoadManager lives for the whole process. Main thread only, except Auto_Save,
// which the battle-loading thread calls once while the main thread only draws.

#include "ROZuv/DynamicVector.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class ChunkWriterClass;
class FileClass;

// A date and time of day as the save dialogs show it: eight 16-bit fields, local time.
struct SaveFileTimeStruct
{
    uint16_t Year = 0;
    uint16_t Month = 0;        // 1 .. 12
    uint16_t Day_Of_Week = 0;  // 0 Sunday .. 6
    uint16_t Day = 0;          // 1 .. 31
    uint16_t Hour = 0;
    uint16_t Minute = 0;
    uint16_t Second = 0;
    uint16_t Milliseconds = 0;
};

// The four values by which the machines of one multiplayer game recognise a save.
struct MultiplayerSaveIdStruct
{
    uint32_t Random_Seed = 0;
    uint32_t State_Check = 0;
    int32_t  Local_Player_ID = 0;
    int32_t  Human_Player_Count = 0;
};

// What the game information chunk holds, filled in by the running game.
struct SaveGameInfoSourceStruct
{
    bool     Is_Multiplayer = false;
    uint32_t Human_Player_Count = 0;
    int32_t  Local_Player_ID = -1;
    uint32_t State_Check = 0;   // frame checksum plus frame number, wrapping
    uint32_t Random_Seed = 0;
};

// The header values of a map file that map loading uses.
struct MapLoadHeaderStruct
{
    int32_t Sub_Game_Mode = -1;    // micro chunk 1: 0 galactic, 1 land, 2 space
    int32_t Count_Limit = 1;       // micro chunk 3
    int32_t Player_Mode = 0;       // micro chunk 5: 3 passes the player argument on
    int32_t Map_Type = 0;          // micro chunk 6: 0 .. 7
};

// The arguments a game mode's map reader receives for map content chunk 1 or 513.
struct MapContentRequestStruct
{
    int32_t Sub_Game_Mode = -1;
    int32_t Game_Type = 0;
    int32_t Map_Type = 0;
    int32_t Count = 0;
    int32_t Player = -1;
    bool    Old_Form = false;   // chunk 513: a land map of the older form
    bool    Finish = false;
};

class SaveLoadManagerClass
{
public:
    // The file's fixed parts.
    static constexpr uint32_t HEADER_VERSION = 1;
    static constexpr int      HEADER_SIZE = 8232;
    static constexpr int      HEADER_TEXT_UNITS = 1024;
    static constexpr int      HEADER_GAME_NAME_OFFSET = 40;
    static constexpr int      HEADER_SAVE_NAME_OFFSET = 2088;
    static constexpr int      HEADER_LEVEL_NAME_OFFSET = 4136;
    static constexpr int      HEADER_COMMENTS_OFFSET = 6184;
    // The description must fit one micro chunk with its terminating unit (254 bytes).
    static constexpr int      MAX_DESCRIPTION_UNITS = 126;

    // Top-level chunks in the order a save writes them.
    static constexpr uint32_t CHUNK_GAME_INFO = 1000;
    static constexpr uint32_t CHUNK_GAME_MODES = 1001;
    static constexpr uint32_t CHUNK_PLAYER_LIST = 1002;
    static constexpr uint32_t CHUNK_SIGNAL_DISPATCHER = 1003;
    static constexpr uint32_t CHUNK_SPEECH_EVENTS = 1004;

    // Micro chunks of the game information chunk.
    enum
    {
        INFO_DESCRIPTION = 0,
        INFO_STATE_CHECK = 1,
        INFO_RANDOM_SEED = 2,
        INFO_LOCAL_PLAYER = 3,
        INFO_HUMAN_PLAYERS = 4,
        INFO_MULTIPLAYER = 5,
        INFO_BUILD_NUMBER = 6,
    };

    // One saved game of the list.
    struct SaveGameStruct
    {
        int32_t            Slot = 0;           // number in the last folder search, unreadable files counted
        std::wstring       Description;        // from the game information
        std::string        File_Name;          // the file's name without the dot and extension
        SaveFileTimeStruct File_Time;          // last write, local time
        uint32_t           Random_Seed = 0;
        uint32_t           State_Check = 0;
        int32_t            Local_Player_ID = 0;
        int32_t            Human_Player_Count = 0;
        uint32_t           Build_Number = 0;
        bool               Is_Multiplayer = false;
    };

    // The owner of a top-level chunk: Save fills the open chunk, Load reads the open
    // chunk's contents. Either may be null. Both answer whether they succeeded.
    typedef bool (*ChunkSaveFunctionType)(ChunkWriterClass* writer);
    typedef bool (*ChunkLoadFunctionType)(ChunkReaderClass* reader);
    // Where the running game's state for the game information comes from.
    typedef SaveGameInfoSourceStruct (*GameInfoSourceFunctionType)();
    // The game-mode side of map loading: starts a mode of the request's kind and lets
    // it read the content chunk; answers whether a mode is active afterwards.
    typedef bool (*MapContentReaderType)(ChunkReaderClass* reader, const MapContentRequestStruct& request);

    SaveLoadManagerClass();
    ~SaveLoadManagerClass();

    SaveLoadManagerClass(const SaveLoadManagerClass&) = delete;
    SaveLoadManagerClass& operator=(const SaveLoadManagerClass&) = delete;

    // Chunk owners. Registering again replaces the functions; ids other than the four
    // owned chunks are refused (false).
    bool Register_Chunk_Owner(uint32_t chunk_id, ChunkSaveFunctionType save, ChunkLoadFunctionType load);
    void Set_Game_Info_Source(GameInfoSourceFunctionType source) { GameInfoSource = source; }
    void Set_Map_Content_Reader(MapContentReaderType reader)     { MapContentReader = reader; }

    // Folders. Get_Save_Folder: the per-user data folder with `name` appended, or the
    // bare name when local user data is off or the folder cannot be found.
    static std::string Get_Save_Folder(const char* name);
    void               Update_Save_Folder();
    void               Refresh_Game_List();

    // Saving and loading. The slot is not used. Save refuses an empty description or
    // one longer than MAX_DESCRIPTION_UNITS; a failed save leaves any earlier file of
    // the name untouched. Load takes the full path, or forms it from base_name.
    bool Save(int slot, const std::wstring& description);
    bool Load(int slot, const char* full_path, const char* base_name);

    // The save-game event's save: the list refreshed, a thumbnail taken, then Save.
    void Save_With_Confirmation(int slot, const std::wstring& description);
    // The callback of the confirmation box: the button number it is given (0 to 3).
    static int Saved_Box_Callback(int button);
    // Before a battle: a thumbnail, then Auto_Save.
    void Auto_Save_Callback();
    void Auto_Save();
    void Load_Auto_Save();
    void Quick_Save();
    void Quick_Load();
    bool Has_Auto_Save();
    bool Is_Save_List_Full() const { return false; }
    bool Is_Loaded_Auto_Save() const { return Loaded_Auto_Save; }

    // The list, by index; indexes outside it give the empty answers.
    int          Get_Game_Count() const { return GameList.Get_Count(); }
    bool         Delete_Game(int index);
    std::wstring Get_Description(int index, SaveFileTimeStruct& time) const;
    std::string  Get_File_Name(int index) const;
    int32_t      Get_Sort_Key(int index) const;
    bool         Is_Multiplayer_Save(int index) const;
    bool         Is_Multiplayer_Save_File(const std::string& path) const;

    // Multiplayer save identifiers as the lobbies exchange them: 20 hex digits each.
    std::wstring Build_Multiplayer_Save_List() const;
    static void  Parse_Multiplayer_Save_List(const std::wstring& text, std::vector<MultiplayerSaveIdStruct>& list);
    void         Get_Multiplayer_Save_Ids(std::vector<MultiplayerSaveIdStruct>& list) const;
    int          Find_Multiplayer_Save(uint32_t seed, uint32_t check) const;
    int          Get_Multiplayer_Save_Ordinal(int slot) const;

    // The picture for the next save (a bitmap file image); the manager owns it.
    void Set_Thumbnail(unsigned char* buffer, uint32_t size);

    // Map loading: see the file's note. True when the file opened.
    bool Load_Map(const std::string& file_name, int count, int player, int game_type, bool finish);

    // The file format.
    static bool Write_Save_Header(FileClass& file, const std::wstring& description,
                                  const unsigned char* thumbnail, uint32_t thumbnail_size);
    // Leaves the file where the chunk stream begins: after the header and thumbnail,
    // or where it stood when the file has no header.
    static void Skip_Save_Header(FileClass& file);
    static bool Save_Game_Info(ChunkWriterClass& writer, const std::wstring& description,
                               const SaveGameInfoSourceStruct& info, uint32_t build_number);
    // Reads the open game information chunk; fields not present keep their values.
    static bool Load_Game_Info(ChunkReaderClass& reader, SaveGameStruct& record);

    // The file's base name for a description: UTF-8, with separators, "..", control
    // and reserved characters replaced, and cut so that the whole name fits the file
    // system's limit.
    static std::string Make_Save_File_Base_Name(const std::wstring& description);
    // The full path of a save of that base name in the save folder.
    std::string Make_Save_Path(const std::string& base_name) const;

    // The save folder's name is the command line's SAVEFOLDER= ("Save").
    static bool        Use_Local_User_Data; // true; off makes every folder a plain relative name
    const std::string& Get_Save_Folder_Path() const { return Save_Folder; }

    // The edition's save extension, without its dot ("QuorvaneVtr64Save").
    static const char* Get_Save_File_Extension();
    static const wchar_t* const AUTO_SAVE_DESCRIPTION;   // "[AutoSave]"
    static const wchar_t* const QUICK_SAVE_DESCRIPTION;  // "[QuickSave]"

    // Tests only: an empty list, no owners, no thumbnail.
    void Reset_For_Test();

private:
    struct ChunkOwnerStruct
    {
        uint32_t              Chunk_ID;
        ChunkSaveFunctionType Save;
        ChunkLoadFunctionType Load;
    };

    // Quick and automatic saves and loads do nothing in a networked game.
    static bool Is_Multiplayer_Game();
    const ChunkOwnerStruct* Find_Owner(uint32_t chunk_id) const;
    bool  Write_Save_File(FileClass& file, const std::wstring& description);
    static bool Read_Game_Info_From_File(FileClass& file, SaveGameStruct& record);
    bool  Load_Chunks(FileClass& file);

    DynamicVectorClass<SaveGameStruct> GameList;   // the saves found by the last refresh
    bool                       Loaded_Auto_Save;   // the game being (or last) loaded is the automatic save
    unsigned char*             Thumbnail;          // picture for the next save, owned
    uint32_t                   Thumbnail_Size;     // its size; 0 for none
    std::string                Save_Folder;        // full path of the save folder
    std::vector<ChunkOwnerStruct> Owners;          // the four owned chunks, in save order
    GameInfoSourceFunctionType GameInfoSource;     // null: the game-mode manager's type and the random seed
    MapContentReaderType       MapContentReader;   // null: map content is skipped
};

extern SaveLoadManagerClass TheSaveLoadManager;

// Map loading's shell values: the recorded-game flag (cleared by each map load; the
// set-up dialogs set it) and the battle-load dialog's progress callback.
extern bool Recorded_Game;
extern void (*Load_Progress_Callback)(float fraction);
