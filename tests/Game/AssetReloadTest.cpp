// Data hot reload: the request and its one-second delay, only changed files, the
// yes/no box before object types and AI data are re-read, and files caught mid-write.

#include "Game/AssetReload.h"

#include "ArtProcess/ArtProcess.h"
#include "Game/Dialogs/FrontEndDialogs.h"
#include "ROZuv/PlayerProfile.h"
#include "Game/Globals.h"
#include "RTS/AI/AIDataManager.h"
#include "RTS/FileStampTracker.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObjectTypeManager.h"

#include "RecordingConsumers.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{

void Write_File(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class AssetReloadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Shell_Globals_For_Test();
        Cancel_Asset_Reload_Request();
        GameObjectTypeManager::Get_Data_Files().Clear();
        TheAIDataManager.Clear();
    }
    void TearDown() override
    {
        Close_Message_Box(0);
        GameObjectTypeManager::Get_Data_Files().Clear();
        TheAIDataManager.Clear();
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        Cancel_Asset_Reload_Request();
        Reset_Shell_Globals_For_Test();
    }
    std::string File(const std::string& name) { return Log.Folder().File(name); }

    RecordingLog               Log;
    RecordingConsumers         Consumers;   // the GUI counts as started
    TrackedDataFilesClass& Types = GameObjectTypeManager::Get_Data_Files();
    AIDataManagerClass&    AI = TheAIDataManager;
};

TEST_F(AssetReloadTest, RunsOnceAfterMoreThanASecondWithFocusAndAUsableDevice)
{
    struct Step
    {
        uint32_t Now;
        bool     Device;
        bool     Focus;
        bool     Runs;
    } steps[] = {
        { 500, true, true, false },    // too early
        { 1000, true, true, false },   // exactly one second is not more
        { 1001, false, true, false },  // device lost
        { 1001, true, false, false },  // focus gone (the request stays until the loss message)
        { 1001, true, true, true },
        { 5000, true, true, false },   // one request, one reload
    };
    Request_Asset_Reload(0);   // a focus gain at elapsed time 0 still counts
    for (const Step& step : steps) {
        Game_Has_Focus = step.Focus;
        Consumers.Journal.Clear();
        EXPECT_EQ(Service_Asset_Reload_Request(step.Now, step.Device), step.Runs) << step.Now;
        bool reloaded = std::count(Consumers.Journal.Calls.begin(), Consumers.Journal.Calls.end(), "gui.reload 0") == 1;
        EXPECT_EQ(reloaded, step.Runs) << step.Now;
    }
    // Across the 32-bit wrap.
    Request_Asset_Reload(0xFFFFFF00u);
    EXPECT_FALSE(Service_Asset_Reload_Request(0x00000100u, true));
    EXPECT_TRUE(Service_Asset_Reload_Request(0x00000301u, true));

    // A multiplayer game begun after the request: the request is dropped.
    GameModeClass mode(SUB_GAME_MODE_LAND);
    GameModeManager.Set_Game_Type(GAME_TYPE_STEAM);
    GameModeManager.Push_Mode(&mode);
    Request_Asset_Reload(10);
    EXPECT_FALSE(Service_Asset_Reload_Request(5000, true));
    EXPECT_FALSE(Reload_Requested);
}

TEST_F(AssetReloadTest, ObjectTypesAreReReadOnlyWhenChangedAndOnlyAfterYes)
{
    Write_File(File("Units.xml"), "<Units/>");
    Write_File(File("Ships.xml"), "<Ships/>");
    ASSERT_TRUE(Types.Read_File(File("Units.xml")));
    ASSERT_TRUE(Types.Read_File(File("Ships.xml")));

    Check_For_Asset_Reload();
    EXPECT_FALSE(Is_Message_Box_Active()) << "nothing changed";

    Write_File(File("Ships.xml"), "<Ships>changed</Ships>");
    Check_For_Asset_Reload();
    ASSERT_TRUE(Is_Message_Box_Active());
    std::string ships = File("Ships.xml");
    EXPECT_EQ(Get_Changed_Object_Type_Text(), L"Changed: " + std::wstring(ships.begin(), ships.end()));
    Close_Message_Box(3);   // No
    std::vector<std::string> changed;
    EXPECT_TRUE(Types.Get_Changed_Files(changed)) << "not re-read";

    Check_For_Asset_Reload();
    Close_Message_Box(1);   // Yes
    changed.clear();
    EXPECT_FALSE(Types.Get_Changed_Files(changed)) << "re-read, so no longer changed";
}

TEST_F(AssetReloadTest, AnOpenBoxSuppressesTheAIBoxUntilALaterCheck)
{
    Write_File(File("Units.xml"), "a");
    Write_File(File("Goals.xml"), "b");
    ASSERT_TRUE(Types.Read_File(File("Units.xml")));
    ASSERT_TRUE(AI.Read_File(File("Goals.xml")));
    Write_File(File("Units.xml"), "aa");
    Write_File(File("Goals.xml"), "bb");
    Check_For_Asset_Reload();
    ASSERT_TRUE(Is_Message_Box_Active());
    EXPECT_TRUE(Get_Changed_AI_Data_Text().empty());
    Close_Message_Box(1);

    Check_For_Asset_Reload();
    ASSERT_TRUE(Is_Message_Box_Active());
    EXPECT_NE(Get_Changed_AI_Data_Text().find(L"Goals.xml"), std::wstring::npos);
    Close_Message_Box(1);
    Check_For_Asset_Reload();
    EXPECT_FALSE(Is_Message_Box_Active()) << "both re-read";
}

TEST_F(AssetReloadTest, AFileWrittenDuringItsReadOrGoneIsTakenUpLater)
{
    FileStampTrackerClass tracker;
    std::string name = File("Constants.xml");
    Write_File(name, "<a/>");
    FileStampStruct before = FileStampTrackerClass::Read_Stamp(name);
    ASSERT_TRUE(tracker.Record_Read(name, before));
    std::vector<std::string> changed;
    EXPECT_FALSE(tracker.Get_Changed_Files(changed));

    // Another program writes while we read: the read does not count.
    Write_File(name, "<a>new</a>");
    before = FileStampTrackerClass::Read_Stamp(name);
    Write_File(name, "<a>newer and longer</a>");
    EXPECT_FALSE(tracker.Record_Read(name, before));
    EXPECT_TRUE(tracker.Get_Changed_Files(changed));
    ASSERT_EQ(changed.size(), 1u);

    // Read again whole: taken up.
    before = FileStampTrackerClass::Read_Stamp(name);
    EXPECT_TRUE(tracker.Record_Read(name, before));
    changed.clear();
    EXPECT_FALSE(tracker.Get_Changed_Files(changed));

    // The file vanishes between the check and the reload: the reload fails, the file
    // stays changed, nothing crashes.
    Write_File(File("Gone.xml"), "x");
    ASSERT_TRUE(Types.Read_File(File("Gone.xml")));
    std::filesystem::remove(File("Gone.xml"));
    GameObjectTypeManager::Reload_Object_Types();
    changed.clear();
    EXPECT_TRUE(Types.Get_Changed_Files(changed));
    EXPECT_TRUE(Log.Contains("Unable to read data file"));
}

class CopyJournal : public ArtProcessClass
{
public:
    void Copy_Shaders(const std::string& source, const std::string& destination) override
    {
        Calls.push_back("shaders " + source + " " + destination);
    }
    void Copy_Art(const std::string& source, const std::string& destination, bool) override
    {
        Calls.push_back("textures " + source + " " + destination);
    }
    std::vector<std::string> Calls;
};

TEST_F(AssetReloadTest, ShaderAndTextureSourcesAreCopiedInOnlyWhenTheProfileSaysSo)
{
    CopyJournal copies;
    TheArtProcess = &copies;
    struct Case
    {
        bool                     Shaders;
        bool                     Textures;
        std::vector<std::string> Expected;
    } cases[] = {
        { false, false, {} },
        { true, false, { "shaders ..\\art\\shaders data\\art\\shaders" } },
        { false, true, { "textures ..\\Art\\Textures Data\\Art\\Textures" } },
    };
    for (const Case& c : cases) {
        copies.Calls.clear();
        ThePlayerProfile.ShaderReloadingEnabled = c.Shaders;
        ThePlayerProfile.TextureReloadingEnabled = c.Textures;
        Check_For_Asset_Reload();
        EXPECT_EQ(copies.Calls, c.Expected);
    }
    ThePlayerProfile.ShaderReloadingEnabled = false;
    ThePlayerProfile.TextureReloadingEnabled = false;
    TheArtProcess = &DefaultArtProcess;
}

} // namespace
