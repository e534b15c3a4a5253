#include "ROZuv/SaveLoad.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

uint64_t Address(const void* pointer)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(pointer));
}

struct ThingStruct
{
    int Id;
};

// Something in front of the counting part, so the interface adjustment is not zero.
struct PaddingStruct
{
    virtual ~PaddingStruct() = default;
    double Padding[3] = {};
};

class CountedThingClass : public PaddingStruct, public RefCountClass
{
public:
    explicit CountedThingClass(int id) : Id(id) { Add_Ref(0); }   // the test's own reference
    int Id;
};


class SaveLoadTest : public ::testing::Test
{
protected:
    SaveLoadTest()
    {
        SaveLoadClass::Reset();
        for (bool map_phase : {true, false}) {
            SaveLoadClass::Set_Map_Phase(map_phase);
            SaveLoadClass::Clear_Pointer_Linkage_Tests();
        }
    }

    RecordingLog       Log;
    ScriptedMessageBox Boxes;
};

// What each callback saw when it ran, in running order.
struct CallbackProbeStruct
{
    std::vector<std::string> Calls;
    ThingStruct**            Watched[2] = {};   // fields that must be rewritten by then
    ThingStruct*             Late = nullptr;    // a request made by a callback
};

CallbackProbeStruct* Probe = nullptr;

void Record(const std::string& name)
{
    std::string seen = name;
    for (ThingStruct** field : Probe->Watched) seen += ":" + std::to_string(*field != nullptr ? (*field)->Id : -1);
    Probe->Calls.push_back(seen);
}

void Map_Callback(void*) { Record("map"); }
void Second_Callback(void*) { Record("second"); }
void Normal_Callback(void* user) { Record(static_cast<const char*>(user)); }
void Registering_Callback(void*)
{
    Record("registering");
    SaveLoadClass::Register_Post_Load_Callback(Second_Callback, nullptr);
    SaveLoadClass::Register_Pointer(0x5000, Probe->Watched[0]);
    SaveLoadClass::Request_Pointer_Remap(&Probe->Late, 0x5000, __FILE__, __LINE__);
}

} // namespace

// A map and a saved game loaded together: the same numeric old address means different
// objects in the two phases; all fields are rewritten before any callback runs.
TEST_F(SaveLoadTest, FixupsRunInPhaseOrderThenCallbacks)
{
    ThingStruct map_thing{1}, game_thing{2};
    ThingStruct* map_field = nullptr;
    ThingStruct* game_field = nullptr;
    CallbackProbeStruct probe;
    probe.Watched[0] = &map_field;
    probe.Watched[1] = &game_field;
    Probe = &probe;
    char normal_name[] = "normal";

    SaveLoadClass::Set_Map_Phase(true);
    SaveLoadClass::Request_Pointer_Remap(&map_field, 0x1000, __FILE__, __LINE__);   // request before registration
    SaveLoadClass::Register_Pointer(0x1000, &map_thing);
    SaveLoadClass::Register_Post_Load_Callback(Map_Callback, nullptr);
    SaveLoadClass::Set_Map_Phase(false);

    SaveLoadClass::Register_Post_Load_Callback(Registering_Callback, nullptr);
    SaveLoadClass::Register_Pointer(0x1000, &game_thing);
    SaveLoadClass::Register_Pointer(0x1000, &game_thing);   // the same pair again is silent
    EXPECT_EQ(SaveLoadClass::Request_Pointer_Remap(&game_field, 0x1000, __FILE__, __LINE__), 0);
    SaveLoadClass::Register_Post_Load_Callback(Normal_Callback, normal_name);

    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_EQ(map_field, &map_thing);
    EXPECT_EQ(game_field, &game_thing);
    EXPECT_EQ(probe.Calls, (std::vector<std::string>{"map:1:2", "registering:1:2", "normal:1:2", "second:1:2"}));
    EXPECT_EQ(probe.Late, nullptr) << "a request made by a callback is dropped by the final reset";
    EXPECT_FALSE(SaveLoadClass::Is_Map_Phase());
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());

    // Everything was reset: a second run touches nothing.
    map_field = game_field = nullptr;
    probe.Calls.clear();
    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_EQ(map_field, nullptr);
    EXPECT_EQ(game_field, nullptr);
    EXPECT_TRUE(probe.Calls.empty());
    EXPECT_TRUE(Boxes.Failed_Expressions().empty());
    Probe = nullptr;
}

TEST_F(SaveLoadTest, CountedFieldsGainOneReferenceEach)
{
    CountedThingClass* a = new CountedThingClass(1);
    CountedThingClass* b = new CountedThingClass(2);
    CountedThingClass* twice = nullptr;
    CountedThingClass* in_map = nullptr;
    CountedThingClass* null_field = reinterpret_cast<CountedThingClass*>(0x77);
    CountedThingClass* invalid_field = reinterpret_cast<CountedThingClass*>(0x77);
    CountedThingClass* conflicting = nullptr;

    SaveLoadClass::Set_Map_Phase(true);
    SaveLoadClass::Register_Pointer(0xA0, b);
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&in_map, 0xA0, __FILE__, __LINE__));
    SaveLoadClass::Set_Map_Phase(false);

    SaveLoadClass::Register_Pointer(0xA0, a);
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&twice, 0xA0, __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&twice, 0xA0, __FILE__, __LINE__))
        << "the same request again is accepted and ignored";
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&null_field, 0, __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&invalid_field, SaveLoadClass::INVALID_OBJECT_ID,
                                                                 __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&conflicting, 0xA0, __FILE__, __LINE__));
    EXPECT_FALSE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&conflicting, 0xB0, __FILE__, __LINE__));
    EXPECT_EQ(Boxes.Failed_Expressions(), std::vector<std::string>{"RefFixupList[i].File == id"});

    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_EQ(twice, a);
    EXPECT_EQ(conflicting, a) << "the first request stays";
    EXPECT_EQ(in_map, b);
    EXPECT_EQ(null_field, nullptr);
    EXPECT_EQ(invalid_field, nullptr);
    EXPECT_EQ(a->Get_Reference_Count(), 1 + 2) << "one per field";
    EXPECT_EQ(b->Get_Reference_Count(), 1 + 1);
    EXPECT_FALSE(Log.Contains("Map_Pointer")) << "null and the invalid id map silently";
    EXPECT_EQ(Boxes.Failed_Expressions().size(), 1u);

    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_EQ(a->Get_Reference_Count(), 3) << "a second run adds nothing";

    for (CountedThingClass** field : {&twice, &conflicting}) a->Release_Ref(Address(field));
    b->Release_Ref(Address(&in_map));
    EXPECT_EQ(a->Release_Ref(0), 0u);
    EXPECT_EQ(b->Release_Ref(0), 0u);
}

TEST_F(SaveLoadTest, ProblemsAreReportedAndLoadingGoesOn)
{
    ThingStruct first{1}, second{2};
    ThingStruct* unmapped = &first;
    ThingStruct* collided = nullptr;
    CountedThingClass* counted_unmapped = nullptr;
    const uint64_t old_address = 0x123456789ABCDEF0ull;

    SaveLoadClass::Register_Pointer(0x40, &first);
    SaveLoadClass::Register_Pointer(0x40, &second);
    EXPECT_TRUE(Log.Contains("Pointer fixup collision: 0x")) << Log.Text();
    SaveLoadClass::Register_Pointer(0x50, static_cast<ThingStruct*>(nullptr));
    SaveLoadClass::Request_Pointer_Remap(&collided, 0x40, "loader.cpp", 10);
    SaveLoadClass::Request_Pointer_Remap(&unmapped, old_address, "loader.cpp", 11);
    SaveLoadClass::Request_Pointer_Remap(static_cast<ThingStruct**>(nullptr), 0x40, "loader.cpp", 12);
    SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&counted_unmapped, 0x60, "loader.cpp", 13);
    SaveLoadClass::Process_Pointer_Fixups();

    EXPECT_EQ(collided, &first) << "the first registration wins";
    EXPECT_EQ(unmapped, nullptr) << "a failed mapping leaves null";
    EXPECT_EQ(counted_unmapped, nullptr);
    EXPECT_TRUE(Log.Contains(
        "loader.cpp(11) : SaveLoadClass::Map_Pointer -- Request to fixup old pointer 0x9ABCDEF0 failed!"))
        << Log.Text();
    EXPECT_TRUE(Log.Contains("loader.cpp(13) : SaveLoadClass::Map_Pointer -- Request to fixup old pointer 0x00000060"));
    EXPECT_EQ(Boxes.Failed_Expressions(), (std::vector<std::string>{"false", "new_pointer", "fixup_pointer != NULL",
                                                                    "false", "false"}));
}

TEST_F(SaveLoadTest, LinkageTestsCheckAtTheEndPerPhase)
{
    int saved_late = 0, never_saved = 0, map_object = 0;
    const uint64_t high = 0xFFFFFFFF00000000ull;

    SaveLoadClass::Request_Pointer_Linkage_Test("saver.cpp", 5, &saved_late);
    SaveLoadClass::Register_Saved_Pointer(&saved_late);
    EXPECT_TRUE(SaveLoadClass::Is_Pointer_Saved(&saved_late));
    SaveLoadClass::Request_Pointer_Linkage_Test("saver.cpp", 6, &never_saved);
    SaveLoadClass::Request_Pointer_Linkage_Test("saver.cpp", 7, reinterpret_cast<void*>(high | 0x1234));
    SaveLoadClass::Request_Pointer_Linkage_Test("saver.cpp", 8, nullptr);

    SaveLoadClass::Set_Map_Phase(true);
    EXPECT_FALSE(SaveLoadClass::Is_Pointer_Saved(&saved_late)) << "each phase has its own set";
    SaveLoadClass::Request_Pointer_Linkage_Test("map.cpp", 9, &map_object);
    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_TRUE(Log.Contains("map.cpp(9) : SaveLoadClass::Map_Test_Pointer_Linkage -- Object at 0x")) << Log.Text();
    SaveLoadClass::Set_Map_Phase(false);

    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_FALSE(Log.Contains("saver.cpp(5)")) << "registered after the request still passes";
    EXPECT_TRUE(Log.Contains("saver.cpp(6) : SaveLoadClass::Test_Pointer_Linkage -- Object at 0x"));
    EXPECT_TRUE(Log.Contains("saver.cpp(7) : SaveLoadClass::Test_Pointer_Linkage -- Object at 0x00001234 was not saved!"));
    EXPECT_TRUE(Log.Contains("saver.cpp(8) : SaveLoadClass::Test_Pointer_Linkage -- Object at 0x00000000 was not saved!"));
    EXPECT_EQ(Boxes.Failed_Expressions(), (std::vector<std::string>{"false", "false", "false", "false"}));
    EXPECT_FALSE(SaveLoadClass::Is_Pointer_Saved(&saved_late)) << "the test clears the records";

    Log.Clear();
    SaveLoadClass::Test_Pointer_Linkage();
    EXPECT_FALSE(Log.Contains("was not saved"));
}

TEST_F(SaveLoadTest, FixupInRangeSeesQueuedFieldsAndNewAddresses)
{
    alignas(8) char block[64] = {};
    alignas(8) char object[16] = {};
    SaveLoadClass::Request_Pointer_Remap(reinterpret_cast<ThingStruct**>(block + 16), 0x10, __FILE__, __LINE__);
    SaveLoadClass::Register_Pointer(0x20, object);

    struct CaseStruct
    {
        const void* Start;
        int         Size;
        bool        Expected;
    };
    const CaseStruct cases[] = {
        {block, 16, false},        // ends where the field starts
        {block, 17, true},         // one byte of the field
        {block + 23, 1, true},     // the field's last byte
        {block + 24, 8, false},    // just past the field
        {object + 7, 4, true},     // the registered object's first 8 bytes
        {object + 8, 4, false},
        {reinterpret_cast<const void*>(Address(object) - 4), 4, false},
    };
    for (const CaseStruct& test : cases) {
        EXPECT_EQ(SaveLoadClass::Has_Fixup_In_Range(test.Start, test.Size), test.Expected)
            << static_cast<const char*>(test.Start) - block << " +" << test.Size;
    }
    SaveLoadClass::Set_Map_Phase(true);
    EXPECT_FALSE(SaveLoadClass::Has_Fixup_In_Range(block, 64)) << "only the current phase";
    SaveLoadClass::Set_Map_Phase(false);
    SaveLoadClass::Reset();
}

// A plain object and a counted one saved side by side; the counted holder's field was
// edited to name the plain object. Loading must refuse the field instead of taking a
// reference through the plain object's bytes.
namespace {

struct PlainThingStruct
{
    int64_t Words[4] = {0x41414141, 0x42424242, 0x43434343, 0x44444444};
};

constexpr uint32_t CHUNK_PLAIN = 1;
constexpr uint32_t CHUNK_HOLDER = 2;

struct HolderStruct
{
    SmartPtr<CountedThingClass> Shared;   // counted
    CountedThingClass*          Raw = nullptr;   // counted, held without a smart pointer
    PlainThingStruct*           Plain = nullptr;
};

void Write_Address(ChunkWriterClass& writer, uint64_t address)
{
    writer.Write(&address, 8);
}

// The holder chunk: the old addresses of its three fields.
void Write_Save(const std::string& path, uint64_t plain_old, uint64_t counted_old, uint64_t shared_field,
                uint64_t raw_field, uint64_t plain_field)
{
    FileClass file(path);
    ChunkWriterClass writer(&file);
    writer.Begin_Chunk(CHUNK_PLAIN);
    Write_Address(writer, plain_old);
    writer.End_Chunk();
    writer.Begin_Chunk(CHUNK_PLAIN + 10);
    Write_Address(writer, counted_old);
    writer.End_Chunk();
    writer.Begin_Chunk(CHUNK_HOLDER);
    Write_Address(writer, shared_field);
    Write_Address(writer, raw_field);
    Write_Address(writer, plain_field);
    writer.End_Chunk();
}

// Reads the save the way object loaders do: each object registers its old address
// under its own kind, each field is queued with the kind it holds.
void Read_Save(const std::string& path, PlainThingStruct& plain, CountedThingClass& counted, HolderStruct& holder)
{
    FileClass file(path);
    ChunkReaderClass reader(&file);
    while (reader.Open_Chunk()) {
        uint64_t old[3] = {};
        for (uint64_t& value : old) reader.Read(&value, 8);
        switch (reader.Cur_Chunk_ID()) {
        case CHUNK_PLAIN: SaveLoadClass::Register_Pointer(old[0], &plain); break;
        case CHUNK_PLAIN + 10: SaveLoadClass::Register_Pointer(old[0], &counted); break;
        case CHUNK_HOLDER:
            SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&holder.Shared, old[0], "holder.cpp", 1);
            SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&holder.Raw, old[1], "holder.cpp", 2);
            SaveLoadClass::Request_Pointer_Remap(&holder.Plain, old[2], "holder.cpp", 3);
            break;
        }
        reader.Close_Chunk();
    }
    SaveLoadClass::Process_Pointer_Fixups();
}

} // namespace

TEST_F(SaveLoadTest, AFieldIsOnlyGivenAnObjectOfItsOwnKind)
{
    const uint64_t plain_old = 0x7000, counted_old = 0x7100;
    struct CaseStruct
    {
        const char* Name;
        uint64_t    Shared, Raw, Plain;   // old addresses in the holder's fields
        bool        Refused[3];
    };
    const CaseStruct cases[] = {
        {"as saved", counted_old, counted_old, plain_old, {false, false, false}},
        {"counted fields name the plain object", plain_old, plain_old, plain_old, {true, true, false}},
        {"plain field names the counted object", counted_old, counted_old, counted_old, {false, false, true}},
    };
    for (const CaseStruct& test : cases) {
        SCOPED_TRACE(test.Name);
        Log.Clear();
        const size_t boxes_before = Boxes.Failed_Expressions().size();
        const std::string path = Log.Folder().File("holder.sav");
        Write_Save(path, plain_old, counted_old, test.Shared, test.Raw, test.Plain);

        PlainThingStruct plain;
        CountedThingClass* counted = new CountedThingClass(5);
        {
            HolderStruct holder;
            Read_Save(path, plain, *counted, holder);
            CountedThingClass* const expected[2] = {test.Refused[0] ? nullptr : counted,
                                                    test.Refused[1] ? nullptr : counted};
            EXPECT_EQ(holder.Shared.Get(), expected[0]);
            EXPECT_EQ(holder.Raw, expected[1]);
            EXPECT_EQ(holder.Plain, test.Refused[2] ? nullptr : &plain);
            const int refusals = test.Refused[0] + test.Refused[1] + test.Refused[2];
            const std::vector<std::string> failed = Boxes.Failed_Expressions();
            EXPECT_EQ(std::vector<std::string>(failed.begin() + static_cast<long>(boxes_before), failed.end()),
                      std::vector<std::string>(static_cast<size_t>(refusals), "false"));
            EXPECT_EQ(counted->Get_Reference_Count(), 1 + (expected[0] != nullptr) + (expected[1] != nullptr));
            for (int field = 0; field < 3; ++field) {
                const std::string line = "holder.cpp(" + std::to_string(field + 1) + ") : SaveLoadClass::Map_Pointer";
                EXPECT_EQ(Log.Contains(line), test.Refused[field]) << line << "\n" << Log.Text();
            }
            if (test.Refused[0]) {
                EXPECT_TRUE(Log.Contains("PlainThingStruct, not the ") && Log.Contains("CountedThingClass the field holds"))
                    << Log.Text();
            }
            if (holder.Raw != nullptr) holder.Raw->Release_Ref(Address(&holder.Raw));
        }
        EXPECT_EQ(counted->Release_Ref(0), 0u);
    }
}

// One object is held by fields of two types: it registers once per type, and each field
// gets the address of its own type.
TEST_F(SaveLoadTest, OneObjectRegisteredUnderTwoKinds)
{
    CountedThingClass* thing = new CountedThingClass(3);
    PaddingStruct* as_padding = nullptr;
    CountedThingClass* as_counted = nullptr;
    SaveLoadClass::Register_Pointer(0x900, thing);
    SaveLoadClass::Register_Pointer(0x900, static_cast<PaddingStruct*>(thing));
    SaveLoadClass::Request_Pointer_Remap(&as_padding, 0x900, __FILE__, __LINE__);
    SaveLoadClass::Request_Pointer_Remap(&as_counted, 0x900, __FILE__, __LINE__);
    EXPECT_EQ(SaveLoadClass::Map_Pointer<const CountedThingClass>(0x900, __FILE__, __LINE__), thing)
        << "const is no other kind";
    SaveLoadClass::Process_Pointer_Fixups();
    EXPECT_EQ(as_padding, static_cast<PaddingStruct*>(thing));
    EXPECT_EQ(as_counted, thing);
    EXPECT_TRUE(Boxes.Failed_Expressions().empty()) << Log.Text();
    EXPECT_EQ(thing->Release_Ref(0), 0u);
}
