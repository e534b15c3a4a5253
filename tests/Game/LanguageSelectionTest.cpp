// The language's text database must exist: the fallback to English and then to the
// first installed language, the report when none is installed, and the command line's
// choice applied after the check.
#include "Game/LanguageSelection.h"

#include "ROZuv/Language.h"

#include "support/FileLayerSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class LanguageSelectionTest : public FileLayerSandbox
{
protected:
    void TearDown() override
    {
        GameLanguage = LANGUAGE_ENGLISH;
        FileLayerSandbox::TearDown();
    }

    void Install_Databases(const std::vector<int>& languages)
    {
        for (int language : languages) {
            Make_File("Data/Text/MasterTextFile_" + LanguageNames[language] + ".DAT", "x");
        }
    }
};

TEST_F(LanguageSelectionTest, FallsBackToAnInstalledDatabase)
{
    struct Case
    {
        int              Detected;
        std::vector<int> Installed;
        int              Chosen;
        const char*      LogLine;   // null: nothing logged
    };
    const Case cases[] = {
        {LANGUAGE_GERMAN, {LANGUAGE_GERMAN, LANGUAGE_ENGLISH}, LANGUAGE_GERMAN, nullptr},
        {LANGUAGE_GERMAN, {LANGUAGE_ENGLISH}, LANGUAGE_ENGLISH,
         "No GERMAN MasterTextFile exists.  Falling back to ENGLISH\r\n"},
        {LANGUAGE_GERMAN, {LANGUAGE_POLISH}, LANGUAGE_POLISH,
         "No GERMAN MasterTextFile exists.  Falling back to POLISH\r\n"},
        {LANGUAGE_ENGLISH, {LANGUAGE_RUSSIAN, LANGUAGE_FRENCH}, LANGUAGE_FRENCH,
         "No ENGLISH MasterTextFile exists.  Falling back to FRENCH\r\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(Root + "/Data");
        Platform_Flush_Path_Cache();
        Forget_Reports();
        Install_Databases(c.Installed);
        GameLanguage = c.Detected;
        Check_Master_Text_File();
        EXPECT_EQ(GameLanguage, c.Chosen) << LanguageNames[c.Detected];
        if (c.LogLine != nullptr) {
            EXPECT_TRUE(Log.Contains(c.LogLine)) << c.LogLine;
        } else {
            EXPECT_FALSE(Log.Contains("MasterTextFile"));
        }
        EXPECT_FALSE(Log.Contains("Expr: ")) << LanguageNames[c.Detected];
    }
}

TEST_F(LanguageSelectionTest, DatabaseInTheFallbackRootCounts)
{
    FileClass::Add_Fallback_File_Path("Base\\");
    Make_File("Base/Data/Text/MasterTextFile_ITALIAN.DAT", "x");
    GameLanguage = LANGUAGE_ITALIAN;
    Check_Master_Text_File();
    EXPECT_EQ(GameLanguage, LANGUAGE_ITALIAN);
}

TEST_F(LanguageSelectionTest, NoDatabaseAtAllLeavesTheLanguage)
{
    GameLanguage = LANGUAGE_SPANISH;
    Check_Master_Text_File();
    EXPECT_EQ(GameLanguage, LANGUAGE_SPANISH);
    EXPECT_TRUE(Log.Contains("Can't find any MasterTextFiles!  Leaving language set to SPANISH\r\n"));
    EXPECT_TRUE(Reported("false"));
}

TEST_F(LanguageSelectionTest, CommandLineLanguageComesAfterTheCheck)
{
    struct Case
    {
        int Given;
        int Result;
    };
    const Case cases[] = {
        {LANGUAGE_POLISH, LANGUAGE_POLISH},   // taken even though its database is missing
        {-1, LANGUAGE_ENGLISH},
        {LANGUAGE_JAPANESE, LANGUAGE_ENGLISH},
        {LANGUAGE_KOREAN, LANGUAGE_ENGLISH},
        {LANGUAGE_CHINESE, LANGUAGE_ENGLISH},
        {LANGUAGE_THAI, LANGUAGE_ENGLISH},
        {LANGUAGE_RUSSIAN, LANGUAGE_RUSSIAN},
    };
    Install_Databases({LANGUAGE_ENGLISH});
    for (const Case& c : cases) {
        GameLanguage = LANGUAGE_GERMAN;
        Check_Master_Text_File();
        Apply_Command_Line_Language(c.Given);
        EXPECT_EQ(GameLanguage, c.Result) << "given " << c.Given;
    }
}

} // namespace
