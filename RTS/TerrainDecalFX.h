#pragma once
// How a decal laid on the terrain looks: render mode, category, intensity, size,
// rotation, fading, permanence, random rotation and size, and the cells of the master
// decal texture it may use. Read from one element of ".\Data\XML\TerrainDecalFX.xml";
// keys and values are upper-cased, keys may be grouped.
//
// The least interface until the terrain is built: the record and its placement entry
// point, which counts placements and lays nothing yet.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

class TerrainDecalFXClass : public TerrainDecalFXFieldsStruct
{
public:
    // Defaults, then the element's keys; a null cursor is reported and keeps the defaults.
    explicit TerrainDecalFXClass(XMLDatabase* xml);
    virtual ~TerrainDecalFXClass() = default;

    void Parse_Database_Entry(XMLDatabase& xml);
    // Lays one decal at the position. True when a decal was laid.
    bool Place_At(const Vector3& position);
    int  Get_Placement_Count() const { return Placements; }

    std::string Name;   // upper-cased; the manager replaces it with the element's "Name"

private:
    int Placements = 0;
};
