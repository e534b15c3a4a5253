// The map list: which files the scan keeps, what a header gives, the random choice's
// filters, the file CRC and the UI objects.
#include "RTS/MapManager.h"

#include "RTS/GameConstants.h"
#include "ROZuv/CRC.h"
#include "ROZuv/Random.h"
#include "support/ChunkBytes.h"
#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using namespace ChunkBytes;

// A header of the usual micro chunks; pass "" to leave one out.
struct Header
{
    std::string Type = Micro(1, I32(1));
    std::string Players = Micro(2, I32(4));
    std::string Base = Micro(3, I32(3));
    std::string Faction = Micro(5, I32(0));
    std::string Environment = Micro(6, I32(2));
    std::string Name;
    std::string Keywords;
    std::string Custom;
    std::string Starts;
    std::string Bytes() const { return Chunk(0, Type + Players + Base + Faction + Environment + Name + Keywords + Custom + Starts); }
};

std::string Positions(int32_t count, int pairs)
{
    std::string body = I32(count);
    for (int i = 0; i < pairs; ++i) body += F32(static_cast<float>(i)) + F32(static_cast<float>(10 * i));
    return Chunk(3, body);
}

class MapManagerTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Maps.Reset_For_Test();
        TheGameConstants.Get_Quickmatch_Map_Exclusion_List().Delete_All();
    }
    void TearDown() override
    {
        TheGameConstants.Get_Quickmatch_Map_Exclusion_List().Delete_All();
        FileLayerSandbox::TearDown();
    }

    std::set<std::string> Listed() const
    {
        std::set<std::string> names;
        for (int i = 0; i < Maps.Get_Map_Count(); ++i) names.insert(Maps.Get_Map(i)->File_Name);
        return names;
    }

    MapManagerClass Maps;
};

} // namespace

TEST_F(MapManagerTest, ScanKeepsOfficialMapsOnceAndOnlyMarkedCustomMaps)
{
    Header plain;
    Header custom;
    custom.Custom = Micro(11, std::string(1, '\1'));
    Make_File("Data/Art/Maps/Alpha.ted", plain.Bytes());
    Make_File("Data/Art/Maps/Marked.ted", custom.Bytes());
    Make_File("Data/CustomMaps/Mine.ted", custom.Bytes());
    Make_File("Data/CustomMaps/Unmarked.ted", plain.Bytes());
    Make_File("Mods/M/Data/Art/Maps/Mine.ted", custom.Bytes());
    Make_File("Mods/M/Data/Art/Maps/Plain.ted", plain.Bytes());
    FileClass::Add_Mod_Package_File_Path("Mods\\M\\");
    // The same official map on disk and in an archive, and one only in the archive.
    MegaFileWriterClass writer;
    writer.Add("DATA\\ART\\MAPS\\ALPHA.TED", plain.Bytes());
    writer.Add("DATA\\ART\\MAPS\\BETA.TED", plain.Bytes());
    ASSERT_TRUE(writer.Write(Root + "/maps.meg"));
    ASSERT_NE(Manager->Add_Megafile("maps.meg", MEGAFILE_OPEN_FROM_DISK, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);

    Maps.Scan_For_Maps();
    EXPECT_EQ(Listed(), (std::set<std::string>{".\\Data\\Art\\Maps\\Alpha.ted", ".\\Data\\Art\\Maps\\BETA.TED",
                                               ".\\Data\\Art\\Maps\\Marked.ted", ".\\Data\\CustomMaps\\Mine.ted",
                                               "Mods\\M\\Data\\Art\\Maps\\Mine.ted"}));
    EXPECT_NE(Maps.Get_Map_Info(".\\DATA\\art\\maps\\alpha.TED"), nullptr) << "any letter case";
    EXPECT_EQ(Maps.Find_Map_File_Name(".\\data\\art\\maps\\beta.ted"), ".\\Data\\Art\\Maps\\BETA.TED");
    EXPECT_EQ(Maps.Find_Map_File_Name("missing.ted"), "");
}

TEST_F(MapManagerTest, WithoutOfficialMapsNothingIsListed)
{
    Header custom;
    custom.Custom = Micro(11, std::string(1, '\1'));
    Make_File("Data/CustomMaps/Mine.ted", custom.Bytes());
    Maps.Scan_For_Maps();
    EXPECT_EQ(Maps.Get_Map_Count(), 0);
    EXPECT_TRUE(Reported("file_names.Get_Count() > 0"));
}

TEST_F(MapManagerTest, HeaderFieldsWithAndWithoutTheirMicroChunks)
{
    Header full;
    full.Name = Micro(8, Wide(L"TEXT_MAP_RIDGE"));
    full.Keywords = Micro(10, Wide(L"control, Skirmish"));
    full.Starts = Micro(18, std::string(1, '\1'));
    Header bare;
    bare.Type = bare.Players = bare.Base = bare.Faction = bare.Environment = "";
    Make_File("Data/Art/Maps/Full.ted", full.Bytes() + Chunk(19, "PREVIEW") + Positions(2, 2) + Chunk(19, "LATE"));
    Make_File("Data/Art/Maps/Bare.ted", bare.Bytes() + Chunk(19, "LATE"));

    MapInfoClass record;
    MapManagerClass::Parse_Map_Info(".\\Data\\Art\\Maps\\Full.ted", &record);
    EXPECT_EQ(record.Map_Type, 1);
    EXPECT_EQ(record.Player_Count, 4);
    EXPECT_EQ(record.Max_Base_Level, 3);
    EXPECT_EQ(record.Environment, 2);
    EXPECT_EQ(record.Game_Type_Keywords, L"CONTROL, SKIRMISH");
    EXPECT_EQ(record.Map_Name, L"TEXT_MAP_RIDGE");
    EXPECT_EQ(record.Display_Name, L"(4) TEXT_MAP_RIDGE") << "a missing text shows its ID";
    ASSERT_EQ(record.Start_Positions.Get_Count(), 2);
    EXPECT_EQ(record.Start_Positions[1].Y, 10.0f);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(record.Preview_Data), static_cast<size_t>(record.Preview_Size)), "PREVIEW")
        << "reading stops once the start positions are in";

    MapInfoClass bare_record;
    MapManagerClass::Parse_Map_Info(".\\Data\\Art\\Maps\\Bare.ted", &bare_record);
    EXPECT_EQ(bare_record.Map_Type, -1);
    EXPECT_EQ(bare_record.Player_Count, 1);
    EXPECT_EQ(bare_record.Max_Base_Level, 1);
    EXPECT_EQ(bare_record.Environment, 0);
    EXPECT_EQ(bare_record.Map_Name, L".\\Data\\Art\\Maps\\Bare.ted");
    EXPECT_EQ(bare_record.Display_Name, L"");
    EXPECT_EQ(bare_record.Preview_Data, nullptr) << "a preview after the header of a map without start positions";

    MapInfoClass untouched;
    MapManagerClass::Parse_Map_Info("missing.ted", &untouched);
    EXPECT_EQ(untouched.Map_Type, -1);
    EXPECT_EQ(untouched.Player_Count, 0);
}

TEST_F(MapManagerTest, StartPositionCountsAreCheckedAgainstTheirChunk)
{
    struct Case { const char* name; std::string chunk; int expected; };
    const Case cases[] = {
        { "fits", Positions(3, 3), 3 },
        { "more than the chunk holds", Positions(1000000000, 1), 0 },
        { "negative", Positions(-5, 1), 0 },
        { "zero", Positions(0, 0), 0 },
    };
    Header header;
    header.Starts = Micro(18, std::string(1, '\1'));
    for (const Case& c : cases) {
        Make_File("Data/Art/Maps/Starts.ted", c.chunk + header.Bytes());
        MapInfoClass record;
        MapManagerClass::Parse_Map_Info(".\\Data\\Art\\Maps\\Starts.ted", &record);
        EXPECT_EQ(record.Start_Positions.Get_Count(), c.expected) << c.name;
        EXPECT_EQ(record.Player_Count, 4) << c.name;
    }
}

TEST_F(MapManagerTest, RandomChoiceFilters)
{
    struct MapCase { const char* file; int type; int players; int environment; bool custom; const wchar_t* keywords; };
    const MapCase maps[] = {
        { "Land_Arctic", 1, 4, 1, false, L"" },
        { "Land_Desert", 1, 2, 3, false, L"control" },
        { "Land_Tutorial", 1, 4, 3, false, L"" },
        { "Land_Duel", 1, 1, 3, false, L"" },
        { "Land_Custom", 1, 4, 3, true, L"" },
        { "Space_Nebula", 2, 4, 7, false, L"" },
    };
    for (const MapCase& m : maps) {
        Header header;
        header.Type = Micro(1, I32(m.type));
        header.Players = Micro(2, I32(m.players));
        header.Environment = Micro(6, I32(m.environment));
        header.Keywords = Micro(10, Wide(m.keywords));
        if (m.custom) header.Custom = Micro(11, std::string(1, '\1'));
        Make_File(std::string("Data/Art/Maps/") + m.file + ".ted", header.Bytes());
    }
    Maps.Scan_For_Maps();
    ASSERT_EQ(Maps.Get_Map_Count(), 6);
    TheGameConstants.Get_Quickmatch_Map_Exclusion_List().Add("tutorial");

    struct Case { const char* name; int game_type; int environment; bool custom; bool exclusions; std::set<std::string> expected; };
    const std::string at = ".\\Data\\Art\\Maps\\";
    const Case cases[] = {
        { "land, any environment", 2, -1, false, false, {at + "Land_Arctic.ted", at + "Land_Desert.ted", at + "Land_Tutorial.ted"} },
        { "land, not arctic", 2, static_cast<int>(0x80000001u), false, false, {at + "Land_Desert.ted", at + "Land_Tutorial.ted"} },
        { "land, desert only", 2, 3, false, false, {at + "Land_Desert.ted", at + "Land_Tutorial.ted"} },
        { "exclusion list", 2, -1, false, true, {at + "Land_Arctic.ted", at + "Land_Desert.ted"} },
        { "control points need the keyword", 4, -1, false, false, {at + "Land_Desert.ted"} },
        { "custom maps only", 2, -1, true, false, {at + "Land_Custom.ted"} },
        { "space", 3, -1, false, false, {at + "Space_Nebula.ted"} },
        { "galactic: none", 1, -1, false, false, {} },
    };
    for (const Case& c : cases) {
        DynamicVectorClass<std::string> candidates;
        const std::string& chosen = Maps.Choose_Random_Map(c.game_type, c.environment, -1, 0, 2, "", &candidates, c.custom,
                                                           c.exclusions, false);
        std::set<std::string> listed;
        for (int i = 0; i < candidates.Get_Count(); ++i) listed.insert(candidates[i]);
        EXPECT_EQ(listed, c.expected) << c.name;
        EXPECT_EQ(chosen.empty(), c.expected.empty()) << c.name;
        if (!chosen.empty()) {
            EXPECT_EQ(c.expected.count(chosen), 1u) << c.name;
        }
    }

    // A synchronised choice draws from the synchronised generator only.
    SyncRandom.Set_Seed(1234);
    UnsyncRandom.Set_Seed(99);
    Maps.Choose_Random_Map(2, -1, -1, 0, 2, "", nullptr, false, false, false, true);
    EXPECT_NE(SyncRandom.Get_Seed(), 1234u);
    EXPECT_EQ(UnsyncRandom.Get_Seed(), 99u);
    SyncRandom.Set_Seed(1234);
    const std::string first = Maps.Choose_Random_Map(2, -1, -1, 0, 2, "", nullptr, false, false, false, true);
    SyncRandom.Set_Seed(1234);
    EXPECT_EQ(Maps.Choose_Random_Map(2, -1, -1, 0, 2, "", nullptr, false, false, false, true), first);
    Maps.Choose_Random_Map(2, -1, -1, 0, 2, "", nullptr, false, false, false);
    EXPECT_NE(UnsyncRandom.Get_Seed(), 99u);

    // The preferred name ends the walk when it matches exactly.
    DynamicVectorClass<std::string> candidates;
    Maps.Choose_Random_Map(2, -1, -1, 0, 2, at + "Land_Arctic.ted", &candidates, false, false, false);
    EXPECT_EQ(candidates.Get_Count(), 1);
}

TEST_F(MapManagerTest, FileCrcIsComputedOnceAndEmptyFilesAreAskedAgain)
{
    Header header;
    const std::string bytes = header.Bytes();
    Make_File("Data/Art/Maps/Crc.ted", bytes);
    Make_File("Data/Art/Maps/Empty.ted", "");
    MapInfoClass record;
    record.File_Name = ".\\Data\\Art\\Maps\\Crc.ted";
    const uint32_t expected = Calculate_CRC32(bytes.data(), static_cast<int>(bytes.size()), 0);
    EXPECT_EQ(MapManagerClass::Get_Map_CRC(&record), expected);
    Make_File("Data/Art/Maps/Crc.ted", "changed");
    EXPECT_EQ(MapManagerClass::Get_Map_CRC(&record), expected) << "kept";

    MapInfoClass empty;
    empty.File_Name = ".\\Data\\Art\\Maps\\Empty.ted";
    EXPECT_EQ(MapManagerClass::Get_Map_CRC(&empty), 0u);
    Make_File("Data/Art/Maps/Empty.ted", "now");
    EXPECT_NE(MapManagerClass::Get_Map_CRC(&empty), 0u);
    EXPECT_EQ(MapManagerClass::Get_Map_CRC(nullptr), 0u);
    EXPECT_TRUE(Reported("map_info"));
}

TEST_F(MapManagerTest, UiObjectsComeFromSubChunksEleven)
{
    const std::string objects = Chunk(11, Micro(12, U32(1)) + Micro(13, U32(2)) + Micro(14, U32(3)) + Micro(15, U32(4)))
                                + Chunk(11, Micro(12, U32(9)));
    Make_File("Data/Art/Maps/Ui.ted", Chunk(0, "") + Chunk(3, "") + Chunk(2, objects, true));
    Make_File("Data/Art/Maps/Late.ted", Chunk(0, "") + Chunk(1, "") + Chunk(2, objects, true));

    DynamicVectorClass<MapUIObjectStruct> list;
    EXPECT_TRUE(MapManagerClass::Read_Map_UI_Objects(".\\Data\\Art\\Maps\\Ui.ted", list));
    ASSERT_EQ(list.Get_Count(), 2);
    EXPECT_EQ(list[0].Values[3], 4u);
    EXPECT_EQ(list[1].Values[0], 9u);
    EXPECT_EQ(list[1].Values[1], 2u) << "a value not given keeps the previous record's";

    DynamicVectorClass<MapUIObjectStruct> late;
    EXPECT_FALSE(MapManagerClass::Read_Map_UI_Objects(".\\Data\\Art\\Maps\\Late.ted", late));
    EXPECT_EQ(late.Get_Count(), 0);
}
