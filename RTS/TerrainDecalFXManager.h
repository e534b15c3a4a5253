#pragma once
// The terrain decal effects of ".\Data\XML\TerrainDecalFX.xml", keyed by the CRC-32 of
// the element's upper-cased "Name"; the first record of a name stays. Surface effects
// and weapons lay decals by name. Main thread only.

#include "RTS/TerrainDecalFX.h"

#include <cstdint>
#include <map>
#include <string>

class TerrainDecalFXManagerClass
{
public:
    ~TerrainDecalFXManagerClass();

    // False when the file cannot be parsed.
    bool System_Initialize(const std::string& decal_fx_database_filename);
    void System_Shutdown();
    // The record of that name (any case), or null.
    TerrainDecalFXClass* Find_Event(const std::string& event_name) const;
    // Lays the named decal at the position; false for an empty or unknown name.
    bool Create_Decal(const std::string& event_name, const Vector3& position) const;
    int  Get_Count() const { return static_cast<int>(TerrainDecalFXEventDataList.size()); }

private:
    bool                                     Initialized = false;
    std::string                              FileName;
    std::map<uint32_t, TerrainDecalFXClass*> TerrainDecalFXEventDataList;   // owned
};

extern TerrainDecalFXManagerClass TheTerrainDecalFXManager;
