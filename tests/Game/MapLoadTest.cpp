// Map loading's outer layout and its arguments, and the command line's quick loads.
#include "Game/SaveLoadManager.h"

#include "Game/CommandLine.h"
#include "Game/Globals.h"
#include "Game/QuickLoad.h"
#include "ROZuv/ChunkFile.h"
#include "RTS/GameModeManager.h"
#include "support/ChunkBytes.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace ChunkBytes;

std::vector<MapContentRequestStruct> Requests;
std::vector<std::string>             Contents;
bool                                 ModeActive = true;

bool Read_Content(ChunkReaderClass* reader, const MapContentRequestStruct& request)
{
    Requests.push_back(request);
    std::string body(static_cast<size_t>(reader->Cur_Chunk_Length()), '\0');
    reader->Read(body.data(), static_cast<int>(body.size()));
    Contents.push_back(body);
    return ModeActive;
}

std::string Map_Header(int sub_type, int count_limit, int player_mode, int map_type)
{
    return Chunk(0, Micro(0, I32(0)) + Micro(1, I32(sub_type)) + Micro(2, I32(2)) + Micro(3, I32(count_limit))
                        + Micro(4, I32(1)) + Micro(5, I32(player_mode)) + Micro(6, I32(map_type)) + Micro(7, I32(0))
                        + Micro(8, Wide(L"TEXT_MAP")) + Micro(9, Wide(L"Planet")) + Micro(10, Wide(L"KEYS"))
                        + Micro(12, "??") + Micro(18, std::string(1, '\1')));
}

class MapLoadTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        TheSaveLoadManager.Reset_For_Test();
        TheSaveLoadManager.Set_Map_Content_Reader(Read_Content);
        Reset_Command_Line_For_Test();
        Reset_Shell_Globals_For_Test();
        Requests.clear();
        Contents.clear();
        ModeActive = true;
    }
    void TearDown() override
    {
        TheSaveLoadManager.Reset_For_Test();
        Reset_Command_Line_For_Test();
        Reset_Shell_Globals_For_Test();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        unsetenv("XDG_DATA_HOME");
        FileLayerSandbox::TearDown();
    }
};

} // namespace

TEST_F(MapLoadTest, CountAndPlayerFollowTheHeader)
{
    struct Case { const char* name; int count_limit; int player_mode; int count; int player; int want_count; int want_player; };
    const Case cases[] = {
        { "negative count means 5, lowered to the header's 4", 4, 3, -1, 2, 4, 2 },
        { "a smaller count stays", 4, 3, 2, 2, 2, 2 },
        { "player passed on only for mode 3", 9, 1, 7, 2, 7, -1 },
    };
    for (const Case& c : cases) {
        Make_File("Data/Art/Maps/Test.ted", Map_Header(2, c.count_limit, c.player_mode, 5) + Chunk(1, "content") + Chunk(3, U32(1) + U64(5)));
        Requests.clear();
        EXPECT_TRUE(TheSaveLoadManager.Load_Map("Data\\Art\\Maps\\Test.ted", c.count, c.player, 1, false)) << c.name;
        ASSERT_EQ(Requests.size(), 1u) << c.name;
        EXPECT_EQ(Requests[0].Count, c.want_count) << c.name;
        EXPECT_EQ(Requests[0].Player, c.want_player) << c.name;
        EXPECT_EQ(Requests[0].Sub_Game_Mode, 2) << c.name;
        EXPECT_EQ(Requests[0].Map_Type, 5) << c.name;
        EXPECT_EQ(Requests[0].Game_Type, 1) << c.name;
        EXPECT_FALSE(Requests[0].Old_Form) << c.name;
        EXPECT_EQ(Contents.back(), "content") << c.name;
    }
    EXPECT_FALSE(Log.Contains("Expr:")) << Log.Text();
}

TEST_F(MapLoadTest, OldLandFormAndMissingPieces)
{
    Make_File("Data/Art/Maps/Old.ted", Map_Header(1, 3, 0, 2) + Chunk(0x201, "old land") + Chunk(77, "skipped"));
    EXPECT_TRUE(TheSaveLoadManager.Load_Map("Data\\Art\\Maps\\Old.ted", 8, 6, 0, true));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_TRUE(Requests[0].Old_Form);
    EXPECT_EQ(Requests[0].Sub_Game_Mode, 1);
    EXPECT_EQ(Requests[0].Game_Type, 3);
    EXPECT_EQ(Requests[0].Count, 3);
    EXPECT_EQ(Requests[0].Player, 6) << "the old form keeps the caller's player";
    EXPECT_EQ(Contents[0], "old land");

    // No content chunk: the file loads, but no mode was started.
    Make_File("Data/Art/Maps/Empty.ted", Map_Header(1, 3, 0, 2) + Chunk(3, U32(1000)));
    EXPECT_TRUE(TheSaveLoadManager.Load_Map("Data\\Art\\Maps\\Empty.ted", 0, -1, 3, true));
    EXPECT_TRUE(Reported("game_mode != NULL"));

    // No header before the content: the mode is asked for sub type -1.
    Forget_Reports();
    Requests.clear();
    Make_File("Data/Art/Maps/Headless.ted", Chunk(1, "x"));
    EXPECT_TRUE(TheSaveLoadManager.Load_Map("Data\\Art\\Maps\\Headless.ted", 0, -1, 3, true));
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Sub_Game_Mode, -1);
    EXPECT_TRUE(Reported("header.Sub_Game_Mode != SUB_GAME_MODE_INVALID"));

    Forget_Reports();
    EXPECT_FALSE(TheSaveLoadManager.Load_Map("Data\\Art\\Maps\\Nowhere.ted", 0, -1, 3, true));
    EXPECT_TRUE(Log.Contains("SaveLoadManagerClass::Load_Map - Failed to open file 'Data\\Art\\Maps\\Nowhere.ted'"));
    EXPECT_TRUE(Reported("false"));
}

TEST_F(MapLoadTest, QuickLoadsOfTheCommandLine)
{
    Make_File("Data/Art/Maps/Quick.ted", Map_Header(1, 5, 3, 0) + Chunk(1, "quick"));
    ASSERT_TRUE(Parse_Command_Line("MAP=Data\\Art\\Maps\\Quick.ted"));
    EXPECT_TRUE(Run_Command_Line_Quick_Load());
    EXPECT_FALSE(Quit_Flag);
    ASSERT_EQ(Requests.size(), 1u);
    EXPECT_EQ(Requests[0].Game_Type, 3);
    EXPECT_EQ(Requests[0].Count, 0);
    EXPECT_EQ(Requests[0].Player, -1);
    EXPECT_TRUE(Requests[0].Finish);

    Reset_Command_Line_For_Test();
    ASSERT_TRUE(Parse_Command_Line("MAP=Data\\Art\\Maps\\Missing.ted"));
    EXPECT_TRUE(Run_Command_Line_Quick_Load());
    EXPECT_TRUE(Quit_Flag) << "a failed quick load ends the program";

    Reset_Command_Line_For_Test();
    Reset_Shell_Globals_For_Test();
    EXPECT_FALSE(Run_Command_Line_Quick_Load()) << "none asked for";
    EXPECT_FALSE(Quit_Flag);
}

TEST_F(MapLoadTest, SavedGameOnTheCommandLineUnlessMultiplayer)
{
    setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Solo"));
    GameModeManager.Set_Game_Type(GAME_TYPE_NETWORK);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Net"));
    GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
    const std::string folder = TheSaveLoadManager.Get_Save_Folder_Path();

    const std::string solo = folder + "/Solo." + SaveLoadManagerClass::Get_Save_File_Extension();
    ASSERT_TRUE(Parse_Command_Line(("\"" + solo + "\"").c_str()));
    ASSERT_EQ(TheCommandLine.SaveGameToLoad, solo);
    EXPECT_TRUE(Run_Command_Line_Quick_Load());
    EXPECT_FALSE(Quit_Flag);

    Reset_Command_Line_For_Test();
    const std::string net = folder + "/Net." + SaveLoadManagerClass::Get_Save_File_Extension();
    ASSERT_TRUE(Parse_Command_Line(("\"" + net + "\"").c_str()));
    EXPECT_FALSE(Quick_Load_Save_Game());
    EXPECT_TRUE(Run_Command_Line_Quick_Load());
    EXPECT_TRUE(Quit_Flag);
}
