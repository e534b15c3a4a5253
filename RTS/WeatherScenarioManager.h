#pragma once
// The weather scenarios of ".\Data\XML\WeatherScenarios.xml", found by name (the
// CRC-32 of the upper-cased name, so case does not matter). The manager owns the
// scenarios; the weather system holds plain pointers into the table, so it is filled
// once at start-up and emptied at shutdown. A name met twice keeps the first scenario
// (the later one is deleted).

#include "RTS/WeatherScenario.h"

#include <cstdint>
#include <map>
#include <string>

class WeatherScenarioManager
{
public:
    WeatherScenarioManager() = default;
    ~WeatherScenarioManager() { Clear(); }
    WeatherScenarioManager(const WeatherScenarioManager&) = delete;
    WeatherScenarioManager& operator=(const WeatherScenarioManager&) = delete;

    // Loads the file; false when it cannot be parsed. With reload set, loads only when
    // the file's time stamp is later than at the last load.
    bool System_Initialize(const std::string& database_filename, bool reload);
    void Clear();

    // Null for an empty name, an empty table, a name of 256 characters or more, or a
    // name no scenario has.
    WeatherScenarioClass* Find_Scenario(const std::string& name) const;
    // Adds a scenario under its name; false (and the scenario deleted) when the name is
    // taken.
    bool Add_Scenario(WeatherScenarioClass* scenario);

    bool Is_Initialized() const { return Initialized; }
    int  Get_Count() const      { return static_cast<int>(Scenarios.size()); }

private:
    bool                                      Initialized = false;
    uint64_t                                  FileTimeStamp = 0;   // at the last load
    std::string                               MasterXMLFileName;
    std::map<uint32_t, WeatherScenarioClass*> Scenarios;           // by name CRC; owned
};

inline WeatherScenarioManager TheWeatherScenarioManager;
