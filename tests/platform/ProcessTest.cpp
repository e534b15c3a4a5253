#include "platform/Process.h"

#include "support/RecordingLog.h"

#include <gtest/gtest.h>

TEST(ProcessTest, ProgramPathAndFolder)
{
    std::string path;
    ASSERT_TRUE(Platform_Get_Program_Path(path));
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "test_platform_ProcessTest");
    std::string folder;
    ASSERT_TRUE(Platform_Get_Program_Folder(folder));
    EXPECT_EQ(folder + "/test_platform_ProcessTest", path);

    Platform_Override_Program_Path("/opt/game/galdrun");
    ASSERT_TRUE(Platform_Get_Program_Folder(folder));
    EXPECT_EQ(folder, "/opt/game");
    Platform_Override_Program_Path("/galdrun");
    ASSERT_TRUE(Platform_Get_Program_Folder(folder));
    EXPECT_EQ(folder, "/");
    Platform_Override_Program_Path("");
    ASSERT_TRUE(Platform_Get_Program_Path(path));
    EXPECT_EQ(path.substr(path.find_last_of('/') + 1), "test_platform_ProcessTest");
}

TEST(ProcessTest, CurrentFolderRoundTrip)
{
    LogScratchFolder scratch;
    std::string start = Platform_Get_Current_Folder();
    ASSERT_TRUE(Platform_Set_Current_Folder(scratch.Path()));
    EXPECT_EQ(Platform_Get_Current_Folder(), scratch.Path());
    EXPECT_FALSE(Platform_Set_Current_Folder(scratch.File("missing")));
    EXPECT_FALSE(Platform_Set_Current_Folder(""));
    ASSERT_TRUE(Platform_Set_Current_Folder(start));
    EXPECT_FALSE(Platform_Is_Debugger_Attached());
    Platform_Debug_Break();   // without a debugger: nothing happens
}
