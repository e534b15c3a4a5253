#include "ROZuv/RefCount.h"

#include "ROZuv/MultiList.h"
#include "ROZuv/SmartPtr.h"
#include "support/RecordingLog.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Counts its Delete_This calls and its destruction.
class CountedClass : public RefCountClass
{
public:
    CountedClass(int* delete_calls, int* destroyed) : DeleteCalls(delete_calls), Destroyed(destroyed) {}
    ~CountedClass() override { ++*Destroyed; }
    void Delete_This() override
    {
        ++*DeleteCalls;
        RefCountClass::Delete_This();
    }

private:
    int* DeleteCalls;
    int* Destroyed;
};

// An object that can be both referenced and listed, as game objects are.
class UnitClass : public RefCountClass, public MultiLinkedListMember
{
};

std::string Hex8(const void* pointer)
{
    char text[16];
    std::snprintf(text, sizeof(text), "%08X",
                  static_cast<unsigned>(reinterpret_cast<uintptr_t>(pointer) & 0xFFFFFFFFu));
    return text;
}

std::string Report_Header(const void* object, int count)
{
    return "\r\n*************************************************\r\n**ObjectID: " + Hex8(object) +
           ", RefCount: " + std::to_string(count) +
           "\r\n*************************************************\r\n";
}

std::string Report_Holder(int index, const std::string& id)
{
    return "**RefIndex: " + std::to_string(index) + ", RefID: " + id + ", Call Stack:\r\n";
}

// Tracking is process-wide; every test leaves it off.
class RefCountTest : public ::testing::Test
{
protected:
    void TearDown() override { RefCountTrackingEnabled = false; }
};

} // namespace

TEST_F(RefCountTest, LastReleaseDeletesExactlyOnce)
{
    int delete_calls = 0;
    int destroyed = 0;
    auto* object = new CountedClass(&delete_calls, &destroyed);
    EXPECT_EQ(object->Get_Reference_Count(), 0) << "born without references";
    EXPECT_EQ(object->Add_Ref(0), 1u);
    EXPECT_EQ(object->Add_Ref(0), 2u);
    EXPECT_EQ(object->Release_Ref(0), 1u);
    EXPECT_EQ(delete_calls, 0);
    EXPECT_EQ(object->Release_Ref(0), 0u);
    EXPECT_EQ(delete_calls, 1);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(RefCountTest, CountingErrorsAreReported)
{
    int delete_calls = 0;
    int destroyed = 0;
    ScriptedMessageBox boxes;

    auto* object = new CountedClass(&delete_calls, &destroyed);
    object->Release_Ref(0);
    EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"RefCount >= 0"});
    EXPECT_EQ(object->Get_Reference_Count(), -1) << "the negative count stays";
    EXPECT_EQ(delete_calls, 0) << "a release below zero deletes nothing";

    object->Add_Ref(0);
    object->Add_Ref(0);
    delete object;   // one reference still counted
    EXPECT_EQ(boxes.Failed_Expressions(), (std::vector<std::string>{"RefCount >= 0", "RefCount == 0"}));
    EXPECT_EQ(destroyed, 1) << "destroyed anyway";

    auto* original = new CountedClass(&delete_calls, &destroyed);
    original->Add_Ref(0);
    CountedClass copy(*original);
    EXPECT_EQ(copy.Get_Reference_Count(), 0) << "a copy is a new object without references";
    original->Release_Ref(0);
    EXPECT_EQ(delete_calls, 1);
}

// Two holders, one leaves: the report names the one that stays.
TEST_F(RefCountTest, ReportListsTheRemainingHolders)
{
    RecordingLog log;
    RefCountTrackingEnabled = true;
    auto* unit = new UnitClass;
    UnitClass& object = *unit;   // the last release deletes it
    object.Add_Ref(0x11);
    object.Add_Ref(0xABCDEF0123456789ull);
    object.Add_Ref(0);   // untracked
    object.Release_Ref(0x11);

    log.Clear();
    object.Dump_References();
    EXPECT_EQ(log.Text_Without_Prefixes(), Report_Header(unit, 2) + Report_Holder(0, "23456789"));

    object.Release_Ref(0xABCDEF0123456789ull);
    object.Release_Ref(0);
}

TEST_F(RefCountTest, TagZeroAndDuplicateTags)
{
    RecordingLog log;
    ScriptedMessageBox boxes;
    RefCountTrackingEnabled = true;
    auto* unit = new UnitClass;
    UnitClass& object = *unit;   // the last release deletes it
    object.Add_Ref(0);
    object.Add_Ref(0);
    EXPECT_TRUE(boxes.Failed_Expressions().empty()) << "tag 0 is never recorded, so never a duplicate";

    object.Add_Ref(0x2A);
    object.Add_Ref(0x2A);
    EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"it == RefTable.end()"});
    EXPECT_EQ(object.Get_Reference_Count(), 4) << "the count rises anyway";

    log.Clear();
    object.Dump_References();
    EXPECT_EQ(log.Text_Without_Prefixes(), Report_Header(unit, 4) + Report_Holder(0, "0000002A"))
        << "one record for the repeated tag";

    object.Release_Ref(0x2A);
    object.Release_Ref(0x2A);   // its record is already gone: nothing to remove
    object.Release_Ref(0);
    object.Release_Ref(0);
    EXPECT_EQ(boxes.Failed_Expressions().size(), 1u);
}

TEST_F(RefCountTest, TrackingAffectsOnlyLaterReferences)
{
    RecordingLog log;
    ScriptedMessageBox boxes;
    auto* unit = new UnitClass;
    UnitClass& object = *unit;   // the last release deletes it
    object.Add_Ref(7);   // tracking off: not recorded
    log.Clear();
    object.Dump_References();
    EXPECT_EQ(log.Text(), "") << "no report while tracking is off";

    RefCountTrackingEnabled = true;
    object.Add_Ref(7);   // recorded now, and no duplicate of the untracked one
    object.Add_Ref(9);
    object.Release_Ref(7);
    object.Dump_References();
    EXPECT_EQ(log.Text_Without_Prefixes(), Report_Header(unit, 2) + Report_Holder(0, "00000009"));
    object.Release_Ref(7);
    object.Release_Ref(9);
    EXPECT_TRUE(boxes.Failed_Expressions().empty());
}

// A leaked object held by a smart pointer and two list memberships: the report names
// each holder by its tag, in ascending tag order.
TEST_F(RefCountTest, ReportNamesSmartPointersAndListNodes)
{
    RecordingLog log;
    RefCountTrackingEnabled = true;
    auto* unit = new UnitClass;
    {
        SmartPtr<UnitClass> holder(unit);
        ReferenceListClass<UnitClass> list;
        list.Add_Tail(unit);
        list.Add_Tail(unit);
        EXPECT_EQ(unit->Get_Reference_Count(), 3);

        std::vector<uintptr_t> tags = {
            reinterpret_cast<uintptr_t>(&holder),
            reinterpret_cast<uintptr_t>(unit->Get_List_Node()),
            reinterpret_cast<uintptr_t>(unit->Get_List_Node()->NextListNode),
        };
        std::sort(tags.begin(), tags.end());
        std::string expected = Report_Header(unit, 3);
        for (int i = 0; i < 3; ++i) expected += Report_Holder(i, Hex8(reinterpret_cast<void*>(tags[i])));

        log.Clear();
        unit->Dump_References();
        EXPECT_EQ(log.Text_Without_Prefixes(), expected);

        list.Remove_All();
        log.Clear();
        unit->Dump_References();
        EXPECT_EQ(log.Text_Without_Prefixes(),
                  Report_Header(unit, 1) + Report_Holder(0, Hex8(&holder)));
    }
    // The smart pointer held the last reference.
}
