// The player profile: defaults written on a fresh installation and read back, the
// sealed password, the tutorial list and the range rules of its accessors.
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Registry.h"
#include "platform/DataProtection.h"
#include "platform/Settings.h"
#include "platform/UserName.h"
#include "support/RecordingLog.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <sys/stat.h>

namespace
{

const char* const PLAYER_KEY = "Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile0\\Player";

class PlayerProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegistryProfileClass::Reset_For_Test(); }
    void TearDown() override
    {
        RegistryProfileClass::Reset_For_Test();
        Platform_Set_User_Name_Query(nullptr);
    }

    SettingsSandboxClass Sandbox;
};

std::vector<uint8_t> Stored_Bytes(const char* name)
{
    RegistryClass key(PLAYER_KEY, false);
    std::vector<uint8_t> data(8192);
    int size = static_cast<int>(data.size());
    key.Get_Bin(name, data.data(), size);
    data.resize(static_cast<size_t>(size));
    return data;
}

std::vector<uint8_t> UTF16_With_Terminator(const char16_t* text)
{
    std::vector<uint8_t> bytes;
    for (const char16_t* p = text;; ++p) {
        bytes.push_back(static_cast<uint8_t>(*p & 0xFF));
        bytes.push_back(static_cast<uint8_t>(*p >> 8));
        if (*p == 0) break;
    }
    return bytes;
}

bool Contains(const std::vector<uint8_t>& haystack, const std::vector<uint8_t>& needle)
{
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) != haystack.end();
}

} // namespace

TEST_F(PlayerProfileTest, FreshInstallationWritesEveryDefaultAndReadsItBack)
{
    PlayerProfileClass profile;
    RegistryProfileClass::Register_Profile(&profile);
    TheRegistryProfile.Load_From_Registry();

    RegistryClass key(PLAYER_KEY, false);
    ASSERT_TRUE(key.Is_Valid());
    struct IntCase { const char* name; int value; };
    const IntCase ints[] = {
        { "Color", 0 }, { "LastInternetGameType", 1 }, { "ScreenWidth", 800 }, { "ScreenHeight", 600 },
        { "ScreenRefresh", 75 }, { "WindowHeight", 600 }, { "TacticalGameSpeed", 2 }, { "GraphicsDetail", 2 },
        { "TextureMipLevel", -1 }, { "EnvironmentDetail", -1 }, { "LastInternetCredits", -1 },
        { "VolumeMaster", 0x3F400000 }, { "VolumeSFX", 0x3F400000 }, { "Gamma", 0x3F800000 },
        { "MeasuredVertexRate1", 0 }, { "Maximized", 0 }, { "AutoScrollEnabled", 1 },
        { "CinematicPreviewDisabled", 1 }, { "ScrollAbsolute", 1 }, { "AbsoluteScroll", 1 },
        { "RememberInternetPassword", 1 }, { "AbilitiesDefaultToAutofire", 1 }, { "RedGreenFactionColors", 0 },
        { "KeySettingsCount", 153 }, { "KeySettingKeycode15", 'A' },
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(key.Get_Int(c.name, -12345), c.value) << c.name;
    }
    std::string provider;
    key.Get_String("MSS3DProviderName", provider);
    EXPECT_EQ(provider, "Miles Fast 2D Positional Audio");
    std::wstring name;
    key.Get_Wide_String("Name", name);
    EXPECT_EQ(name, profile.Name);

    // A second object loads exactly what the first wrote.
    PlayerProfileClass reloaded;
    reloaded.Name = L"someone else";
    reloaded.Gamma = 3.0f;
    reloaded.KeyMapping.Set_Key(NEXT_UNIT, 'A', KEY_MODIFIER_CTRL);
    reloaded.Load_From_Registry();
    EXPECT_EQ(reloaded.Name, profile.Name);
    EXPECT_EQ(reloaded.Gamma, 1.0f);
    EXPECT_EQ(reloaded.MSS3DProviderName, profile.MSS3DProviderName);
    EXPECT_TRUE(reloaded.KeyMapping == profile.KeyMapping);
    EXPECT_TRUE(reloaded.KeyMappingEdit == reloaded.KeyMapping);
}

TEST_F(PlayerProfileTest, ChangedValuesSurviveASaveAndLoad)
{
    PlayerProfileClass profile;
    profile.Set_Email(L"p\u00e9@example.org");
    profile.LastScenarioMap = "Maps\\Test.ted";
    profile.VolumeMusic = 0.25f;
    profile.Windowed = true;
    profile.Set_Detail_Setting(3, 1);
    profile.Set_Measured_Vertex_Rate(1, 12.5f);
    profile.Set_Tutorial_Played(-17);
    profile.KeyMappingEdit.Set_Key(ATTACK, 'V', KEY_MODIFIER_NONE);
    profile.Apply_Key_Mapping_Edits();
    profile.Save_To_Registry();

    PlayerProfileClass loaded;
    loaded.Load_From_Registry();
    EXPECT_EQ(loaded.Email, L"p\u00e9@example.org");
    EXPECT_EQ(loaded.LastScenarioMap, "Maps\\Test.ted");
    EXPECT_EQ(loaded.VolumeMusic, 0.25f);
    EXPECT_TRUE(loaded.Windowed);
    EXPECT_EQ(loaded.Get_Detail_Setting(3), 1);
    EXPECT_EQ(loaded.Get_Measured_Vertex_Rate(1), 12.5f);
    EXPECT_TRUE(loaded.Is_Tutorial_Played(-17));
    EXPECT_EQ(loaded.KeyMapping.Get_Key(ATTACK), MappedKeyClass('V', KEY_MODIFIER_NONE));

    // The edit copy can be thrown away.
    loaded.KeyMappingEdit.Set_Key(ATTACK, 'F', KEY_MODIFIER_NONE);
    loaded.Reset_Key_Mapping_Edits();
    EXPECT_TRUE(loaded.KeyMappingEdit == loaded.KeyMapping);
}

TEST_F(PlayerProfileTest, MissingValuesOfAnExistingKey)
{
    {
        RegistryClass key(PLAYER_KEY);
        key.Set_Int("ScreenWidth", 1024);
    }
    PlayerProfileClass profile;
    profile.Load_From_Registry();
    EXPECT_EQ(profile.ScreenWidth, 1024);
    EXPECT_EQ(profile.MSS3DProviderName, "");     // narrow text: empty when missing
    EXPECT_EQ(profile.ScreenHeight, 600);         // others keep their value
    EXPECT_FALSE(profile.Name.empty());           // wide text: kept when missing
}

TEST_F(PlayerProfileTest, PasswordIsStoredSealedAndOldClearTextIsAccepted)
{
    const std::vector<uint8_t> clear = UTF16_With_Terminator(u"hunter2");
    {
        RegistryClass key(PLAYER_KEY);
        key.Set_Bin("Password", clear.data(), static_cast<int>(clear.size()));
    }
    PlayerProfileClass profile;
    profile.Load_From_Registry();
    EXPECT_EQ(profile.Password, L"hunter2");

    // The next save seals it: the clear text is gone from the stored bytes and from the file.
    profile.Save_To_Registry();
    std::vector<uint8_t> stored = Stored_Bytes("Password");
    ASSERT_GE(stored.size(), 4u);
    EXPECT_EQ(std::string(stored.begin(), stored.begin() + 4), "QVP1");
    EXPECT_FALSE(Contains(stored, std::vector<uint8_t>(clear.begin(), clear.end() - 2)));
    std::string file = Sandbox.Read_Root_File(SETTINGS_ROOT_CURRENT_USER);
    EXPECT_EQ(file.find("68,00,75,00,6e,00"), std::string::npos);   // "hun" as UTF-16 hex

    // The key is the user's alone.
    struct stat info;
    ASSERT_EQ(::stat(Platform_Data_Protection_Key_File().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    PlayerProfileClass loaded;
    loaded.Load_From_Registry();
    EXPECT_EQ(loaded.Password, L"hunter2");

    // An empty password is an empty sealed value, not a missing one.
    loaded.Set_Password(L"");
    loaded.Save_To_Registry();
    std::vector<uint8_t> empty_sealed = Stored_Bytes("Password");
    EXPECT_GT(empty_sealed.size(), 4u);
    std::vector<uint8_t> plain;
    EXPECT_TRUE(Platform_Unprotect_Data(empty_sealed, &plain));
    EXPECT_EQ(plain, std::vector<uint8_t>(2, 0));
    PlayerProfileClass emptied;
    emptied.Set_Password(L"old");
    emptied.Load_From_Registry();
    EXPECT_EQ(emptied.Password, L"");
}

TEST_F(PlayerProfileTest, ProtectedBytesDoNotOpenWhenChangedOrUnderAnotherKey)
{
    std::vector<uint8_t> sealed;
    const std::vector<uint8_t> secret = { 's', 0, 'e', 0, 0, 0 };
    ASSERT_TRUE(Platform_Protect_Data(secret, &sealed));
    std::vector<uint8_t> plain;
    ASSERT_TRUE(Platform_Unprotect_Data(sealed, &plain));
    EXPECT_EQ(plain, secret);

    std::vector<uint8_t> changed = sealed;
    changed.back() ^= 1;
    EXPECT_FALSE(Platform_Unprotect_Data(changed, &plain));
    EXPECT_TRUE(plain.empty());
    EXPECT_FALSE(Platform_Unprotect_Data(std::vector<uint8_t>(sealed.begin(), sealed.begin() + 20), &plain));

    std::remove(Platform_Data_Protection_Key_File().c_str());
    EXPECT_FALSE(Platform_Unprotect_Data(sealed, &plain));   // no key at all
    std::vector<uint8_t> other;
    ASSERT_TRUE(Platform_Protect_Data(secret, &other));      // makes a new key
    EXPECT_FALSE(Platform_Unprotect_Data(sealed, &plain));   // sealed under the old one
}

// A sealed password whose key is gone (settings copied to another machine, key file
// deleted) is not clear text: its bytes never become the password.
TEST_F(PlayerProfileTest, SealedPasswordThatCannotBeOpenedIsNotUsed)
{
    RecordingLog log;
    {
        PlayerProfileClass profile;
        profile.Set_Password(L"hunter2");
        profile.Save_To_Registry();
    }
    const std::vector<uint8_t> sealed = Stored_Bytes("Password");
    ASSERT_TRUE(Platform_Is_Protected_Form(sealed));
    std::remove(Platform_Data_Protection_Key_File().c_str());

    PlayerProfileClass loaded;
    loaded.Load_From_Registry();
    EXPECT_EQ(loaded.Password, L"") << "the default stays";
    EXPECT_TRUE(log.Contains("the stored password cannot be unprotected")) << log.Text();
    EXPECT_FALSE(log.Contains("hunter2"));

    // Bytes that only look like the start of the sealed form are still old clear text.
    EXPECT_FALSE(Platform_Is_Protected_Form(std::vector<uint8_t>(sealed.begin(), sealed.begin() + 20)));
    EXPECT_FALSE(Platform_Is_Protected_Form(UTF16_With_Terminator(u"QVP1 and more text than a header")));
}

TEST_F(PlayerProfileTest, PlayerNameComesFromTheUserName)
{
    Platform_Set_User_Name_Query([](std::string* name) { *name = "j\xC3\xB6rg"; return true; });
    EXPECT_EQ(PlayerProfileClass().Name, L"j\u00f6rg");
    Platform_Set_User_Name_Query([](std::string*) { return false; });
    EXPECT_EQ(PlayerProfileClass().Name, L"Player");
}

TEST_F(PlayerProfileTest, TutorialsPlayedList)
{
    PlayerProfileClass profile;
    profile.Set_Tutorial_Played(2);
    EXPECT_EQ(profile.TutorialsPlayed, "2");
    profile.Set_Tutorial_Played(5);
    EXPECT_EQ(profile.TutorialsPlayed, "2,5");
    profile.Set_Tutorial_Played(2);
    EXPECT_EQ(profile.TutorialsPlayed, "2,5");
    EXPECT_FALSE(profile.Is_Tutorial_Played(25));
    EXPECT_TRUE(profile.Is_Tutorial_Played(5));
    profile.Set_Tutorial_Played(-1208734459);
    EXPECT_EQ(profile.TutorialsPlayed, "2,5,-1208734459");
    EXPECT_TRUE(profile.Is_Tutorial_Played(-1208734459));

    profile.TutorialsPlayed = "abc,7x";   // a non-number reads as 0, leading digits count
    EXPECT_TRUE(profile.Is_Tutorial_Played(0));
    EXPECT_TRUE(profile.Is_Tutorial_Played(7));
    profile.TutorialsPlayed = "";
    EXPECT_FALSE(profile.Is_Tutorial_Played(0));
}

TEST_F(PlayerProfileTest, AccessorRanges)
{
    RecordingLog log;
    IgnoreAsserts = true;
    PlayerProfileClass profile;
    EXPECT_EQ(profile.Get_Detail_Setting(11), -1);
    EXPECT_EQ(profile.Get_Detail_Setting(-1), -1);
    profile.Set_Detail_Setting(11, 4);
    profile.Set_Detail_Setting(10, 4);
    EXPECT_EQ(profile.Get_Detail_Setting(10), 4);
    profile.Reset_Detail_Settings();
    EXPECT_EQ(profile.Get_Detail_Setting(10), -1);

    profile.Set_Measured_Fill_Rate(3, 2.0f);
    EXPECT_EQ(profile.Get_Measured_Fill_Rate(3), 2.0f);
    EXPECT_FALSE(log.Contains("ASSERTION FAILURE"));
    profile.Set_Measured_Fill_Rate(4, 9.0f);
    EXPECT_TRUE(log.Contains("shader_lod < FILL_COUNT"));
    EXPECT_EQ(profile.Get_Measured_Vertex_Rate(0), 0.0f);   // an out-of-range write changes nothing
    EXPECT_EQ(profile.Get_Measured_Vertex_Rate(-1), 0.0f);
    EXPECT_TRUE(log.Contains("lod >= 0"));
    IgnoreAsserts = false;
}
