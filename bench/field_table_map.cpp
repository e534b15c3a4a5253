// Records parsed per second through a field table: a generated document of 5,000
// object-like records, each with about twenty keys of the common kinds (numbers,
// flags, texts, vectors, lists, references), mapped through the object-type table.
// One variant maps an already parsed document, the other parses it too.

#include "RTS/DatabaseFieldRecords.h"
#include "RTS/DatabaseMap.h"
#include "ROZuv/XMLDatabase.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

constexpr int RECORD_COUNT = 5000;

const std::string& Document()
{
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\"?>\n<GameObjectFiles>\n";
        for (int i = 0; i < RECORD_COUNT; ++i) {
            const std::string n = std::to_string(i);
            xml += "  <SpaceUnit Name=\"Unit_" + n + "\">\n"
                   "    <Text_ID>TEXT_UNIT_" + n + "</Text_ID>\n"
                   "    <Space_Model_Name>Unit_" + n + ".alo</Space_Model_Name>\n"
                   "    <Max_Speed>" + std::to_string(1 + i % 9) + ".5</Max_Speed>\n"
                   "    <Max_Rate_Of_Turn>2.25</Max_Rate_Of_Turn>\n"
                   "    <Mass>0.9</Mass>\n"
                   "    <Scale_Factor>1.0</Scale_Factor>\n"
                   "    <Tech_Level>" + std::to_string(i % 5) + "</Tech_Level>\n"
                   "    <Build_Cost_Credits>" + std::to_string(100 + i) + "</Build_Cost_Credits>\n"
                   "    <Build_Time_Seconds>20</Build_Time_Seconds>\n"
                   "    <Is_Dummy>No</Is_Dummy>\n"
                   "    <Is_Named_Hero>False</Is_Named_Hero>\n"
                   "    <Hyperspace>Yes</Hyperspace>\n"
                   "    <Name_Adjust>0.0, 0.0, 12.5</Name_Adjust>\n"
                   "    <Behavior>SELECTABLE, TARGETING, REVEAL, HIDE_WHEN_FOGGED</Behavior>\n"
                   "    <HardPoints>HP_Laser_" + n + ", HP_Engine_" + n + "</HardPoints>\n"
                   "    <Affiliation>Empire, Rebel</Affiliation>\n"
                   "    <Projectile_Types>Proj_Laser, Proj_Missile</Projectile_Types>\n"
                   "    <SFXEvent_Select>Unit_Select_" + n + "</SFXEvent_Select>\n"
                   "    <SFXEvent_Move>Unit_Move_" + n + "</SFXEvent_Move>\n"
                   "    <Land_Damage_Thresholds>1.0, 0.66, 0.33</Land_Damage_Thresholds>\n"
                   "  </SpaceUnit>\n";
        }
        return xml + "</GameObjectFiles>\n";
    }();
    return text;
}

// Maps every record of the parsed document into a record of its own and returns how
// many keys were accepted.
int Map_All(XMLDatabase& xml, std::unique_ptr<GameObjectTypeFieldsStruct>& record)
{
    int accepted = 0;
    do {
        record = std::make_unique<GameObjectTypeFieldsStruct>();
        if (FAILED(xml.Enter_First_Child())) {
            continue;
        }
        do {
            std::string key;
            std::string value;
            xml.Get_Key(&key);
            xml.Get_Value(&value);
            accepted += TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass(key, value, record.get(), &xml, false);
        } while (SUCCEEDED(xml.Next_Sibling()));
        xml.Return_To_Parent();
    } while (SUCCEEDED(xml.Next_Sibling()));
    return accepted;
}

void BM_Field_Table_Map_Records(benchmark::State& state)
{
    XMLDatabase xml;
    std::unique_ptr<GameObjectTypeFieldsStruct> record;
    for (auto _ : state) {
        state.PauseTiming();
        if (FAILED(xml.Parse_Memory("bench.xml", Document().data(), static_cast<uint32_t>(Document().size()), true))) {
            state.SkipWithError("parse failed");
        }
        state.ResumeTiming();
        benchmark::DoNotOptimize(Map_All(xml, record));
    }
    state.SetItemsProcessed(state.iterations() * RECORD_COUNT);
}

void BM_Field_Table_Parse_And_Map_Records(benchmark::State& state)
{
    XMLDatabase xml;
    std::unique_ptr<GameObjectTypeFieldsStruct> record;
    for (auto _ : state) {
        if (FAILED(xml.Parse_Memory("bench.xml", Document().data(), static_cast<uint32_t>(Document().size()), true))) {
            state.SkipWithError("parse failed");
        }
        benchmark::DoNotOptimize(Map_All(xml, record));
    }
    state.SetItemsProcessed(state.iterations() * RECORD_COUNT);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

BENCHMARK(BM_Field_Table_Map_Records)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Field_Table_Parse_And_Map_Records)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
