// The base edition's record as the shared code sees it once halbrun installs it: its
// own profile key and profile values, its shorter key-command table, its saved games.
#include "base-edition/BaseEdition.h"

#include "Game/Init.h"
#include "Game/NetworkProfile.h"
#include "ROZuv/Assert.h"
#include "ROZuv/KeyboardMapping.h"
#include "ROZuv/Log.h"
#include "ROZuv/Language.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/Registry.h"
#include "support/RecordingLog.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

class BaseEditionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Install_Edition(&BaseEdition);
        RegistryProfileClass::Reset_For_Test();
    }
    void TearDown() override
    {
        RegistryProfileClass::Reset_For_Test();
        Install_Edition(nullptr);
    }

    SettingsSandboxClass Sandbox;
};

TEST_F(BaseEditionTest, ProfilesLiveUnderItsOwnKeyWithoutTheExpansionsValues)
{
    PlayerProfileClass profile;
    RegistryProfileClass::Register_Profile(&profile);
    TheRegistryProfile.Load_From_Registry();

    RegistryClass base_key("Software\\Quorvane\\Korvadyn\\Profiles\\Profile0\\Player", false);
    ASSERT_TRUE(base_key.Is_Valid());
    EXPECT_FALSE(RegistryClass("Software\\Quorvane\\Korvadyn VTR\\Profiles", false).Is_Valid());

    const char* absent[] = {"Team", "RedGreenFactionColors", "AbilitiesDefaultToAutofire", "MeasuredFillRate0",
                            "MeasuredFillRate3", "MeasuredVertexRate0", "MeasuredVertexRate1",
                            "DeviceBenchmarkTimestamp"};
    for (const char* name : absent) EXPECT_EQ(base_key.Get_Int(name, -12345), -12345) << name << " is not stored";
    const char* present[] = {"MeasuredFillRate", "LastDeviceID", "Windowed", "ScreenWidth"};
    for (const char* name : present) EXPECT_NE(base_key.Get_Int(name, -12345), -12345) << name << " is stored";
}

TEST_F(BaseEditionTest, NetworkProfileHasNoQuickmatchFaction)
{
    NetworkProfileClass network;
    RegistryProfileClass::Register_Profile(&network);
    TheRegistryProfile.Load_From_Registry();
    RegistryClass key("Software\\Quorvane\\Korvadyn\\Profiles\\Profile0\\Network", false);
    ASSERT_TRUE(key.Is_Valid());
    EXPECT_EQ(key.Get_Int("QuickmatchFaction", -12345), -12345);
    EXPECT_NE(key.Get_Int("LANPort", -12345), -12345);
}

TEST_F(BaseEditionTest, KeyCommandsAreNumberedToOneHundredAndEighteen)
{
    KeyboardMappingClass keys;
    ASSERT_EQ(keys.Get_Count(), 119);
    struct Case { int Command; int KeyCode; int Modifier; };
    const Case cases[] = {
        {0, '1', KEY_MODIFIER_NONE},   {9, '0', KEY_MODIFIER_NONE},    {10, 'A', KEY_MODIFIER_CTRL},
        {27, 'H', KEY_MODIFIER_NONE},  {65, 'D', KEY_MODIFIER_SHIFT},  {70, 37, KEY_MODIFIER_NONE},
        {88, 'P', KEY_MODIFIER_NONE},  {89, '1', KEY_MODIFIER_CTRL},   {98, '0', KEY_MODIFIER_CTRL},
        {99, '1', KEY_MODIFIER_SHIFT}, {109, '1', KEY_MODIFIER_ALT},   {118, '0', KEY_MODIFIER_ALT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(keys.Get_Key(c.Command), MappedKeyClass(c.KeyCode, c.Modifier)) << "command " << c.Command;
    }
    EXPECT_TRUE(keys.Is_Fully_Mapped());

    // A group moved to a letter carries its three variants and takes the letter from
    // the ordinary commands (here 'H', command 27).
    keys.Set_Key(0, 'H', KEY_MODIFIER_NONE);
    EXPECT_EQ(keys.Get_Key(89), MappedKeyClass('H', KEY_MODIFIER_CTRL));
    EXPECT_EQ(keys.Get_Key(109), MappedKeyClass('H', KEY_MODIFIER_ALT));
    EXPECT_EQ(keys.Get_Key(27).KeyCode, -1);
    EXPECT_EQ(keys.Get_Key(45).KeyCode, -1) << "Ctrl+H of command 45 is taken too";
}

TEST_F(BaseEditionTest, ExpansionTableIsBackWhenTheEditionIsRestored)
{
    Install_Edition(nullptr);
    KeyboardMappingClass keys;
    EXPECT_EQ(keys.Get_Count(), GAME_COMMAND_COUNT);
    EXPECT_EQ(keys.Get_Key(FIRST_CTRL_GROUP_COMMAND), MappedKeyClass('1', KEY_MODIFIER_CTRL));
    EXPECT_STREQ(Get_Edition().SaveGameExtension, "QuorvaneVtr64Save");
    Install_Edition(&BaseEdition);
    EXPECT_STREQ(Get_Edition().SaveGameExtension, "QuorvaneQlm64Save");
}

TEST_F(BaseEditionTest, DetectionKeepsTheAsianLanguages)
{
    const char* old_all = std::getenv("LC_ALL");
    const char* old_lang = std::getenv("LANG");
    const std::string saved_all = old_all != nullptr ? old_all : "";
    const std::string saved_lang = old_lang != nullptr ? old_lang : "";
    ::unsetenv("LC_ALL");
    ::setenv("LANG", "ja_JP.UTF-8", 1);
    EXPECT_EQ(Detect_Language(), LANGUAGE_JAPANESE);
    Install_Edition(nullptr);
    EXPECT_EQ(Detect_Language(), LANGUAGE_ENGLISH) << "the expansion refuses it";
    if (old_all != nullptr) ::setenv("LC_ALL", saved_all.c_str(), 1);
    if (old_lang != nullptr) ::setenv("LANG", saved_lang.c_str(), 1); else ::unsetenv("LANG");
}

TEST_F(BaseEditionTest, MissingStartupStepsAreRowsOfTheTable)
{
    int missing = 0;
    for (const char* const* name = BaseEdition.AbsentStartupSteps; *name != nullptr; ++name, ++missing) {
        bool found = false;
        for (int i = 0; i < StartupStepCount; ++i) found = found || std::string(StartupSteps[i].Name) == *name;
        EXPECT_TRUE(found) << *name;
    }
    EXPECT_EQ(missing, 2) << "lens flares and the black market";
}

TEST_F(BaseEditionTest, SuppressedWarningsAreDropped)
{
    RecordingLog log;
    IgnoreAsserts = true;
    Warning_Message_Popup("Error: dropped.");
    EXPECT_EQ(Read_Whole_File(log.Folder().File("_warn_message_popup.txt")), "");
    Install_Edition(nullptr);
    Warning_Message_Popup("Error: kept.");
    EXPECT_NE(Read_Whole_File(log.Folder().File("_warn_message_popup.txt")).find("Error: kept."), std::string::npos);
    Reset_Asserts_For_Test();
}

} // namespace
