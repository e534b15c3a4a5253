#include "ROZuv/MultiList.h"

constinit const RuntimeTypeStruct GenericMultiLinkedList::RuntimeType = {"GenericMultiLinkedList", nullptr};

namespace {

// Value of LastIndex while no node is cached for indexed access.
constexpr int NoCachedIndex = -999;

} // namespace

// ---------------------------------------------------------------------------------
// MultiLinkedListMember

// The list of the chain head removes that very node each time, so this ends with an
// empty chain whatever order the memberships were made in.
MultiLinkedListMember::~MultiLinkedListMember()
{
    while (ListNode != nullptr) {
        ListNode->List->Remove(this);
    }
}

// ---------------------------------------------------------------------------------
// GenericMultiLinkedList

const RuntimeTypeStruct* GenericMultiLinkedList::Get_Runtime_Type() const
{
    return &RuntimeType;
}

GenericMultiLinkedList::GenericMultiLinkedList()
    : Count(0), LastIndex(NoCachedIndex), LastNode(nullptr)
{
    ListHead.PrevNode = &ListHead;
    ListHead.NextNode = &ListHead;
}

GenericMultiLinkedList::~GenericMultiLinkedList()
{
    QV_ASSERT(Is_Empty());
    // A member left here would later walk its chain into this dead list.
    Unlink_All();
}

// True when one of obj's nodes belongs to this list. Walks obj's chain only.
bool GenericMultiLinkedList::Is_In_List(const MultiLinkedListMember* obj) const
{
    QV_ASSERT(obj);
    return Find_Node(obj) != nullptr;
}

// First member without removing it; null (and no assertion) for an empty list.
MultiLinkedListMember* GenericMultiLinkedList::Peek_Head() const
{
    if (Is_Empty()) return nullptr;
    QV_ASSERT(ListHead.NextNode->Object != 0);
    return ListHead.NextNode->Object;
}

MultiLinkedListMember* GenericMultiLinkedList::Get_Object(int index)
{
    QV_ASSERT(index < Count);
    QV_ASSERT(index >= 0);
    if (index < 0 || index >= Count) return nullptr;

    if (index == LastIndex + 1) {
        LastNode = LastNode->NextNode;
        ++LastIndex;
    } else if (index != LastIndex) {
        LastNode = ListHead.NextNode;
        LastIndex = 0;
        QV_ASSERT(LastIndex <= index);
        while (LastIndex != index) {
            LastNode = LastNode->NextNode;
            ++LastIndex;
        }
    }
    return LastNode->Object;
}

bool GenericMultiLinkedList::Add_Head(MultiLinkedListMember* obj, bool unique)
{
    return Link(obj, &ListHead, unique);
}

bool GenericMultiLinkedList::Add_Tail(MultiLinkedListMember* obj, bool unique)
{
    return Link(obj, ListHead.PrevNode, unique);
}

// Places obj right after the first node of existing_list_member's chain that
// belongs to this list, i.e. after its most recent membership here.
bool GenericMultiLinkedList::Add_After(MultiLinkedListMember* obj,
                                       MultiLinkedListMember* existing_list_member, bool unique)
{
    QV_ASSERT(obj);
    QV_ASSERT(existing_list_member);
    if (obj == nullptr || existing_list_member == nullptr) return false;
    MultiLinkedListNode* existing = Find_Node(existing_list_member);
    if (existing == nullptr) return false;
    return Link(obj, existing, unique);
}

const void* GenericMultiLinkedList::Remove(MultiLinkedListMember* obj)
{
    QV_ASSERT(obj);
    MultiLinkedListNode* node = Find_Node(obj);
    if (node == nullptr) return nullptr;
    Unlink(node);
    return node;
}

MultiLinkedListMember* GenericMultiLinkedList::Remove_Head(const void*& removed_node)
{
    if (Is_Empty()) return nullptr;
    MultiLinkedListNode* node = ListHead.NextNode;
    MultiLinkedListMember* obj = node->Object;
    Unlink(node);
    removed_node = node;
    return obj;
}

void GenericMultiLinkedList::Unlink_All()
{
    while (!Is_Empty()) {
        Unlink(ListHead.NextNode);
    }
}

// ---------------------------------------------------------------------------------
// Internals

// The first node of obj's chain that is in this list: its most recent membership.
MultiLinkedListNode* GenericMultiLinkedList::Find_Node(const MultiLinkedListMember* obj) const
{
    if (obj == nullptr) return nullptr;
    for (MultiLinkedListNode* node = obj->Get_List_Node(); node != nullptr; node = node->NextListNode) {
        if (node->List == this) return node;
    }
    return nullptr;
}

// Creates a node for obj, pushes it on the front of obj's chain and links it into the
// circular order right after `after` (the sentinel for the head, the last node for the
// tail).
bool GenericMultiLinkedList::Link(MultiLinkedListMember* obj, MultiLinkedListNode* after, bool unique)
{
    QV_ASSERT(obj);
    if (obj == nullptr) return false;
    if (unique && Is_In_List(obj)) return false;

    MultiLinkedListNode* node = new MultiLinkedListNode;
    node->Object = obj;
    node->List = this;

    node->NextListNode = obj->ListNode;
    obj->ListNode = node;

    node->PrevNode = after;
    node->NextNode = after->NextNode;
    after->NextNode->PrevNode = node;
    after->NextNode = node;

    ++Count;
    LastIndex = NoCachedIndex;
    return true;
}

// Takes one node out of the circular order and out of its member's chain, then
// deletes it. A node missing from its member's chain means the chain is broken: that
// is reported and the chain is left as it is rather than cut at a wrong place.
void GenericMultiLinkedList::Unlink(MultiLinkedListNode* lnode)
{
    lnode->PrevNode->NextNode = lnode->NextNode;
    lnode->NextNode->PrevNode = lnode->PrevNode;

    MultiLinkedListMember* obj = lnode->Object;
    if (obj != nullptr) {
        MultiLinkedListNode* previous = nullptr;
        MultiLinkedListNode* chain = obj->ListNode;
        while (chain != nullptr && chain != lnode) {
            previous = chain;
            chain = chain->NextListNode;
        }
        if (chain == lnode && previous != nullptr) {
            previous->NextListNode = lnode->NextListNode;
        } else {
            QV_ASSERT(obj->Get_List_Node() == lnode);
            if (chain == lnode) obj->ListNode = lnode->NextListNode;
        }
    }

    delete lnode;
    --Count;
    LastIndex = NoCachedIndex;
}

// ---------------------------------------------------------------------------------
// MultiLinkedListIterator

MultiLinkedListIterator::MultiLinkedListIterator(const GenericMultiLinkedList* list)
    : List(nullptr), Current(nullptr)
{
    Set_List(list);
}

void MultiLinkedListIterator::Set_List(const GenericMultiLinkedList* list)
{
    QV_ASSERT(list);
    List = list;
    First();
}

void MultiLinkedListIterator::First()
{
    Current = (List != nullptr) ? List->ListHead.NextNode : nullptr;
}

void MultiLinkedListIterator::Next()
{
    if (Current != nullptr && !Is_Done()) Current = Current->NextNode;
}

bool MultiLinkedListIterator::Is_Done() const
{
    return List == nullptr || Current == &List->ListHead;
}

MultiLinkedListMember* MultiLinkedListIterator::Current_Member() const
{
    if (Is_Done()) return nullptr;
    return Current->Object;
}
