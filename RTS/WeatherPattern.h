#pragma once
// One weather pattern of a scenario: which weather type it shows, how strong the
// emitter, lightning and fog-plane effect are, and how long it is held and eased out.
// Read from one child element of a scenario in ".\Data\XML\WeatherScenarios.xml".

#include "RTS/DatabaseFieldRecords.h"

#include <string>

class XMLDatabase;

class WeatherPatternClass : public WeatherPatternFieldsStruct
{
public:
    WeatherPatternClass() = default;
    // Reads the pattern from the cursor's element (the cursor is back on it afterwards).
    explicit WeatherPatternClass(XMLDatabase* database_object_entry);

    // The weather type of the "name" attribute; an unknown word shows one warning box
    // and gives CLEAR.
    bool Parse_Database_Entry(XMLDatabase* database_object_entry);

    int                Type = 0;   // weather type 0..4
    std::string        Name;       // the weather word, upper-cased
};
