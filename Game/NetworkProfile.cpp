#include "Game/NetworkProfile.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Registry.h"

NetworkProfileClass TheNetworkProfile;

NetworkProfileClass::NetworkProfileClass() :
    LANPort(1234),
    InternetPort(1234),
    AllowNAT(true),
    DefaultInternetPort(true),
    NATPortRangeLow(1234),
    NATPortRangeHigh(32767),
    LastNATPort(1234),
    QuickMatchDefault(1),
    AllowUPnP(true),
    AllowWindowsFirewall(true),
    ConnectionSpeed(0),
    LobbyLocale(-1),
    QuickmatchFaction(0)
{
}

void NetworkProfileClass::Load_From_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);
    QV_ASSERT(profile.Is_Valid());

    // Ports keep the low 16 bits of what is stored.
    LANPort = static_cast<uint16_t>(profile.Get_Int("LANPort", LANPort));
    InternetPort = static_cast<uint16_t>(profile.Get_Int("InternetPort", InternetPort));
    AllowNAT = profile.Get_Bool("AllowNAT", AllowNAT);
    DefaultInternetPort = profile.Get_Bool("DefaultInternetPort", DefaultInternetPort);
    NATPortRangeLow = profile.Get_Int("NATPortRangeLow", NATPortRangeLow);
    NATPortRangeHigh = profile.Get_Int("NATPortRangeHigh", NATPortRangeHigh);
    LastNATPort = profile.Get_Int("LastNATPort", LastNATPort);
    QuickMatchDefault = profile.Get_Int("QuickMatchDefault", QuickMatchDefault);
    AllowUPnP = profile.Get_Bool("AllowUPnP", AllowUPnP);
    AllowWindowsFirewall = profile.Get_Bool("AllowWindowsFirewall", AllowWindowsFirewall);
    ConnectionSpeed = profile.Get_Int("ConnectionSpeed", ConnectionSpeed);
    LobbyLocale = profile.Get_Int("LobbyLocale", LobbyLocale);
    QuickmatchFaction = profile.Get_Int("QuickmatchFaction", QuickmatchFaction);
}

void NetworkProfileClass::Save_To_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);
    QV_ASSERT(profile.Is_Valid());

    profile.Set_Int("LANPort", LANPort);
    profile.Set_Int("InternetPort", InternetPort);
    profile.Set_Bool("AllowNAT", AllowNAT);
    profile.Set_Bool("DefaultInternetPort", DefaultInternetPort);
    profile.Set_Int("NATPortRangeLow", NATPortRangeLow);
    profile.Set_Int("NATPortRangeHigh", NATPortRangeHigh);
    profile.Set_Int("LastNATPort", LastNATPort);
    profile.Set_Int("QuickMatchDefault", QuickMatchDefault);
    profile.Set_Bool("AllowUPnP", AllowUPnP);
    profile.Set_Bool("AllowWindowsFirewall", AllowWindowsFirewall);
    profile.Set_Int("ConnectionSpeed", ConnectionSpeed);
    profile.Set_Int("LobbyLocale", LobbyLocale);
    profile.Set_Int("QuickmatchFaction", QuickmatchFaction);
}

const std::string& NetworkProfileClass::Get_Sub_Key_Name()
{
    static const std::string name = "Network";
    return name;
}

void NetworkProfileClass::Register()
{
    Register_Profile(this);
}
