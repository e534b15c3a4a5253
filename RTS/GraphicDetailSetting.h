#pragma once
// One named graphic detail setting read from ".\Data\XML\GraphicDetails.xml": texture
// reduction, shader, water and shadow detail, effect switches, particle, mesh and
// environment detail and the screen mode. Keys and values are read upper-cased, so
// both are case-insensitive; keys may be grouped in sub-elements.
//
// "BASED_ON" copies the whole record of a setting registered earlier with the render
// layer over this one, so keys written before it in the same element are overwritten;
// a setting not registered yet draws the warning box and changes nothing.

#include "QVRender/QVRender.h"
#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

class GraphicDetailSettingClass : public GraphicDetailSettingFieldsStruct
{
public:
    // Everything but the three screen values goes back to its starting value; those
    // carry over from the previous entry (the render layer replaces them with the
    // player's own screen mode anyway).
    void Reset();
    void Parse_Database_Entry(XMLDatabase& xml);

    GraphicDetailSettingsStruct Get_Record() const;
    void                        Set_Record(const GraphicDetailSettingsStruct& record);

    std::string Name;   // upper-cased "name" attribute
};
