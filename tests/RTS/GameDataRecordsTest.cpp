#include "RTS/BlackMarketItemList.h"
#include "RTS/CampaignDataManager.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/Draw3DTextCrawlData.h"
#include "RTS/DynamicTrackFXManager.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/GraphicDetailManager.h"
#include "RTS/LensFlareTypeManager.h"
#include "RTS/LightTypeManager.h"
#include "RTS/LightningTypeManager.h"
#include "RTS/SurfaceFXEventManager.h"
#include "RTS/TerrainDecalFXManager.h"
#include "RTS/TradeRouteManager.h"
#include "RTS/WaypointLine.h"
#include "QVRender/QVRender.h"

#include "support/FileLayerSandbox.h"
#include "ROZuv/CRC.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

const std::string XML_HEADER = "<?xml version=\"1.0\"?>";

uint32_t CRC_Of(const std::string& text)
{
    return CRC32_Bytes(text.data(), static_cast<int>(text.size()), 0);
}

class GameDataRecordsTest : public FileLayerSandbox
{
protected:
    void Write_Data(const std::string& name, const std::string& body) { Make_File("Data/XML/" + name, XML_HEADER + body); }
    std::string Popups() const { return Read_Whole_File(Log.Folder().File("_warn_message_popup.txt")); }

    static GraphicDetailSettingsStruct Setting(const std::string& name)
    {
        GraphicDetailSettingsStruct setting;
        EXPECT_TRUE(QVRender::Find_Detail_Setting(CRC_Of(name), &setting)) << name;
        return setting;
    }
};

} // namespace

// --- Graphic details ---------------------------------------------------------------------

TEST_F(GameDataRecordsTest, GraphicDetailsInheritThroughBasedOnAndIgnoreCase)
{
    Write_Data("GraphicDetails.xml",
               "<Root><Settings>"
               "<Setting name=\"Medium\"><TextureMipLevel>1</TextureMipLevel><Bloom>yes</Bloom>"
               "<Group><ParticleDetail>0.7</ParticleDetail><ShadowDetail>2</ShadowDetail></Group>"
               "<ScreenResolutionWidth>1024</ScreenResolutionWidth><Sparkle>3</Sparkle></Setting>"
               "<Setting name=\"low\"><TextureMipLevel>3</TextureMipLevel><based_on>medium</based_on>"
               "<bloom>0</bloom><MeshDetail>TBD</MeshDetail></Setting>"
               "<Setting name=\"Early\"><BASED_ON>Ultra</BASED_ON><WaterDetailLevel>1</WaterDetailLevel></Setting>"
               "<Setting name=\"Ultra\"><Bloom>true</Bloom></Setting>"
               "</Settings><Profiles>"
               "<Profile name=\"Fast\"><VendorIDHEX>10de</VendorIDHEX><DeviceIDListHEX>1a, 2B</DeviceIDListHEX>"
               "<GraphicDetailSettingName>low medium</GraphicDetailSettingName><CPUSpeed>2.5</CPUSpeed></Profile>"
               "<Profile name=\"Any\"><DeviceIDListHEX>5</DeviceIDListHEX></Profile>"
               "</Profiles></Root>");
    ASSERT_TRUE(TheGraphicDetailManager.System_Initialize(".\\Data\\XML\\GraphicDetails.xml", false));
    EXPECT_TRUE(TheGraphicDetailManager.Is_Loaded());

    const GraphicDetailSettingsStruct medium = Setting("MEDIUM");
    EXPECT_EQ(medium.TextureReduction, 1);
    EXPECT_TRUE(medium.Bloom);
    EXPECT_EQ(medium.ParticleDetail, 0.7f) << "grouped keys are read";
    EXPECT_EQ(medium.ShadowDetail, 2);
    EXPECT_EQ(medium.ShaderDetailLevel, 3);
    EXPECT_EQ(medium.WaterDetailLevel, 2);
    EXPECT_TRUE(Log.Contains("Warning: GraphicDetailSettingClass::Parse_Database_Entry() - Unprocessed entry 'SPARKLE' with value '3'."));

    GraphicDetailSettingsStruct expected = medium;
    expected.Bloom = false;
    EXPECT_EQ(Setting("LOW"), expected) << "BASED_ON copies the whole record, a key before it included";
    EXPECT_TRUE(Log.Contains("Warning: GraphicDetailSettingClass::Parse_Database_Entry() - key MESHDETAIL value is TBD."));

    const GraphicDetailSettingsStruct early = Setting("EARLY");
    EXPECT_FALSE(early.Bloom) << "a setting defined later cannot be a base";
    EXPECT_EQ(early.WaterDetailLevel, 1);
    EXPECT_EQ(early.ScreenWidth, 1024) << "the screen values carry over from the previous entry";
    EXPECT_NE(Popups().find("Warning! \r\nGraphicDetailSettingClass: object EARLY is BASED_ON \"ULTRA\" object which does not exist!"),
              std::string::npos);

    ASSERT_EQ(QVRender::XMLHardwareConfigurations.size(), 2u);
    const HardwareConfigurationStruct& fast = QVRender::XMLHardwareConfigurations[0];
    EXPECT_EQ(fast.Name, "FAST");
    EXPECT_EQ(fast.VendorID, 0x10de);
    EXPECT_EQ(fast.DeviceIDList, (std::vector<uint32_t>{0x1a, 0x2b}));
    EXPECT_EQ(fast.GraphicDetailSettingName, (std::vector<std::string>{"LOW", "MEDIUM"}));
    EXPECT_EQ(fast.CPUSpeed, 2.5);
    EXPECT_EQ(QVRender::XMLHardwareConfigurations[1].VendorID, -1) << "no vendor: not specified";

    TheGraphicDetailManager.System_Shutdown();
    EXPECT_TRUE(QVRender::XMLDetailSettings.empty());
    EXPECT_TRUE(QVRender::XMLHardwareConfigurations.empty());
}

TEST_F(GameDataRecordsTest, GraphicDetailsWithOnlySettingsOrBrokenFile)
{
    Write_Data("OnlySettings.xml", "<Root><Settings><Setting name=\"A\"><Bloom>1</Bloom></Setting></Settings></Root>");
    ASSERT_TRUE(TheGraphicDetailManager.System_Initialize(".\\Data\\XML\\OnlySettings.xml", false));
    EXPECT_TRUE(Setting("A").Bloom);
    EXPECT_TRUE(QVRender::XMLHardwareConfigurations.empty());

    Write_Data("Broken.xml", "<Root><Settings>");
    EXPECT_FALSE(TheGraphicDetailManager.System_Initialize(".\\Data\\XML\\Broken.xml", false));
    EXPECT_TRUE(Log.Contains("Error: Can't load Graphic Details database file .\\Data\\XML\\Broken.xml"));
    EXPECT_TRUE(QVRender::XMLDetailSettings.empty()) << "the tables are emptied before the load";
    TheGraphicDetailManager.System_Shutdown();
}

// --- Campaigns -------------------------------------------------------------------------------

TEST_F(GameDataRecordsTest, CampaignsKeyedByNameCRCAndListedOnePerSet)
{
    Write_Data("CampaignFiles.xml", "<List><File>Campaigns.xml</File><Entry>Missing.xml</Entry></List>");
    Write_Data("Campaigns.xml",
               "<Campaigns>"
               "<Campaign Name=\"Alpha_One\"><Campaign_Set>Alpha</Campaign_Set><Sort_Order>1</Sort_Order></Campaign>"
               "<Campaign Name=\"ALPHA_one\"><Campaign_Set>Alpha</Campaign_Set><Sort_Order>2</Sort_Order>"
               "<Starting_Active_Player>Empire</Starting_Active_Player></Campaign>"
               "<Campaign Name=\"Alpha_Two\"><Campaign_Set>Alpha</Campaign_Set></Campaign>"
               "<Campaign Name=\"Alpha_Three\"><Campaign_Set>Alpha</Campaign_Set><Is_Listed>No</Is_Listed></Campaign>"
               "<Campaign Name=\"Beta\"><Campaign_Set>Beta</Campaign_Set></Campaign>"
               "<Campaign Name=\"Versus\"><Campaign_Set>MP</Campaign_Set><Is_Multiplayer>Yes</Is_Multiplayer>"
               "<Starting_Forces>Empire, Base_Planet, Trooper</Starting_Forces><Trade_Routes>Route_A Route_B</Trade_Routes></Campaign>"
               "</Campaigns>");
    CampaignDataManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\CampaignFiles.xml"));
    EXPECT_TRUE(Reported("key == \"File\"")) << "a child not tagged File is still a file name";
    EXPECT_TRUE(Log.Contains("Error: Unable to open listed XML file '.\\Data\\XML\\Missing.xml'"));
    EXPECT_EQ(manager.Get_Count(), 5) << "one record per name in any case";

    CampaignDataClass* alpha = manager.Find_Campaign_By_Name("alpha_ONE");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->Name, "ALPHA_ONE");
    EXPECT_EQ(alpha->NameCRC, CRC_Of("ALPHA_ONE"));
    EXPECT_EQ(alpha->Sort_Order, 2) << "the later definition replaces the earlier";
    EXPECT_EQ(manager.Find_Campaign_By_CRC(CRC_Of("ALPHA_ONE")), alpha);
    EXPECT_EQ(manager.Find_Campaign_By_CRC(CRC_Of("Alpha_One")), nullptr);
    EXPECT_EQ(manager.Find_Campaign_By_Name(""), nullptr);
    EXPECT_EQ(manager.Find_Campaign_By_Name("Nothing"), nullptr);
    EXPECT_EQ(alpha->Get_Campaign_Set_CRC(), CRC_Of("Alpha"));
    EXPECT_TRUE(alpha->Get_Is_Listed()) << "listed unless said otherwise";

    std::vector<CampaignDataClass*> list;
    EXPECT_EQ(manager.Get_Campaign_List(list, false, false), 2) << "one single-player entry per campaign set";
    EXPECT_EQ(manager.Get_Campaign_List(list, false, true), 2);
    EXPECT_EQ(manager.Get_Campaign_List(list, true, false), 1);
    EXPECT_EQ(list[0]->Name, "VERSUS");
    manager.Toggle_List_All_Campaigns();
    EXPECT_EQ(manager.Get_Campaign_List(list, true, false), 5) << "every campaign, multiplayer or not";
    EXPECT_EQ(manager.Get_Campaign_List(list, false, false), 3) << "still one per set, the multiplayer set included";
    manager.Toggle_List_All_Campaigns();

    EXPECT_EQ(manager.Get_First_Campaign(false, true)->Name, "VERSUS");
    FactionClass empire("Empire"), rebels("Rebels");
    FactionList.Add_Faction(&rebels);
    FactionList.Add_Faction(&empire);
    EXPECT_EQ(manager.Find_Campaign_For_Faction(CRC_Of("Alpha"), 1), alpha);
    EXPECT_EQ(manager.Find_Campaign_For_Faction(CRC_Of("Alpha"), 0), nullptr);
    EXPECT_EQ(manager.Find_Campaign_For_Faction(CRC_Of("Alpha"), 2), nullptr);
    FactionList.Remove_All();

    GameObjectTypeClass planet("Base_Planet");
    GameObjectTypeManager::Add_Object_Type(&planet);
    TradeRouteClass route_a("route_a");
    TradeRouteManager.Add_Trade_Route(&route_a);
    manager.Fixup_References();
    TradeRouteManager.Reset();
    const CampaignDataClass* versus = manager.Find_Campaign_By_Name("Versus");
    ASSERT_EQ(versus->Starting_Forces.Count(), 1);
    EXPECT_EQ(versus->Starting_Forces[0].LocationType, &planet);
    EXPECT_EQ(versus->Starting_Forces[0].ForceType, nullptr);
    EXPECT_EQ(versus->TradeRoutes, (std::vector<TradeRouteClass*>{&route_a})) << "an unknown route is left out";
    EXPECT_NE(Popups().find("Error: Campaign XML entry 'VERSUS' references unknown XML trade route 'Route_B'."),
              std::string::npos);
    EXPECT_NE(Popups().find("Error: Campaign XML entry 'VERSUS' references unknown XML starting force unit type 'Trooper'."),
              std::string::npos);
    GameObjectTypeManager::Remove_All_Object_Types();

    manager.System_Shutdown();
    EXPECT_FALSE(manager.Is_Initialized());
    EXPECT_EQ(manager.Get_Count(), 0);
}

TEST_F(GameDataRecordsTest, CampaignWithoutNameIsReportedAndBrokenFileFails)
{
    Write_Data("CampaignFiles.xml", "<List><File>Campaigns.xml</File></List>");
    Write_Data("Campaigns.xml", "<Campaigns><Campaign><Sort_Order>1</Sort_Order></Campaign></Campaigns>");
    CampaignDataManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\CampaignFiles.xml"));
    EXPECT_NE(manager.Find_Campaign_By_CRC(0), nullptr) << "kept under the CRC of the empty name";
    manager.Fixup_References();
    EXPECT_TRUE(Reported("campaign_data->NameCRC != 0"));
    manager.System_Shutdown();

    Write_Data("Campaigns.xml", "<Campaigns><Campaign Name=\"X\">");
    EXPECT_FALSE(manager.System_Initialize(".\\Data\\XML\\CampaignFiles.xml"));
    EXPECT_FALSE(manager.Is_Initialized());
    manager.System_Shutdown();
}

// --- Waypoint lines -----------------------------------------------------------------------------

TEST(WaypointLineTest, DashesAndGapsFallOnTheLine)
{
    struct CaseStruct
    {
        float              Dash, Gap, Offset, Length;
        std::vector<float> Ends;   // start and end of each segment along the line
    };
    const CaseStruct cases[] = {
        {2, 1, 0, 7, {0, 2, 3, 5, 6, 7}},
        {2, 1, 1, 7, {0, 1, 2, 4, 5, 7}},
        {2, 1, 2.5f, 7, {0.5f, 2.5f, 3.5f, 5.5f, 6.5f, 7}},
        {2, 1, 3, 7, {0, 2, 3, 5, 6, 7}},       // a whole period is no shift
        {2, 1, -4, 7, {0, 2, 3, 5, 6, 7}},      // a negative offset is none
        {2, 1, 2.5f, 0.4f, {}},                 // the line ends inside the first gap
        {0, 1, 0, 7, {}},
        {2, 0, 0, 7, {}},
        {2, 1, 0, 0, {}},                       // start equals end
    };
    for (const CaseStruct& c : cases) {
        WaypointLineSubClass line;
        line.Build_Geometry(Vector3(0, 0, 0), Vector3(c.Length, 0, 0), nullptr, RGBAClass(1.0f, 0.0f, 0.0f, 1.0f), 1);
        ASSERT_EQ(line.Get_Vertices().size(), 2u);
        EXPECT_EQ(line.Get_Vertices()[1].Z, c.Length) << "a fresh line is one segment";
        line.Build_Dashes(c.Dash, c.Gap, c.Offset);
        std::vector<float> ends;
        for (const Vector3& vertex : line.Get_Vertices()) {
            EXPECT_EQ(vertex.X, 0.0f);
            EXPECT_EQ(vertex.Y, 0.0f);
            ends.push_back(vertex.Z);
        }
        EXPECT_EQ(ends, c.Ends) << "dash " << c.Dash << " gap " << c.Gap << " offset " << c.Offset << " length " << c.Length;
    }
}

TEST(WaypointLineTest, FrameRunsFromStartToEndAndCopiesKeepTheDashes)
{
    WaypointLineSubClass line;
    line.Build_Geometry(Vector3(2, 3, 4), Vector3(2, 7, 7), "line.tga", RGBAClass(0.0f, 1.0f, 0.0f, 0.5f), 2);
    const Vector3 far_end = line.Get_Line_Transform().Transform_Vector(Vector3(0, 0, 5));
    EXPECT_NEAR(far_end.X, 2.0f, 1e-5f);
    EXPECT_NEAR(far_end.Y, 7.0f, 1e-5f);
    EXPECT_NEAR(far_end.Z, 7.0f, 1e-5f);
    line.Build_Dashes(1, 1, 0);
    line.Add_Ref(0);
    tvRenderable* copy = line.Clone();
    ASSERT_NE(copy, nullptr);
    auto* waypoint = static_cast<WaypointLineSubClass*>(copy);
    EXPECT_EQ(std::string(waypoint->Get_Name()), "WaypointLineSubClass");
    EXPECT_EQ(waypoint->Get_Vertices().size(), line.Get_Vertices().size());
    EXPECT_EQ(waypoint->Get_Texture_Name(), "line.tga");
    EXPECT_EQ(waypoint->Get_Render_Mode(), 2);
    AABoxClass box;
    waypoint->Get_Obj_Space_Bounds(box);
    EXPECT_EQ(box.Get_Min_Y(), 3.0f);
    EXPECT_EQ(box.Get_Max_Y(), 7.0f);
    delete copy;
}

TEST(WaypointLineTest, HolderShowsOneLineInItsScene)
{
    SceneClass        scene;
    WaypointLineClass holder;
    EXPECT_FALSE(holder.Create_Line(nullptr, Vector3(0, 0, 0), Vector3(1, 0, 0), nullptr, RGBAClass(), 1));
    EXPECT_EQ(holder.Get_Line(), nullptr);
    holder.Set_Dash_Pattern(1, 1, 0);   // nothing to dash

    ASSERT_TRUE(holder.Create_Line(&scene, Vector3(0, 0, 0), Vector3(4, 0, 0), "line.tga", RGBAClass(), 1));
    EXPECT_EQ(scene.Get_Model_Count(), 1);
    holder.Set_Dash_Pattern(1, 1, 0);
    EXPECT_EQ(holder.Get_Line()->Get_Vertices().size(), 4u);
    ASSERT_TRUE(holder.Create_Line(&scene, Vector3(0, 0, 0), Vector3(2, 0, 0), nullptr, RGBAClass(), 1));
    EXPECT_EQ(scene.Get_Model_Count(), 1) << "a second line replaces the first";
    EXPECT_EQ(holder.Get_Line()->Get_Vertices().size(), 2u);
    holder.Destroy_Line();
    EXPECT_EQ(scene.Get_Model_Count(), 0);
    EXPECT_EQ(holder.Get_Line(), nullptr);
    ASSERT_TRUE(holder.Create_Line(&scene, Vector3(0, 0, 0), Vector3(2, 0, 0), nullptr, RGBAClass(), 1));
}   // the holder takes its line out of the scene when it goes

// --- Light types, lens flares, lightning ---------------------------------------------------------

TEST_F(GameDataRecordsTest, LightTypesMergeByExactNameAndCopiesAreDistinct)
{
    Write_Data("LightSources.xml",
               "<Lights>"
               "<LightSource Name=\"Muzzle\"><Intensity>2</Intensity><Diffuse>0.5, 0.25</Diffuse>"
               "<Blob_Radius>12</Blob_Radius><Glow>1</Glow></LightSource>"
               "<LightSource Name=\"Muzzle\"><radius>10</radius></LightSource>"
               "<LightSource Name=\"Flash\"><Blob_Radius>-1</Blob_Radius></LightSource>"
               "<lightsource Name=\"Skipped\"><Radius>1</Radius></lightsource>"
               "<LightSource Name=\"Empty\"/>"
               "</Lights>");
    ASSERT_TRUE(LightTypeManager::System_Initialize(".\\Data\\XML\\LightSources.xml"));
    EXPECT_EQ(LightTypeManager::Get_Count(), 2);
    EXPECT_TRUE(Log.Contains("Warning: LightTypeManager::Parse_Database_Entry() - Unprocessed entry 'Glow'."));
    tvLightSource* muzzle = LightTypeManager::Find_Light_Type("Muzzle");
    ASSERT_NE(muzzle, nullptr);
    EXPECT_EQ(std::string(muzzle->Get_Name()), "Muzzle");
    EXPECT_EQ(muzzle->Get_Radius(), 10.0f) << "the second entry configures the same light";
    EXPECT_EQ(muzzle->Get_Intensity(), 1.0f) << "starting again from the defaults";
    EXPECT_FALSE(muzzle->Is_Blob_Enabled());
    EXPECT_EQ(LightTypeManager::Find_Light_Type("MUZZLE"), nullptr) << "case matters";
    EXPECT_EQ(LightTypeManager::Find_Light_Type("Skipped"), nullptr);
    EXPECT_FALSE(LightTypeManager::Find_Light_Type("Flash")->Is_Blob_Enabled());

    LightTypeManager::System_Shutdown();
    Write_Data("LightSources.xml", "<Lights><LightSource Name=\"Muzzle\"><Diffuse>0.5, 0.25</Diffuse>"
                                   "<Blob_Radius>12</Blob_Radius><Falloff_Start>TBD</Falloff_Start></LightSource></Lights>");
    ASSERT_TRUE(LightTypeManager::System_Initialize(".\\Data\\XML\\LightSources.xml"));
    muzzle = LightTypeManager::Find_Light_Type("Muzzle");
    EXPECT_EQ(muzzle->Get_Diffuse().X, 0.5f);
    EXPECT_EQ(muzzle->Get_Diffuse().Y, 0.25f);
    EXPECT_EQ(muzzle->Get_Diffuse().Z, 1.0f) << "a component not given keeps its default";
    EXPECT_EQ(muzzle->Get_Falloff_Start(), 20.0f);
    EXPECT_TRUE(muzzle->Is_Blob_Enabled());
    EXPECT_EQ(muzzle->Get_Blob_Radius(), 12.0f);
    std::unique_ptr<tvRenderable> copy(muzzle->Clone());
    EXPECT_NE(copy.get(), muzzle);
    EXPECT_EQ(std::string(copy->Get_Name()), "Muzzle");
    LightTypeManager::System_Shutdown();
    EXPECT_EQ(LightTypeManager::Find_Light_Type("Muzzle"), nullptr);

    EXPECT_FALSE(LightTypeManager::System_Initialize(".\\Data\\XML\\Missing.xml"));
    EXPECT_TRUE(Log.Contains("Error: Can't create database data from file .\\Data\\XML\\Missing.xml"));
}

TEST_F(GameDataRecordsTest, LensFlaresCollectElementsOfOneNameInFileOrder)
{
    Write_Data("LensFlares.xml",
               "<Flares>"
               "<LensFlare Name=\"Sun\"><Flare Name=\"a\"><Radius>5</Radius><Slot_X>1</Slot_X></Flare>"
               "<Other><Radius>9</Radius></Other><Flare/></LensFlare>"
               "<LensFlare Name=\"SUN\"><Flare><Fraction>0.1</Fraction></Flare></LensFlare>"
               "<LensFlare Name=\"Sun\"><Flare><Colour>1</Colour></Flare></LensFlare>"
               "<LensFlare Name=\"Bare\"/>"
               "</Flares>");
    ASSERT_TRUE(LensFlareTypeManager::System_Initialize(".\\Data\\XML\\LensFlares.xml"));
    EXPECT_EQ(LensFlareTypeManager::Get_Count(), 2) << "names differing in case are two flares; a bare one none";
    const tvLensFlare* sun = LensFlareTypeManager::Find_Lens_Flare("Sun");
    ASSERT_NE(sun, nullptr);
    ASSERT_EQ(sun->Get_Flares().size(), 2u);
    EXPECT_EQ(sun->Get_Flares()[0].Radius, 5.0f);
    EXPECT_EQ(sun->Get_Flares()[0].Slot_X, 1);
    EXPECT_EQ(sun->Get_Flares()[0].Num_Slots, 4);
    EXPECT_EQ(sun->Get_Flares()[1].Radius, 10.0f) << "an element with no known key has every default";
    EXPECT_EQ(sun->Get_Flares()[1].Fraction, 0.5f);
    EXPECT_TRUE(Log.Contains("Warning: LensFlareTypeManager::Parse_Database_Entry() - Unprocessed entry 'Colour'."));
    EXPECT_EQ(LensFlareTypeManager::Find_Lens_Flare("SUN")->Get_Flares()[0].Fraction, 0.1f);
    LensFlareTypeManager::System_Shutdown();
    EXPECT_EQ(LensFlareTypeManager::Get_Count(), 0);
}

TEST_F(GameDataRecordsTest, LightningTypesKeepTheFirstOfANameAndHandOutCopies)
{
    Write_Data("LightningEffectTypes.xml",
               "<Types>"
               "<Bolt name=\"Zap\"><Texture_Name>zap.tga</Texture_Name><Group><Inner><Number_Bolts>3</Number_Bolts>"
               "</Inner></Group><width_min>2</width_min><Color_End>255, 0, 0, 255</Color_End>"
               "<Detail>tbd</Detail><Sparks>4</Sparks></Bolt>"
               "<Bolt name=\"ZAP\"><Number_Bolts>9</Number_Bolts></Bolt>"
               "<Other name=\"Plain\"/>"
               "</Types>");
    LightningTypeManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\LightningEffectTypes.xml", false));
    EXPECT_EQ(manager.Get_Count(), 2);
    EXPECT_TRUE(Log.Contains("Warning: LightningTypeManagerClass::Parse_Database_Entry() - key DETAIL value is TBD."));
    EXPECT_TRUE(Log.Contains("Warning: LightningTypeManagerClass::Parse_Database_Entry() - Unprocessed entry 'SPARKS' in object 'ZAP'."));

    std::unique_ptr<LightningEffectClass> first(manager.Create_Lightning_Effect(Vector3(1, 2, 3), Vector3(4, 5, 6), "zap", false));
    std::unique_ptr<LightningEffectClass> second(manager.Create_Lightning_Effect(Vector3(0, 0, 0), Vector3(1, 1, 1), "Zap", true));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first.get(), second.get()) << "every call makes its own copy";
    EXPECT_EQ(first->Name, "ZAP");
    EXPECT_EQ(first->Number_Bolts, 3) << "a nested key counts; the first type of a name stays";
    EXPECT_EQ(first->Texture_Name, "ZAP.TGA") << "values are upper-cased";
    EXPECT_EQ(first->Width_Min, 2.0f);
    EXPECT_EQ(first->Width_Max, 5.0f);
    EXPECT_EQ(first->Detail, 10.0f);
    EXPECT_EQ(first->Color_End.Get_Red(), 1.0f);
    EXPECT_EQ(first->End_Point.Y, 5.0f);
    EXPECT_FALSE(first->Remove_When_Done);
    EXPECT_TRUE(second->Remove_When_Done);

    std::unique_ptr<LightningEffectClass> plain(manager.Create_Lightning_Effect(Vector3(0, 0, 0), Vector3(0, 0, 0), "PLAIN", true));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Texture_Name, "lightning_default.tga") << "an entry without keys has every default";
    EXPECT_EQ(plain->Width_Min, 5.0f);
    EXPECT_EQ(plain->Width_Max, 20.0f);
    EXPECT_EQ(plain->Fadeout_Min, 1.0f);
    EXPECT_EQ(plain->Fadeout_Max, 3.0f);
    EXPECT_EQ(plain->Interval_Min, 0.05f);
    EXPECT_EQ(manager.Create_Lightning_Effect(Vector3(0, 0, 0), Vector3(0, 0, 0), "Nothing", true), nullptr);
    manager.System_Shutdown();
    EXPECT_FALSE(manager.Is_Loaded());
    EXPECT_EQ(manager.Get_Count(), 0);

    Write_Data("Broken.xml", "<Types><Bolt name=\"x\">");
    EXPECT_FALSE(manager.System_Initialize(".\\Data\\XML\\Broken.xml", false));
    EXPECT_TRUE(Log.Contains("Error: Can't create Lightning Effects from database file .\\Data\\XML\\Broken.xml"));
}

// --- Black-market items -----------------------------------------------------------------------------

TEST_F(GameDataRecordsTest, BlackMarketItemsKeepNamesAndAbilityCRCsInOrder)
{
    Write_Data("BlackMarketItems.xml",
               "<Items>"
               "<Item Name=\"Scope\"><Ability_Names>Aim, Focus</Ability_Names><Group><Ability_Names>Steady</Ability_Names>"
               "</Group><Tutorial_Tech_Level>4</Tutorial_Tech_Level><Base_Cost_Credits>500</Base_Cost_Credits></Item>"
               "<Item Name=\"Armor\"><Tech_Level>3</Tech_Level><Used_By_Units>A B</Used_By_Units></Item>"
               "</Items>");
    BlackMarketItemListClass list;
    ASSERT_TRUE(list.Initialize("BlackMarketItems.xml"));
    ASSERT_EQ(list.Get_Item_Count(), 2);
    const BlackMarketItemClass* scope = list.Get_Item(0);
    EXPECT_EQ(scope->Get_Name(), "Scope");
    EXPECT_EQ(scope->Get_Name_CRC(), CRC_Of("Scope"));
    EXPECT_EQ(list.Get_Item(1)->Get_Name(), "Armor");
    EXPECT_EQ(scope->Ability_Names.Count(), 3);
    EXPECT_EQ(scope->Ability_Names[2], "Steady");
    EXPECT_EQ(scope->Get_Ability_Name_CRCs(), (std::vector<uint32_t>{CRC_Of("Aim"), CRC_Of("Focus"), CRC_Of("Steady")}));
    EXPECT_TRUE(scope->Has_Ability_CRC(CRC_Of("Focus")));
    EXPECT_FALSE(scope->Has_Ability_CRC(CRC_Of("FOCUS")));
    EXPECT_EQ(scope->Get_Tech_Level(false), 1) << "tech level 1 unless said otherwise";
    EXPECT_EQ(scope->Get_Tech_Level(true), 4);
    EXPECT_EQ(scope->Get_Base_Cost_Credits(false), 500);
    EXPECT_EQ(scope->Get_Base_Cost_Credits(true), 0);
    EXPECT_EQ(list.Get_Item(1)->Get_Tech_Level(false), 3);
    list.Shutdown();
}

// --- Text crawls -------------------------------------------------------------------------------------

TEST_F(GameDataRecordsTest, TextCrawlLanguageCopiesItsEtalonAndTakesItsOwnKeys)
{
    XMLDatabase xml;
    const std::string text = XML_HEADER + "<Crawl><DATA_SPECIFICATIONS language=\"0\"><Text_IDs>A B</Text_IDs><text_ids>C</text_ids>"
                             "<Fonts><Header_Font_Name>Serif</Header_Font_Name></Fonts><Font_Size>TBD</Font_Size>"
                             "<Unknown>1</Unknown></DATA_SPECIFICATIONS>"
                             "<DATA_SPECIFICATIONS language=\"3\"><Font_Size>60</Font_Size></DATA_SPECIFICATIONS></Crawl>";
    ASSERT_TRUE(SUCCEEDED(xml.Parse_Memory("crawl", text.data(), static_cast<uint32_t>(text.size()), true)));
    Draw3DTextCrawlDataClass base(&xml);
    base.Language = 0;
    ASSERT_EQ(base.Text_IDs.Count(), 3) << "a repeated list key appends";
    EXPECT_EQ(base.Text_IDs[2], "C");
    EXPECT_EQ(base.Header_Font_Name, "Serif");
    EXPECT_EQ(base.Font_Size, 100);
    EXPECT_EQ(base.Model_Name, "W_TextScroll.tvo");
    EXPECT_TRUE(Log.Contains("Warning: Draw3DTextCrawlDataClass::Parse_Database_Entry() - key FONT_SIZE value is TBD."));
    EXPECT_FALSE(Log.Contains("UNKNOWN"));

    ASSERT_TRUE(SUCCEEDED(xml.Next_Sibling()));
    Draw3DTextCrawlDataClass other(&base);
    other.Parse_Database_Entry(&xml);
    EXPECT_EQ(other.Font_Size, 60);
    EXPECT_EQ(other.Text_IDs.Count(), 3) << "the etalon's lists come along";
    EXPECT_EQ(other.Header_Font_Name, "Serif");
    other.Font_Size = base.Font_Size;
    EXPECT_EQ(other.Header_Texture_Width_Pow_2, base.Header_Texture_Width_Pow_2);
    EXPECT_EQ(other.Polygon_Shader_Name, base.Polygon_Shader_Name);

    Draw3DTextCrawlDataClass empty(static_cast<const Draw3DTextCrawlDataClass*>(nullptr));
    EXPECT_TRUE(Reported("!etalon"));
    EXPECT_EQ(empty.Text_IDs.Count(), 0);
}

// --- Terrain decals and dynamic tracks -----------------------------------------------------------------

TEST_F(GameDataRecordsTest, DecalsKeepTheFirstOfANameAndLayByAnyCase)
{
    Write_Data("TerrainDecalFX.xml",
               "<Decals><Decal Name=\"Scorch\"><Intensity>0.5</Intensity><Look><render_mode>additive</render_mode></Look>"
               "<UV_Slot>0,0</UV_Slot><UV_Slot>1,0</UV_Slot><Smoke>1</Smoke></Decal>"
               "<Decal Name=\"SCORCH\"><Intensity>0.9</Intensity></Decal>"
               "<Decal Name=\"Plain\"/></Decals>");
    TerrainDecalFXManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\TerrainDecalFX.xml"));
    EXPECT_EQ(manager.Get_Count(), 2);
    TerrainDecalFXClass* scorch = manager.Find_Event("scorch");
    ASSERT_NE(scorch, nullptr);
    EXPECT_EQ(scorch->Name, "SCORCH");
    EXPECT_EQ(scorch->Intensity, 0.5f) << "the first record of a name stays";
    EXPECT_EQ(scorch->Render_Mode, "ADDITIVE") << "values are upper-cased";
    EXPECT_EQ(scorch->UV_Slot.size(), 2u) << "repeated slots append";
    EXPECT_TRUE(Log.Contains("Warning: TerrainDecalFXClass::Parse_Database_Entry() - Unprocessed entry 'SMOKE' in object"));
    const TerrainDecalFXClass* plain = manager.Find_Event("Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->Render_Mode, "OPAQUE");
    EXPECT_EQ(plain->Fadeout_Time, 10.0f);
    EXPECT_EQ(plain->Scale.X, 100.0f);

    Forget_Reports();
    EXPECT_FALSE(manager.Create_Decal("", Vector3(0, 0, 0)));
    EXPECT_EQ(Log.Text().find("WARNING"), std::string::npos) << "an empty name is not reported";
    EXPECT_TRUE(manager.Create_Decal("Scorch", Vector3(1, 2, 3)));
    EXPECT_EQ(scorch->Get_Placement_Count(), 1);
    EXPECT_FALSE(manager.Create_Decal("Crater", Vector3(0, 0, 0)));
    EXPECT_TRUE(Log.Contains("WARNING: Unable to find TerrainDecalFX event data for Crater"));
    manager.System_Shutdown();
    EXPECT_EQ(manager.Find_Event("Scorch"), nullptr);
}

TEST_F(GameDataRecordsTest, TracksAreMadeOnlyAtEnoughDetail)
{
    Write_Data("DynamicTrackFX.xml",
               "<Tracks><Track name=\"Tread\"><min_geometry_lod>0.5</min_geometry_lod><Texture_Name>tread.tga</Texture_Name></Track>"
               "<Track name=\"tread\"><width>3</width></Track>"
               "<Track name=\"Wake\"><Width>TBD</Width></Track></Tracks>");
    DynamicTrackFXManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\DynamicTrackFX.xml"));
    EXPECT_EQ(manager.Get_Count(), 2);
    EXPECT_TRUE(Log.Contains("Warning: DynamicTrackFXClass::Parse_Database_Entry() - key WIDTH value is TBD."));

    GraphicDetailSettingsStruct detail;
    detail.EnvironmentDetail = 0.5f;
    QVRender::Store_Detail_Settings(2, detail, false);
    std::unique_ptr<DynamicTrackFXClass> tread(manager.Create_Track_Effect("TREAD"));
    ASSERT_NE(tread, nullptr) << "a least detail equal to the current one makes the track";
    EXPECT_EQ(tread->texture_name, "TREAD.TGA");
    EXPECT_EQ(tread->width, 20.0f) << "the first record of a name stays";
    std::unique_ptr<DynamicTrackFXClass> wake(manager.Create_Track_Effect("wake"));
    ASSERT_NE(wake, nullptr);
    std::unique_ptr<DynamicTrackFXClass> second_wake(manager.Create_Track_Effect("wake"));
    EXPECT_NE(wake.get(), second_wake.get()) << "every call makes a new track";
    detail.EnvironmentDetail = 0.4f;
    QVRender::Store_Detail_Settings(1, detail, false);
    EXPECT_EQ(manager.Create_Track_Effect("Tread"), nullptr) << "too little detail";
    EXPECT_EQ(manager.Create_Track_Effect(""), nullptr);
    EXPECT_EQ(manager.Create_Track_Effect("Skid"), nullptr);
    QVRender::Store_Detail_Settings(0, GraphicDetailSettingsStruct(), false);
    manager.System_Shutdown();

    Write_Data("Broken.xml", "<Tracks>");
    EXPECT_FALSE(manager.System_Initialize(".\\Data\\XML\\Broken.xml"));
    EXPECT_TRUE(manager.Is_Initialized()) << "set before the load";
    EXPECT_TRUE(Log.Contains("Error: Can't create objects from dynamic track effects database file .\\Data\\XML\\Broken.xml"));
    manager.System_Shutdown();
}

// --- Surface effects ----------------------------------------------------------------------------------

TEST_F(GameDataRecordsTest, SurfaceEffectsFillTheSlotsOfTheirTriggersOnly)
{
    DynamicEnumConversionClass<SurfaceFXTriggerType> triggers("SurfaceFXTriggerType");
    triggers.Add_Entry(static_cast<SurfaceFXTriggerType>(0), "Explosion");
    triggers.Add_Entry(static_cast<SurfaceFXTriggerType>(1), "Footstep");
    triggers.Add_Entry(static_cast<SurfaceFXTriggerType>(2), "Landing");
    DynamicEnumConversionClass<SurfaceFXTriggerType>* saved = TheSurfaceFXTriggerTypeConverterPtr;
    TheSurfaceFXTriggerTypeConverterPtr = &triggers;

    Write_Data("SurfaceFX.xml",
               "<Events><Event name=\"explosion\"><Sound>a</Sound></Event>"
               "<Event name=\"Bogus\"><Sound>b</Sound></Event>"
               "<Event name=\"Footstep\"/><Event name=\"FOOTSTEP\"><Sound>c</Sound></Event></Events>");
    SurfaceFXEventManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\SurfaceFX.xml"));
    EXPECT_TRUE(Reported("trigger_event>=0 && trigger_event<= (int)TheSurfaceFXTriggerTypeConverterPtr->Get_Highest_Value()"))
        << "a name that is no trigger word is reported and skipped";
    ASSERT_NE(manager.Get_Event(1), nullptr);
    EXPECT_EQ(manager.Get_Event(1)->Get_Name(), "FOOTSTEP") << "a later entry replaces the earlier";
    EXPECT_EQ(manager.Get_Event(2), nullptr);

    EXPECT_TRUE(manager.Play_Event(0, Vector3(0, 0, 0)));
    EXPECT_TRUE(manager.Play_Event_On_Surface(0, Vector3(0, 0, 0), 3));
    EXPECT_EQ(manager.Get_Event(0)->Get_Play_Count(), 2);
    EXPECT_FALSE(manager.Play_Event(2, Vector3(0, 0, 0)));
    EXPECT_TRUE(Log.Contains("WARNING: Unable to find SurfaceFX event data for trigger 2"));
    Forget_Reports();
    EXPECT_FALSE(manager.Play_Event(3, Vector3(0, 0, 0)));
    EXPECT_TRUE(Reported("trigger_event>=0 && trigger_event<=(int)TheSurfaceFXTriggerTypeConverterPtr->Get_Highest_Value()"));
    EXPECT_FALSE(manager.Play_Event(-1, Vector3(0, 0, 0)));

    std::unique_ptr<PersistentSurfaceFXEventClass> unbound(manager.Create_Persistent_Event(2));
    ASSERT_NE(unbound, nullptr);
    EXPECT_EQ(unbound->Get_Event(), nullptr) << "bound to nothing";
    std::unique_ptr<PersistentSurfaceFXEventClass> bound(manager.Create_Persistent_Event(0));
    EXPECT_EQ(bound->Get_Event(), manager.Get_Event(0));

    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\SurfaceFX.xml")) << "a second load starts afresh";
    manager.System_Shutdown();
    EXPECT_FALSE(manager.Is_Initialized());
    TheSurfaceFXTriggerTypeConverterPtr = saved;
}
