#pragma once
// Difficulty adjustments: named sets of fourteen multipliers and durations by which a
// computer player's economy, combat strength and planning pace are scaled for a
// difficulty level. Read from the single file ".\Data\XML\DifficultyAdjustments.xml";
// AI player types find them by name. Every number defaults to 1.0, so an element that
// gives some keys leaves the others at 1.0. A reload after the file changed reads the
// file again into the same records.

#include "RTS/DatabaseListFile.h"
#include "RTS/DatabaseObjectManager.h"

#include <string>

class DifficultyAdjustmentClass
{
public:
    explicit DifficultyAdjustmentClass(const std::string& name) : Name(name) {}

    std::string Name;                                    // as written
    float       CreditMultiplier                = 1.0f;
    float       DamageMultiplier                = 1.0f;
    float       GalacticBuildTimeMultiplier     = 1.0f;
    float       SpaceBuildTimeMultiplier        = 1.0f;
    float       LandBuildTimeMultiplier         = 1.0f;
    float       GalacticAIContrastMultiplier    = 1.0f;
    float       SpaceAIContrastMultiplier       = 1.0f;
    float       LandAIContrastMultiplier        = 1.0f;
    float       GalacticAIGoalCycleSleepDuration = 1.0f;
    float       SpaceAIGoalCycleSleepDuration   = 1.0f;
    float       LandAIGoalCycleSleepDuration    = 1.0f;
    float       BribeCostMultiplier             = 1.0f;
    float       HealthMultiplier                = 1.0f;
    float       ShieldMultiplier                = 1.0f;
};

class DifficultyAdjustmentManagerClass : public DatabaseObjectManagerClass<DifficultyAdjustmentClass>
{
public:
    explicit DifficultyAdjustmentManagerClass(const std::string& type_name);
    ~DifficultyAdjustmentManagerClass() override;

    // The single-file load; false for an empty name or a file that cannot be opened or parsed.
    bool System_Initialize(const std::string& file_name, bool reload);

protected:
    void Cleanup_Object(DifficultyAdjustmentClass* adjustment) const override;

private:
    void Read_Element(XMLDatabase& xml);

    DatabaseListFileClass File;   // the file name and its last-write time
};

extern DifficultyAdjustmentManagerClass* TheDifficultyAdjustmentManagerPtr;
