#pragma once
// The dynamic track effects of ".\Data\XML\DynamicTrackFX.xml", keyed by the CRC-32 of
// each record's upper-cased name; the first record of a name stays. Units ask for a new
// track by name; no track is made where the current detail settings are below the
// record's least environment detail. Main thread only.

#include "RTS/DynamicTrackFX.h"

#include <cstdint>
#include <map>
#include <string>

class DynamicTrackFXManagerClass
{
public:
    ~DynamicTrackFXManagerClass();

    // False when the file cannot be parsed (the manager counts as initialised all the same).
    bool System_Initialize(const std::string& fx_database_filename);
    void System_Shutdown();
    // A new track of the named record (the caller owns it), or null for an empty or
    // unknown name or too low a detail level.
    DynamicTrackFXClass* Create_Track_Effect(const std::string& name) const;
    int  Get_Count() const { return static_cast<int>(DynamicTrackFXEventDataList.size()); }
    bool Is_Initialized() const { return Initialized; }

private:
    bool                                     Initialized = false;
    std::string                              FileName;
    std::map<uint32_t, DynamicTrackFXClass*> DynamicTrackFXEventDataList;   // owned
};

extern DynamicTrackFXManagerClass TheDynamicTrackFXManager;
