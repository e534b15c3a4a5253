#include "RTS/AI/AILog.h"
#include "RTS/BlackMarketItemList.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/HardPointDataManager.h"
#include "RTS/HeroClashType.h"
#include "RTS/MousePointerDataManager.h"
#include "RTS/TheMovementClassManager.h"
#include "QVRender/MousePointer.h"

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

class SmallManagersTest : public FileLayerSandbox
{
protected:
    void Write_Data(const std::string& name, const std::string& body) { Make_File("Data/XML/" + name, XML_HEADER + body); }
};

} // namespace

TEST_F(SmallManagersTest, HardPointDataReadsFilesInNameCRCOrderAndFindsAnyCase)
{
    // Which of the two file names has the smaller CRC decides which definition stays.
    const std::string first  = CRC_Of("Alpha.xml") < CRC_Of("Beta.xml") ? "Alpha.xml" : "Beta.xml";
    const std::string second = first == "Alpha.xml" ? "Beta.xml" : "Alpha.xml";
    Write_Data("HardPointDataFiles.xml", "<List><File>" + second + "</File><file>" + first +
                                             "</file><File>Missing.xml</File></List>");
    Write_Data(first, "<HardPoints><HardPoint Name=\"Laser_Turret\"><Health>10</Health>"
                      "<Death_Explosion_Particles>No_Such_Type</Death_Explosion_Particles></HardPoint></HardPoints>");
    Write_Data(second, "<HardPoints><HardPoint Name=\"LASER_turret\"><Health>20</Health><Bogus>1</Bogus></HardPoint>"
                       "<HardPoint Name=\"" + std::string(300, 'N') + "\"><Health>1</Health></HardPoint></HardPoints>");
    HardPointDataManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\HardPointDataFiles.xml"));
    EXPECT_TRUE(Log.Contains("Error: Unable to open listed XML file '.\\Data\\XML\\Missing.xml'"));
    EXPECT_TRUE(Reported("key == \"File\""));
    EXPECT_TRUE(Reported("key_name.size() < sizeof( hard_point_data_name )")) << "an over-long name is refused";
    EXPECT_EQ(manager.Get_Count(), 1);
    HardPointDataClass* laser = manager.Find_Hard_Point_Data("laser_TURRET");
    ASSERT_NE(laser, nullptr);
    EXPECT_EQ(laser->Get_Name(), "LASER_TURRET");
    EXPECT_EQ(laser->Health, 20.0f) << "the file read later replaces the definition";
    EXPECT_TRUE(Log.Contains("Warning: HardPointDataClass::Parse_Database_Entry() - Unprocessed entry 'Bogus' in object 'LASER_turret'."));
    EXPECT_EQ(manager.Find_Hard_Point_Data(""), nullptr);
    EXPECT_EQ(manager.Find_Hard_Point_Data("Nothing"), nullptr);
    EXPECT_TRUE(Log.Contains("Error: Can't find hard point data named NOTHING in XML data"));
    manager.System_Shutdown();
    EXPECT_FALSE(manager.Is_Initialized());
}

TEST_F(SmallManagersTest, MousePointersKeepOneEntryPerNameAndIndexInLoadOrder)
{
    Write_Data("MousePointerFiles.xml", "<List><File>Pointers.xml</File></List>");
    Write_Data("Pointers.xml", "<Pointers><Pointer Name=\"Normal\"><Base_Texture>n.tga</Base_Texture><Hot_X>3</Hot_X></Pointer>"
                               "<Pointer Name=\"Wait\"><Anim_Frame_Delay>TBD</Anim_Frame_Delay><Spot><Hot_X>4</Hot_X></Spot></Pointer>"
                               "<Pointer Name=\"NORMAL\"><Hot_Y>7</Hot_Y></Pointer></Pointers>");
    MousePointerDataManagerClass manager;
    EXPECT_EQ(manager.Get_Total_Entries(), 0) << "before the load";
    ASSERT_TRUE(manager.System_Initialize(".\\Data\\XML\\MousePointerFiles.xml"));
    ASSERT_EQ(manager.Get_Total_Entries(), 2) << "a repeated name neither empties nor grows the table";
    MousePointerDataClass* normal = manager.Get_Entry(0);
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal->Name, "NORMAL");
    EXPECT_EQ(normal->Hot_Y, 7) << "the later definition takes the place of the first";
    EXPECT_EQ(normal->NameCRC, CRC_Of("NORMAL"));
    EXPECT_EQ(manager.Get_Entry(1)->Anim_Frame_Delay, 1) << "TBD keeps the default";
    EXPECT_EQ(manager.Get_Entry(-1), nullptr);
    EXPECT_EQ(manager.Get_Entry(2), nullptr);

    struct RecordingPointer : MousePointerClass
    {
        void Update_Pointer_Data(const std::string& name, int hot_x, int hot_y, int delay) override
        {
            Updates.push_back(name + " " + std::to_string(hot_x) + " " + std::to_string(hot_y) + " " + std::to_string(delay));
        }
        std::vector<std::string> Updates;
    } pointer;
    TheMousePointer = &pointer;
    EXPECT_TRUE(manager.Check_For_Hot_Reload());
    EXPECT_EQ(pointer.Updates, (std::vector<std::string>{"NORMAL 0 7 1", "WAIT 4 0 1"}));
    TheMousePointer = &DefaultMousePointer;
    manager.System_Shutdown();
}

TEST_F(SmallManagersTest, HeroClashTypesReadNestedKeysActionsAndCheckTheirChances)
{
    std::unique_ptr<EnumConversionClass<ClashType>> clash_types(Create_ClashType_Converter());
    Write_Data("HeroClash.xml",
               "<Clashes><Duel Name=\"Blades\"><Clash_Type>melee_duel</Clash_Type>"
               "<Group><First_Hero_Win_Exchange_Chance>0.6</First_Hero_Win_Exchange_Chance>"
               "<Second_Hero_Win_Exchange_Chance>0.5</Second_Hero_Win_Exchange_Chance></Group>"
               "<Clash_Range>TBD</Clash_Range><First_Hero_Type>Hero_A</First_Hero_Type>"
               "<Second_Hero_Type>Hero_B</Second_Hero_Type><First_Hero_Damage_Multiplier>2</First_Hero_Damage_Multiplier>"
               "<Second_Hero_Damage_Multiplier>3</Second_Hero_Damage_Multiplier>"
               "<Clash_Actions SubObjectList=\"Yes\"><Unknown_Action/></Clash_Actions></Duel>"
               "<Duel Name=\"Even\"><First_Hero_Win_Exchange_Chance>0.5</First_Hero_Win_Exchange_Chance>"
               "<Second_Hero_Win_Exchange_Chance>0.5</Second_Hero_Win_Exchange_Chance></Duel></Clashes>");
    ASSERT_TRUE(HeroClashTypeClass::System_Initialize(".\\Data\\XML\\HeroClash.xml"));
    ASSERT_EQ(HeroClashTypes.size(), 2u);
    HeroClashTypeClass& blades = *HeroClashTypes[0];
    EXPECT_EQ(blades.Get_Name(), "BLADES");
    EXPECT_EQ(blades.Clash_Type, 0);
    EXPECT_EQ(blades.First_Hero_Win_Exchange_Chance, 0.3f) << "chances over 1.0 fall back";
    EXPECT_EQ(blades.Second_Hero_Win_Exchange_Chance, 0.3f);
    EXPECT_EQ(HeroClashTypes[1]->First_Hero_Win_Exchange_Chance, 0.5f);
    EXPECT_EQ(blades.Clash_Range, 0.0f);
    EXPECT_TRUE(Log.Contains("Warning: HeroClashTypeClass::Parse_Database_Entry() - BLADES key Clash_Range value is TBD."));
    EXPECT_TRUE(Log.Contains("WARNING - Unrecognized sub-object type 'Unknown_Action'"));
    EXPECT_EQ(blades.First_Hero_Win_Anim_Type, -1);
    EXPECT_EQ(NameClassificationMap.size(), 1u);

    GameObjectTypeClass hero_a("Hero_A"), hero_b("Hero_B"), other("Other");
    GameObjectTypeManager::Add_Object_Type(&hero_a);
    GameObjectTypeManager::Add_Object_Type(&hero_b);
    blades.First_Hero_Type.Fixup();
    blades.Second_Hero_Type.Fixup();
    EXPECT_EQ(blades.Get_Damage_Multiplier(&hero_b), 3.0f);
    EXPECT_EQ(blades.Get_Damage_Multiplier(&other), 0.0f);
    GameObjectTypeManager::Remove_All_Object_Types();
    HeroClashTypeClass::System_Shutdown();
    EXPECT_TRUE(HeroClashTypes.empty());
}

TEST_F(SmallManagersTest, BlackMarketItemsAreFoundByExactNameAndAbilityCRCs)
{
    FactionClass rebels("Rebels");
    FactionList.Add_Faction(&rebels);
    Write_Data("BlackMarketItems.xml",
               "<Items><Item Name=\"Scope\"><Ability_Names>Snipe, Aim</Ability_Names><Faction>rebels</Faction>"
               "<Tech_Level>2</Tech_Level><Odd>1</Odd></Item>"
               "<Item Name=\"SCOPE\"><Ability_Names>Aim</Ability_Names></Item></Items>");
    BlackMarketItemListClass list;
    ASSERT_TRUE(list.Initialize("BlackMarketItems.xml"));
    ASSERT_EQ(list.Get_Item_Count(), 2);
    EXPECT_EQ(list.Find_Item_By_Name_CRC(CRC_Of("Scope")), list.Get_Item(0));
    EXPECT_EQ(list.Find_Item_By_Name_CRC(CRC_Of("SCOPE")), list.Get_Item(1)) << "case matters";
    EXPECT_EQ(list.Find_Item_By_Ability_CRC(CRC_Of("Aim")), list.Get_Item(0)) << "the lower index wins";
    EXPECT_EQ(list.Find_Item_By_Ability_CRC(CRC_Of("aim")), nullptr);
    EXPECT_EQ(list.Get_Item(0)->Faction.Get(), &rebels) << "factions are resolved after the read";
    EXPECT_EQ(list.Get_Item(0)->Tech_Level, 2);
    EXPECT_TRUE(Log.Contains("Warning: BlackMarketItem::Parse_Database_Entry() - Unprocessed entry 'Odd' in object 'Scope'."));
    EXPECT_EQ(list.Get_Item(2), nullptr);
    list.Shutdown();
    EXPECT_EQ(list.Get_Item_Count(), 0);
    FactionList.Remove_All();

    Write_Data("Empty.xml", "<Items></Items>");
    EXPECT_FALSE(list.Initialize("Empty.xml"));
    EXPECT_TRUE(Log.Contains("Error: Can't create data entries from database file .\\Data\\XML\\Empty.xml"));
}

TEST_F(SmallManagersTest, MovementClassesChooseTheMostCapableClassThatFits)
{
    std::unique_ptr<BitfieldConversionClass<CellPassabilityType>> cells(Create_CellPassabilityType_Converter());
    TheCellPassabilityTypeConverterPtr = cells.get();
    DynamicEnumConversionClass<int32_t> classes("MovementClassType");
    enum : int32_t { INFANTRY, VEHICLE, HOVER };
    classes.Add_Entry(INFANTRY, "Infantry");
    classes.Add_Entry(VEHICLE, "Vehicle");
    classes.Add_Entry(HOVER, "Hover");
    Write_Data("MovementClassTypeDefs.XML",
               "<Classes><Infantry>Clear, Steep | InfantryOnly</Infantry><Vehicle>Clear</Vehicle>"
               "<Hover>Clear Water</Hover><Vehicle>Water</Vehicle></Classes>");
    TheMovementClassManagerClass manager;
    ASSERT_TRUE(manager.System_Initialize());
    EXPECT_EQ(manager.Get_Passability(INFANTRY), 131);
    EXPECT_EQ(manager.Get_Passability(VEHICLE), 1) << "the first element of a class counts";
    EXPECT_EQ(manager.Get_Passability(7), 0);
    EXPECT_EQ(manager.Get_Common_Movement_Class(INFANTRY, VEHICLE), VEHICLE);
    EXPECT_EQ(manager.Get_Common_Movement_Class(VEHICLE, HOVER), VEHICLE);
    EXPECT_EQ(manager.Get_Movement_Class_For_Passability(35), HOVER);
    EXPECT_EQ(manager.Get_Movement_Class_For_Passability(0), -1);

    AILoggingEnabled = true;
    Write_Data("MovementClassTypeDefs.XML", "<Classes><Walker>Clear</Walker><Hover>Lava</Hover></Classes>");
    TheMovementClassManagerClass broken;
    EXPECT_FALSE(broken.System_Initialize());
    EXPECT_EQ(broken.Get_Passability(-1), 1) << "an unknown class word enters as -1";
    EXPECT_EQ(broken.Get_Passability(HOVER), 1) << "an unknown passability word leaves Clear";
    EXPECT_TRUE(Log.Contains("There was an error converting passability value Lava!"));
    AILoggingEnabled = false;
    TheCellPassabilityTypeConverterPtr = nullptr;
}
