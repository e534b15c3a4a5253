// Machine information from the system, and the parental-controls check.

#include "Game/MachineInformation.h"
#include "Game/InGameMessage.h"
#include "Game/VistaUtils.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

namespace
{

TEST(MachineInformationTest, HighestProcessorClockFromTheSystemTexts)
{
    struct Case
    {
        const char* Cpuinfo;
        const char* Max_Khz;
        int         Mhz;
    } cases[] = {
        { "processor\t: 0\ncpu MHz\t\t: 2400.000\nprocessor\t: 1\ncpu MHz\t\t: 3899.612\n", "", 3900 },
        { "cpu MHz : 1200.5\n", "4500000\n\n3000000\n", 4500 },
        { "model name : something\n", "", 0 },
        { "", "garbage\n", 0 },
        { "cpu MHz\n", "", 0 },
    };
    for (const Case& c : cases) EXPECT_EQ(Find_Processor_MHz(c.Cpuinfo, c.Max_Khz), c.Mhz) << c.Cpuinfo;
}

TEST(MachineInformationTest, LogsTheProcessorsAndTheirClock)
{
    RecordingLog log;
    Log_Machine_Information();
    EXPECT_GE(Processor_Count, 1);
    EXPECT_GT(Processor_MHz, 0);
    EXPECT_TRUE(log.Contains("Number of CPUS: "));
    EXPECT_TRUE(log.Contains("CPU - " + std::to_string(Processor_MHz) + " Mhz"));
}

TEST(MachineInformationTest, ParentalControlsAlwaysAllowWithTheirLogLines)
{
    RecordingLog log;
    EXPECT_TRUE(VistaUtilsClass::Check_Parental_Controls());
    EXPECT_TRUE(log.Contains("VistaUtilsClass:: Checking parental controls"));
    EXPECT_TRUE(log.Contains("VistaUtilsClass:: Unable to create instance of GameExplorer interface"));
}

} // namespace

namespace
{

TEST(InGameMessageListsTest, BothListsStartAsTheShellMakesThem)
{
    for (const InGameMessageClass* list : { InGameMessageManager, EventMessageManager }) {
        EXPECT_TRUE(list->Font_Name.empty());
        EXPECT_EQ(list->Font, nullptr);
        EXPECT_FLOAT_EQ(list->Anchor.X, 0.01f);
        EXPECT_FLOAT_EQ(list->Second_Anchor.Y, 0.01f);
        EXPECT_FALSE(list->Display_Flags[0] || list->Display_Flags[1] || list->Display_Flags[2]);
        EXPECT_FLOAT_EQ(list->Text_Scale, 0.1f);
        EXPECT_FLOAT_EQ(list->Line_Spacing, 0.003f);
        EXPECT_EQ(list->Lifetime_Ms, 10000);
        EXPECT_EQ(list->Max_Messages, 24);
    }
}

} // namespace
