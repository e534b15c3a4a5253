// The save-game file: its header layout, the chunk order and dispatch by id, the
// game information, and saving that never costs the previous file.
#include "Game/SaveLoadManager.h"

#include "Game/CommandLine.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Version.h"
#include "support/ChunkBytes.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <string>
#include <vector>

namespace {

using namespace ChunkBytes;

// What the stub owners saw while loading, in order.
std::vector<std::string> Loaded;
bool                     FailSave = false;

bool Save_Players(ChunkWriterClass* writer) { return writer->Write("players", 7); }
bool Save_Modes(ChunkWriterClass* writer)
{
    bool ok = writer->Begin_Chunk(7) && writer->Write("modes", 5) && writer->End_Chunk();
    if (FailSave) {
        // Half-way through: the writer has put part of its state down, then fails.
        writer->Begin_Chunk(8);
        writer->Write("half", 4);
        return false;
    }
    return ok;
}
bool Save_Speech(ChunkWriterClass* writer) { return writer->Write("speech", 6); }

bool Load_Whole(ChunkReaderClass* reader, const char* tag)
{
    std::string body(static_cast<size_t>(reader->Cur_Chunk_Length()), '\0');
    const bool ok = reader->Read(body.data(), static_cast<int>(body.size()));
    Loaded.push_back(std::string(tag) + ":" + body);
    return ok;
}
bool Load_Players(ChunkReaderClass* reader) { return Load_Whole(reader, "players"); }
bool Load_Speech(ChunkReaderClass* reader) { return Load_Whole(reader, "speech"); }
bool Load_Modes(ChunkReaderClass* reader)
{
    bool ok = reader->Open_Chunk();
    std::string body(static_cast<size_t>(ok ? reader->Cur_Chunk_Length() : 0), '\0');
    ok = ok && reader->Read(body.data(), static_cast<int>(body.size()));
    Loaded.push_back("modes:" + body);
    reader->Close_Chunk();
    return ok;
}

SaveGameInfoSourceStruct Multiplayer_Info()
{
    SaveGameInfoSourceStruct info;
    info.Is_Multiplayer = true;
    info.Human_Player_Count = 3;
    info.Local_Player_ID = 2;
    info.State_Check = 0xCAFEF00D;
    info.Random_Seed = 0x12345678;
    return info;
}

uint32_t At32(const std::string& bytes, size_t offset)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[offset + static_cast<size_t>(i)]);
    return value;
}

class SaveGameFileTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        SaveLoadManagerClass::Use_Local_User_Data = true;
        TheSaveLoadManager.Reset_For_Test();
        TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_PLAYER_LIST, Save_Players, Load_Players);
        TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_GAME_MODES, Save_Modes, Load_Modes);
        TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_SIGNAL_DISPATCHER, nullptr, nullptr);
        TheSaveLoadManager.Register_Chunk_Owner(SaveLoadManagerClass::CHUNK_SPEECH_EVENTS, Save_Speech, Load_Speech);
        Loaded.clear();
        FailSave = false;
    }
    void TearDown() override
    {
        TheSaveLoadManager.Reset_For_Test();
        unsetenv("XDG_DATA_HOME");
        FileLayerSandbox::TearDown();
    }

    std::string Folder() const { return Root + "/data/Quorvane/Quellmere - Morrowvane/Save"; }
    std::string Save_Path(const std::string& base) const { return Folder() + "/" + base + ".QuorvaneVtr64Save"; }

    std::vector<std::string> Folder_Entries() const
    {
        std::vector<std::string> names;
        if (DIR* dir = opendir(Folder().c_str())) {
            while (dirent* entry = readdir(dir)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..") names.push_back(name);
            }
            closedir(dir);
        }
        return names;
    }
};

} // namespace

TEST_F(SaveGameFileTest, HeaderHasTheExactLayoutAndTheChunksFollowInSaveOrder)
{
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"[AutoSave]"));
    const std::string bytes = Read_Whole_File(Save_Path("[AutoSave]"));
    ASSERT_GT(bytes.size(), 8232u);

    EXPECT_EQ(bytes.substr(0, 4), "RGMH");
    EXPECT_EQ(At32(bytes, 4), 1u) << "version";
    EXPECT_EQ(At32(bytes, 8), 8232u) << "header size";
    EXPECT_EQ(bytes.substr(12, 8), std::string(8, '\0')) << "thumbnail offset";
    EXPECT_EQ(At32(bytes, 20), 0u) << "no thumbnail";
    EXPECT_NE(bytes.substr(24, 16), std::string(16, '\0')) << "game identifier";
    const std::string save_name = Wide(L"[AutoSave]");
    EXPECT_EQ(bytes.substr(2088, save_name.size()), save_name);
    EXPECT_EQ(bytes.substr(2088 + save_name.size(), 2048 - save_name.size()), std::string(2048 - save_name.size(), '\0'));
    EXPECT_EQ(bytes.substr(4136, 4096), std::string(4096, '\0')) << "level name and comments";

    // The chunk stream at 8232: 1000, 1002, 1001, 1003, 1004, and nothing after.
    size_t at = 8232;
    std::vector<uint32_t> ids;
    while (at + 8 <= bytes.size()) {
        ids.push_back(At32(bytes, at));
        at += 8 + (At32(bytes, at + 4) & 0x7FFFFFFF);
    }
    EXPECT_EQ(at, bytes.size());
    EXPECT_EQ(ids, (std::vector<uint32_t>{1000, 1002, 1001, 1003, 1004}));

    // Game information: micro chunks 5, 4, 3, 1, 2, 0, 6; the description's is 22 bytes.
    const std::string info = bytes.substr(8232 + 8, At32(bytes, 8232 + 4));
    std::vector<std::pair<int, int>> micro;
    for (size_t m = 0; m + 2 <= info.size(); m += 2 + static_cast<unsigned char>(info[m + 1])) {
        micro.emplace_back(static_cast<unsigned char>(info[m]), static_cast<unsigned char>(info[m + 1]));
    }
    EXPECT_EQ(micro, (std::vector<std::pair<int, int>>{{5, 1}, {4, 4}, {3, 4}, {1, 4}, {2, 4}, {0, 22}, {6, 4}}));
}

TEST_F(SaveGameFileTest, ThumbnailFollowsTheHeaderAndMovesTheChunks)
{
    unsigned char* picture = new unsigned char[100];
    for (int i = 0; i < 100; ++i) picture[i] = static_cast<unsigned char>(i);
    TheSaveLoadManager.Set_Thumbnail(picture, 100);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Pictured"));
    const std::string bytes = Read_Whole_File(Save_Path("Pictured"));
    EXPECT_EQ(At32(bytes, 20), 100u);
    EXPECT_EQ(static_cast<unsigned char>(bytes[8232 + 99]), 99);
    EXPECT_EQ(At32(bytes, 8232 + 100), 1000u);

    // The picture stays for the next save, and the load skips it.
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Pictured again"));
    EXPECT_EQ(At32(Read_Whole_File(Save_Path("Pictured again")), 20), 100u);
    EXPECT_TRUE(TheSaveLoadManager.Load(0, Save_Path("Pictured").c_str(), nullptr));
    EXPECT_EQ(Loaded, (std::vector<std::string>{"players:players", "modes:modes", "speech:speech"}));
}

TEST_F(SaveGameFileTest, HeaderlessFileLoadsLikeOneWithHeader)
{
    TheSaveLoadManager.Set_Game_Info_Source(Multiplayer_Info);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Full"));
    const std::string bytes = Read_Whole_File(Save_Path("Full"));
    ASSERT_TRUE(Write_Test_File(Save_Path("Bare"), bytes.substr(8232)));

    ASSERT_TRUE(TheSaveLoadManager.Load(0, Save_Path("Full").c_str(), nullptr));
    const std::vector<std::string> with_header = Loaded;
    Loaded.clear();
    ASSERT_TRUE(TheSaveLoadManager.Load(0, nullptr, "Bare"));
    EXPECT_EQ(Loaded, with_header);
    EXPECT_EQ(Loaded, (std::vector<std::string>{"players:players", "modes:modes", "speech:speech"}));

    // Both are listed with the same game information.
    TheSaveLoadManager.Refresh_Game_List();
    ASSERT_EQ(TheSaveLoadManager.Get_Game_Count(), 2);
    SaveFileTimeStruct time;
    EXPECT_EQ(TheSaveLoadManager.Get_Description(0, time), L"Full");
    EXPECT_EQ(TheSaveLoadManager.Get_Description(1, time), L"Full");
    EXPECT_EQ(TheSaveLoadManager.Find_Multiplayer_Save(0x12345678, 0xCAFEF00D), 0);
    EXPECT_EQ(TheSaveLoadManager.Build_Multiplayer_Save_List(), L"12345678CAFEF00D020312345678CAFEF00D0203");
}

TEST_F(SaveGameFileTest, UnknownTopLevelChunkIsLoggedAndSkipped)
{
    const std::string stream = Chunk(1000, Micro(0, Wide(L"Odd"))) + Chunk(0x7D0, "???") + Chunk(1002, "players");
    ASSERT_TRUE(Write_Test_File(Save_Path("Odd"), stream));
    EXPECT_TRUE(TheSaveLoadManager.Load(0, Save_Path("Odd").c_str(), nullptr));
    EXPECT_TRUE(Log.Contains("SaveLoadManagerClass::Load -- Unknown Chunk 000007D0."));
    EXPECT_TRUE(Reported("false"));
    EXPECT_EQ(Loaded, (std::vector<std::string>{"players:players"}));
}

TEST_F(SaveGameFileTest, GameInformationInAnyOrderWithFieldsMissing)
{
    struct Case { const char* name; std::string info; uint32_t build; };
    const Case cases[] = {
        { "written order", Micro(5, std::string(1, '\1')) + Micro(4, U32(3)) + Micro(3, I32(2)) + Micro(1, U32(7))
                               + Micro(2, U32(9)) + Micro(0, Wide(L"Mixed")) + Micro(6, U32(41)), 41 },
        { "reversed, no build", Micro(0, Wide(L"Mixed")) + Micro(2, U32(9)) + Micro(1, U32(7)) + Micro(3, I32(2))
                                    + Micro(4, U32(3)) + Micro(5, std::string(1, '\1')), 0 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Write_Test_File(Save_Path("Mixed"), Chunk(1000, c.info)));
        TheSaveLoadManager.Refresh_Game_List();
        ASSERT_EQ(TheSaveLoadManager.Get_Game_Count(), 1) << c.name;
        EXPECT_EQ(TheSaveLoadManager.Find_Multiplayer_Save(9, 7), 0) << c.name;
        EXPECT_EQ(TheSaveLoadManager.Build_Multiplayer_Save_List(), L"00000009000000070203") << c.name;
        FileClass file;
        ASSERT_TRUE(file.Open(Save_Path("Mixed"), FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        SaveLoadManagerClass::SaveGameStruct record;
        EXPECT_TRUE(SaveLoadManagerClass::Load_Game_Info(reader, record));
        EXPECT_EQ(record.Build_Number, c.build) << c.name;
        EXPECT_EQ(record.Description, L"Mixed") << c.name;
        reader.Close_Chunk();
    }
}

TEST_F(SaveGameFileTest, FailedSaveKeepsThePreviousFileAndSaysSo)
{
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Keep me"));
    const std::string before = Read_Whole_File(Save_Path("Keep me"));

    FailSave = true;
    Log.Clear();
    EXPECT_FALSE(TheSaveLoadManager.Save(0, L"Keep me"));
    EXPECT_EQ(Read_Whole_File(Save_Path("Keep me")), before);
    EXPECT_TRUE(Log.Contains("the previous save of that name is kept"));
    EXPECT_EQ(Folder_Entries(), (std::vector<std::string>{"Keep me.QuorvaneVtr64Save"})) << "no temporary file left";

    // A temporary file left by a writer that was killed is neither listed nor in the way.
    ASSERT_TRUE(Write_Test_File(Save_Path("Keep me") + ".writing", "half a save"));
    TheSaveLoadManager.Refresh_Game_List();
    EXPECT_EQ(TheSaveLoadManager.Get_Game_Count(), 1);
    FailSave = false;
    EXPECT_TRUE(TheSaveLoadManager.Save(0, L"Keep me"));
    EXPECT_EQ(Folder_Entries(), (std::vector<std::string>{"Keep me.QuorvaneVtr64Save"}));
}

TEST_F(SaveGameFileTest, DescriptionsThatAreNotPlainNamesStayInsideTheFolder)
{
    struct Case { const wchar_t* description; const char* file; };
    const Case cases[] = {
        { L"../../outside", ".._.._outside" },
        { L"..", "__" },
        { L"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i" },
        { L"tab\there\x7F", "tab_here_" },
        { L"[QuickSave]", "[QuickSave]" },
        { L"K\u00e4se \u6e38\u620f", "K\xc3\xa4se \xe6\xb8\xb8\xe6\x88\x8f" },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SaveLoadManagerClass::Make_Save_File_Base_Name(c.description), c.file);
        ASSERT_TRUE(TheSaveLoadManager.Save(0, c.description));
        EXPECT_NE(Read_Whole_File(Save_Path(c.file)), "") << c.file;
    }
    TheSaveLoadManager.Refresh_Game_List();
    EXPECT_EQ(TheSaveLoadManager.Get_Game_Count(), 6);

    // The longest description in the widest characters still makes a valid name.
    const std::wstring wide_description(126, L'\u6e38');
    const std::string name = SaveLoadManagerClass::Make_Save_File_Base_Name(wide_description);
    EXPECT_LE(name.size() + 1 + 17 + 8, 255u);
    EXPECT_TRUE(TheSaveLoadManager.Save(0, wide_description));
    EXPECT_FALSE(TheSaveLoadManager.Save(0, std::wstring(127, L'x'))) << "does not fit its micro chunk";
    EXPECT_FALSE(TheSaveLoadManager.Save(0, L""));
    EXPECT_TRUE(Reported("description.length() > 0"));
}

TEST_F(SaveGameFileTest, LoadResultFollowsTheGameModesAndMissingFilesTouchNothing)
{
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"[AutoSave]"));
    EXPECT_FALSE(TheSaveLoadManager.Load(0, nullptr, "Missing"));
    EXPECT_TRUE(Loaded.empty());
    EXPECT_TRUE(TheSaveLoadManager.Load(0, nullptr, "[AutoSave]"));
    EXPECT_TRUE(TheSaveLoadManager.Is_Loaded_Auto_Save());

    // A truncated file: the chunks before the cut are loaded whole; the cut one is handed
    // to its owner, whose read across the cut fails, so the game modes report the failure.
    const std::string bytes = Read_Whole_File(Save_Path("[AutoSave]"));
    const size_t modes = bytes.find("modes");
    ASSERT_NE(modes, std::string::npos);
    ASSERT_TRUE(Write_Test_File(Save_Path("Cut"), bytes.substr(0, modes + 2)));
    Loaded.clear();
    EXPECT_FALSE(TheSaveLoadManager.Load(0, Save_Path("Cut").c_str(), nullptr));
    ASSERT_EQ(Loaded.size(), 2u);
    EXPECT_EQ(Loaded[0], "players:players");
    EXPECT_EQ(Loaded[1].substr(0, 8), "modes:mo") << "the bytes before the cut were there to read";
}

TEST_F(SaveGameFileTest, EveryTruncationOfASaveIsListedOrSkippedAndLoadsWithoutHarm)
{
    unsigned char* picture = new unsigned char[40]();
    TheSaveLoadManager.Set_Thumbnail(picture, 40);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Whole"));
    const std::string bytes = Read_Whole_File(Save_Path("Whole"));
    ASSERT_TRUE(std::remove(Save_Path("Whole").c_str()) == 0);

    // Cut inside the header, the thumbnail, the game information and each owner's chunk.
    std::vector<size_t> cuts = {0, 3, 4, 100, 8231, 8232, 8250};
    for (size_t cut = 8272; cut < bytes.size(); ++cut) cuts.push_back(cut);
    for (size_t cut : cuts) {
        ASSERT_TRUE(Write_Test_File(Save_Path("Cut"), bytes.substr(0, cut)));
        TheSaveLoadManager.Refresh_Game_List();
        SaveFileTimeStruct time;
        const std::wstring description = TheSaveLoadManager.Get_Description(0, time);
        EXPECT_TRUE(description.empty() || description == L"Whole") << cut;
        // Owners are handed what the chunk reader finds; none of it reaches past the file.
        Loaded.clear();
        TheSaveLoadManager.Load(0, Save_Path("Cut").c_str(), nullptr);
        EXPECT_LE(Loaded.size(), 3u) << cut;
    }
}
