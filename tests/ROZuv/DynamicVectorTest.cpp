#include "ROZuv/DynamicVector.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Every test runs with assertion boxes off and the log recorded, so reported misuse
// is visible as log text.
class DynamicVectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
    }
    void TearDown() override { Reset_Asserts_For_Test(); }

    bool Reported(const char* expression) const
    {
        return Log.Contains(std::string("Expr: ") + expression + "\r\n");
    }

    RecordingLog Log;
};

TEST_F(DynamicVectorTest, GrowsByATenthWithAFloorOfTen)
{
    struct Case { int start_capacity; int adds; int expected_capacity; };
    const Case cases[] = {
        {0, 1, 10},     // first add of an empty vector
        {0, 10, 10},
        {0, 11, 20},    // the eleventh add grows by the floor
        {50, 51, 60},
        {250, 251, 275},
    };
    for (const Case& c : cases) {
        DynamicVectorClass<int> vector(false, c.start_capacity);
        for (int i = 0; i < c.adds; ++i) {
            vector.Add(i);
        }
        EXPECT_EQ(vector.Get_Max_Count(), c.expected_capacity)
            << "capacity " << c.start_capacity << " after " << c.adds << " adds";
        ASSERT_EQ(vector.Count(), c.adds);
        for (int i = 0; i < c.adds; ++i) {
            ASSERT_EQ(vector[i], i);
        }
    }
}

TEST_F(DynamicVectorTest, DeleteAllKeepsStorageAndClearFreesIt)
{
    DynamicVectorClass<std::string> vector;
    vector.Add("a");
    vector.Add("b");
    const std::string* storage = &vector[0];
    vector.Delete_All();
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(vector.Get_Max_Count(), 10);
    vector.Add("c");
    EXPECT_EQ(&vector[0], storage) << "refill reuses the old storage";

    vector.Clear();
    EXPECT_EQ(vector.Count(), 0);
    EXPECT_EQ(vector.Get_Max_Count(), 0);
    EXPECT_EQ(vector.Get_Index("c"), -1);
}

TEST_F(DynamicVectorTest, ResizeRules)
{
    DynamicVectorClass<int> heap(true);
    for (int i = 0; i < 5; ++i) heap.Add(i);
    heap.Resize(0);
    EXPECT_EQ(heap.Count(), 0);
    EXPECT_EQ(heap.Get_Max_Count(), 0);
    EXPECT_TRUE(heap.Is_Process_Heap()) << "the flag survives a resize to 0";

    DynamicVectorClass<int> shrink;
    for (int i = 0; i < 8; ++i) shrink.Add(i * 10);
    shrink.Resize(3);
    EXPECT_EQ(shrink.Count(), 3);
    EXPECT_EQ(shrink[2], 20);

    DynamicVectorClass<std::string> table;
    table.Resize(88, true);
    EXPECT_EQ(table.Count(), 88);
    EXPECT_EQ(table[87], "");

    // Without keep_contents the ordinary storage starts fresh.
    DynamicVectorClass<int> fresh;
    fresh.Add(7);
    fresh.Resize(20, false, false);
    EXPECT_EQ(fresh.Count(), 1);
    EXPECT_EQ(fresh[0], 0);
    // The process heap keeps its bytes whatever keep_contents says.
    DynamicVectorClass<int> kept(true);
    kept.Add(7);
    kept.Resize(20, false, false);
    EXPECT_EQ(kept[0], 7);
}

TEST_F(DynamicVectorTest, InsertAndDeleteMoveTheRightElements)
{
    for (bool process_heap : {false, true}) {
        DynamicVectorClass<int> vector(process_heap);
        for (int i = 0; i < 10; ++i) vector.Add(i);   // full at 10 slots
        vector.Insert(100, 0);                        // grows, moves everything up
        vector.Insert(200, 5);
        vector.Insert(300, vector.Count());           // at ActiveCount: appends
        const int after_insert[] = {100, 0, 1, 2, 3, 200, 4, 5, 6, 7, 8, 9, 300};
        ASSERT_EQ(vector.Count(), 13);
        for (int i = 0; i < 13; ++i) {
            EXPECT_EQ(vector[i], after_insert[i]) << "heap " << process_heap << " index " << i;
        }
        EXPECT_TRUE(vector.Delete(0));
        EXPECT_TRUE(vector.Delete(vector.Count() - 1));   // the last moves nothing
        EXPECT_TRUE(vector.Delete(vector.Get_Index(200)));
        const int after_delete[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
        ASSERT_EQ(vector.Count(), 10);
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(vector[i], after_delete[i]);
        }
        EXPECT_EQ(vector.Get_Index(7), 7);
        EXPECT_FALSE(vector.Contains(300));
    }
}

TEST_F(DynamicVectorTest, BadIndicesAreReportedAndRefused)
{
    DynamicVectorClass<int> vector;
    vector.Add(1);
    vector.Add(2);
    EXPECT_FALSE(vector.Delete(-1));
    EXPECT_FALSE(vector.Delete(2));
    EXPECT_EQ(vector.Count(), 2);
    EXPECT_TRUE(Reported("index >= 0 && index < ActiveCount"));

    vector[5] = 9;   // lands on a scratch element, never outside the storage
    EXPECT_TRUE(Reported("index < ActiveCount"));
    EXPECT_EQ(vector[1], 2);
    (void)vector[-1];
    EXPECT_TRUE(Reported("index >= 0"));

    DynamicVectorClass<std::string> never;
    EXPECT_FALSE(never.Delete(std::string("x")));   // by value: nothing to find, nothing reported
    EXPECT_EQ(never.Get_Index("x"), -1);
}

TEST_F(DynamicVectorTest, DeleteByValueRemovesTheFirstMatch)
{
    DynamicVectorClass<std::string> names;
    for (const char* name : {"a", "b", "a", "c"}) names.Add(name);
    EXPECT_TRUE(names.Delete(std::string("a")));
    ASSERT_EQ(names.Count(), 3);
    EXPECT_EQ(names[0], "b");
    EXPECT_EQ(names[1], "a");
    EXPECT_FALSE(names.Delete(std::string("z")));
    EXPECT_EQ(names.Count(), 3);
}

TEST_F(DynamicVectorTest, CopiesKeepModeAndCapacity)
{
    DynamicVectorClass<int> heap(true, 25);
    heap.Add(4);
    heap.Add(5);
    DynamicVectorClass<int> copy(heap);
    EXPECT_TRUE(copy.Is_Process_Heap());
    EXPECT_EQ(copy.Get_Max_Count(), 25);
    EXPECT_EQ(copy.Count(), 2);
    EXPECT_EQ(copy[1], 5);

    DynamicVectorClass<int> assigned;
    assigned.Add(1);
    assigned = heap;
    EXPECT_TRUE(assigned.Is_Process_Heap());
    EXPECT_EQ(assigned.Count(), 2);

    DynamicVectorClass<int> empty;
    DynamicVectorClass<int> empty_copy(empty);
    EXPECT_EQ(empty_copy.Get_Max_Count(), 0);
    assigned = empty;
    EXPECT_EQ(assigned.Get_Max_Count(), 0);
    EXPECT_FALSE(assigned.Is_Process_Heap());

    DynamicVectorClass<std::string> self;
    self.Add("x");
    DynamicVectorClass<std::string>& alias = self;
    self = alias;
    self += alias;
    EXPECT_EQ(self.Count(), 1);
    EXPECT_TRUE(Reported("this != &other"));
}

// A heap that keeps a record of its calls, byte counts included.
struct RecordingHeap
{
    static std::string Calls;
    static void* Allocate(size_t bytes)
    {
        Calls += "A" + std::to_string(bytes) + " ";
        return ProcessHeapClass::Allocate(bytes);
    }
    static void* Reallocate(void* block, size_t old_bytes, size_t new_bytes)
    {
        Calls += "R" + std::to_string(old_bytes) + ">" + std::to_string(new_bytes) + " ";
        return ProcessHeapClass::Reallocate(block, old_bytes, new_bytes);
    }
    static void Free(void* block, size_t bytes)
    {
        Calls += "F" + std::to_string(bytes) + " ";
        ProcessHeapClass::Free(block, bytes);
    }
};
std::string RecordingHeap::Calls;

// Process-heap storage comes from the heap the vector is built over, with the sizes of
// the blocks it asks for, grows and gives back; ordinary storage never touches it.
TEST_F(DynamicVectorTest, ProcessHeapStorageComesFromTheVectorsHeap)
{
    RecordingHeap::Calls.clear();
    {
        DynamicVectorClass<int, RecordingHeap> heap(true);
        for (int i = 0; i < 11; ++i) heap.Add(i);
        heap.Delete(0);
        EXPECT_EQ(heap[0], 1);
        EXPECT_EQ(heap[9], 10);
        DynamicVectorClass<int, RecordingHeap> copy(heap);
        EXPECT_EQ(copy[9], 10);
        heap.Resize(0);
    }
    EXPECT_EQ(RecordingHeap::Calls, "A40 R40>80 A80 F80 F80 ");

    RecordingHeap::Calls.clear();
    {
        DynamicVectorClass<std::string, RecordingHeap> ordinary;
        ordinary.Add("text");
    }
    EXPECT_EQ(RecordingHeap::Calls, "");
}

TEST_F(DynamicVectorTest, AppendLeavesCapacityAtCombinedCount)
{
    DynamicVectorClass<int> a;
    DynamicVectorClass<int> b;
    for (int i = 0; i < 3; ++i) a.Add(i);
    for (int i = 0; i < 4; ++i) b.Add(10 + i);
    a += b;
    EXPECT_EQ(a.Count(), 7);
    EXPECT_EQ(a.Get_Max_Count(), 7);
    EXPECT_EQ(a[3], 10);
    EXPECT_EQ(a[6], 13);
}

TEST_F(DynamicVectorTest, GuardedConstructorKeepsEarlierContents)
{
    bool init_flag = false;
    alignas(DynamicVectorClass<int>) unsigned char memory[sizeof(DynamicVectorClass<int>)];
    auto* vector = new (memory) DynamicVectorClass<int>(false, &init_flag, 0);
    EXPECT_TRUE(init_flag);
    vector->Add(42);
    // A second construction (the global's own initialiser running late) keeps it.
    vector = new (memory) DynamicVectorClass<int>(false, &init_flag, 0);
    EXPECT_EQ(vector->Count(), 1);
    EXPECT_EQ((*vector)[0], 42);
    vector->~DynamicVectorClass<int>();

    DynamicVectorClass<int> no_flag(false, nullptr, 0);
    EXPECT_TRUE(Reported("init_flag == NULL"));
    EXPECT_EQ(no_flag.Count(), 0);
}

TEST_F(DynamicVectorTest, BitArrayStorageAndResizing)
{
    BitArrayClass empty(0);
    EXPECT_EQ(empty.Get_Bits(), nullptr);
    EXPECT_TRUE(empty.Is_All_Clear());
    EXPECT_TRUE(empty.Is_All_Set());

    BitArrayClass bits(9);
    EXPECT_EQ(bits.Get_Byte_Count(), 2);
    bits.Set(0, true);
    bits.Set(8, true);
    EXPECT_EQ(bits.Get_Bits()[1], 0x01);
    bits.Resize(20);
    EXPECT_TRUE(bits.Is_Set(0));
    EXPECT_TRUE(bits.Is_Set(8));
    for (int i = 9; i < 20; ++i) EXPECT_FALSE(bits.Is_Set(i)) << i;

    // Whole bytes travel: bits above the old count that Set_All filled stay set.
    BitArrayClass full(9);
    full.Set_All(true);
    EXPECT_TRUE(full.Is_All_Set());
    full.Resize(20);
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(full.Is_Set(i)) << i;
    for (int i = 16; i < 20; ++i) EXPECT_FALSE(full.Is_Set(i)) << i;

    // Shrinking keeps the leading bytes; regrowing does not clear the kept last byte.
    BitArrayClass shrink(16);
    shrink.Set(6, true);
    shrink.Set(12, true);
    shrink.Resize(3);
    EXPECT_EQ(shrink.Get_Byte_Count(), 1);
    EXPECT_TRUE(shrink.Is_All_Clear());
    shrink.Resize(16);
    EXPECT_TRUE(shrink.Is_Set(6));
    EXPECT_FALSE(shrink.Is_Set(12));

    BitArrayClass copy(shrink);
    EXPECT_TRUE(copy.Is_Set(6));
    copy = copy;
    EXPECT_TRUE(copy.Is_Set(6));
    BitArrayClass assigned(1);
    assigned = full;
    EXPECT_EQ(assigned.Get_Bit_Count(), 20);
    EXPECT_TRUE(assigned.Is_Set(15));
}

} // namespace
