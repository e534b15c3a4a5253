#include "ROZuv/MultiList.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Something in front of the member part, so typed lists must adjust pointers.
struct PaddingStruct
{
    virtual ~PaddingStruct() = default;
    double Padding[2] = {};
};

class ItemClass : public PaddingStruct, public MultiLinkedListMember
{
public:
    explicit ItemClass(int id) : Id(id) {}
    int Id;
};

// A counted member that records its reference calls and deletes itself at zero.
class CountedItemClass : public MultiLinkedListMember
{
public:
    struct CallStruct
    {
        bool     Add;
        uint64_t Owner;
        bool operator==(const CallStruct&) const = default;
    };

    CountedItemClass(int id, std::vector<CallStruct>* calls, int* deletions)
        : Id(id), Calls(calls), Deletions(deletions) {}

    uint32_t Add_Ref(uint64_t owner)
    {
        Calls->push_back({true, owner});
        return static_cast<uint32_t>(++Count);
    }
    uint32_t Release_Ref(uint64_t owner)
    {
        Calls->push_back({false, owner});
        if (--Count != 0) return static_cast<uint32_t>(Count);
        ++*Deletions;
        delete this;
        return 0;
    }

    int Id;
    int Count = 0;

private:
    std::vector<CallStruct>* Calls;
    int*                     Deletions;
};

template <class T>
std::vector<int> Ids(const MultiLinkedListClass<T>& list)
{
    std::vector<int> ids;
    MultiLinkedListIteratorClass<T> it(&list);
    for (it.First(); !it.Is_Done(); it.Next()) ids.push_back(it.Current_Object()->Id);
    return ids;
}

uint64_t Tag(const void* node)
{
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node));
}

} // namespace

TEST(MultiListTest, MemberInSeveralListsLeavesAllWhenDestroyed)
{
    MultiLinkedListClass<ItemClass> first, second, third;
    ItemClass stays(1);
    first.Add_Tail(&stays);
    second.Add_Tail(&stays);
    third.Add_Tail(&stays);

    auto* leaving = new ItemClass(2);
    EXPECT_TRUE(first.Add_Tail(leaving));
    EXPECT_TRUE(second.Add_Head(leaving));
    EXPECT_TRUE(third.Add_Tail(leaving));

    // One node per membership, newest first.
    const MultiLinkedListNode* node = leaving->Get_List_Node();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->List, &third);
    ASSERT_NE(node->NextListNode, nullptr);
    EXPECT_EQ(node->NextListNode->List, &second);
    ASSERT_NE(node->NextListNode->NextListNode, nullptr);
    EXPECT_EQ(node->NextListNode->NextListNode->List, &first);
    EXPECT_EQ(node->NextListNode->NextListNode->NextListNode, nullptr);
    EXPECT_EQ(node->Object, static_cast<MultiLinkedListMember*>(leaving));

    delete leaving;
    for (MultiLinkedListClass<ItemClass>* list : {&first, &second, &third}) {
        EXPECT_EQ(list->Get_Count(), 1);
        EXPECT_EQ(Ids(*list), std::vector<int>{1});
    }
    // The typed lists empty themselves without touching the member.
}

TEST(MultiListTest, LinkingOrderAndRefusals)
{
    MultiLinkedListClass<ItemClass> list, elsewhere;
    ItemClass a(1), b(2), c(3), d(4), outsider(9);
    EXPECT_TRUE(list.Add_Tail(&a));
    EXPECT_TRUE(list.Add_Head(&b));
    EXPECT_TRUE(list.Add_After(&c, &b));
    EXPECT_TRUE(list.Add_After(&d, &a));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 3, 1, 4}));
    EXPECT_EQ(list.Peek_Head(), &b);

    elsewhere.Add_Tail(&outsider);
    EXPECT_FALSE(list.Add_After(&a, &outsider)) << "the existing member is in another list";
    EXPECT_EQ(list.Get_Count(), 4);
    EXPECT_EQ(a.Get_List_Node()->NextListNode, nullptr) << "a refusal creates no node";

    EXPECT_FALSE(list.Add_Tail(&a, true)) << "unique refuses a member already here";
    EXPECT_FALSE(list.Add_After(&a, &b, true));
    EXPECT_EQ(list.Get_Count(), 4);

    ScriptedMessageBox boxes;
    EXPECT_FALSE(list.Add_Head(nullptr));
    EXPECT_FALSE(list.Add_After(&outsider, nullptr));
    EXPECT_FALSE(list.Is_In_List(nullptr));
    EXPECT_EQ(boxes.Failed_Expressions(),
              (std::vector<std::string>{"obj", "existing_list_member", "obj"}));
    EXPECT_EQ(list.Get_Count(), 4);
    EXPECT_TRUE(elsewhere.Is_In_List(&outsider));
    EXPECT_FALSE(list.Is_In_List(&outsider));
}

TEST(MultiListTest, RepeatedMembershipsAndRemoval)
{
    MultiLinkedListClass<ItemClass> list;
    ItemClass a(1), b(2), stranger(5);
    list.Add_Head(&a);
    list.Add_Tail(&b);
    list.Add_Tail(&a);
    EXPECT_EQ(list.Get_Count(), 3) << "without unique a member may be in a list twice";
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2, 1}));

    const MultiLinkedListNode* newest = a.Get_List_Node();
    EXPECT_EQ(list.Remove(&a), static_cast<const void*>(newest))
        << "removal takes the most recent membership and returns its node";
    EXPECT_EQ(Ids(list), (std::vector<int>{1, 2}));
    EXPECT_EQ(list.Remove(&stranger), nullptr);
    EXPECT_EQ(list.Get_Count(), 2);

    // Remove_Head takes the first node itself, whichever membership is newest.
    list.Add_Tail(&a);
    const MultiLinkedListNode* head_node = a.Get_List_Node()->NextListNode;
    const void* removed = nullptr;
    EXPECT_EQ(list.Remove_Head(removed), &a);
    EXPECT_EQ(removed, static_cast<const void*>(head_node));
    EXPECT_EQ(Ids(list), (std::vector<int>{2, 1}));

    list.Remove(&a);
    list.Remove(&b);
    EXPECT_TRUE(list.Is_Empty());
    EXPECT_EQ(a.Get_List_Node(), nullptr);
    const void* untouched = &list;
    EXPECT_EQ(list.Remove_Head(untouched), nullptr);
    EXPECT_EQ(untouched, static_cast<const void*>(&list)) << "an empty list writes no node";
    EXPECT_EQ(list.Peek_Head(), nullptr);
}

TEST(MultiListTest, IndexedAccessFollowsChanges)
{
    MultiLinkedListClass<ItemClass> list;
    ItemClass a(1), b(2), c(3), d(4);
    list.Add_Tail(&a);
    list.Add_Tail(&b);
    list.Add_Tail(&c);

    EXPECT_EQ(list.Get_Object(0), &a);
    EXPECT_EQ(list.Get_Object(1), &b);
    EXPECT_EQ(list.Get_Object(2), &c);
    EXPECT_EQ(list.Get_Object(0), &a) << "going back restarts at the head";
    EXPECT_EQ(list.Get_Object(2), &c) << "skipping ahead restarts at the head";
    EXPECT_EQ(list.Get_Object(2), &c) << "the same index again";

    list.Get_Object(0);
    list.Add_Head(&d);   // the cached node is now at index 1
    EXPECT_EQ(list.Get_Object(1), &a) << "an insertion drops the cache";
    list.Remove(&a);
    EXPECT_EQ(list.Get_Object(2), &c) << "a removal drops the cache";
    EXPECT_EQ(list.Get_Object(0), &d);

    ScriptedMessageBox boxes;
    EXPECT_EQ(list.Get_Object(3), nullptr);
    EXPECT_EQ(list.Get_Object(-1), nullptr);
    EXPECT_EQ(boxes.Failed_Expressions(), (std::vector<std::string>{"index < Count", "index >= 0"}));
}

TEST(MultiListTest, IteratorWalksInListOrder)
{
    MultiLinkedListClass<ItemClass> list, other;
    ItemClass a(1), b(2), c(3);
    list.Add_Tail(&a);
    list.Add_Tail(&b);
    other.Add_Tail(&c);

    MultiLinkedListIteratorClass<ItemClass> it(&list);
    EXPECT_EQ(it.Current_Object(), &a);
    it.Next();
    EXPECT_EQ(it.Current_Object(), &b);
    it.Next();
    EXPECT_TRUE(it.Is_Done());
    EXPECT_EQ(it.Current_Object(), nullptr);
    it.Next();
    EXPECT_TRUE(it.Is_Done()) << "stepping past the end stays done";
    it.First();
    EXPECT_EQ(it.Current_Object(), &a);

    it.Set_List(&other);
    EXPECT_EQ(it.Current_Object(), &c);

    MultiLinkedListClass<ItemClass> empty;
    MultiLinkedListIterator plain(&empty);
    EXPECT_TRUE(plain.Is_Done());
    EXPECT_EQ(plain.Current_Member(), nullptr);

    ScriptedMessageBox boxes;
    MultiLinkedListIterator nowhere(nullptr);
    EXPECT_TRUE(nowhere.Is_Done());
    EXPECT_EQ(nowhere.Current_Member(), nullptr);
    EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"list"});
}

TEST(MultiListTest, ReferenceListHoldsOneReferencePerMembership)
{
    std::vector<CountedItemClass::CallStruct> calls;
    int deletions = 0;
    auto* a = new CountedItemClass(1, &calls, &deletions);
    auto* b = new CountedItemClass(2, &calls, &deletions);
    MultiLinkedListClass<CountedItemClass> plain;
    plain.Add_Tail(b);

    std::vector<CountedItemClass::CallStruct> taken;
    {
        ReferenceListClass<CountedItemClass> list;
        EXPECT_TRUE(list.Add_Tail(a));
        taken.push_back({true, Tag(a->Get_List_Node())});
        EXPECT_TRUE(list.Add_Head(b));
        taken.push_back({true, Tag(b->Get_List_Node())});
        EXPECT_TRUE(list.Add_Tail(a));
        taken.push_back({true, Tag(a->Get_List_Node())});
        EXPECT_FALSE(list.Add_Tail(a, true)) << "a refused add takes no reference";
        EXPECT_EQ(calls, taken);
        EXPECT_EQ(a->Count, 2);
        EXPECT_EQ(b->Count, 1);
        calls.clear();
    }
    // The list went b, a, a: released from the head, each under the tag it was taken with.
    const std::vector<CountedItemClass::CallStruct> released = {
        {false, taken[1].Owner}, {false, taken[0].Owner}, {false, taken[2].Owner}};
    EXPECT_EQ(calls, released);
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(plain.Is_Empty()) << "b left the plain list when its last reference went";
}

TEST(MultiListTest, ReferenceListRemovalReleases)
{
    std::vector<CountedItemClass::CallStruct> calls;
    int deletions = 0;
    auto* a = new CountedItemClass(1, &calls, &deletions);
    a->Add_Ref(0);
    auto* arrays = new ReferenceListClass<CountedItemClass>[2];
    arrays[0].Add_Tail(a);
    arrays[1].Add_Tail(a);
    const uint64_t second_tag = Tag(a->Get_List_Node());
    EXPECT_TRUE(arrays[1].Remove(a));
    EXPECT_EQ(calls.back(), (CountedItemClass::CallStruct{false, second_tag}));
    EXPECT_FALSE(arrays[1].Remove(a));
    EXPECT_FALSE(arrays[1].Remove_Head()) << "nothing to remove";
    EXPECT_EQ(a->Count, 2);
    delete[] arrays;
    EXPECT_EQ(a->Count, 1);
    EXPECT_EQ(a->Get_List_Node(), nullptr);
    a->Release_Ref(0);
    EXPECT_EQ(deletions, 1);
}

TEST(MultiListTest, BareListDestroyedWithMembersIsReported)
{
    auto* member = new ItemClass(1);
    {
        ScriptedMessageBox boxes;
        auto* list = new GenericMultiLinkedList;
        list->Add_Tail(member);
        list->Add_Tail(member);
        delete list;
        EXPECT_EQ(boxes.Failed_Expressions(), std::vector<std::string>{"Is_Empty()"});
    }
    EXPECT_EQ(member->Get_List_Node(), nullptr) << "no node of the dead list is left behind";
    delete member;
}

TEST(MultiListTest, CopiesStartInNoListAndTypesAreKnown)
{
    MultiLinkedListClass<ItemClass> list;
    ItemClass original(1);
    list.Add_Tail(&original);
    ItemClass copy(original);
    EXPECT_EQ(copy.Get_List_Node(), nullptr);
    copy = original;
    EXPECT_EQ(copy.Get_List_Node(), nullptr);
    EXPECT_EQ(list.Get_Count(), 1);

    GenericMultiLinkedList* generic = &list;
    EXPECT_STREQ(generic->Get_Runtime_Type()->Name, "GenericMultiLinkedList");
    EXPECT_EQ(generic->Get_Runtime_Type()->Parent, nullptr);
    EXPECT_EQ(QV_Dynamic_Cast<GenericMultiLinkedList>(generic), generic);
}
