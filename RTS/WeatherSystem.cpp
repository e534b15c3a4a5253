#include "RTS/WeatherSystem.h"

#include "QVRender/RtsScene.h"
#include "RTS/AudioEvents/AudioEventManagers.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DynamicEnumConversion.h"
#include "RTS/GameModeManager.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "ROZuv/Random.h"
#include "ROZuv/SaveLoadTemplates.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/XMLDatabase.h"

#include <cstdlib>

// ---- Word tables -----------------------------------------------------------------

namespace {

const char* const WEATHER_TYPE_WORDS[WEATHER_TYPE_TOTAL] = {"CLEAR", "RAIN", "SNOW", "SANDSTORM", "ASH"};

struct ProjectileWordStruct
{
    const char* Word;
    int         Value;
};
// In comparison order; the numbering is not this order.
const ProjectileWordStruct PROJECTILE_WORDS[] = {
    {"DEFAULT", 0}, {"MISSILE", 1}, {"BOMB", 2}, {"GRENADE", 3}, {"ROCKET", 4},
    {"STATIC_BOMB", 5}, {"QRVL_ROCKET", 6}, {"LASER", 7}, {"LIGHT_TESSIK", 8}, {"CLUSTER_BOMB", 9},
};

// Save micro chunks.
enum
{
    WEATHER_PATTERN_INDEX_MICRO_CHUNK = 0,
    WEATHER_PATTERN_TIMER_MICRO_CHUNK = 1,
    WEATHER_SCENARIO_NAME_MICRO_CHUNK = 2,
    WEATHER_EASING_OUT_MICRO_CHUNK = 3,
    WEATHER_INTENSITY_MICRO_CHUNK = 4,
};

// a × (1 − t) + b × t, in this order.
float Weather_Blend(float a, float b, float t)
{
    return a * (1.0f - t) + b * t;
}

bool Same_Name(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    std::string upper_a = a;
    Make_Uppercase(upper_a);
    return upper_a == Build_Uppercase_String(b);
}

}   // namespace

int Weather_Type_From_Name(const std::string& name)
{
    const std::string& upper = Build_Uppercase_String(name);
    for (int type = 0; type < WEATHER_TYPE_TOTAL; ++type) {
        if (upper == WEATHER_TYPE_WORDS[type]) return type;
    }
    return -1;
}

int Projectile_Category_From_Name(const std::string& name)
{
    const std::string& upper = Build_Uppercase_String(name);
    for (const ProjectileWordStruct& entry : PROJECTILE_WORDS) {
        if (upper == entry.Word) return entry.Value;
    }
    return -1;
}

// ---- The database ----------------------------------------------------------------

bool WeatherSystemClass::System_Initialize(const std::string& database_name)
{
    QV_ASSERT(database_name.empty() == false);
    DatabaseName = database_name;
    Clear_Modifiers();
    Debug_Printf("Loading Weather System Modifiers database file %s...\n", database_name.c_str());

    XMLDatabase xml;
    if (xml.Parse_File(database_name, true) != XML_OK) {
        Debug_Printf("Error: Unable to open XML file %s\n", database_name.c_str());
        Assert_Failed("SUCCEEDED(result)", __FILE__, __LINE__);
        Debug_Printf("Error: Can't load Weather System Modifiers from database file %s\n", database_name.c_str());
        return false;
    }
    // The cursor starts on the first top-level element.
    if (xml.Get_Current_Node() != nullptr) {
        do {
            Parse_Database_Entry(xml, 0);
        } while (xml.Next_Sibling() == XML_OK);
    }
    CurrentWeatherType = WEATHER_CLEAR;
    return true;
}

void WeatherSystemClass::System_Shutdown()
{
    TheWeatherAudioManager.Stop();
    Clear_Modifiers();
    if (HasEmitter && Scene != nullptr) Scene->Remove_Weather_Emitter();
    HasEmitter = false;
}

void WeatherSystemClass::Clear_Modifiers()
{
    for (WeatherModifiersClass& record : Modifiers) {
        record.AccuracyModifiers.clear();
        record.SpeedModifiers.clear();
        record.SightRangeModifiers.clear();
    }
}

void WeatherSystemClass::Parse_Database_Entry(XMLDatabase& xml, int depth)
{
    if (depth == 0) {
        std::string name;
        xml.Get_Attribute("name", name);
        CurrentWeatherType = Weather_Type_From_Name(name);
        if (CurrentWeatherType < 0) {
            Assert_Failed("CurrentWeatherType < 0", __FILE__, __LINE__);
            CurrentWeatherType = WEATHER_CLEAR;
            return;
        }
    }
    WeatherModifiersClass& record = Modifiers[CurrentWeatherType];

    std::string key, attribute, value;
    xml.Get_Key(&key);
    xml.Get_Attribute("name", attribute);
    xml.Get_Value(&value);
    Make_Uppercase(key);
    Make_Uppercase(attribute);
    Make_Uppercase(value);

    if (key == "SIGHT_RANGE_MODIFIER" || key == "SPEED_MODIFIER") {
        ObjectWeatherCategoryType category{};
        if (TheObjectWeatherCategoryTypeConverterPtr != nullptr
            && TheObjectWeatherCategoryTypeConverterPtr->String_To_Enum(attribute, category)) {
            std::map<int, float>& map = key == "SPEED_MODIFIER" ? record.SpeedModifiers : record.SightRangeModifiers;
            map[static_cast<int>(category)] = std::strtof(value.c_str(), nullptr);
        } else {
            Debug_Printf("Warning: WeatherSystemClass::Parse_Database_Entry() - key %s value is TBD.\n", key.c_str());
        }
    } else if (key == "WEAPON_ACCURACY_MODIFIER") {
        const int category = Projectile_Category_From_Name(attribute);
        if (category < 0) {
            Debug_Printf("Warning: WeatherSystemClass::Parse_Database_Entry() - invalid projectile category: %s.\n",
                         attribute.c_str());
        } else {
            record.AccuracyModifiers[category] = std::strtof(value.c_str(), nullptr);
        }
    } else {
        std::string WeatherModifiersClass::*const texts[] = {&WeatherModifiersClass::IconName,
                                                             &WeatherModifiersClass::DisplayText,
                                                             &WeatherModifiersClass::ClassText,
                                                             &WeatherModifiersClass::DescriptionText,
                                                             &WeatherModifiersClass::ObjectiveText};
        const char* const text_keys[] = {"ICON_NAME", "DISPLAY_TEXT", "CLASS_TEXT", "DESCRIPTION_TEXT", "OBJECTIVE_TEXT"};
        for (int index = 0; index < 5; ++index) {
            if (key == text_keys[index]) record.*texts[index] = Build_Trimmed_String(value);
        }
    }

    if (xml.Has_Children() && xml.Enter_First_Child() == XML_OK) {
        do {
            Parse_Database_Entry(xml, depth + 1);
        } while (xml.Next_Sibling() == XML_OK);
        xml.Return_To_Parent();
    }
    if (depth == 0) CurrentWeatherType = WEATHER_CLEAR;
}

// ---- The state machine -------------------------------------------------------------

void WeatherSystemClass::Set_Scene(RtsSceneClass* scene)
{
    if (HasEmitter && Scene != nullptr) Scene->Remove_Weather_Emitter();
    HasEmitter = false;
    Scene = scene;
    if (!Update_Scenario(true)) TheWeatherAudioManager.Stop();
}

void WeatherSystemClass::Set_Intensity(float intensity)
{
    const bool was_counting = Intensity > COUNTING_INTENSITY;
    Intensity = intensity;
    if (was_counting != (Intensity > COUNTING_INTENSITY)) Send_Notice();
}

int WeatherSystemClass::Map_Type() const
{
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode == nullptr) {
        Assert_Failed("GameModeManager.Get_Active_Mode() != NULL", __FILE__, __LINE__);
        return 0;
    }
    return mode->Get_Sub_Type();
}

bool WeatherSystemClass::Update_Scenario(bool restart)
{
    const bool was_running = CurrentScenario != nullptr;
    if (Scene == nullptr) {
        CurrentEnvironment = -1;
        CurrentScenario = nullptr;
        CurrentPattern = nullptr;
        NextPattern = nullptr;
        CurrentPatternIndex = -1;
        IsEasingOut = false;
        HasEmitter = false;
        const int old_type = CurrentWeatherType;
        CurrentWeatherType = WEATHER_CLEAR;
        const bool was_counting = Intensity > COUNTING_INTENSITY;
        Intensity = 0.0f;
        if (was_running && (was_counting || old_type != WEATHER_CLEAR)) Send_Notice();
        PatternTimer.Start_Frames(0);
        return false;
    }

    const std::string name = Scene->Get_Weather_Scenario_Name();
    if (!restart && CurrentScenario != nullptr && CurrentEnvironment == Scene->Get_Active_Environment()
        && Same_Name(name, CurrentScenario->Get_Name())) {
        return true;
    }

    CurrentScenario = TheWeatherScenarioManager.Find_Scenario(name);
    if (CurrentScenario != nullptr) {
        if (CurrentScenario->Get_Number_Of_Patterns() == 0) {
            Assert_Failed("CurrentScenario->Get_Number_Of_Patterns() == 0", __FILE__, __LINE__);
            CurrentScenario = nullptr;   // never left holding no pattern while "running"
        } else {
            CurrentEnvironment = Scene->Get_Active_Environment();
            CurrentPatternIndex = -1;
            const bool ok = Next_Pattern();
            if (ok) Create_Emitter();
            return ok;
        }
    }

    // No scenario: the weather ends, clear and not counting.
    IsEasingOut = false;
    const int old_type = CurrentWeatherType;
    CurrentWeatherType = WEATHER_CLEAR;
    if (was_running) TheWeatherAudioManager.Activate(WEATHER_CLEAR, 1.0f, Map_Type());
    CurrentPatternIndex = -1;
    CurrentPattern = nullptr;
    NextPattern = nullptr;
    Create_Emitter();
    const bool was_counting = Intensity > COUNTING_INTENSITY;
    Intensity = 0.0f;
    if (was_running && (was_counting || old_type != WEATHER_CLEAR)) Send_Notice();
    return false;
}

bool WeatherSystemClass::Next_Pattern()
{
    if (CurrentScenario == nullptr) {
        Assert_Failed("CurrentScenario == NULL", __FILE__, __LINE__);
        return false;
    }
    const int count = CurrentScenario->Get_Number_Of_Patterns();
    if (count == 0) {
        Assert_Failed("num_patterns == 0", __FILE__, __LINE__);
        CurrentScenario = nullptr;
        return false;
    }
    CurrentPatternIndex = count < 2 ? 0 : (CurrentPatternIndex + 1) % count;
    if (CurrentPatternIndex < 0) CurrentPatternIndex = 0;
    CurrentPattern = NextPattern = CurrentScenario->Get_Pattern(CurrentPatternIndex);
    const int old_type = CurrentWeatherType;
    CurrentWeatherType = CurrentPattern->Type;
    Intensity = CurrentPattern->Emitter_Intensity;
    IsEasingOut = false;
    TheWeatherAudioManager.Activate(CurrentWeatherType, Intensity, Map_Type());
    if (count >= 2) NextPattern = CurrentScenario->Get_Pattern((CurrentPatternIndex + 1) % count);
    Apply_Pattern();
    if (CurrentWeatherType != old_type) Send_Notice();
    return true;
}

void WeatherSystemClass::Apply_Pattern()
{
    if (CurrentPattern == nullptr) {
        Assert_Failed("CurrentPattern == NULL", __FILE__, __LINE__);
        return;
    }
    PatternTimer.Start(SyncRandom.Get(0.3f * CurrentPattern->Duration, CurrentPattern->Duration));
    if (Scene != nullptr) {
        Scene->Set_Lightning_Intensity(CurrentPattern->Lightning_Intensity);
        if (Scene->Get_Environment_Fog_Enabled()) {
            Scene->Set_Fog_Plane_Interpolation_Alpha(CurrentPattern->Fog_Plane_Interpolation_Alpha);
        }
        if (HasEmitter) Scene->Set_Weather_Emitter_Intensity(CurrentPattern->Emitter_Intensity);
    }
}

void WeatherSystemClass::Create_Emitter()
{
    if (HasEmitter && Scene != nullptr) Scene->Remove_Weather_Emitter();
    HasEmitter = false;
    if (CurrentScenario == nullptr || Scene == nullptr) return;
    const std::string& emitter_name = CurrentScenario->Get_Emitter_Name();
    bool created = false;
    if (!emitter_name.empty()) created = Scene->Add_Weather_Emitter(emitter_name);
    Apply_Pattern();
    HasEmitter = created;
    if (HasEmitter) Scene->Set_Weather_Emitter_Intensity(CurrentPattern->Emitter_Intensity);
}

void WeatherSystemClass::Service()
{
    if (!Update_Scenario(false)) return;

    if (IsEasingOut) {
        float t = PatternTimer.Get_Elapsed_Fraction();
        if (t > 1.0f) t = 1.0f;
        Scene->Set_Lightning_Intensity(Weather_Blend(CurrentPattern->Lightning_Intensity, NextPattern->Lightning_Intensity, t));
        const float e = Weather_Blend(CurrentPattern->Emitter_Intensity, NextPattern->Emitter_Intensity, t);
        if (HasEmitter) Scene->Set_Weather_Emitter_Intensity(e);
        TheWeatherAudioManager.Change_Active_Intensity(e);
        Set_Intensity(e);
        if (Scene->Get_Environment_Fog_Enabled()) {
            Scene->Set_Fog_Plane_Interpolation_Alpha(
                Weather_Blend(CurrentPattern->Fog_Plane_Interpolation_Alpha, NextPattern->Fog_Plane_Interpolation_Alpha, t));
        }
    }

    if (PatternTimer.Is_Expired()) {
        if (IsEasingOut) {
            Next_Pattern();
        } else {
            IsEasingOut = true;
            PatternTimer.Start(SyncRandom.Get(0.3f * CurrentPattern->Ease_Out_Duration, CurrentPattern->Ease_Out_Duration));
        }
    }
}

void WeatherSystemClass::Cycle_Environment()
{
    if (Scene == nullptr) return;
    const int count = Scene->Get_Environment_Count();
    int next = Scene->Get_Active_Environment() + 1;
    if (next >= count) next = 0;
    Scene->Set_Active_Environment(next);
    CurrentWeatherType = WEATHER_CLEAR;
    TheWeatherAudioManager.Stop();
    Advance_Pattern();
}

// ---- Modifiers -----------------------------------------------------------------------

float WeatherSystemClass::Lookup(const std::map<int, float> WeatherModifiersClass::*map, int key,
                                 PlayerClass* owner) const
{
    if (owner != nullptr && !owner->Is_Affected_By_Weather()) return 1.0f;
    if (Intensity <= COUNTING_INTENSITY) return 1.0f;
    const std::map<int, float>& values = Modifiers[CurrentWeatherType].*map;
    auto found = values.find(key);
    if (found != values.end()) return found->second;
    if (key == 0) return 1.0f;
    found = values.find(0);
    return found != values.end() ? found->second : 1.0f;
}

float WeatherSystemClass::Get_Sight_Range_Modifier(int weather_category, PlayerClass* owner) const
{
    return Lookup(&WeatherModifiersClass::SightRangeModifiers, weather_category == -1 ? 0 : weather_category, owner);
}

float WeatherSystemClass::Get_Speed_Modifier(int weather_category, PlayerClass* owner) const
{
    return Lookup(&WeatherModifiersClass::SpeedModifiers, weather_category == -1 ? 0 : weather_category, owner);
}

float WeatherSystemClass::Get_Weapon_Accuracy_Modifier(int projectile_category, PlayerClass* owner) const
{
    const bool known = projectile_category >= 0 && projectile_category < PROJECTILE_CATEGORY_TOTAL;
    return Lookup(&WeatherModifiersClass::AccuracyModifiers, known ? projectile_category : 0, owner);
}

// ---- Save and load -------------------------------------------------------------------

bool WeatherSystemClass::Save(ChunkWriterClass* writer)
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    const int32_t index = CurrentPatternIndex;
    bool ok = Write_Micro_Chunk_Value(*writer, WEATHER_PATTERN_INDEX_MICRO_CHUNK, index);
    ok = PatternTimer.Save(*writer, WEATHER_PATTERN_TIMER_MICRO_CHUNK) && ok;
    if (CurrentScenario != nullptr) {
        ok = Write_Micro_Chunk_String(*writer, WEATHER_SCENARIO_NAME_MICRO_CHUNK, CurrentScenario->Get_Name().c_str())
             && ok;
    }
    ok = Write_Micro_Chunk_Value(*writer, WEATHER_EASING_OUT_MICRO_CHUNK, IsEasingOut) && ok;
    ok = Write_Micro_Chunk_Value(*writer, WEATHER_INTENSITY_MICRO_CHUNK, Intensity) && ok;
    return ok;
}

bool WeatherSystemClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    int32_t index = 0;
    FrameCountdownTimerClass timer = PatternTimer;
    std::string scenario_name;
    bool easing_out = false;
    bool has_intensity = false;
    float intensity = 0.0f;
    while (reader->Open_Micro_Chunk()) {
        switch (reader->Cur_Micro_Chunk_ID()) {
        case WEATHER_PATTERN_INDEX_MICRO_CHUNK: ok = Read_Micro_Chunk_Value(*reader, index) && ok; break;
        case WEATHER_PATTERN_TIMER_MICRO_CHUNK: ok = timer.Load(*reader) && ok; break;
        case WEATHER_SCENARIO_NAME_MICRO_CHUNK: reader->Read_String(scenario_name); break;
        case WEATHER_EASING_OUT_MICRO_CHUNK: ok = Read_Micro_Chunk_Value(*reader, easing_out) && ok; break;
        case WEATHER_INTENSITY_MICRO_CHUNK:
            has_intensity = Read_Micro_Chunk_Value(*reader, intensity);
            ok = has_intensity && ok;
            break;
        default: Assert_Failed("false", __FILE__, __LINE__); break;
        }
        reader->Close_Micro_Chunk();
    }
    if (CurrentScenario == nullptr) return ok;   // no scene set before the load: nothing to resume

    if (scenario_name.empty() || !Same_Name(scenario_name, CurrentScenario->Get_Name())) {
        Assert_Failed("!scenario_name.empty() && (scenario_name == CurrentScenario->Get_Name())", __FILE__, __LINE__);
    }
    // Resume the saved phase without drawing: the generator's state is the saved game's.
    const int count = CurrentScenario->Get_Number_Of_Patterns();
    if (index < 0 || index >= count) index = 0;
    const bool was_counting = Intensity > COUNTING_INTENSITY;
    const int old_type = CurrentWeatherType;
    CurrentPatternIndex = index;
    CurrentPattern = CurrentScenario->Get_Pattern(index);
    NextPattern = count >= 2 ? CurrentScenario->Get_Pattern((index + 1) % count) : CurrentPattern;
    CurrentWeatherType = CurrentPattern->Type;
    IsEasingOut = easing_out;
    Intensity = has_intensity ? intensity : CurrentPattern->Emitter_Intensity;
    PatternTimer = timer;
    TheWeatherAudioManager.Activate(CurrentWeatherType, Intensity, Map_Type());
    if (Scene != nullptr) {
        Scene->Set_Lightning_Intensity(CurrentPattern->Lightning_Intensity);
        if (Scene->Get_Environment_Fog_Enabled()) {
            Scene->Set_Fog_Plane_Interpolation_Alpha(CurrentPattern->Fog_Plane_Interpolation_Alpha);
        }
        if (HasEmitter) Scene->Set_Weather_Emitter_Intensity(Intensity);
    }
    if (was_counting != (Intensity > COUNTING_INTENSITY) || old_type != CurrentWeatherType) Send_Notice();
    return ok;
}
