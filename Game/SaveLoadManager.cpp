#include "Game/SaveLoadManager.h"

#include "Game/CommandLine.h"
#include "Game/MachineInformation.h"
#include "QVLua/LuaScript.h"
#include "ROZuv/Edition.h"
#include "RTS/GameModeManager.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVSignal/SignalDispatcher.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"
#include "ROZuv/SaveLoad.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/SystemUtilities.h"
#include "ROZuv/TextConvert.h"
#include "ROZuv/Version.h"
#include "platform/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cwchar>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

SaveLoadManagerClass TheSaveLoadManager;

bool Recorded_Game = false;
void (*Load_Progress_Callback)(float fraction) = nullptr;

bool SaveLoadManagerClass::Use_Local_User_Data = true;

const wchar_t* const SaveLoadManagerClass::AUTO_SAVE_DESCRIPTION = L"[AutoSave]";
const wchar_t* const SaveLoadManagerClass::QUICK_SAVE_DESCRIPTION = L"[QuickSave]";

namespace {

// Suffix of the file a save is written to before it replaces the real one. It does
// not end in the save extension, so a file left behind by a crash is never listed.
const char* const TEMPORARY_SUFFIX = ".writing";

// A file name (one path component) may hold at most this many bytes.
constexpr size_t FILE_NAME_LIMIT = 255;

// One save, 20 hex digits, in the multiplayer save list text.
constexpr size_t SAVE_ID_CHARACTERS = 20;
constexpr int    MAX_MULTIPLAYER_SAVE_IDS = 25;

SaveGameInfoSourceStruct Default_Game_Info()
{
    SaveGameInfoSourceStruct info;
    info.Is_Multiplayer = GameModeManager.Is_Multiplayer_Mode();
    info.Random_Seed = SyncRandom.Get_Seed();
    return info;
}

bool Signal_Dispatcher_Save(ChunkWriterClass* writer) { return SignalDispatcherClass::Get()->Save(writer); }
bool Signal_Dispatcher_Load(ChunkReaderClass* reader) { return SignalDispatcherClass::Get()->Load(reader); }

// Equal texts but for the case of a..z.
bool Equal_Ignoring_Case(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && Find_Substring(a, b, true, false) == 0;
}

// The spelling under which a path exists, or the path with its existing folders'
// spellings when the file itself does not exist.
std::string Native_Path(const std::string& path)
{
    std::string resolved;
    Platform_Resolve_Path(path, resolved);
    return resolved;
}

SaveFileTimeStruct Local_File_Time(uint64_t ticks_since_1601)
{
    SaveFileTimeStruct result;
    const int64_t unix_seconds = static_cast<int64_t>(ticks_since_1601 / 10000000ull) - 11644473600ll;
    const time_t seconds = static_cast<time_t>(unix_seconds);
    struct tm local;
    const bool success = localtime_r(&seconds, &local) != nullptr;
    QV_ASSERT(success);
    if (!success) return result;
    result.Year = static_cast<uint16_t>(local.tm_year + 1900);
    result.Month = static_cast<uint16_t>(local.tm_mon + 1);
    result.Day_Of_Week = static_cast<uint16_t>(local.tm_wday);
    result.Day = static_cast<uint16_t>(local.tm_mday);
    result.Hour = static_cast<uint16_t>(local.tm_hour);
    result.Minute = static_cast<uint16_t>(local.tm_min);
    result.Second = static_cast<uint16_t>(local.tm_sec);
    result.Milliseconds = static_cast<uint16_t>((ticks_since_1601 / 10000ull) % 1000ull);
    return result;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
int64_t Days_From_Civil(int64_t year, int64_t month, int64_t day)
{
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t year_of_era = year - era * 400;
    const int64_t day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
    return era * 146097 + day_of_era - 719468;
}

int Hex_Digit(wchar_t c)
{
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// count hex digits at text[start]; false on any other character.
bool Parse_Hex(const std::wstring& text, size_t start, int count, uint32_t& value)
{
    value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = Hex_Digit(text[start + static_cast<size_t>(i)]);
        if (digit < 0) return false;
        value = (value << 4) | static_cast<uint32_t>(digit);
    }
    return true;
}

} // namespace

SaveLoadManagerClass::SaveLoadManagerClass()
    : Loaded_Auto_Save(false),
      Thumbnail(nullptr),
      Thumbnail_Size(0),
      GameInfoSource(nullptr),
      MapContentReader(nullptr)
{
    Reset_For_Test();
}

SaveLoadManagerClass::~SaveLoadManagerClass()
{
    delete[] Thumbnail;
}

void SaveLoadManagerClass::Reset_For_Test()
{
    GameList.Delete_All();
    Loaded_Auto_Save = false;
    Set_Thumbnail(nullptr, 0);
    GameInfoSource = nullptr;
    MapContentReader = nullptr;
    Owners = {
        {CHUNK_PLAYER_LIST, nullptr, nullptr},
        {CHUNK_GAME_MODES, nullptr, nullptr},
        {CHUNK_SIGNAL_DISPATCHER, Signal_Dispatcher_Save, Signal_Dispatcher_Load},
        {CHUNK_SPEECH_EVENTS, nullptr, nullptr},
    };
}

bool SaveLoadManagerClass::Register_Chunk_Owner(uint32_t chunk_id, ChunkSaveFunctionType save, ChunkLoadFunctionType load)
{
    for (ChunkOwnerStruct& owner : Owners) {
        if (owner.Chunk_ID == chunk_id) {
            owner.Save = save;
            owner.Load = load;
            return true;
        }
    }
    QV_ASSERT(false);
    return false;
}

const SaveLoadManagerClass::ChunkOwnerStruct* SaveLoadManagerClass::Find_Owner(uint32_t chunk_id) const
{
    for (const ChunkOwnerStruct& owner : Owners) {
        if (owner.Chunk_ID == chunk_id) return &owner;
    }
    return nullptr;
}

bool SaveLoadManagerClass::Is_Multiplayer_Game()
{
    return GameModeManager.Is_Multiplayer_Mode();
}

const char* SaveLoadManagerClass::Get_Save_File_Extension()
{
    return Get_Edition().SaveGameExtension;
}

void SaveLoadManagerClass::Set_Thumbnail(unsigned char* buffer, uint32_t size)
{
    delete[] Thumbnail;
    Thumbnail = buffer;
    Thumbnail_Size = buffer != nullptr ? size : 0;
}

// ---------------------------------------------------------------------------------
// Folders and names

/// The per-user data folder is $XDG_DATA_HOME, else ~/.local/share.
std::string SaveLoadManagerClass::Get_Save_Folder(const char* name)
{
    const std::string bare = name != nullptr ? name : "";
    if (!Use_Local_User_Data) return bare;

    std::string path;
    const char* data_home = std::getenv("XDG_DATA_HOME");
    if (data_home != nullptr && data_home[0] == '/') {
        path = data_home;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] == '\0') {
            Assert_Failed("!SUCCEEDED(SHGetFolderPath(NULL, CSIDL_APPDATA, NULL, 0, path_name))", __FILE__, __LINE__);
            return bare;
        }
        path = std::string(home) + "/.local/share";
    }
    path += "/";
    path += Get_Edition().SaveGameSubFolder;
    if (name != nullptr) {
        path += "/";
        path += name;
    }
    path = Platform_Normalize_Separators(path);
    if (!path.empty() && path.back() == '/') path.pop_back();
    return path;
}

void SaveLoadManagerClass::Update_Save_Folder()
{
    Save_Folder = Get_Save_Folder(TheCommandLine.SaveFolder.c_str());
    Create_Directory_Path(Save_Folder.c_str());
}

/// The description is the player's text; the file name must stay one harmless name
/// inside the save folder. Replaced by '_': both separators, control characters, the
/// characters that Windows file systems refuse (so the saves can be copied there),
/// and a name made of dots only ("." and ".."). The UTF-8 is cut on a character
/// boundary so that the name, its extension and the temporary suffix fit one name.
std::string SaveLoadManagerClass::Make_Save_File_Base_Name(const std::wstring& description)
{
    std::wstring safe;
    safe.reserve(description.size());
    for (wchar_t c : description) {
        const bool control = c < 0x20 || c == 0x7F;
        const bool reserved = c == L'/' || c == L'\\' || c == L':' || c == L'*' || c == L'?' || c == L'"'
                              || c == L'<' || c == L'>' || c == L'|';
        safe += control || reserved ? L'_' : c;
    }
    if (safe.find_first_not_of(L'.') == std::wstring::npos) {
        safe.assign(safe.size(), L'_');
    }

    const size_t limit = FILE_NAME_LIMIT - 1 - std::strlen(Get_Save_File_Extension()) - std::strlen(TEMPORARY_SUFFIX);
    std::string name;
    for (wchar_t c : safe) {
        const wchar_t one[2] = {c, 0};
        const std::string bytes = Wide_To_UTF8_String(one);
        if (name.size() + bytes.size() > limit) break;
        name += bytes;
    }
    return name;
}

std::string SaveLoadManagerClass::Make_Save_Path(const std::string& base_name) const
{
    return Save_Folder + "/" + base_name + "." + Get_Save_File_Extension();
}

// ---------------------------------------------------------------------------------
// The list

void SaveLoadManagerClass::Refresh_Game_List()
{
    GameList.Delete_All();
    Update_Save_Folder();

    const std::string pattern = Save_Folder + "/*." + Get_Save_File_Extension();
    FindFileDataStruct found;
    FindHandleType handle = Platform_Find_First_File(pattern, &found);
    if (handle == INVALID_HANDLE_VALUE) return;

    int slot = 0;
    const std::string extension = std::string(".") + Get_Save_File_Extension();
    do {
        const std::string name = found.cFileName;
        if (name == "." || name == "..") continue;

        SaveGameStruct record;
        record.Slot = slot++;
        const size_t cut = name.find(Get_Save_File_Extension());
        record.File_Name = cut != std::string::npos && cut > 0 && name[cut - 1] == '.' ? name.substr(0, cut - 1) : name;

        FileClass file;
        if (file.Open(Save_Folder + "/" + name, FILE_OPEN_GENERIC_READ)) {
            Read_Game_Info_From_File(file, record);
            record.File_Time = Local_File_Time(found.ftLastWriteTime);
            file.Close();
        }
        if (!record.Description.empty()) {
            Debug_Printf("Found save game %d - %s\n", record.Slot, Wide_To_UTF8_String(record.Description.c_str()).c_str());
            GameList.Add(record);
        }
    } while (Platform_Find_Next_File(handle, &found));
    Platform_Find_Close(handle);
}

/// The top-level chunks from where the file stands; chunk 1000 into the record.
bool SaveLoadManagerClass::Read_Game_Info_From_File(FileClass& file, SaveGameStruct& record)
{
    Skip_Save_Header(file);
    ChunkReaderClass reader(&file);
    bool ok = true;
    while (reader.Open_Chunk()) {
        if (reader.Cur_Chunk_ID() == CHUNK_GAME_INFO) {
            ok = Load_Game_Info(reader, record) && ok;
        }
        reader.Close_Chunk();
    }
    return ok;
}

bool SaveLoadManagerClass::Delete_Game(int index)
{
    if (index < 0 || index >= GameList.Get_Count()) return false;
    const std::string path = Native_Path(Make_Save_Path(GameList[index].File_Name));
    return ::unlink(path.c_str()) == 0;
}

std::wstring SaveLoadManagerClass::Get_Description(int index, SaveFileTimeStruct& time) const
{
    if (index < 0 || index >= GameList.Get_Count()) return std::wstring();
    time = GameList[index].File_Time;
    return GameList[index].Description;
}

std::string SaveLoadManagerClass::Get_File_Name(int index) const
{
    if (index < 0 || index >= GameList.Get_Count()) return std::string();
    return GameList[index].File_Name;
}

/// Ascending keys give the automatic save, the quick save, then the others newest
/// first. The others' keys count back from INT32_MAX by the real seconds since
/// 2000-01-01 (a calendar count, so December is older than the next January), kept
/// within 2 .. INT32_MAX so that no date before 2000 or after 2067 wraps around.
int32_t SaveLoadManagerClass::Get_Sort_Key(int index) const
{
    if (index < 0 || index >= GameList.Get_Count()) return 0;
    const SaveGameStruct& entry = GameList[index];
    if (entry.Description == AUTO_SAVE_DESCRIPTION) return 0;
    if (entry.Description == QUICK_SAVE_DESCRIPTION) return 1;

    const SaveFileTimeStruct& t = entry.File_Time;
    const int64_t days = Days_From_Civil(t.Year, t.Month, t.Day) - Days_From_Civil(2000, 1, 1);
    int64_t seconds = days * 86400 + t.Hour * 3600 + t.Minute * 60 + t.Second;
    const int64_t newest = static_cast<int64_t>(INT32_MAX) - 2;
    if (seconds < 0) seconds = 0;
    if (seconds > newest) seconds = newest;
    return static_cast<int32_t>(INT32_MAX - seconds);
}

bool SaveLoadManagerClass::Is_Multiplayer_Save(int index) const
{
    if (index < 0 || index >= GameList.Get_Count()) return false;
    return GameList[index].Is_Multiplayer;
}

/// Paths are compared ignoring letter case, with either separator.
bool SaveLoadManagerClass::Is_Multiplayer_Save_File(const std::string& path) const
{
    Debug_Printf("Checking if %s is a mp save game\n", path.c_str());
    const std::string wanted = Platform_Normalize_Separators(path);
    for (int i = 0; i < GameList.Get_Count(); ++i) {
        const std::string candidate = Make_Save_Path(GameList[i].File_Name);
        Debug_Printf("Comparing against %s\n", candidate.c_str());
        if (Equal_Ignoring_Case(Platform_Normalize_Separators(candidate), wanted)) {
            Debug_Printf("Match\n");
            if (GameList[i].Is_Multiplayer) {
                Debug_Printf("IsMultiplayer\n");
                return true;
            }
            return false;
        }
    }
    return false;
}

std::wstring SaveLoadManagerClass::Build_Multiplayer_Save_List() const
{
    std::wstring text;
    int written = 0;
    for (int i = 0; i < GameList.Get_Count() && written < MAX_MULTIPLAYER_SAVE_IDS; ++i) {
        const SaveGameStruct& entry = GameList[i];
        if (!entry.Is_Multiplayer) continue;
        wchar_t block[SAVE_ID_CHARACTERS + 1];
        std::swprintf(block, SAVE_ID_CHARACTERS + 1, L"%8.8X%8.8X%2.2X%2.2X", entry.Random_Seed, entry.State_Check,
                      static_cast<unsigned>(entry.Local_Player_ID) & 0xFFu,
                      static_cast<unsigned>(entry.Human_Player_Count) & 0xFFu);
        text += block;
        ++written;
    }
    return text;
}

/// An empty text is the usual answer of a lobby without multiplayer saves and parses
/// to nothing quietly. A block that is not hex digits is dropped.
void SaveLoadManagerClass::Parse_Multiplayer_Save_List(const std::wstring& text, std::vector<MultiplayerSaveIdStruct>& list)
{
    list.clear();
    if (text.empty()) return;
    if (text.size() < SAVE_ID_CHARACTERS) {
        Assert_Failed("data.size() < strdata_size", __FILE__, __LINE__);
        return;
    }
    size_t start = 0;
    for (; start + SAVE_ID_CHARACTERS <= text.size(); start += SAVE_ID_CHARACTERS) {
        uint32_t seed = 0, check = 0, player = 0, humans = 0;
        if (!Parse_Hex(text, start, 8, seed) || !Parse_Hex(text, start + 8, 8, check)
            || !Parse_Hex(text, start + 16, 2, player) || !Parse_Hex(text, start + 18, 2, humans)) {
            continue;
        }
        MultiplayerSaveIdStruct id;
        id.Random_Seed = seed;
        id.State_Check = check;
        id.Local_Player_ID = static_cast<int32_t>(player);
        id.Human_Player_Count = static_cast<int32_t>(humans);
        list.push_back(id);
    }
    if (start != text.size()) {
        Assert_Failed("i == (0 - strdata_size)", __FILE__, __LINE__);
    }
}

void SaveLoadManagerClass::Get_Multiplayer_Save_Ids(std::vector<MultiplayerSaveIdStruct>& list) const
{
    Parse_Multiplayer_Save_List(Build_Multiplayer_Save_List(), list);
}

int SaveLoadManagerClass::Find_Multiplayer_Save(uint32_t seed, uint32_t check) const
{
    for (int i = 0; i < GameList.Get_Count(); ++i) {
        const SaveGameStruct& entry = GameList[i];
        if (entry.Is_Multiplayer && entry.Random_Seed == seed && entry.State_Check == check) return i;
    }
    return -1;
}

int SaveLoadManagerClass::Get_Multiplayer_Save_Ordinal(int slot) const
{
    int ordinal = 0;
    for (int i = 0; i < GameList.Get_Count(); ++i) {
        if (!GameList[i].Is_Multiplayer) continue;
        if (GameList[i].Slot == slot) return ordinal;
        ++ordinal;
    }
    return -1;
}

// ---------------------------------------------------------------------------------
// Saving

bool SaveLoadManagerClass::Write_Save_File(FileClass& file, const std::wstring& description)
{
    bool ok = Write_Save_Header(file, description, Thumbnail, Thumbnail_Size);
    const SaveGameInfoSourceStruct info = GameInfoSource != nullptr ? GameInfoSource() : Default_Game_Info();

    ChunkWriterClass writer(&file);
    ok = writer.Begin_Chunk(CHUNK_GAME_INFO) && ok;
    ok = Save_Game_Info(writer, description, info, Get_Build_Number()) && ok;
    ok = writer.End_Chunk() && ok;
    for (const ChunkOwnerStruct& owner : Owners) {
        if (!writer.Begin_Chunk(owner.Chunk_ID)) {
            ok = false;
            continue;
        }
        if (owner.Save != nullptr && !owner.Save(&writer)) {
            Debug_Printf("SaveLoadManagerClass::Save -- chunk %u was not saved whole\n", owner.Chunk_ID);
            ok = false;
        }
        // A failed owner may leave chunks open; close them so the writer ends clean.
        while (writer.Get_Stack_Index() > 1) writer.End_Chunk();
        ok = writer.End_Chunk() && ok;
    }
    return ok;
}

/// Written under a temporary name beside the real file; only a file that was written
/// whole, has its full length on disk and has reached the disk replaces the old one.
bool SaveLoadManagerClass::Save(int slot, const std::wstring& description)
{
    (void)slot;
    QV_ASSERT(description.length() > 0);
    Update_Save_Folder();
    if (description.empty()) return false;
    const std::string description_text = Wide_To_UTF8_String(description.c_str());
    if (UTF16_Length(description) > static_cast<size_t>(MAX_DESCRIPTION_UNITS)) {
        Debug_Printf("SaveLoadManagerClass::Save -- description '%s' is longer than %d characters; not saved\n",
                     description_text.c_str(), MAX_DESCRIPTION_UNITS);
        return false;
    }

    const std::string path = Make_Save_Path(Make_Save_File_Base_Name(description));
    Debug_Printf("Saving game - description: %s\n", description_text.c_str());
    const std::string temporary = Native_Path(path + TEMPORARY_SUFFIX);
    ::unlink(temporary.c_str());

    FileClass file;
    if (!file.Open(temporary, FILE_OPEN_GENERIC_WRITE)) {
        Debug_Printf("SaveLoadManagerClass::Save -- cannot create '%s'; the save was not written\n", temporary.c_str());
        return false;
    }
    file.Set_Write_Buffer_Size(4096);
    // A new save before any chunk is written: each script collects its garbage (and drops
    // its idle pool copies) once in it, however many owners save that script.
    LuaScriptClass::Increment_Save_Counter();
    bool ok = Write_Save_File(file, description);
    const int length = file.Tell();
    ok = file.Close() && ok;
    SaveLoadClass::Test_Pointer_Linkage();

    struct stat written;
    ok = ok && length > 0 && ::stat(temporary.c_str(), &written) == 0 && written.st_size == length;
    if (ok) {
        const int fd = ::open(temporary.c_str(), O_RDONLY | O_CLOEXEC);
        ok = fd >= 0 && ::fsync(fd) == 0;
        if (fd >= 0) ::close(fd);
    }
    if (ok) ok = ::rename(temporary.c_str(), Native_Path(path).c_str()) == 0;
    if (!ok) {
        ::unlink(temporary.c_str());
        Debug_Printf("SaveLoadManagerClass::Save -- writing '%s' failed; the previous save of that name is kept\n",
                     path.c_str());
    }
    return ok;
}

/// The confirmation box ("TEXT_SAVED_OK") belongs to the front-end dialogs and is
/// shown by them once they exist.
void SaveLoadManagerClass::Save_With_Confirmation(int slot, const std::wstring& description)
{
    Refresh_Game_List();
    Capture_Thumbnail();
    Save(slot, description);
}

int SaveLoadManagerClass::Saved_Box_Callback(int button)
{
    if (button >= 0 && button <= 3) return button;
    Assert_Failed("false", __FILE__, __LINE__);
    return 0;
}

void SaveLoadManagerClass::Auto_Save_Callback()
{
    Capture_Thumbnail();
    Auto_Save();
}

void SaveLoadManagerClass::Auto_Save()
{
    if (Is_Multiplayer_Game()) return;
    Refresh_Game_List();
    Save(0, AUTO_SAVE_DESCRIPTION);
}

void SaveLoadManagerClass::Quick_Save()
{
    if (Is_Multiplayer_Game()) return;
    Refresh_Game_List();
    Capture_Thumbnail();
    Save(0, QUICK_SAVE_DESCRIPTION);
}

bool SaveLoadManagerClass::Has_Auto_Save()
{
    Refresh_Game_List();
    for (int i = 0; i < GameList.Get_Count(); ++i) {
        if (GameList[i].Description == AUTO_SAVE_DESCRIPTION) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------
// Loading

void SaveLoadManagerClass::Load_Auto_Save()
{
    if (Is_Multiplayer_Game()) return;
    Refresh_Game_List();
    Load(0, nullptr, "[AutoSave]");
}

void SaveLoadManagerClass::Quick_Load()
{
    if (Is_Multiplayer_Game()) return;
    Refresh_Game_List();
    Load(0, nullptr, "[QuickSave]");
}

/// The game state's chunks go to their owners in file order; the game-mode chunk's
/// result is the load's result.
bool SaveLoadManagerClass::Load_Chunks(FileClass& file)
{
    bool result = true;
    ChunkReaderClass reader(&file);
    while (reader.Open_Chunk()) {
        const uint32_t id = reader.Cur_Chunk_ID();
        const ChunkOwnerStruct* owner = Find_Owner(id);
        if (id == CHUNK_GAME_INFO) {
            // Read by the first pass.
        } else if (owner != nullptr) {
            const bool loaded = owner->Load == nullptr || owner->Load(&reader);
            if (id == CHUNK_GAME_MODES) result = loaded;
            // An owner that stopped inside a sub-chunk leaves it to be closed here.
            while (reader.Get_Stack_Index() > 1) reader.Close_Chunk();
        } else {
            Debug_Printf("SaveLoadManagerClass::Load -- Unknown Chunk %8.8X.\n", id);
            Assert_Failed("false", __FILE__, __LINE__);
        }
        reader.Close_Chunk();
    }
    return result;
}

bool SaveLoadManagerClass::Load(int slot, const char* full_path, const char* base_name)
{
    Debug_Printf("Loading game in slot %d, forced_file_name = %s, base_file_name = %s\n", slot,
                 full_path != nullptr ? full_path : "(null)", base_name != nullptr ? base_name : "(null)");
    std::string path;
    if (full_path != nullptr) {
        path = full_path;
    } else if (base_name != nullptr) {
        // A base name is formed from a description the way Save forms it, so it cannot
        // point outside the save folder either.
        if (Save_Folder.empty()) Update_Save_Folder();
        path = Make_Save_Path(Make_Save_File_Base_Name(UTF8_To_Wide_String(base_name)));
    } else {
        QV_ASSERT(full_path != NULL || base_name != NULL);
        return false;
    }

    Debug_Printf("Opening file %s\n", path.c_str());
    SaveGameStruct record;
    {
        FileClass file;
        if (!file.Open(path, FILE_OPEN_GENERIC_READ)) return false;
        Read_Game_Info_From_File(file, record);
        file.Close();
    }
    if (!record.Description.empty()) {
        Debug_Printf("Found save game %d - %s\n", 0, Wide_To_UTF8_String(record.Description.c_str()).c_str());
    }
    Loaded_Auto_Save = record.Description == AUTO_SAVE_DESCRIPTION;

    SaveLoadClass::Reset();
    Debug_Printf("Opening file %s\n", path.c_str());
    FileClass file;
    if (!file.Open(path, FILE_OPEN_GENERIC_READ)) {
        Loaded_Auto_Save = false;
        return false;
    }
    SaveLoadClass::Set_Loading_Game(true);
    Debug_Printf("Loading save game from version %d\n", static_cast<int>(record.Build_Number));

    RAMFileClass memory(path);
    memory.Read_From_File(file);
    file.Close();
    Skip_Save_Header(memory);
    const bool result = Load_Chunks(memory);
    memory.Close();

    SaveLoadClass::Process_Pointer_Fixups();
    SaveLoadClass::Set_Loading_Game(false);
    return result;
}
