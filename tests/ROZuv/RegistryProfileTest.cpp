// The profile manager: which profile is in use, registration, and creating a missing
// profile key filled with every profile's defaults.
#include "ROZuv/RegistryProfile.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Registry.h"
#include "support/RecordingLog.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace
{

// A profile with one value, counting its loads and saves.
class CounterProfileClass : public RegistryProfileClass
{
public:
    explicit CounterProfileClass(const char* sub_key) : SubKey(sub_key) {}

    void Load_From_Registry() override
    {
        ++Loads;
        std::string key_name;
        Get_Registry_Key_Name(key_name);
        RegistryClass key(key_name.c_str(), true);
        Value = key.Get_Int("Value", Value);
    }
    void Save_To_Registry() override
    {
        ++Saves;
        std::string key_name;
        Get_Registry_Key_Name(key_name);
        RegistryClass key(key_name.c_str(), true);
        key.Set_Int("Value", Value);
    }
    const std::string& Get_Sub_Key_Name() override { return SubKey; }

    std::string SubKey;
    int Value = 7;
    int Loads = 0;
    int Saves = 0;
};

class RegistryProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegistryProfileClass::Reset_For_Test(); }
    void TearDown() override { RegistryProfileClass::Reset_For_Test(); }

    SettingsSandboxClass Sandbox;
};

int Stored_Int(const char* key_name, const char* value, int fallback)
{
    RegistryClass key(key_name, false);
    return key.Get_Int(value, fallback);
}

} // namespace

TEST_F(RegistryProfileTest, KeyNamesAndTheProfileInUse)
{
    std::string name;
    RegistryProfileClass::Get_Profile_Key_Name(0, name);
    EXPECT_EQ(name, "Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile0");
    RegistryProfileClass::Get_Profile_Key_Name(12, name);
    EXPECT_EQ(name, "Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile12");

    {
        RegistryClass profiles(RegistryProfileClass::Get_Profiles_Key_Name());
        profiles.Set_Int("CurrentProfile", 2);
    }
    TheRegistryProfile.Load_From_Registry();
    EXPECT_EQ(RegistryProfileClass::Get_Profile_Number(), 2);
    RegistryProfileClass::Set_Profile_Override(0);   // the same as no override
    EXPECT_EQ(RegistryProfileClass::Get_Profile_Number(), 2);
    RegistryProfileClass::Set_Profile_Override(5);
    EXPECT_EQ(RegistryProfileClass::Get_Profile_Number(), 5);
}

TEST_F(RegistryProfileTest, RegisteringTwiceKeepsOneEntry)
{
    CounterProfileClass profile("Counter");
    RegistryProfileClass::Register_Profile(&profile);
    RegistryProfileClass::Register_Profile(&profile);
    TheRegistryProfile.Load_From_Registry();
    EXPECT_EQ(profile.Loads, 1);
}

TEST_F(RegistryProfileTest, FirstRunCreatesTheProfileWithDefaultsThenLoadsThem)
{
    CounterProfileClass first("First");
    CounterProfileClass second("Second");
    second.Value = 9;
    RegistryProfileClass::Register_Profile(&first);
    RegistryProfileClass::Register_Profile(&second);

    TheRegistryProfile.Load_From_Registry();
    EXPECT_EQ(Stored_Int(RegistryProfileClass::Get_Profiles_Key_Name(), "CurrentProfile", -1), 0);
    const char* base = "Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile0";
    EXPECT_EQ(Stored_Int((std::string(base) + "\\First").c_str(), "Value", -1), 7);
    EXPECT_EQ(Stored_Int((std::string(base) + "\\Second").c_str(), "Value", -1), 9);
    EXPECT_GE(first.Saves, 1);
    EXPECT_EQ(first.Loads, 1);

    // A later run finds the key and only loads.
    first.Saves = 0;
    first.Value = 0;
    TheRegistryProfile.Load_From_Registry();
    EXPECT_EQ(first.Saves, 0);
    EXPECT_EQ(first.Value, 7);
}

TEST_F(RegistryProfileTest, OverrideCreatesItsProfileButNeverBecomesCurrent)
{
    CounterProfileClass profile("Counter");
    RegistryProfileClass::Register_Profile(&profile);
    {
        RegistryClass profiles(RegistryProfileClass::Get_Profiles_Key_Name());
        profiles.Set_Int("CurrentProfile", 1);
    }
    RegistryProfileClass::Set_Profile_Override(3);
    profile.Value = 33;
    TheRegistryProfile.Load_From_Registry();
    TheRegistryProfile.Save_To_Registry();

    EXPECT_EQ(Stored_Int("Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile3\\Counter", "Value", -1), 33);
    EXPECT_EQ(Stored_Int(RegistryProfileClass::Get_Profiles_Key_Name(), "CurrentProfile", -1), 1);
    RegistryClass other("Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile1", false);
    EXPECT_FALSE(other.Is_Valid());
}

TEST_F(RegistryProfileTest, BaseObjectHasNoSubKey)
{
    RecordingLog log;
    IgnoreAsserts = true;
    EXPECT_EQ(TheRegistryProfile.Get_Sub_Key_Name(), "");
    EXPECT_TRUE(log.Contains("false"));
    EXPECT_TRUE(log.Contains("ASSERTION FAILURE"));
    IgnoreAsserts = false;
}
