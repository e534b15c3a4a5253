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
#include "RTS/MousePointerDataManager.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"

#include "RecordingConsumers.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <chrono>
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
        GameObjectTypeManager::Remove_All_Object_Types();
        TheAIDataManager.Clear();
        IgnoreAsserts = true;
        // Object files are found below the working folder (the log restores it).
        FileClass::Clear_File_Paths_For_Test();
        ASSERT_TRUE(Platform_Set_Current_Folder(Log.Folder().Path()));
        Platform_Flush_Path_Cache();
    }
    void TearDown() override
    {
        Close_Message_Box(0);
        GameObjectTypeManager::Remove_All_Object_Types();
        TheAIDataManager.Clear();
        while (GameModeManager.Get_Mode_Count() > 0) GameModeManager.Pop_Mode();
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        Cancel_Asset_Reload_Request();
        Reset_Shell_Globals_For_Test();
    }
    std::string File(const std::string& name) { return Log.Folder().File(name); }
    // An object file under Data/XML, with a write time later than any before it.
    void Write_Object_File(const std::string& name, const std::string& text)
    {
        std::filesystem::create_directories(File("Data/XML"));
        const std::string path = File("Data/XML/" + name);
        Write_File(path, "<?xml version=\"1.0\"?>\n" + text);
        std::filesystem::last_write_time(path, std::filesystem::file_time_type::clock::now() + std::chrono::seconds(++Stamp));
    }
    // The object types of these files, as start-up reads them.
    void Load_Types(const std::vector<std::string>& names)
    {
        std::string list = "<Files>";
        for (const std::string& name : names) list += "<File>" + name + "</File>";
        Write_Object_File("GameObjectFiles.xml", list + "</Files>");
        ASSERT_TRUE(GameObjectTypeManager::Read_Parse_Game_Object_Databases()) << Log.Text();
    }

    RecordingLog               Log;
    RecordingConsumers         Consumers;   // the GUI counts as started
    AIDataManagerClass& AI = TheAIDataManager;
    int                 Stamp = 0;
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
    Write_Object_File("Units.xml", "<Units><Unit Name=\"Trooper\"/></Units>");
    Write_Object_File("Ships.xml", "<Ships><Ship Name=\"Frigate\"/></Ships>");
    Load_Types({"Units.xml", "Ships.xml"});

    Check_For_Asset_Reload();
    EXPECT_FALSE(Is_Message_Box_Active()) << "nothing changed";

    Write_Object_File("Ships.xml", "<Ships><Ship Name=\"Frigate\"><Max_Speed>4</Max_Speed></Ship></Ships>");
    Check_For_Asset_Reload();
    ASSERT_TRUE(Is_Message_Box_Active());
    EXPECT_EQ(Get_Changed_Object_Type_Text(), L"Changed: Ships.xml");
    Close_Message_Box(3);   // No
    std::vector<std::string> changed;
    EXPECT_TRUE(GameObjectTypeManager::Get_Changed_Files(changed)) << "not re-read";
    EXPECT_FLOAT_EQ(GameObjectTypeManager::Find_Object_Type("Frigate")->Max_Speed, 0.25f);

    Check_For_Asset_Reload();
    Close_Message_Box(1);   // Yes
    changed.clear();
    EXPECT_FALSE(GameObjectTypeManager::Get_Changed_Files(changed)) << "re-read, so no longer changed";
    EXPECT_FLOAT_EQ(GameObjectTypeManager::Find_Object_Type("Frigate")->Max_Speed, 4.0f);
}

TEST_F(AssetReloadTest, AnOpenBoxSuppressesTheAIBoxUntilALaterCheck)
{
    Write_Object_File("Units.xml", "<Units/>");
    Write_File(File("Goals.xml"), "b");
    Load_Types({"Units.xml"});
    ASSERT_TRUE(AI.Read_File(File("Goals.xml")));
    Write_Object_File("Units.xml", "<Units><Unit Name=\"Trooper\"/></Units>");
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

    // An object file vanishes between the check and the reload: it is skipped, its types
    // stay as they were, nothing crashes.
    Write_Object_File("Gone.xml", "<Units><Unit Name=\"Scout\"/></Units>");
    Load_Types({"Gone.xml"});
    std::filesystem::remove(File("Data/XML/Gone.xml"));
    GameObjectTypeManager::Reload_Object_Types();
    changed.clear();
    EXPECT_FALSE(GameObjectTypeManager::Get_Changed_Files(changed));
    EXPECT_NE(GameObjectTypeManager::Find_Object_Type("Scout"), nullptr) << Log.Text();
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

namespace
{

// A pointer that keeps what a data reload hands it.
class UpdateRecordingPointer : public MousePointerClass
{
public:
    void Update_Pointer_Data(const std::string& name, int hot_x, int hot_y, int) override
    {
        Updates.push_back(name + " " + std::to_string(hot_x) + "," + std::to_string(hot_y));
    }
    std::vector<std::string> Updates;
};

} // namespace

TEST_F(AssetReloadTest, PointerDataIsReReadAndHandedToThePointerOnlyOnceLoaded)
{
    UpdateRecordingPointer pointer;
    MousePointerClass* saved = TheMousePointer;
    TheMousePointer = &pointer;

    Check_For_Asset_Reload();
    EXPECT_TRUE(pointer.Updates.empty()) << "pointer data that never loaded is left alone";
    EXPECT_FALSE(Log.Contains("Expr: ")) << "no assertion for data that never loaded";

    Write_Object_File("MousePointerFiles.xml", "<L><File>Pointers.xml</File></L>");
    Write_Object_File("Pointers.xml", "<P><Pointer Name=\"Normal\"><Hot_X>1</Hot_X></Pointer></P>");
    ASSERT_TRUE(TheMousePointerDataManager.System_Initialize(".\\Data\\XML\\MousePointerFiles.xml"));
    Write_Object_File("Pointers.xml", "<P><Pointer Name=\"Normal\"><Hot_X>5</Hot_X><Hot_Y>2</Hot_Y></Pointer></P>");
    Check_For_Asset_Reload();
    EXPECT_EQ(pointer.Updates, (std::vector<std::string>{"NORMAL 5,2"}));
    EXPECT_EQ(TheMousePointerDataManager.Get_Total_Entries(), 1);

    TheMousePointerDataManager.System_Shutdown();
    TheMousePointer = saved;
}
