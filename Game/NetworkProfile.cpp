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

/// The stored values in the order they are read and written.
std::vector<RegistryProfileClass::FieldStruct> NetworkProfileClass::Build_Field_Table()
{
    std::vector<FieldStruct> table = {
        { "LANPort", FIELD_PORT, &LANPort },
        { "InternetPort", FIELD_PORT, &InternetPort },
        { "AllowNAT", FIELD_BOOL, &AllowNAT },
        { "DefaultInternetPort", FIELD_BOOL, &DefaultInternetPort },
        { "NATPortRangeLow", FIELD_INT, &NATPortRangeLow },
        { "NATPortRangeHigh", FIELD_INT, &NATPortRangeHigh },
        { "LastNATPort", FIELD_INT, &LastNATPort },
        { "QuickMatchDefault", FIELD_INT, &QuickMatchDefault },
        { "AllowUPnP", FIELD_BOOL, &AllowUPnP },
        { "AllowWindowsFirewall", FIELD_BOOL, &AllowWindowsFirewall },
        { "ConnectionSpeed", FIELD_INT, &ConnectionSpeed },
        { "LobbyLocale", FIELD_INT, &LobbyLocale },
        { "QuickmatchFaction", FIELD_INT, &QuickmatchFaction },
    };
    Remove_Absent_Fields(table);
    return table;
}

void NetworkProfileClass::Load_From_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);
    QV_ASSERT(profile.Is_Valid());
    for (const FieldStruct& field : Build_Field_Table()) Load_Field(profile, field);
}

void NetworkProfileClass::Save_To_Registry()
{
    std::string key_name;
    Get_Registry_Key_Name(key_name);
    RegistryClass profile(key_name.c_str(), true);
    QV_ASSERT(profile.Is_Valid());
    for (const FieldStruct& field : Build_Field_Table()) Save_Field(profile, field);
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
