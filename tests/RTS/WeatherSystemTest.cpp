// The weather: scenarios from XML, the pattern cycle with its synchronised draws, the
// weather-change notices, the modifier queries, and save/load in every phase.

#include "RTS/WeatherSystem.h"

#include "QVRender/RtsScene.h"
#include "RTS/DatabaseConversionSystem.h"
#include "RTS/DynamicEnumConversion.h"
#include "RTS/Player.h"
#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

const char* const SCENARIOS_XML = R"(<?xml version="1.0"?>
<WeatherScenarios>
  <Scenario name="Storm_Cycle" emitter_name="p_rain" randomize_phase_selection="yes">
    <Pattern name="Clear"><Emitter_Intensity>0.2</Emitter_Intensity><Duration>10</Duration>
      <Ease_Out_Duration>4</Ease_Out_Duration><Lightning_Intensity>0</Lightning_Intensity></Pattern>
    <Pattern name="rain"><Group><Emitter_Intensity>0.8</Emitter_Intensity></Group><Duration>6</Duration>
      <Ease_Out_Duration>2</Ease_Out_Duration><Lightning_Intensity>1</Lightning_Intensity><Bogus>3</Bogus></Pattern>
    <Pattern name="Snow"><Emitter_Intensity>0.9</Emitter_Intensity><Duration>TBD</Duration></Pattern>
  </Scenario>
  <Scenario name="STORM_CYCLE"><Pattern name="ASH"/></Scenario>
  <Scenario name="Empty"/>
  <Scenario name="Lone"><Pattern name="Sandstorm"><Emitter_Intensity>1</Emitter_Intensity><Duration>1</Duration>
    <Ease_Out_Duration>1</Ease_Out_Duration></Pattern></Scenario>
</WeatherScenarios>
)";

const char* const MODIFIERS_XML = R"(<?xml version="1.0"?>
<WeatherModifiers>
  <Weather name="Clear"><DISPLAY_TEXT> TEXT_CLEAR </DISPLAY_TEXT></Weather>
  <Weather name="Rain">
    <Speed_Modifier name="Infantry">0.5</Speed_Modifier>
    <Speed_Modifier name="Default">0.9</Speed_Modifier>
    <Sight_Range_Modifier name="Vehicle">0.7</Sight_Range_Modifier>
    <Weapon_Accuracy_Modifier name="Default">0.6</Weapon_Accuracy_Modifier>
    <Weapon_Accuracy_Modifier name="laser">0.4</Weapon_Accuracy_Modifier>
    <Weapon_Accuracy_Modifier name="Banana">0.1</Weapon_Accuracy_Modifier>
    <Texts><DISPLAY_TEXT>TEXT_RAIN</DISPLAY_TEXT></Texts>
  </Weather>
  <Weather name="Hail"><Speed_Modifier name="Infantry">0.1</Speed_Modifier></Weather>
</WeatherModifiers>
)";

class WeatherSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        Folder = std::filesystem::temp_directory_path() / ("weather_test_" + std::to_string(::getpid()) + "_"
                                                           + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "WeatherScenarios.xml") << SCENARIOS_XML;
        std::ofstream(Folder / "WeatherModifiers.xml") << MODIFIERS_XML;

        Converter = new DynamicEnumConversionClass<ObjectWeatherCategoryType>("ObjectWeatherCategoryType");
        Converter->Add_Entry(ObjectWeatherCategoryType(0), "DEFAULT");
        Converter->Add_Entry(ObjectWeatherCategoryType(1), "INFANTRY");
        Converter->Add_Entry(ObjectWeatherCategoryType(2), "VEHICLE");
        Saved_Converter = TheObjectWeatherCategoryTypeConverterPtr;
        TheObjectWeatherCategoryTypeConverterPtr = Converter;

        ASSERT_TRUE(TheWeatherScenarioManager.System_Initialize((Folder / "WeatherScenarios.xml").string(), false));
        ASSERT_TRUE(Weather.System_Initialize((Folder / "WeatherModifiers.xml").string()));
        Weather.Set_Weather_Change_Notice([this] { ++Notices; });

        GameModeManager.Push_Mode(&Mode);
        SyncRandom.Set_Seed(12345);
        Scene.Environments = {{"storm_cycle", false}, {"Lone", true}};
    }
    void TearDown() override
    {
        Weather.Set_Scene(nullptr);
        Weather.System_Shutdown();
        GameModeManager.Pop_Mode();
        TheWeatherScenarioManager.Clear();
        TheObjectWeatherCategoryTypeConverterPtr = Saved_Converter;
        delete Converter;
        std::filesystem::remove_all(Folder);
    }

    void Step()
    {
        Mode.Set_Current_Frame(Mode.Get_Current_Frame() + 1);
        Weather.Service();
    }

    std::string Save_Bytes(WeatherSystemClass& system)
    {
        RAMFileClass file;
        {
            ChunkWriterClass writer(&file);
            EXPECT_TRUE(writer.Begin_Chunk(20));
            EXPECT_TRUE(system.Save(&writer));
            EXPECT_TRUE(writer.End_Chunk());
        }
        file.Close();
        EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
        std::string bytes(size_t(file.Get_Size()), '\0');
        file.Read(bytes.data(), int(bytes.size()));
        return bytes;
    }
    bool Load_Bytes(WeatherSystemClass& system, const std::string& bytes)
    {
        RAMFileClass file;
        EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
        file.Write(bytes.data(), int(bytes.size()));
        file.Close();
        EXPECT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&file);
        EXPECT_TRUE(reader.Open_Chunk());
        return system.Load(&reader);
    }

    std::filesystem::path Folder;
    DynamicEnumConversionClass<ObjectWeatherCategoryType>* Converter = nullptr;
    DynamicEnumConversionClass<ObjectWeatherCategoryType>* Saved_Converter = nullptr;
    WeatherSystemClass Weather;
    GameModeClass Mode{SUB_GAME_MODE_LAND};
    RtsSceneClass Scene;
    int Notices = 0;
};

TEST_F(WeatherSystemTest, ScenarioDatabase)
{
    EXPECT_EQ(TheWeatherScenarioManager.Get_Count(), 3) << "the second STORM_CYCLE is dropped";
    const WeatherScenarioClass* storm = TheWeatherScenarioManager.Find_Scenario("storm_cycle");
    ASSERT_NE(storm, nullptr);
    EXPECT_EQ(storm->Get_Name(), "STORM_CYCLE");
    EXPECT_EQ(storm->Get_Emitter_Name(), "P_RAIN");
    EXPECT_TRUE(storm->Get_Randomize_Phase_Selection());
    ASSERT_EQ(storm->Get_Number_Of_Patterns(), 3);
    EXPECT_EQ(storm->Get_Pattern(1)->Type, WEATHER_RAIN);
    EXPECT_FLOAT_EQ(storm->Get_Pattern(1)->Emitter_Intensity, 0.8f) << "grouped keys are read";
    EXPECT_FLOAT_EQ(storm->Get_Pattern(2)->Duration, 0.0f) << "TBD is skipped";
    EXPECT_EQ(storm->Get_Pattern(3), nullptr);
    EXPECT_EQ(TheWeatherScenarioManager.Find_Scenario("EMPTY")->Get_Number_Of_Patterns(), 0);
    EXPECT_EQ(TheWeatherScenarioManager.Find_Scenario(""), nullptr);
    EXPECT_EQ(TheWeatherScenarioManager.Find_Scenario(std::string(300, 'A')), nullptr);
    EXPECT_FALSE(TheWeatherScenarioManager.System_Initialize((Folder / "missing.xml").string(), false));

    EXPECT_EQ(Weather_Type_From_Name("sandstorm"), WEATHER_SANDSTORM);
    EXPECT_EQ(Weather_Type_From_Name("HAIL"), -1);
    EXPECT_EQ(Projectile_Category_From_Name("cluster_bomb"), 9);
    EXPECT_EQ(Projectile_Category_From_Name("laser"), 7);
}

TEST_F(WeatherSystemTest, PatternsCycleWithSynchronisedDraws)
{
    Weather.Set_Scene(&Scene);
    ASSERT_NE(Weather.Get_Current_Scenario(), nullptr);
    EXPECT_EQ(Weather.Get_Current_Pattern_Index(), 0);
    EXPECT_EQ(Weather.Get_Next_Pattern(), Weather.Get_Current_Scenario()->Get_Pattern(1));
    EXPECT_EQ(Scene.WeatherEmitterName, "P_RAIN");

    // The hold is 30..100 % of 10 s, drawn from the synchronised generator: the same seed
    // gives the same draws (Next_Pattern's and Create_Emitter's).
    RandomClass replay(12345);
    replay.Get(3.0f, 10.0f);
    const float hold = replay.Get(3.0f, 10.0f);
    EXPECT_EQ(Weather.Get_Pattern_Timer().Get_Duration(), Seconds_To_Frames(hold, FrameRoundingType::TRUNCATE));
    EXPECT_EQ(SyncRandom.Get_Seed(), replay.Get_Seed());

    std::vector<int> order = {Weather.Get_Current_Pattern_Index()};
    for (int frame = 0; frame < 3000 && order.size() < 4; ++frame) {
        Step();
        if (Weather.Get_Current_Pattern_Index() != order.back()) order.push_back(Weather.Get_Current_Pattern_Index());
    }
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 0}));

    // A one-pattern scenario eases into itself and stays at index 0.
    Scene.ActiveEnvironment = 1;
    for (int frame = 0; frame < 200; ++frame) {
        Step();
        EXPECT_EQ(Weather.Get_Current_Pattern_Index(), 0);
    }
    EXPECT_EQ(Weather.Get_Current_Weather_Type(), WEATHER_SANDSTORM);
}

TEST_F(WeatherSystemTest, OneNoticePerCrossingAndModifiersByIntensity)
{
    PlayerClass player(L"Player");
    Weather.Set_Scene(&Scene);
    Notices = 0;
    EXPECT_FLOAT_EQ(Weather.Get_Speed_Modifier(1, &player), 1.0f) << "0.2 does not count";
    EXPECT_EQ(Weather.Get_Display_Text(), "TEXT_CLEAR");

    // Ease from pattern 0 (0.2) into pattern 1 (0.8): one notice in the frame the
    // intensity first passes 0.5.
    int crossings = 0;
    while (!Weather.Is_Easing_Out()) Step();
    while (Weather.Get_Current_Pattern_Index() == 0) {
        const int before = Notices;
        const float old_intensity = Weather.Get_Intensity();
        Step();
        if (Notices != before && Weather.Get_Current_Pattern_Index() == 0) {
            ++crossings;
            EXPECT_LE(old_intensity, 0.5f);
            EXPECT_GT(Weather.Get_Intensity(), 0.5f);
        }
    }
    EXPECT_EQ(crossings, 1);
    EXPECT_EQ(Notices, 2) << "the crossing, then the switch to RAIN";
    EXPECT_EQ(Weather.Get_Current_Weather_Type(), WEATHER_RAIN);

    struct Case { float value; float expected; const char* what; };
    const Case cases[] = {
        {Weather.Get_Speed_Modifier(1), 0.5f, "infantry speed"},
        {Weather.Get_Speed_Modifier(2), 0.9f, "vehicle falls back to category 0"},
        {Weather.Get_Speed_Modifier(-1), 0.9f, "-1 reads as 0"},
        {Weather.Get_Sight_Range_Modifier(1), 1.0f, "no entry and none for 0"},
        {Weather.Get_Sight_Range_Modifier(2), 0.7f, "vehicle sight"},
        {Weather.Get_Weapon_Accuracy_Modifier(7), 0.4f, "laser"},
        {Weather.Get_Weapon_Accuracy_Modifier(12), 0.6f, "out of range reads as DEFAULT"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(c.value, c.expected) << c.what;
    EXPECT_EQ(Weather.Get_Display_Text(), "TEXT_RAIN");

    player.Get_Affected_By_Weather_Mods().Add(false, ModifierSourceClass(), nullptr, -1.0f);
    EXPECT_FLOAT_EQ(Weather.Get_Speed_Modifier(1, &player), 1.0f) << "weather-proofed owner";

    // The scenario ending (no scene) stops the weather counting and says so.
    const int before = Notices;
    Weather.Set_Scene(nullptr);
    EXPECT_EQ(Notices, before + 1);
    EXPECT_FLOAT_EQ(Weather.Get_Intensity(), 0.0f);
    EXPECT_FLOAT_EQ(Weather.Get_Speed_Modifier(1), 1.0f);
}

TEST_F(WeatherSystemTest, ScenarioNamedInAnyCaseIsNotRestarted)
{
    Weather.Set_Scene(&Scene);
    const uint32_t seed = SyncRandom.Get_Seed();
    for (int frame = 0; frame < 20; ++frame) Step();
    EXPECT_EQ(SyncRandom.Get_Seed(), seed) << "no restart (and no draws) while the name matches";
    EXPECT_GT(Mode.Get_Current_Frame() - Weather.Get_Pattern_Timer().Get_Start_Frame(), 10);

    // A scenario that names nothing known ends the weather.
    Scene.Environments[0].WeatherScenarioName = "Nowhere";
    Step();
    EXPECT_EQ(Weather.Get_Current_Scenario(), nullptr);
    EXPECT_EQ(Scene.WeatherEmitterName, "");
}

TEST_F(WeatherSystemTest, SaveInEachPhaseResumesExactly)
{
    // Run a reference system and, at several moments (holding and easing), save it,
    // load into a second system whose scene was set, and check both continue alike.
    for (int save_frame : {5, 120, 330, 345, 500}) {
        SCOPED_TRACE(save_frame);
        Mode.Set_Current_Frame(0);
        SyncRandom.Set_Seed(777);
        WeatherSystemClass reference;
        ASSERT_TRUE(reference.System_Initialize((Folder / "WeatherModifiers.xml").string()));
        RtsSceneClass reference_scene;
        reference_scene.Environments = Scene.Environments;
        reference.Set_Scene(&reference_scene);
        while (Mode.Get_Current_Frame() < save_frame) {
            Mode.Set_Current_Frame(Mode.Get_Current_Frame() + 1);
            reference.Service();
        }
        const std::string bytes = Save_Bytes(reference);
        const uint32_t seed_at_save = SyncRandom.Get_Seed();

        WeatherSystemClass loaded;
        ASSERT_TRUE(loaded.System_Initialize((Folder / "WeatherModifiers.xml").string()));
        RtsSceneClass loaded_scene;
        loaded_scene.Environments = Scene.Environments;
        loaded.Set_Scene(&loaded_scene);   // the land mode sets its scene before loading
        SyncRandom.Set_Seed(seed_at_save);  // the save game restores the generator
        ASSERT_TRUE(Load_Bytes(loaded, bytes));
        EXPECT_EQ(SyncRandom.Get_Seed(), seed_at_save) << "loading draws nothing";

        for (int frame = 0; frame < 400; ++frame) {
            ASSERT_EQ(loaded.Get_Current_Pattern_Index(), reference.Get_Current_Pattern_Index()) << frame;
            ASSERT_EQ(loaded.Is_Easing_Out(), reference.Is_Easing_Out()) << frame;
            ASSERT_EQ(loaded.Get_Intensity(), reference.Get_Intensity()) << frame;
            ASSERT_TRUE(loaded.Get_Pattern_Timer() == reference.Get_Pattern_Timer()) << frame;
            Mode.Set_Current_Frame(Mode.Get_Current_Frame() + 1);
            const uint32_t seed = SyncRandom.Get_Seed();
            reference.Service();
            const uint32_t after_reference = SyncRandom.Get_Seed();
            SyncRandom.Set_Seed(seed);
            loaded.Service();
            ASSERT_EQ(SyncRandom.Get_Seed(), after_reference) << "same draws, frame " << frame;
        }
        reference.Set_Scene(nullptr);
        loaded.Set_Scene(nullptr);
    }
}

TEST_F(WeatherSystemTest, LoadOfAnOlderSaveResumesTheHoldPhase)
{
    Weather.Set_Scene(&Scene);
    using namespace std::string_literals;
    // Index 1, a timer, the name in another case; no phase or intensity.
    std::string body;
    auto micro = [&](uint8_t id, const std::string& data) { body += char(id); body += char(data.size()); body += data; };
    micro(0, "\x01\0\0\0"s);
    micro(1, "\x05\0\0\0\x10\0\0\0"s);
    micro(2, "storm_cycle\0"s);
    std::string chunk = "\x14\0\0\0"s;
    chunk += char(body.size());
    chunk += "\0\0\0"s;
    EXPECT_TRUE(Load_Bytes(Weather, chunk + body));
    EXPECT_EQ(Weather.Get_Current_Pattern_Index(), 1);
    EXPECT_FALSE(Weather.Is_Easing_Out());
    EXPECT_FLOAT_EQ(Weather.Get_Intensity(), 0.8f);
    EXPECT_EQ(Weather.Get_Pattern_Timer().Get_Start_Frame(), 5);
    EXPECT_EQ(Weather.Get_Pattern_Timer().Get_Duration(), 16);
    EXPECT_FALSE(Weather.Load(nullptr));
}

} // namespace
