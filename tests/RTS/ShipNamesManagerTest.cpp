// Ship names: reading the name files, handing names out with pass numerals, the
// synchronised shuffle, and keeping it all across a save game.
#include "RTS/ShipNamesManager.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"
#include "ROZuv/SaveLoad.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A name file as the tools write it: a byte-order mark, then UTF-16LE text.
std::string Name_File(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t c : text) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>((c >> 8) & 0xFF);
    }
    return bytes;
}

class ShipNamesManagerTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        for (const char* name : {"Frigate", "Cruiser", "Corvette", "Lonely"}) {
            Types.push_back(std::make_unique<GameObjectTypeClass>(name));
            GameObjectTypeManager::Add_Object_Type(Types.back().get());
        }
        SyncRandom.Set_Seed(777);
    }
    void TearDown() override
    {
        if (TheShipNamesManagerClass::Instance.IsInstantiated()) TheShipNamesManagerClass::Instance.Destroy_Instance();
        TheGameConstants.Get_Ship_Name_Text_Files().clear();
        GameModeManager.Set_Demo_Attract_Mode(false);
        GameObjectTypeManager::Remove_All_Object_Types();
        SaveLoadClass::Reset();
        FileLayerSandbox::TearDown();
    }

    GameObjectTypeClass* Type(int index) { return Types[static_cast<size_t>(index)].get(); }

    // The game constants' pairs, then a fresh manager that reads them.
    TheShipNamesManagerClass* Manager_For(const std::vector<std::pair<const char*, const char*>>& pairs)
    {
        DatabaseNameTextPairListType& files = TheGameConstants.Get_Ship_Name_Text_Files();
        files.clear();
        for (const auto& pair : pairs) {
            files.emplace_back();
            files.back().Type.Set_Name(pair.first);
            files.back().Type.Fixup();
            files.back().Text = pair.second;
        }
        if (TheShipNamesManagerClass::Instance.IsInstantiated()) TheShipNamesManagerClass::Instance.Destroy_Instance();
        return TheShipNamesManagerClass::Get();
    }

    static std::wstring Next(TheShipNamesManagerClass* manager, const GameObjectTypeClass* type)
    {
        const wchar_t* name = manager->Get_Next_Name(type);
        return name != nullptr ? name : L"<none>";
    }

    // The manager's state saved into a chunk 4 of a memory file and loaded back.
    void Save_And_Load(TheShipNamesManagerClass* manager)
    {
        RAMFileClass file;
        {
            ChunkWriterClass writer(&file);
            ASSERT_TRUE(writer.Begin_Chunk(4));
            ASSERT_TRUE(manager->Save(&writer));
            ASSERT_TRUE(writer.End_Chunk());
        }
        SaveLoadClass::Test_Pointer_Linkage();
        file.Close();
        Saved_Size = file.Get_Size();
        SaveLoadClass::Reset();
        ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&file);
        ASSERT_TRUE(reader.Open_Chunk());
        EXPECT_TRUE(manager->Load(&reader));
        reader.Close_Chunk();
        SaveLoadClass::Process_Pointer_Fixups();
    }

    std::vector<std::unique_ptr<GameObjectTypeClass>> Types;
    int Saved_Size = 0;
};

} // namespace

TEST_F(ShipNamesManagerTest, ThreeNamesAskedSevenTimesCarryPassNumerals)
{
    Make_File("Names/Frigates.txt", Name_File(L"Able\r\nBaker\r\n\r\nCharlie Two"));
    TheShipNamesManagerClass* manager = Manager_For({{"Frigate", "Names\\Frigates.txt"}});
    std::vector<std::wstring> got;
    for (int i = 0; i < 7; ++i) got.push_back(Next(manager, Type(0)));

    const std::vector<std::wstring>& order = manager->Find_List(Type(0))->Names;
    ASSERT_EQ(order.size(), 3u) << "the empty line is skipped, the blank inside a name kept";
    const std::vector<std::wstring> expected = {
        L"\"" + order[0] + L"\"", L"\"" + order[1] + L"\"", L"\"" + order[2] + L"\"",
        L"\"" + order[0] + L" I\"", L"\"" + order[1] + L" I\"", L"\"" + order[2] + L" I\"",
        L"\"" + order[0] + L" II\"",
    };
    EXPECT_EQ(got, expected);
    EXPECT_NE(std::find(order.begin(), order.end(), L"Charlie Two"), order.end()) << "a last line without a line feed counts";
}

TEST_F(ShipNamesManagerTest, RomanNumerals)
{
    struct Case { int value; const wchar_t* numeral; };
    const Case cases[] = {
        {1, L"I"}, {4, L"IV"}, {9, L"IX"}, {14, L"XIV"}, {40, L"XL"}, {90, L"XC"},
        {400, L"CD"}, {900, L"CM"}, {1994, L"MCMXCIV"}, {3999, L"MMMCMXCIX"}, {4000, L""},
    };
    for (const Case& c : cases) EXPECT_EQ(TheShipNamesManagerClass::Get_Roman_Numeral(c.value), c.numeral) << c.value;
    char small[4];
    EXPECT_EQ(Int_To_Roman_Numeral(8, small, 4), nullptr) << "VIII does not fit";
    EXPECT_STREQ(Int_To_Roman_Numeral(7, small, 4), "VII");
}

TEST_F(ShipNamesManagerTest, TypesNamingOneFileShareItsListAndPosition)
{
    Make_File("Names/Fleet.txt", Name_File(L"One\nTwo\nThree\n"));
    Make_File("Names/Empty.txt", Name_File(L"\n\r\n\n"));
    TheShipNamesManagerClass* manager = Manager_For({{"Frigate", "Names\\Fleet.txt"},
                                                     {"Cruiser", "NAMES\\FLEET.TXT"},
                                                     {"Corvette", "Names\\Empty.txt"},
                                                     {"Lonely", "Names\\Missing.txt"}});
    EXPECT_EQ(manager->Get_Entry_Count(), 2) << "neither the empty nor the missing file makes an entry";
    EXPECT_EQ(manager->Find_List(Type(0)), manager->Find_List(Type(1)));
    EXPECT_EQ(Next(manager, Type(2)), L"<none>");
    EXPECT_EQ(Next(manager, Type(3)), L"<none>");

    const std::wstring a = Next(manager, Type(0));
    const std::wstring b = Next(manager, Type(1));
    const std::wstring c = Next(manager, Type(0));
    EXPECT_TRUE(a != b && b != c && a != c);
    EXPECT_EQ(Next(manager, Type(1)).back(), L'"');
    EXPECT_EQ(manager->Find_List(Type(1))->PassCount, 1);
}

TEST_F(ShipNamesManagerTest, ShuffleFollowsTheSynchronisedStateAndTouchesNoDraw)
{
    std::wstring many;
    for (int i = 0; i < 20; ++i) many += L"Ship " + std::to_wstring(i) + L"\n";
    Make_File("Names/Many.txt", Name_File(many));
    TheShipNamesManagerClass* manager = Manager_For({{"Frigate", "Names\\Many.txt"}});

    SyncRandom.Set_Seed(4242);
    const std::wstring first = Next(manager, Type(0));
    EXPECT_EQ(SyncRandom.Get_Seed(), 4242u) << "the synchronised stream is untouched";
    const std::vector<std::wstring> shuffled = manager->Find_List(Type(0))->Names;

    // The same state after a reset of a freshly read table gives the same order.
    manager = Manager_For({{"Frigate", "Names\\Many.txt"}});
    manager->Reset();
    SyncRandom.Set_Seed(4242);
    EXPECT_EQ(Next(manager, Type(0)), first);
    EXPECT_EQ(manager->Find_List(Type(0))->Names, shuffled);

    // During the attract-mode demonstration: no name, no shuffle.
    manager = Manager_For({{"Frigate", "Names\\Many.txt"}});
    GameModeManager.Set_Demo_Attract_Mode(true);
    EXPECT_EQ(Next(manager, Type(0)), L"<none>");
    EXPECT_EQ(manager->Find_List(Type(0))->Names[0], L"Ship 0");
}

TEST_F(ShipNamesManagerTest, SaveAndLoadKeepOrderPositionsPassesAndSharing)
{
    Make_File("Names/Fleet.txt", Name_File(L"One\nTwo\nThree\n"));
    Make_File("Names/Solo.txt", Name_File(L"Alone\nTogether\n"));
    TheShipNamesManagerClass* manager = Manager_For({{"Frigate", "Names\\Fleet.txt"},
                                                     {"Cruiser", "names\\fleet.txt"},
                                                     {"Corvette", "Names\\Solo.txt"}});
    for (int i = 0; i < 4; ++i) Next(manager, Type(0));
    Next(manager, Type(2));
    const std::vector<std::wstring> fleet = manager->Find_List(Type(0))->Names;
    const std::vector<std::wstring> solo = manager->Find_List(Type(2))->Names;

    Save_And_Load(manager);
    ASSERT_EQ(manager->Get_Entry_Count(), 3);
    TheShipNamesManagerClass::NameListStruct* shared = manager->Find_List(Type(0));
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(shared, manager->Find_List(Type(1))) << "still one list";
    EXPECT_EQ(shared->Names, fleet);
    EXPECT_EQ(shared->NextNameIndex, 1);
    EXPECT_EQ(shared->PassCount, 1);
    EXPECT_EQ(manager->Find_List(Type(2))->Names, solo);
    EXPECT_EQ(manager->Find_List(Type(2))->NextNameIndex, 1);
    EXPECT_EQ(Next(manager, Type(1)), L"\"" + fleet[1] + L" I\"");
    EXPECT_FALSE(Log.Contains("Expr:")) << Log.Text();

    // A type that no longer exists leaves its entry without a type.
    GameObjectTypeManager::Remove_All_Object_Types();
    GameObjectTypeManager::Add_Object_Type(Type(0));
    GameObjectTypeManager::Add_Object_Type(Type(1));
    Save_And_Load(manager);
    EXPECT_TRUE(Reported("!crc || *ptr"));
    EXPECT_EQ(manager->Find_List(Type(2)), nullptr);
    EXPECT_NE(manager->Find_List(nullptr), nullptr);
}

TEST_F(ShipNamesManagerTest, LoadedPositionOutsideTheNamesStartsAgain)
{
    Make_File("Names/Fleet.txt", Name_File(L"One\nTwo\n"));
    TheShipNamesManagerClass* manager = Manager_For({{"Frigate", "Names\\Fleet.txt"}});
    manager->Find_List(Type(0))->NextNameIndex = 7;
    Save_And_Load(manager);
    EXPECT_EQ(manager->Find_List(Type(0))->NextNameIndex, 0);
    EXPECT_TRUE(Log.Contains("outside its 2 names"));
    const std::wstring name = Next(manager, Type(0));
    EXPECT_TRUE(name == L"\"One\"" || name == L"\"Two\"") << "no read past the names";
}
