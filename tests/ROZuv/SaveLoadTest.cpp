#include "ROZuv/SaveLoad.h"

#include "ROZuv/RefCount.h"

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

// The converted dummy a caller passes for fields pointing at CountedThingClass.
const IRefCountClass* Counted_Dummy()
{
    CountedThingClass* probe = new CountedThingClass(0);
    const char* object = reinterpret_cast<const char*>(probe);
    const char* counted = reinterpret_cast<const char*>(static_cast<const IRefCountClass*>(probe));
    const uintptr_t dummy = static_cast<uintptr_t>(16 + (counted - object));
    probe->Release_Ref(0);
    return reinterpret_cast<const IRefCountClass*>(dummy);
}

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
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&in_map, Counted_Dummy(), 0xA0, __FILE__, __LINE__));
    SaveLoadClass::Set_Map_Phase(false);

    SaveLoadClass::Register_Pointer(0xA0, a);
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&twice, Counted_Dummy(), 0xA0, __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&twice, Counted_Dummy(), 0xA0, __FILE__, __LINE__))
        << "the same request again is accepted and ignored";
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&null_field, Counted_Dummy(), 0, __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&invalid_field, Counted_Dummy(),
                                                                 SaveLoadClass::INVALID_OBJECT_ID, __FILE__, __LINE__));
    EXPECT_TRUE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&conflicting, Counted_Dummy(), 0xA0, __FILE__, __LINE__));
    EXPECT_FALSE(SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&conflicting, Counted_Dummy(), 0xB0, __FILE__, __LINE__));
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
    SaveLoadClass::Register_Pointer(0x50, nullptr);
    SaveLoadClass::Request_Pointer_Remap(&collided, 0x40, "loader.cpp", 10);
    SaveLoadClass::Request_Pointer_Remap(&unmapped, old_address, "loader.cpp", 11);
    SaveLoadClass::Request_Pointer_Remap(nullptr, 0x40, "loader.cpp", 12);
    SaveLoadClass::Request_Ref_Counted_Pointer_Remap(&counted_unmapped, Counted_Dummy(), 0x60, "loader.cpp", 13);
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
    SaveLoadClass::Request_Pointer_Remap(block + 16, 0x10, __FILE__, __LINE__);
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
