// Profile dumps: the CSV and XML files, the dump text, and slow-frame detection.
// Each test works in its own temporary folder, where the slow-frame dumps land.
#include "ROZuv/QVDebug/Profile.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char MainLoop[] = "Main Loop";
const char Service[] = "Service";
const char Render[] = "Render";
const char Ai[] = "AI";

long long Ticks = 0;
long long Read_Ticks() { return Ticks; }

class ProfileDumpTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Previous = std::filesystem::current_path();
        ASSERT_FALSE(Folder.Path().empty());
        std::filesystem::current_path(Folder.Path());

        Profile_Free_All();
        Ticks = 0;
        Profile_Set_Counter(&Read_Ticks);
    }
    void TearDown() override
    {
        Profile_Set_Slow_Frame_Detection(false);
        Profile_Set_Slow_Frame_Ratio(2.0f);
        Profile_Frame_Check(0.0f);
        Profile_Free_All();
        Profile_Set_Counter(nullptr);
        std::filesystem::current_path(Previous);
    }

    static int Count_Files()
    {
        int count = 0;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            (void)entry;
            ++count;
        }
        return count;
    }

    LogScratchFolder      Folder;
    std::filesystem::path Previous;
};

// Main Loop 300: Service 200 holding AI 100, then Render 50 (Render is the newer
// child, so it comes first).
void Run_Pass(long long scale = 1)
{
    const long long base = Ticks;
    ProfileScopeClass main_loop(MainLoop, true);
    {
        ProfileScopeClass service(Service);
        Ticks = base + 50 * scale;
        { ProfileScopeClass ai(Ai); Ticks = base + 150 * scale; }
        Ticks = base + 200 * scale;
    }
    { ProfileScopeClass render(Render); Ticks = base + 250 * scale; }
    Ticks = base + 300 * scale;
}

const char ExpectedXml[] =
    "<Profile_Tree>\n"
    "\t<Node name=\"Main Loop\" perc_tot=\"100\" perc_parent=\"100\" calls=\"%d\">\n"
    "\t\t<Node name=\"Render\" perc_tot=\"16\" perc_parent=\"16\" calls=\"%d\">\n"
    "\t\t</Node>\n"
    "\t\t<Node name=\"Service\" perc_tot=\"66\" perc_parent=\"66\" calls=\"%d\">\n"
    "\t\t\t<Node name=\"AI\" perc_tot=\"33\" perc_parent=\"50\" calls=\"%d\">\n"
    "\t\t\t</Node>\n"
    "\t\t</Node>\n"
    "\t</Node>\n"
    "</Profile_Tree>\n";

std::string Expected_Xml(int calls)
{
    char text[1024];
    std::snprintf(text, sizeof(text), ExpectedXml, calls, calls, calls, calls);
    return text;
}

TEST_F(ProfileDumpTest, CsvListsEachNodeBeforeItsChildren)
{
    Run_Pass();
    Run_Pass();
    Profile_Dump_CSV("profile.csv");
    EXPECT_EQ(Read_Whole_File("profile.csv"),
              "Node Name, Percent of Total, Samples\r\n"
              "Main Loop, 100, 2\r\n"
              "Render, 16, 2\r\n"
              "Service, 66, 2\r\n"
              "AI, 33, 2\r\n");
}

TEST_F(ProfileDumpTest, CsvOfTheRootAloneOrOfNoTree)
{
    Profile_Dump_CSV("empty.csv");
    EXPECT_EQ(Read_Whole_File("empty.csv"), "Node Name, Percent of Total, Samples\r\n");

    { ProfileScopeClass main_loop(MainLoop, true); Ticks = 7; }
    Profile_Dump_CSV("root.csv");
    EXPECT_EQ(Read_Whole_File("root.csv"), "Node Name, Percent of Total, Samples\r\nMain Loop, 100, 1\r\n");
}

TEST_F(ProfileDumpTest, XmlNestsNodesWithTabIndents)
{
    Run_Pass();
    Profile_Dump_XML("profile.xml");
    EXPECT_EQ(Read_Whole_File("profile.xml"), Expected_Xml(1));

    Profile_Free_All();
    Profile_Dump_XML("empty.xml");
    EXPECT_EQ(Read_Whole_File("empty.xml"), "<Profile_Tree>\n</Profile_Tree>\n");
}

TEST_F(ProfileDumpTest, NamesAreWrittenAsTheyAre)
{
    static const char odd[] = "A<B & \"C\"";
    {
        ProfileScopeClass main_loop(MainLoop, true);
        { ProfileScopeClass node(odd); }
    }
    Profile_Dump_XML("odd.xml");
    EXPECT_NE(Read_Whole_File("odd.xml").find("<Node name=\"A<B & \"C\"\" perc_tot=\"0\""), std::string::npos)
        << Read_Whole_File("odd.xml");
}

TEST_F(ProfileDumpTest, DumpThatCannotBeWrittenIsDiscarded)
{
    Run_Pass();
    Profile_Dump_CSV("no_such_folder/profile.csv");
    EXPECT_FALSE(std::filesystem::exists("no_such_folder"));

    Profile_Free_All();
    Profile_Dump_CSV("after.csv");
    EXPECT_EQ(Read_Whole_File("after.csv"), "Node Name, Percent of Total, Samples\r\n");
}

TEST_F(ProfileDumpTest, PrintIndentsAndKeepsLongLinesWhole)
{
    const std::string long_name(5000, 'x');
    Profile_Print(2, "<%s>\n", long_name.c_str());
    Profile_Print(0, "%d|%s\n", 42, "end");
    Profile_Write_File("print.txt");
    EXPECT_EQ(Read_Whole_File("print.txt"), "\t\t<" + long_name + ">\n42|end\n");

    // The text was emptied by the write.
    Profile_Write_File("again.txt");
    EXPECT_EQ(Read_Whole_File("again.txt"), "");
}

// One main-loop pass of the fixed tree followed by the frame check.
void Frame(float seconds)
{
    Run_Pass();
    Profile_Frame_Check(seconds);
}

TEST_F(ProfileDumpTest, SlowFrameDetectionDumpsPassesMarkedlySlowerThanTheLast)
{
    EXPECT_FALSE(Profile_Is_Slow_Frame_Detection_On());
    Profile_Set_Slow_Frame_Detection(true);
    EXPECT_TRUE(Profile_Is_Slow_Frame_Detection_On());

    Frame(0.01f);                                   // no previous pass to compare with
    for (int i = 0; i < 10; ++i) Frame(0.1f);       // waits 10 passes after switching on
    EXPECT_EQ(Count_Files(), 0);

    Frame(0.2f);                                    // exactly twice is not more than twice
    EXPECT_EQ(Count_Files(), 0);

    Frame(0.41f);
    ASSERT_TRUE(std::filesystem::exists("_Slow_Frame_Profile_000.xml"));
    // The tree is reset every pass, so the dump holds that pass alone.
    EXPECT_EQ(Read_Whole_File("_Slow_Frame_Profile_000.xml"), Expected_Xml(1));

    for (int i = 0; i < 20; ++i) Frame((i % 2) ? 0.01f : 1.0f);   // not compared
    EXPECT_EQ(Count_Files(), 1);

    Frame(0.05f);                                   // 5 times the previous 0.01
    EXPECT_TRUE(std::filesystem::exists("_Slow_Frame_Profile_001.xml"));
    EXPECT_EQ(Count_Files(), 2);
}

TEST_F(ProfileDumpTest, SlowFrameRatioHasAFloor)
{
    Profile_Set_Slow_Frame_Ratio(1.0f);
    Profile_Set_Slow_Frame_Detection(true);
    Frame(0.25f);
    for (int i = 0; i < 10; ++i) Frame(0.25f);
    Frame(0.3125f);                                 // 1.25 times: above 1.0, not above the floor
    EXPECT_EQ(Count_Files(), 0);
    Frame(0.5f);                                    // 1.6 times
    EXPECT_EQ(Count_Files(), 1);
}

TEST_F(ProfileDumpTest, WithoutDetectionTheTreeAccumulatesAndNothingIsDumped)
{
    Frame(0.01f);
    Frame(1.0f);
    Frame(10.0f);
    EXPECT_EQ(Count_Files(), 0);

    Profile_Dump_XML("profile.xml");
    EXPECT_EQ(Read_Whole_File("profile.xml"), Expected_Xml(3));
}

} // namespace
