// The list of saved games: slots, ordering for the dialogs, multiplayer identifiers,
// and the quick and automatic saves.
#include "Game/SaveLoadManager.h"

#include "Game/CommandLine.h"
#include "RTS/GameModeManager.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <sys/time.h>
#include <string>
#include <vector>

namespace {

bool Multiplayer = false;
uint32_t NextSeed = 1;

// A networked game for the game-mode manager, or a solo one.
void Set_Multiplayer(bool on)
{
    Multiplayer = on;
    GameModeManager.Set_Game_Type(on ? GAME_TYPE_NETWORK : GAME_TYPE_SOLO);
}

SaveGameInfoSourceStruct Info()
{
    SaveGameInfoSourceStruct info;
    info.Is_Multiplayer = Multiplayer;
    info.Random_Seed = NextSeed++;
    info.State_Check = 0xABCD0000u + info.Random_Seed;
    info.Local_Player_ID = 0x101;
    info.Human_Player_Count = 2;
    return info;
}

class SaveGameListTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        setenv("XDG_DATA_HOME", (Root + "/data").c_str(), 1);
        TheSaveLoadManager.Reset_For_Test();
        TheSaveLoadManager.Set_Game_Info_Source(Info);
        Set_Multiplayer(false);
        NextSeed = 1;
    }
    void TearDown() override
    {
        TheSaveLoadManager.Reset_For_Test();
        Set_Multiplayer(false);
        unsetenv("XDG_DATA_HOME");
        FileLayerSandbox::TearDown();
    }

    std::string Save_Path(const std::string& base) const
    {
        return Root + "/data/Quorvane/Quellmere - Morrowvane/Save/" + base + ".QuorvaneVtr64Save";
    }

    // Saves and dates the file at a local date and time.
    void Save_At(const wchar_t* description, const std::string& base, int year, int month, int day, int hour = 12)
    {
        ASSERT_TRUE(TheSaveLoadManager.Save(0, description));
        struct tm local = {};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = hour;
        local.tm_isdst = -1;
        const time_t when = mktime(&local);
        const struct timeval times[2] = {{when, 0}, {when, 0}};
        ASSERT_EQ(utimes(Save_Path(base).c_str(), times), 0);
    }

    // The descriptions in the dialogs' order: ascending keys, stable.
    std::vector<std::wstring> Dialog_Order()
    {
        std::vector<int> rows;
        for (int i = 0; i < TheSaveLoadManager.Get_Game_Count(); ++i) rows.push_back(i);
        std::stable_sort(rows.begin(), rows.end(), [](int a, int b) {
            return TheSaveLoadManager.Get_Sort_Key(a) < TheSaveLoadManager.Get_Sort_Key(b);
        });
        std::vector<std::wstring> names;
        SaveFileTimeStruct time;
        for (int row : rows) names.push_back(TheSaveLoadManager.Get_Description(row, time));
        return names;
    }
};

} // namespace

TEST_F(SaveGameListTest, AutoThenQuickThenNewestFirstAcrossTheYearsAndCenturyEdges)
{
    Save_At(L"Late December", "Late December", 2026, 12, 31, 23);
    Save_At(L"[QuickSave]", "[QuickSave]", 2020, 1, 1);
    Save_At(L"Early January", "Early January", 2027, 1, 1, 1);
    Save_At(L"[AutoSave]", "[AutoSave]", 2019, 6, 1);
    Save_At(L"Last millennium", "Last millennium", 1999, 12, 31);
    Save_At(L"Far future", "Far future", 2080, 3, 1);
    Save_At(L"Mid February", "Mid February", 2027, 2, 14);
    TheSaveLoadManager.Refresh_Game_List();
    ASSERT_EQ(TheSaveLoadManager.Get_Game_Count(), 7);

    EXPECT_EQ(Dialog_Order(), (std::vector<std::wstring>{L"[AutoSave]", L"[QuickSave]", L"Far future", L"Mid February",
                                                         L"Early January", L"Late December", L"Last millennium"}));
    for (int i = 0; i < 7; ++i) EXPECT_GE(TheSaveLoadManager.Get_Sort_Key(i), 0) << i;
    EXPECT_EQ(TheSaveLoadManager.Get_Sort_Key(7), 0) << "outside the list";

    SaveFileTimeStruct time;
    for (int i = 0; i < 7; ++i) {
        if (TheSaveLoadManager.Get_Description(i, time) == L"Mid February") {
            EXPECT_EQ(time.Year, 2027);
            EXPECT_EQ(time.Month, 2);
            EXPECT_EQ(time.Day, 14);
            EXPECT_EQ(time.Hour, 12);
        }
    }
}

TEST_F(SaveGameListTest, SlotsCountUnreadableFilesThatAreLeftOut)
{
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"B game"));
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"D game"));
    // Files of the extension that hold no description: not a chunk file, a chunk file
    // without game information, a header with a lying thumbnail size.
    Make_File("data/Quorvane/Quellmere - Morrowvane/Save/A junk.QuorvaneVtr64Save", "just some text, no chunks");
    Make_File("data/Quorvane/Quellmere - Morrowvane/Save/C empty.QuorvaneVtr64Save", std::string(8, '\0'));
    std::string lying = Read_Whole_File(Save_Path("B game"));
    lying[20] = '\xFF';
    lying[21] = '\xFF';
    Make_File("data/Quorvane/Quellmere - Morrowvane/Save/E lying.QuorvaneVtr64Save", lying);
    Make_File("data/Quorvane/Quellmere - Morrowvane/Save/other.txt", "not a save");

    TheSaveLoadManager.Refresh_Game_List();
    ASSERT_EQ(TheSaveLoadManager.Get_Game_Count(), 2);
    EXPECT_EQ(TheSaveLoadManager.Get_File_Name(0), "B game");
    EXPECT_EQ(TheSaveLoadManager.Get_File_Name(1), "D game");
    EXPECT_EQ(TheSaveLoadManager.Get_File_Name(2), "");
    // Slots in search order over every file found: A 0, B 1, C 2, D 3, E 4.
    Set_Multiplayer(true);
    ASSERT_TRUE(TheSaveLoadManager.Save(0, L"F game"));
    TheSaveLoadManager.Refresh_Game_List();
    ASSERT_EQ(TheSaveLoadManager.Get_Game_Count(), 3);
    EXPECT_EQ(TheSaveLoadManager.Get_Multiplayer_Save_Ordinal(5), 0);
    EXPECT_EQ(TheSaveLoadManager.Get_Multiplayer_Save_Ordinal(3), -1) << "D is single-player";
    EXPECT_TRUE(TheSaveLoadManager.Is_Multiplayer_Save(2));
    EXPECT_FALSE(TheSaveLoadManager.Is_Multiplayer_Save(0));

    EXPECT_TRUE(TheSaveLoadManager.Delete_Game(0));
    EXPECT_EQ(Read_Whole_File(Save_Path("B game")), "");
    EXPECT_FALSE(TheSaveLoadManager.Delete_Game(3));
}

TEST_F(SaveGameListTest, MultiplayerIdentifiersAndTheirText)
{
    Set_Multiplayer(true);
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(TheSaveLoadManager.Save(0, L"Net " + std::to_wstring(i)));
    TheSaveLoadManager.Refresh_Game_List();
    const std::wstring text = TheSaveLoadManager.Build_Multiplayer_Save_List();
    EXPECT_EQ(text.size(), 500u) << "25 entries at most";
    std::vector<MultiplayerSaveIdStruct> ids;
    TheSaveLoadManager.Get_Multiplayer_Save_Ids(ids);
    ASSERT_EQ(ids.size(), 25u);
    EXPECT_EQ(ids[0].Local_Player_ID, 1) << "low 8 bits";
    EXPECT_EQ(ids[0].Human_Player_Count, 2);
    EXPECT_EQ(ids[0].State_Check, 0xABCD0000u + ids[0].Random_Seed);
    EXPECT_FALSE(Reported("i == (0 - strdata_size)"));

    struct Case { std::wstring text; size_t count; const char* assertion; };
    const Case cases[] = {
        { L"", 0, nullptr },
        { L"0000000100000002", 0, "data.size() < strdata_size" },
        { text.substr(0, 50), 2, "i == (0 - strdata_size)" },
        { text.substr(0, 40), 2, nullptr },
    };
    for (const Case& c : cases) {
        Forget_Reports();
        SaveLoadManagerClass::Parse_Multiplayer_Save_List(c.text, ids);
        EXPECT_EQ(ids.size(), c.count) << c.text.size();
        if (c.assertion != nullptr) {
            EXPECT_TRUE(Reported(c.assertion)) << c.text.size();
        } else {
            EXPECT_FALSE(Log.Contains("Expr:")) << c.text.size();
        }
    }

    // A multiplayer save cannot be quick-loaded; paths compare ignoring case.
    std::string path = Save_Path("Net 3");
    std::transform(path.begin(), path.end(), path.begin(), ::toupper);
    EXPECT_TRUE(TheSaveLoadManager.Is_Multiplayer_Save_File(path));
    EXPECT_FALSE(TheSaveLoadManager.Is_Multiplayer_Save_File(Root + "/elsewhere/Net 3.QuorvaneVtr64Save"));
}

TEST_F(SaveGameListTest, QuickAndAutomaticSavesDoNothingInMultiplayerGames)
{
    Set_Multiplayer(true);
    TheSaveLoadManager.Quick_Save();
    TheSaveLoadManager.Auto_Save();
    EXPECT_FALSE(TheSaveLoadManager.Has_Auto_Save());
    EXPECT_EQ(TheSaveLoadManager.Get_Game_Count(), 0);

    Set_Multiplayer(false);
    TheSaveLoadManager.Quick_Save();
    TheSaveLoadManager.Auto_Save();
    EXPECT_TRUE(TheSaveLoadManager.Has_Auto_Save());
    EXPECT_EQ(TheSaveLoadManager.Get_Game_Count(), 2);
    TheSaveLoadManager.Load_Auto_Save();
    EXPECT_TRUE(TheSaveLoadManager.Is_Loaded_Auto_Save());
    TheSaveLoadManager.Quick_Load();
    EXPECT_FALSE(TheSaveLoadManager.Is_Loaded_Auto_Save());

    // The event's save and the battle's automatic save take the same road.
    TheSaveLoadManager.Save_With_Confirmation(0, L"Confirmed");
    TheSaveLoadManager.Auto_Save_Callback();
    TheSaveLoadManager.Refresh_Game_List();
    EXPECT_EQ(TheSaveLoadManager.Get_Game_Count(), 3);
    EXPECT_EQ(SaveLoadManagerClass::Saved_Box_Callback(2), 2);
    EXPECT_EQ(SaveLoadManagerClass::Saved_Box_Callback(4), 0);
    EXPECT_TRUE(Reported("false"));
}

TEST_F(SaveGameListTest, WithoutLocalUserDataTheSavesGoToTheRelativeFolder)
{
    SaveLoadManagerClass::Use_Local_User_Data = false;
    TheCommandLine.SaveFolder = "MySaves";
    const bool saved = TheSaveLoadManager.Save(0, L"Here");
    SaveLoadManagerClass::Use_Local_User_Data = true;
    TheCommandLine.SaveFolder = "Save";
    ASSERT_TRUE(saved);
    EXPECT_NE(Read_Whole_File(Root + "/MySaves/Here.QuorvaneVtr64Save"), "");
}
