// The network profile's "Network" sub-key, alone and beside the player profile.
#include "Game/NetworkProfile.h"
#include "ROZuv/PlayerProfile.h"
#include "ROZuv/Registry.h"
#include "support/SettingsSandbox.h"

#include <gtest/gtest.h>

namespace
{

const char* const PROFILE0 = "Software\\Quorvane\\Korvadyn VTR\\Profiles\\Profile0";

class NetworkProfileTest : public ::testing::Test
{
protected:
    void SetUp() override { RegistryProfileClass::Reset_For_Test(); }
    void TearDown() override { RegistryProfileClass::Reset_For_Test(); }

    SettingsSandboxClass Sandbox;
};

} // namespace

TEST_F(NetworkProfileTest, FirstRunWritesEveryDefaultOfBothProfiles)
{
    PlayerProfileClass player;
    NetworkProfileClass network;
    RegistryProfileClass::Register_Profile(&player);
    network.Register();
    TheRegistryProfile.Load_From_Registry();

    RegistryClass key((std::string(PROFILE0) + "\\Network").c_str(), false);
    ASSERT_TRUE(key.Is_Valid());
    struct Case { const char* name; int value; };
    const Case cases[] = {
        { "LANPort", 1234 }, { "InternetPort", 1234 }, { "AllowNAT", 1 }, { "DefaultInternetPort", 1 },
        { "NATPortRangeLow", 1234 }, { "NATPortRangeHigh", 32767 }, { "LastNATPort", 1234 },
        { "QuickMatchDefault", 1 }, { "AllowUPnP", 1 }, { "AllowWindowsFirewall", 1 },
        { "ConnectionSpeed", 0 }, { "LobbyLocale", -1 }, { "QuickmatchFaction", 0 },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key.Get_Int(c.name, -12345), c.value) << c.name;
    }
    RegistryClass player_key((std::string(PROFILE0) + "\\Player").c_str(), false);
    EXPECT_TRUE(player_key.Is_Valid());
    EXPECT_EQ(player_key.Get_Int("ScreenWidth", 0), 800);
}

TEST_F(NetworkProfileTest, StoredValuesLoadWithPortsCutTo16Bits)
{
    {
        RegistryClass key((std::string(PROFILE0) + "\\Network").c_str());
        key.Set_Int("LANPort", 70000);
        key.Set_Bool("AllowUPnP", false);
        key.Set_Int("LobbyLocale", 3);
    }
    NetworkProfileClass network;
    network.QuickmatchFaction = 5;   // missing values keep the field
    network.Load_From_Registry();
    EXPECT_EQ(network.LANPort, 4464);
    EXPECT_FALSE(network.AllowUPnP);
    EXPECT_EQ(network.LobbyLocale, 3);
    EXPECT_EQ(network.QuickmatchFaction, 5);
    EXPECT_EQ(network.Get_Sub_Key_Name(), "Network");
}
