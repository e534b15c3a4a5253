#pragma once
// The weather of a land battle.
//
// Two halves: a static database read once from ".\Data\XML\WeatherModifiers.xml"
// (per weather type the multipliers of unit sight and speed by weather category and of
// weapon accuracy by projectile category, and the texts and icon of the weather), and
// a state machine that follows the scenario named by the scene's active environment:
// it holds the current pattern for a random 30..100 % of its duration, then eases
// linearly into the next for a random 30..100 % of its ease-out duration.
//
// The state machine is lock-step state: it is serviced from the land mode's frame,
// its timers count logic frames, its draws come from the synchronised generator, and
// its modifiers change speed, sight and accuracy. A save holds the pattern index,
// the timer, the scenario's name, the phase and the intensity, so a load resumes the
// same phase with the same values and draws nothing. Every change of whether the
// weather counts (intensity above 0.5) or of its type sends one weather-change notice.

#include "RTS/FrameCountdownTimer.h"
#include "RTS/WeatherScenarioManager.h"

#include <functional>
#include <map>
#include <string>

class ChunkReaderClass;
class ChunkWriterClass;
class PlayerClass;
class RtsSceneClass;
class XMLDatabase;

enum WeatherType
{
    WEATHER_CLEAR = 0,
    WEATHER_RAIN = 1,
    WEATHER_SNOW = 2,
    WEATHER_SANDSTORM = 3,
    WEATHER_ASH = 4,
    WEATHER_TYPE_TOTAL = 5,
};

// "CLEAR" .. "ASH" (compared after upper-casing); -1 for any other word.
int Weather_Type_From_Name(const std::string& name);
// "DEFAULT" 0 .. "CLUSTER_BOMB" 9 (upper-cased first); -1 for any other word.
int Projectile_Category_From_Name(const std::string& name);
constexpr int PROJECTILE_CATEGORY_TOTAL = 10;

class WeatherModifiersClass
{
public:
    std::map<int, float> AccuracyModifiers;     // projectile category -> factor
    std::map<int, float> SpeedModifiers;        // weather category -> factor
    std::map<int, float> SightRangeModifiers;   // weather category -> factor
    std::string IconName;
    std::string DisplayText;
    std::string ClassText;
    std::string DescriptionText;
    std::string ObjectiveText;
};

class WeatherSystemClass
{
public:
    // Intensity above which the weather counts (modifiers, texts).
    static constexpr float COUNTING_INTENSITY = 0.5f;

    bool System_Initialize(const std::string& database_name);
    void System_Shutdown();

    void Set_Scene(RtsSceneClass* scene);
    void Service();
    void Advance_Pattern() { Next_Pattern(); }
    void Cycle_Environment();

    bool Save(ChunkWriterClass* writer);
    bool Load(ChunkReaderClass* reader);

    // 1.0 when the owner is weather-proofed or the weather does not count; else the
    // factor of the current type for the category (falling back to category 0, then 1).
    float Get_Sight_Range_Modifier(int weather_category, PlayerClass* owner = nullptr) const;
    float Get_Speed_Modifier(int weather_category, PlayerClass* owner = nullptr) const;
    float Get_Weapon_Accuracy_Modifier(int projectile_category, PlayerClass* owner = nullptr) const;

    // Texts of the current weather; CLEAR's while the weather does not count.
    const std::string& Get_Icon_Name() const        { return Text_Record().IconName; }
    const std::string& Get_Display_Text() const     { return Text_Record().DisplayText; }
    const std::string& Get_Class_Text() const       { return Text_Record().ClassText; }
    const std::string& Get_Description_Text() const { return Text_Record().DescriptionText; }
    const std::string& Get_Objective_Text() const   { return Text_Record().ObjectiveText; }

    // The weather-change notice: called whenever the weather starts or stops counting
    // or changes type (the object manager refreshes its speed tables).
    void Set_Weather_Change_Notice(std::function<void()> notice) { Notice = std::move(notice); }

    // State, for the land mode and tests.
    const WeatherScenarioClass* Get_Current_Scenario() const { return CurrentScenario; }
    const WeatherPatternClass*  Get_Current_Pattern() const  { return CurrentPattern; }
    const WeatherPatternClass*  Get_Next_Pattern() const     { return NextPattern; }
    int   Get_Current_Pattern_Index() const { return CurrentPatternIndex; }
    int   Get_Current_Weather_Type() const  { return CurrentWeatherType; }
    float Get_Intensity() const             { return Intensity; }
    bool  Is_Easing_Out() const             { return IsEasingOut; }
    const FrameCountdownTimerClass& Get_Pattern_Timer() const { return PatternTimer; }
    const WeatherModifiersClass& Get_Modifiers(int type) const { return Modifiers[type]; }

private:
    void Clear_Modifiers();
    void Parse_Database_Entry(XMLDatabase& xml, int depth);
    bool Update_Scenario(bool restart);
    bool Next_Pattern();
    void Apply_Pattern();
    void Create_Emitter();
    void Send_Notice() { if (Notice) Notice(); }
    // Stores a new intensity; a crossing of the counting threshold sends the notice.
    void Set_Intensity(float intensity);
    int  Map_Type() const;
    float Lookup(const std::map<int, float> WeatherModifiersClass::*map, int key, PlayerClass* owner) const;
    const WeatherModifiersClass& Text_Record() const
    {
        return Intensity > COUNTING_INTENSITY ? Modifiers[CurrentWeatherType] : Modifiers[WEATHER_CLEAR];
    }

    int                         CurrentEnvironment = -1;
    WeatherModifiersClass       Modifiers[WEATHER_TYPE_TOTAL];
    const WeatherScenarioClass* CurrentScenario = nullptr;   // not owned
    const WeatherPatternClass*  CurrentPattern = nullptr;    // held or eased out of
    const WeatherPatternClass*  NextPattern = nullptr;       // eased into
    int                         CurrentPatternIndex = -1;
    int                         CurrentWeatherType = WEATHER_CLEAR;
    bool                        HasEmitter = false;          // the scene holds our emitter
    float                       Intensity = 0.0f;
    FrameCountdownTimerClass    PatternTimer;
    bool                        IsEasingOut = false;
    std::string                 DatabaseName;
    RtsSceneClass*              Scene = nullptr;             // not owned
    std::function<void()>       Notice;
};

inline WeatherSystemClass TheWeatherSystem;
