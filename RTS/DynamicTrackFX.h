#pragma once
// How a dynamic track looks (texture, width, opacity, segment length, render mode,
// fading) and the least detail level it needs. Read from one element of
// ".\Data\XML\DynamicTrackFX.xml", named by its "name" attribute upper-cased; keys and
// values are upper-cased, keys may be grouped. A live instance is a copy of a record.
//
// The least interface until the terrain is built: the record and its copies; no engine
// track is made yet.

#include "RTS/DatabaseFieldRecords.h"
#include "ROZuv/XMLDatabase.h"

#include <string>

class DynamicTrackFXClass : public DynamicTrackFXFieldsStruct
{
public:
    // Defaults, then the element's keys; a null cursor is reported and keeps the defaults.
    explicit DynamicTrackFXClass(XMLDatabase* xml);
    DynamicTrackFXClass(const DynamicTrackFXClass& record) = default;
    virtual ~DynamicTrackFXClass() = default;

    void Parse_Database_Entry(XMLDatabase& xml);

    std::string Name;
};
