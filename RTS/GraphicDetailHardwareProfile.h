#pragma once
// One hardware profile read from ".\Data\XML\GraphicDetails.xml": the least hardware a
// machine needs (texture memory, processor speed, fill and vertex rates, shader
// versions, vendor and devices) and, per detail level, the name of the setting to use.
// Keys and values are read upper-cased; keys may be grouped in sub-elements.

#include "QVRender/QVRender.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

class GraphicDetailHardwareProfileClass : public GraphicDetailHardwareProfileFieldsStruct
{
public:
    void Reset();   // every member to its starting value; the vendor to -1 (not specified)
    void Parse_Database_Entry(XMLDatabase& xml);

    // The profile as the render layer keeps it, named after the profile.
    HardwareConfigurationStruct Get_Record() const;

    std::string Name;   // upper-cased "name" attribute
};
