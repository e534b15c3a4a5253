// Object types loaded per second through the whole type manager load: 2,000 generated
// types in two files, most of them variants in chains four deep, half of the variants
// listed before their bases so that later passes complete them; each with about a dozen
// keys, references to other types included.

#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Log.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int TYPE_COUNT = 2000;
constexpr int CHAIN      = 4;   // a base and three variants, each of the one before

std::string Entry(int i)
{
    const std::string n = std::to_string(i);
    std::string xml = "  <SpaceUnit Name=\"Unit_" + n + "\">\n";
    if (i % CHAIN != 0) {
        xml += "    <Variant_Of_Existing_Type>Unit_" + std::to_string(i - 1) + "</Variant_Of_Existing_Type>\n";
    } else {
        xml += "    <Behavior>SELECTABLE, TARGETING, WEAPON</Behavior>\n"
               "    <Space_Model_Name>Unit_" + n + ".alo</Space_Model_Name>\n"
               "    <Mass>0.9</Mass>\n"
               "    <Hyperspace>Yes</Hyperspace>\n"
               "    <Squadron_Offsets>0,0,0, 10,0,0</Squadron_Offsets>\n";
    }
    xml += "    <Max_Speed>" + std::to_string(1 + i % 9) + ".5</Max_Speed>\n"
           "    <Tactical_Health>" + std::to_string(100 + i) + "</Tactical_Health>\n"
           "    <Shield_Points>40</Shield_Points>\n"
           "    <AI_Combat_Power>" + std::to_string(i % 50) + "</AI_Combat_Power>\n"
           "    <Build_Cost_Credits>" + std::to_string(100 + i % 700) + "</Build_Cost_Credits>\n"
           "    <Required_Star_Base_Level>1</Required_Star_Base_Level>\n"
           "    <Death_Explosions>Unit_" + std::to_string((i + 7) % TYPE_COUNT) + "</Death_Explosions>\n"
           "  </SpaceUnit>\n";
    return xml;
}

// Writes the data under a scratch folder and makes it the working folder.
void Prepare_Data()
{
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "qv_object_type_load";
    std::filesystem::create_directories(root / "Data" / "XML");
    std::string first = "<?xml version=\"1.0\"?>\n<Units>\n";
    std::string second = "<?xml version=\"1.0\"?>\n<Units>\n";
    for (int chain = 0; chain < TYPE_COUNT / CHAIN; ++chain) {
        for (int link = 0; link < CHAIN; ++link) {
            const int i = chain * CHAIN + link;
            // Odd chains list their variants in the first file and their base in the
            // second, so the variants wait for later passes.
            (chain % 2 == 1 && link == 0 ? second : first) += Entry(i);
        }
    }
    std::ofstream(root / "Data" / "XML" / "Units_A.xml") << first << "</Units>\n";
    std::ofstream(root / "Data" / "XML" / "Units_B.xml") << second << "</Units>\n";
    std::ofstream(root / "Data" / "XML" / "GameObjectFiles.xml")
        << "<?xml version=\"1.0\"?>\n<Files><File>Units_A.xml</File><File>Units_B.xml</File></Files>\n";
    // No debug log: its first write would make the program's folder the working folder,
    // and the timing is of the load, not of the log.
    Set_Logging_Enabled(false);
    std::filesystem::current_path(root);
}

void BM_Object_Type_Load(benchmark::State& state)
{
    Prepare_Data();
    for (auto _ : state) {
        state.PauseTiming();
        GameObjectTypeManager::Remove_All_Object_Types();
        state.ResumeTiming();
        if (!GameObjectTypeManager::Read_Parse_Game_Object_Databases()) {
            state.SkipWithError("load failed");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * TYPE_COUNT);
}

} // namespace

BENCHMARK(BM_Object_Type_Load)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
