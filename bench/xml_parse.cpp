// XML parse throughput: our reader against pugixml on the same generated document of
// several megabytes (game-data shaped: a header, comments, a root with thousands of
// typed entries, attributes, short values, a few nested lists), side by side in one
// run, then the ratio of median processor times (above 1.0: we are faster).
//
// Both parse from a copy of the bytes (Parse_Memory copies; pugixml's load_buffer
// copies), and again from a file (Parse_File; pugixml's load_file). pugixml runs with
// its default options (entity and line-end translation, which our reader does not do)
// and with parse_minimal, the closest to our reader's job. Our reader trims values
// (as nearly every caller asks) and keeps line and column for its messages.
#include "ROZuv/Log.h"
#include "ROZuv/XMLDatabase.h"
#include "bench/RatioReporter.h"
#include "platform/MessageBox.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <malloc.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// About 8 MB: 20,000 entries of ~400 bytes.
const std::string& Document()
{
    static const std::string text = [] {
        std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<!-- generated benchmark data -->\r\n<GameObjectFiles>\r\n";
        char line[512];
        for (int i = 0; i < 20000; ++i) {
            std::snprintf(line, sizeof(line),
                          "\t<SpaceUnit Name=\"Unit_%05d\" Variant_Of=\"Base_%d\">\r\n"
                          "\t\t<!-- entry %d -->\r\n"
                          "\t\t<Text_ID>TEXT_UNIT_%05d</Text_ID>\r\n"
                          "\t\t<Max_Speed>%d.5</Max_Speed>\r\n"
                          "\t\t<Tactical_Health>%d</Tactical_Health>\r\n"
                          "\t\t<Armor_Type> Armor_Fighter </Armor_Type>\r\n"
                          "\t\t<Icon_Name>i_unit_%05d.tga</Icon_Name>\r\n"
                          "\t\t<Hardpoints>\r\n"
                          "\t\t\t<Hardpoint Type=\"Weapon\" Bone=\"B_%d\"/>\r\n"
                          "\t\t\t<Hardpoint Type=\"Shield\" Bone=\"B_%d\"/>\r\n"
                          "\t\t</Hardpoints>\r\n"
                          "\t</SpaceUnit>\r\n",
                          i, i % 7, i, i, i % 13, 100 + i, i, i % 5, i % 3);
            xml += line;
        }
        xml += "</GameObjectFiles>\r\n";
        return xml;
    }();
    return text;
}

class SilentMessageBox : public MessageBoxProviderClass
{
public:
    int Show(void*, const char*, const char*, unsigned style) override { return Platform_Safe_Message_Box_Answer(style); }
};

// Counts elements so no parser's work can be skipped.
int Count_Elements(XMLDatabase& db)
{
    int count = 0;
    do {
        ++count;
        if (SUCCEEDED(db.Enter_First_Child())) {
            count += Count_Elements(db);
            db.Return_To_Parent();
        }
    } while (SUCCEEDED(db.Next_Sibling()));
    return count;
}

void BM_XMLDatabase_Parse(benchmark::State& state)
{
    const std::string& xml = Document();
    for (auto _ : state) {
        XMLDatabase db;
        XMLResultType result = db.Parse_Memory("bench.xml", xml.data(), static_cast<uint32_t>(xml.size()), true);
        if (FAILED(result)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(db.Get_Root_Node());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

void BM_pugixml_Default(benchmark::State& state)
{
    const std::string& xml = Document();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size())) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

void BM_pugixml_Minimal(benchmark::State& state)
{
    const std::string& xml = Document();
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_minimal)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(xml.size()));
}

// The same document read from a file, as the game reads its data: the file is in
// the page cache after the first run, so this is the read and the parse.
const std::string& Document_Path()
{
    static const std::string path = [] {
        char pattern[] = "/tmp/qv_xml_bench_XXXXXX";
        const char* folder = mkdtemp(pattern);
        std::string file = std::string(folder != nullptr ? folder : "/tmp") + "/bench.xml";
        if (FILE* out = std::fopen(file.c_str(), "wb")) {
            std::fwrite(Document().data(), 1, Document().size(), out);
            std::fclose(out);
        }
        return file;
    }();
    return path;
}

void BM_XMLDatabase_Parse_File(benchmark::State& state)
{
    for (auto _ : state) {
        XMLDatabase db;
        if (FAILED(db.Parse_File(Document_Path(), true))) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(db.Get_Root_Node());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

void BM_pugixml_File_Default(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(Document_Path().c_str())) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

void BM_pugixml_File_Minimal(benchmark::State& state)
{
    for (auto _ : state) {
        pugi::xml_document doc;
        if (!doc.load_file(Document_Path().c_str(), pugi::parse_minimal)) state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(doc.first_child());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

// The load of a shared machine drifts while the benchmarks run one after the other:
// each runs in several short repetitions, the repetitions of all of them interleaved
// in random order, and each time is the median of its repetitions.
#define QV_XML_BENCHMARK(function) \
    BENCHMARK(function)->Unit(benchmark::kMillisecond)->MinTime(0.3)->Repetitions(7)->ReportAggregatesOnly(true)
QV_XML_BENCHMARK(BM_XMLDatabase_Parse);
QV_XML_BENCHMARK(BM_pugixml_Default);
QV_XML_BENCHMARK(BM_pugixml_Minimal);
QV_XML_BENCHMARK(BM_XMLDatabase_Parse_File);
QV_XML_BENCHMARK(BM_pugixml_File_Default);
QV_XML_BENCHMARK(BM_pugixml_File_Minimal);

} // namespace

int main(int argc, char** argv)
{
    // Both parsers allocate and free tens of megabytes per document. Left to itself the
    // C library adapts when it maps and trims memory to the history of the heap, so
    // whichever parser runs in which order would pay the kernel for clearing fresh
    // pages or not. Fixed thresholds keep freed memory in the heap for both alike,
    // so what is compared is the parsing.
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);

    // One log line per parse is noise next to megabytes of parsing; boxes never show.
    Set_Logging_Enabled(false);
    static SilentMessageBox boxes;
    Platform_Set_Message_Box_Provider(&boxes);

    {
        XMLDatabase check;
        if (FAILED(check.Parse_Memory("bench.xml", Document().data(), static_cast<uint32_t>(Document().size()), true))) {
            std::printf("the generated document does not parse\n");
            return 1;
        }
        std::printf("document: %.1f MB, %d elements\n", Document().size() / 1e6, Count_Elements(check) + 1);
    }

    // Processor times: the parsers allocate heavily, and wall time on a shared machine
    // mostly measures the neighbours.
    RatioReporter reporter;
    Run_Benchmarks_Interleaved(argc, argv, reporter);
    const std::pair<const char*, const char*> pairs[] = {
        {"BM_pugixml_Default", "BM_XMLDatabase_Parse"},
        {"BM_pugixml_Minimal", "BM_XMLDatabase_Parse"},
        {"BM_pugixml_File_Default", "BM_XMLDatabase_Parse_File"},
        {"BM_pugixml_File_Minimal", "BM_XMLDatabase_Parse_File"}};
    for (const auto& [other, ours] : pairs) {
        const double other_time = Median_Of(reporter.CpuMedians, other);
        const double our_time   = Median_Of(reporter.CpuMedians, ours);
        if (other_time <= 0.0 || our_time <= 0.0) continue;
        std::printf("ratio %s / %s: %.2f (above 1.0: our reader is faster)\n", other + 3, ours + 3,
                    other_time / our_time);
    }
    const std::string folder = Document_Path().substr(0, Document_Path().rfind('/'));
    std::remove(Document_Path().c_str());
    rmdir(folder.c_str());
    return 0;
}
