#pragma once
// The network options of the player's profile, kept in the profile's "Network" sub-key:
// ports for local-network and internet play, the address-translation and firewall
// permissions, the port range tried for address translation, and lobby and quick-match
// preferences. One global object, TheNetworkProfile, registered right after the player
// profile. Main thread only.

#include "ROZuv/RegistryProfile.h"

#include <cstdint>
#include <vector>

class NetworkProfileClass : public RegistryProfileClass
{
public:
    NetworkProfileClass();   // the defaults below

    // Read (each value defaulting to the field's current value) or write the values of
    // the "Network" sub-key.
    void Load_From_Registry() override;
    void Save_To_Registry() override;
    const std::string& Get_Sub_Key_Name() override;   // "Network"

    // Registers this object with the profile manager.
    void Register();

    uint16_t LANPort;               // 1234
    uint16_t InternetPort;          // 1234
    bool     AllowNAT;              // true
    bool     DefaultInternetPort;   // true
    int      NATPortRangeLow;       // 1234
    int      NATPortRangeHigh;      // 32767
    int      LastNATPort;           // 1234
    int      QuickMatchDefault;     // 1
    bool     AllowUPnP;             // true
    bool     AllowWindowsFirewall;  // true
    int      ConnectionSpeed;       // 0
    int      LobbyLocale;           // -1
    int      QuickmatchFaction;     // 0

private:
    std::vector<FieldStruct> Build_Field_Table();   // the values above, in stored order
};

extern NetworkProfileClass TheNetworkProfile;
