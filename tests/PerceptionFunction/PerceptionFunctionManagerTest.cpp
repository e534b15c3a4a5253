// The function manager: reading equation files through the program's archive manager,
// duplicate names, rereads in place, the converter face of the manager, and the
// start-up call.

#include "support/MegaFileWriter.h"
#include "support/PerceptionTestHost.h"

#include "PerceptionFunction/PerceptionHostBindings.h"
#include "ROZuv/File.h"
#include "ROZuv/StringHelpers.h"

#include <memory>

namespace {

const std::string FOLDER = ".\\Data\\XML\\AI\\PerceptualEquations\\";
const std::string XML_HEADER = "<?xml version=\"1.0\"?>\n";

class PerceptionFunctionManagerTest : public PerceptionHostTest
{
protected:
    void SetUp() override
    {
        PerceptionHostTest::SetUp();
        for (const char* name : {"Self", "Force", "Enemy"}) {
            Host->Add_Token(name);
        }
        Host->Set_Value("Self.Force", 4.0);
        Host->Set_Value("Enemy.Force", 10.0);
    }

    void Write_Equations(const std::string& file, const std::string& xml)
    {
        ASSERT_TRUE(Write_Test_File(Log.Folder().File("Data/XML/AI/PerceptualEquations/" + file), XML_HEADER + xml));
    }

    void Add_Archive(const std::string& file, const std::string& xml)
    {
        MegaFileWriterClass archive;
        archive.Add("Data\\XML\\AI\\PerceptualEquations\\" + file, XML_HEADER + xml);
        ASSERT_TRUE(archive.Write(Log.Folder().File("Equations.meg")));
        ASSERT_NE(Archives->Add_Megafile("Equations.meg", 0, ACCESS_PUBLIC), INVALID_MEGAFILE_HANDLE);
    }

    bool Initialize(bool reread) { return ThePerceptionFunctionManagerPtr->System_Initialize(Archives.get(), reread); }

    double Value_Of(const std::string& name)
    {
        PerceptionFunctionClass* function = ThePerceptionFunctionManagerPtr->Get_Managed_Object(name);
        double result = -1.0;
        if (function == nullptr || !function->Evaluate(Context, result)) {
            return -1.0;
        }
        return result;
    }

    int Count() const
    {
        int count = 0;
        for (auto it = ThePerceptionFunctionManagerPtr->Get_Iterator(); it != ThePerceptionFunctionManagerPtr->Get_Iterator_End();
             ++it) {
            ++count;
        }
        return count;
    }
};

TEST_F(PerceptionFunctionManagerTest, KeepsTheFirstOfDuplicateNames)
{
    // The disk search reports names in sorted order: Alpha before Beta.
    Write_Equations("Alpha.xml", "<Equations>\n  <Attack> Self.Force * 2 </Attack>\n  <Defend>Enemy.Force</Defend>\n</Equations>\n");
    Write_Equations("Beta.xml", "<Equations><ATTACK>1</ATTACK><Retreat>Enemy.Force - Self.Force</Retreat></Equations>");

    EXPECT_FALSE(Initialize(false));
    EXPECT_EQ(Count(), 3);
    EXPECT_EQ(Value_Of("attack"), 8.0);
    EXPECT_EQ(Value_Of("DEFEND"), 10.0);
    EXPECT_EQ(Value_Of("Retreat"), 6.0);   // what compiled stays
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Attack")->Get_Name(), "Attack");

    EXPECT_EQ(Host->RegisteredFiles, std::vector<std::string>({FOLDER + "Alpha.xml"}));
    EXPECT_EQ(Error_File(), "Equation ATTACK (file " + FOLDER + "Beta.xml) already exists in the equation manager!\r\n"
                            "Unable to fully read perceptual equation file: " + FOLDER + "Beta.xml!\r\n");
    EXPECT_EQ(Error_Boxes(), 0);
    EXPECT_TRUE(Reported("false"));
}

TEST_F(PerceptionFunctionManagerTest, ReadsFilesFromTheOpenArchivesAfterTheDisk)
{
    Write_Equations("Alpha.xml", "<Equations><Attack>Self.Force * 2</Attack></Equations>");
    Add_Archive("Beta.xml", "<Equations><Retreat>Enemy.Force - Self.Force</Retreat><attack>1</attack></Equations>");

    EXPECT_FALSE(Initialize(false));   // the archive's Attack comes second
    EXPECT_EQ(Value_Of("Attack"), 8.0);
    EXPECT_EQ(Value_Of("Retreat"), 6.0);
    ASSERT_EQ(Host->RegisteredFiles.size(), 1u);
    EXPECT_EQ(Host->RegisteredFiles[0], FOLDER + "Alpha.xml");
    EXPECT_NE(Build_Uppercase_String(Error_File()).find("EQUATION ATTACK (FILE .\\DATA\\XML\\AI\\PERCEPTUALEQUATIONS\\BETA.XML) ALREADY EXISTS"),
              std::string::npos) << Error_File();
}

TEST_F(PerceptionFunctionManagerTest, FindsFunctionsAsAConverter)
{
    Write_Equations("Alpha.xml", "<Equations><Attack>1</Attack></Equations>");
    ASSERT_TRUE(Initialize(false));
    PerceptionFunctionClass* attack = ThePerceptionFunctionManagerPtr->Get_Managed_Object("ATTACK");
    ASSERT_NE(attack, nullptr);
    uint64_t value = 0;
    EXPECT_TRUE(ThePerceptionFunctionManagerPtr->String_To_UInt("aTTacK", value));
    EXPECT_EQ(value, reinterpret_cast<uintptr_t>(attack));
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->UInt_To_String(value), "ATTACK");
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->UInt_To_String(0), "-BAD VALUE-");
    value = 77;
    EXPECT_FALSE(ThePerceptionFunctionManagerPtr->String_To_UInt("Missing", value));
    EXPECT_EQ(value, 77u);

    EXPECT_TRUE(ThePerceptionFunctionManagerPtr->Remove_Managed_Object("attack"));
    EXPECT_FALSE(ThePerceptionFunctionManagerPtr->Remove_Managed_Object("attack"));
    EXPECT_EQ(Count(), 0);
}

TEST_F(PerceptionFunctionManagerTest, RereadRebuildsInPlaceAndRefusesNewNames)
{
    Write_Equations("Alpha.xml", "<Equations><Attack>Self.Force * 2</Attack><Defend>1</Defend></Equations>");
    Write_Equations("Gamma.xml", "<Equations><Hold>5</Hold></Equations>");
    ASSERT_TRUE(Initialize(false));
    PerceptionFunctionClass* attack = ThePerceptionFunctionManagerPtr->Get_Managed_Object("Attack");
    ASSERT_NE(attack, nullptr);

    Write_Equations("Alpha.xml", "<Equations><Attack>Self.Force * 3</Attack><Charge>2</Charge></Equations>");
    Write_Equations("Gamma.xml", "<Equations><Hold>6</Hold></Equations>");
    Host->UnchangedFiles.insert(FOLDER + "Gamma.xml");
    Host->Events.clear();
    Host->RegisteredFiles.clear();
    EXPECT_FALSE(Initialize(true));

    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Attack"), attack);   // the same object
    EXPECT_EQ(Value_Of("Attack"), 12.0);
    EXPECT_EQ(Value_Of("Defend"), 1.0);                                               // no longer in the file: kept
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Charge"), nullptr);
    EXPECT_EQ(Value_Of("Hold"), 5.0);                                                 // reported unchanged: not read
    EXPECT_TRUE(Host->RegisteredFiles.empty());
    EXPECT_NE(Error_File().find("XML rereads do not allow for new equations: equation Charge (file " + FOLDER + "Alpha.xml)!\r\n"),
              std::string::npos);
}

TEST_F(PerceptionFunctionManagerTest, AFileWithAnErrorIsReadAgainAtEveryReread)
{
    Write_Equations("Broken.xml", "<Equations><Good>1</Good><Bad>Self.Nope</Bad><Empty></Empty></Equations>");
    EXPECT_FALSE(Initialize(false));
    EXPECT_EQ(Value_Of("Good"), 1.0);
    EXPECT_TRUE(Host->RegisteredFiles.empty());
    std::string errors = Error_File();
    EXPECT_NE(errors.find("Equation Bad (file " + FOLDER + "Broken.xml) was not successfully parsed!\r\n"), std::string::npos);
    EXPECT_NE(errors.find("Equation Empty could not be fully parsed!  Bad portion is \r\n"), std::string::npos);
    EXPECT_NE(errors.find("Equation Empty (file " + FOLDER + "Broken.xml) was not successfully parsed!\r\n"), std::string::npos);
    EXPECT_EQ(Error_Boxes(), 1);   // compile errors show the box

    // Never registered, so never unchanged: read again, and what failed before is new now.
    Write_Equations("Broken.xml", "<Equations><Good>2</Good><Bad>Self.Force</Bad></Equations>");
    Host->Events.clear();
    EXPECT_FALSE(Initialize(true));
    EXPECT_EQ(Host->Events.front(), "unchanged? " + FOLDER + "Broken.xml");
    EXPECT_EQ(Value_Of("Good"), 2.0);
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Bad"), nullptr);
    EXPECT_NE(Error_File().find("XML rereads do not allow for new equations: equation Bad"), std::string::npos);
}

TEST_F(PerceptionFunctionManagerTest, MissingAndUnreadableFilesAreReported)
{
    EXPECT_FALSE(Initialize(false));
    EXPECT_EQ(Error_File(), "Unable to find any percpetion function definition files!\r\n");
    EXPECT_TRUE(Reported("false"));

    Write_Equations("Torn.xml", "<Equations><Attack>1</Attack>");
    Write_Equations("Hollow.xml", "<Equations></Equations>");
    EXPECT_FALSE(Initialize(false));
    std::string errors = Error_File();
    for (const char* file : {"Torn.xml", "Hollow.xml"}) {
        EXPECT_NE(errors.find("Unable to open XML file: " + FOLDER + file + "!\r\n"), std::string::npos) << file;
        EXPECT_NE(errors.find("Unable to fully read perceptual equation file: " + FOLDER + file + "!\r\n"), std::string::npos)
            << file;
    }
    EXPECT_EQ(Count(), 0);
}

TEST_F(PerceptionFunctionManagerTest, AnEquationCanEvaluateAnotherInTheMiddleOfItsOwn)
{
    Host->Add_Token("Function_Inner");
    Write_Equations("Nested.xml", "<Equations><Inner>0 # 10</Inner><Second>0 # 0 + 0 # 10</Second>"
                                  "<Outer>Self.Function_Inner * 0 + 0 # 10</Outer></Equations>");
    ASSERT_TRUE(Initialize(false));
    double first_draw = Value_Of("Inner");
    double second_draw = Value_Of("Second");
    ASSERT_NE(first_draw, second_draw);
    Host->Events.clear();
    // The inner evaluation reseeds the program's generator and draws once, so the outer
    // function's own draw is the second of the sequence.
    EXPECT_EQ(Value_Of("Outer"), second_draw);
    EXPECT_EQ(Host->Events, std::vector<std::string>({"seed Outer", "lookup Self.Function_Inner", "seed Inner",
                                                      "random 0,10", "random 0,10"}));
}

TEST_F(PerceptionFunctionManagerTest, ShutdownEmptiesTheManager)
{
    Write_Equations("Alpha.xml", "<Equations><Attack>1</Attack><Defend>2</Defend></Equations>");
    ASSERT_TRUE(Initialize(false));
    EXPECT_EQ(Count(), 2);
    ThePerceptionFunctionManagerPtr->System_Shutdown();
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(ThePerceptionFunctionManagerPtr->Get_Managed_Object("Attack"), nullptr);
}

TEST_F(PerceptionFunctionManagerTest, ASecondStartUpCallReplacesTheBindings)
{
    Forget_Reports();
    PerceptionTestHostClass* first = Host.get();
    Host.release();
    delete first;   // frees the converter name for the second host
    Host = std::make_unique<PerceptionTestHostClass>();
    Host->Add_Token("Other");
    Host->Add_Token("Force");
    Host->Set_Value("Other.Force", 3.0);
    DynamicVectorClass<std::string> mod_paths;
    mod_paths.Add("Mods/One");
    mod_paths.Add("");
    mod_paths.Add("Mods/Two");
    Host->Install(Archives.get(), mod_paths);
    EXPECT_TRUE(Reported("TheMegaFileManager == NULL"));
    const DynamicVectorClass<std::string>& kept = FileClass::Get_Mod_Package_File_Paths();
    ASSERT_EQ(kept.Count(), 2);
    EXPECT_EQ(kept[0], "Mods/One");
    EXPECT_EQ(kept[1], "Mods/Two");

    double result = 0.0;
    EXPECT_TRUE(Evaluate_Text("Other.Force", result));
    EXPECT_EQ(result, 3.0);

    Host->Install(Archives.get(), mod_paths);
    EXPECT_TRUE(Reported("FileClass::Get_Mod_Package_File_Paths().Get_Count()==0"));
    FileClass::Clear_File_Paths_For_Test();
}

} // namespace
