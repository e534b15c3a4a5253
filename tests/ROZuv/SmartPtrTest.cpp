#include "ROZuv/SmartPtr.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// A counted object that records every reference call with its owner tag.
class CountedObject
{
public:
    struct CallStruct
    {
        bool     Add;
        uint64_t Owner;
        bool operator==(const CallStruct&) const = default;
    };

    explicit CountedObject(int* deletions) : Deletions(deletions) {}

    uint32_t Add_Ref(uint64_t owner)
    {
        Calls.push_back({true, owner});
        return static_cast<uint32_t>(++Count);
    }
    uint32_t Release_Ref(uint64_t owner)
    {
        Calls.push_back({false, owner});
        if (--Count != 0) return static_cast<uint32_t>(Count);
        ++*Deletions;
        delete this;
        return 0;
    }

    int                     Count = 0;
    std::vector<CallStruct> Calls;

private:
    int* Deletions;
};

uint64_t Tag(const void* holder)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(holder));
}

} // namespace

TEST(SmartPtrTest, NullHoldsNothing)
{
    SmartPtr<CountedObject> empty;
    SmartPtr<CountedObject> from_null(nullptr);
    SmartPtr<CountedObject> copy_of_null(from_null);
    EXPECT_EQ(empty.Get(), nullptr);
    EXPECT_FALSE(copy_of_null);
    empty = nullptr;   // nothing to release and nothing to take
    EXPECT_EQ(empty.Get(), nullptr);
}

TEST(SmartPtrTest, EachHolderTakesOneReferenceUnderItsOwnAddress)
{
    int deletions = 0;
    CountedObject* object = new CountedObject(&deletions);
    object->Add_Ref(0);   // the test's own reference keeps the object observable
    uint64_t first_tag = 0;
    uint64_t second_tag = 0;
    {
        SmartPtr<CountedObject> first(object);
        SmartPtr<CountedObject> second(first);
        first_tag = Tag(&first);
        second_tag = Tag(&second);
        EXPECT_EQ(object->Count, 3);
        EXPECT_EQ(second.Get(), object);
        EXPECT_EQ(&*first, object);
        const std::vector<CountedObject::CallStruct> taken = {
            {true, 0}, {true, first_tag}, {true, second_tag}};
        EXPECT_EQ(object->Calls, taken);
        object->Calls.clear();
    }
    const std::vector<CountedObject::CallStruct> released = {{false, second_tag}, {false, first_tag}};
    EXPECT_EQ(object->Calls, released) << "each holder releases under its own tag";
    EXPECT_EQ(object->Count, 1);
    object->Release_Ref(0);
    EXPECT_EQ(deletions, 1);
}

TEST(SmartPtrTest, AssignmentReleasesOldBeforeTakingNew)
{
    int deletions = 0;
    CountedObject* a = new CountedObject(&deletions);
    CountedObject* b = new CountedObject(&deletions);
    b->Add_Ref(0);

    SmartPtr<CountedObject> holder(a);
    holder = a;   // same pointer: no calls at all, so the last reference survives
    EXPECT_EQ(a->Count, 1);
    EXPECT_EQ(a->Calls.size(), 1u);

    holder = b;   // drops a's only reference: a dies
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(holder.Get(), b);
    EXPECT_EQ(b->Count, 2);
    EXPECT_EQ(b->Calls.back(), (CountedObject::CallStruct{true, Tag(&holder)}));

    SmartPtr<CountedObject> other;
    other = holder;   // smart-to-smart assignment takes a reference of its own
    EXPECT_EQ(b->Count, 3);
    EXPECT_EQ(b->Calls.back(), (CountedObject::CallStruct{true, Tag(&other)}));
    other = other;
    EXPECT_EQ(b->Count, 3) << "self-assignment changes nothing";

    holder = nullptr;
    other = nullptr;
    EXPECT_EQ(b->Count, 1);
    EXPECT_EQ(b->Calls.back(), (CountedObject::CallStruct{false, Tag(&other)}));
    b->Release_Ref(0);
    EXPECT_EQ(deletions, 2);
}
