#pragma once
// A weather scenario: a named, ordered cycle of weather patterns and the particle
// emitter that shows it. The scenario owns its patterns; patterns always run in file
// order (the randomise flag is read and kept, and nothing consults it).

#include "RTS/WeatherPattern.h"

#include <string>
#include <vector>

class XMLDatabase;

class WeatherScenarioClass
{
public:
    WeatherScenarioClass() = default;
    // Reads the scenario and its patterns from the cursor's element.
    explicit WeatherScenarioClass(XMLDatabase* database_object_entry);
    ~WeatherScenarioClass();
    WeatherScenarioClass(const WeatherScenarioClass&) = delete;
    WeatherScenarioClass& operator=(const WeatherScenarioClass&) = delete;

    const std::string& Get_Name() const         { return Name; }
    const std::string& Get_Emitter_Name() const { return EmitterName; }
    bool               Get_Randomize_Phase_Selection() const { return RandomizePhaseSelection; }
    int                Get_Number_Of_Patterns() const { return static_cast<int>(PatternPtrList.size()); }
    // Null (reported) outside 0 .. count - 1.
    WeatherPatternClass* Get_Pattern(int index) const;
    // Appends a pattern the scenario then owns.
    void Add_Pattern(WeatherPatternClass* pattern) { PatternPtrList.push_back(pattern); }
    void Set_Name(const std::string& name);

private:
    std::string                       Name;          // upper-cased
    std::string                       EmitterName;   // upper-cased; empty: no emitter
    bool                              RandomizePhaseSelection = false;
    std::vector<WeatherPatternClass*> PatternPtrList;   // owned, file order
};
