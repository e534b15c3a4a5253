#pragma once
// Intrusive lists in which one object can sit in any number of lists at once, and
// which it leaves all by itself when it dies.
//
// An object takes part by deriving from MultiLinkedListMember. Every membership is
// one MultiLinkedListNode, linked twice: into the list's circular order (PrevNode /
// NextNode, around the list's embedded sentinel ListHead) and into the member's own
// chain of nodes (NextListNode, newest first). Adding or removing therefore costs one
// node allocation and a walk of the member's own chain, never a walk of the list.
//
// Invariants:
//   - following NextNode from ListHead visits Count nodes and returns to ListHead;
//     in an empty list both sentinel links point at the sentinel;
//   - every node is in the chain of its Object, and its List is the list it is in;
//   - the sentinel's Object, NextListNode and List are null.
// Without `unique` a member may hold several memberships in one list; removal takes
// the most recent one first.
//
// Front ends:
//   MultiLinkedListClass<T>  typed view; empties itself (members untouched) when destroyed.
//   ReferenceListClass<T>    holds one counted reference per membership, with the
//                            membership's node address as owner tag; dropping the
//                            membership drops the reference under the same tag.
// Lists and members belong to the main thread; nothing here takes a lock.

#include "ROZuv/Assert.h"
#include "ROZuv/RuntimeType.h"

#include <cstdint>

class GenericMultiLinkedList;
class MultiLinkedListMember;

// One membership of one member in one list.
struct MultiLinkedListNode
{
    MultiLinkedListNode*    PrevNode = nullptr;       // previous node in the list's circular order
    MultiLinkedListNode*    NextNode = nullptr;       // next node in the list's circular order
    MultiLinkedListNode*    NextListNode = nullptr;   // the member's next node; null at the chain's end
    MultiLinkedListMember*  Object = nullptr;         // the member; null for a sentinel
    GenericMultiLinkedList* List = nullptr;           // the list this node is in; null for a sentinel
};

// Base of every object that can sit in multi-linked lists.
class MultiLinkedListMember
{
public:
    MultiLinkedListMember() = default;
    // A copy starts in no list; assigning leaves the target's own memberships alone.
    MultiLinkedListMember(const MultiLinkedListMember&) {}
    MultiLinkedListMember& operator=(const MultiLinkedListMember&) { return *this; }
    // Leaves every list it is still in.
    virtual ~MultiLinkedListMember();

    // Head of this member's chain of nodes (newest membership first); null when in no list.
    MultiLinkedListNode* Get_List_Node() const { return ListNode; }

private:
    friend class GenericMultiLinkedList;
    MultiLinkedListNode* ListNode = nullptr;   // chain of this member's nodes, newest first
};

class GenericMultiLinkedList
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "GenericMultiLinkedList", no parent
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const;

    GenericMultiLinkedList();
    GenericMultiLinkedList(const GenericMultiLinkedList&) = delete;
    GenericMultiLinkedList& operator=(const GenericMultiLinkedList&) = delete;
    // Asserts "Is_Empty()": the owner must empty a bare list first. Memberships left
    // behind are unlinked (members untouched) so no member keeps a node of a dead list.
    virtual ~GenericMultiLinkedList();

    // Queries.
    bool Is_Empty() const { return ListHead.NextNode == &ListHead; }
    int  Get_Count() const { return Count; }
    bool Is_In_List(const MultiLinkedListMember* obj) const;   // walks only obj's chain
    // First member, or null for an empty list.
    MultiLinkedListMember* Peek_Head() const;
    // Member at a position from the head. Ascending calls step once through a cached
    // node; any other index, or any change of the list since, restarts at the head.
    // Out of range: asserts and returns null.
    MultiLinkedListMember* Get_Object(int index);

    // Linking. False for a null member, for a member already here under `unique`,
    // and (Add_After) when existing_list_member is not in this list.
    bool Add_Head(MultiLinkedListMember* obj, bool unique = false);
    bool Add_Tail(MultiLinkedListMember* obj, bool unique = false);
    bool Add_After(MultiLinkedListMember* obj, MultiLinkedListMember* existing_list_member,
                   bool unique = false);

    // Unlinking. Remove drops obj's most recent membership here and returns the
    // deleted node's address (usable only as a true value and an owner tag), null
    // when obj is not in the list. Remove_Head drops the first node, writes its
    // address and returns its member; an empty list returns null and writes nothing.
    const void*            Remove(MultiLinkedListMember* obj);
    MultiLinkedListMember* Remove_Head(const void*& removed_node);

protected:
    // Unlinks and deletes every node from the head; members are not told.
    void Unlink_All();

private:
    friend class MultiLinkedListIterator;

    MultiLinkedListNode* Find_Node(const MultiLinkedListMember* obj) const;
    bool                 Link(MultiLinkedListMember* obj, MultiLinkedListNode* after, bool unique);
    void                 Unlink(MultiLinkedListNode* node);

    MultiLinkedListNode  ListHead;    // sentinel: NextNode is the first node, PrevNode the last
    int                  Count;       // number of nodes in the list
    int                  LastIndex;   // index of LastNode; -999 when nothing is cached
    MultiLinkedListNode* LastNode;    // node cached for indexed access
};

// Typed front end over members of class T (T derives from MultiLinkedListMember, not
// necessarily first). Converts between T and its member part; null stays null.
template <class T>
class MultiLinkedListClass : public GenericMultiLinkedList
{
public:
    MultiLinkedListClass() = default;
    ~MultiLinkedListClass() override { Unlink_All(); }   // members stay alive

    bool Is_In_List(const T* obj) const { return GenericMultiLinkedList::Is_In_List(obj); }
    T*   Peek_Head() const { return To_Object(GenericMultiLinkedList::Peek_Head()); }
    T*   Get_Object(int index) { return To_Object(GenericMultiLinkedList::Get_Object(index)); }
    bool Add_Head(T* obj, bool unique = false) { return GenericMultiLinkedList::Add_Head(obj, unique); }
    bool Add_Tail(T* obj, bool unique = false) { return GenericMultiLinkedList::Add_Tail(obj, unique); }
    bool Add_After(T* obj, T* existing_list_member, bool unique = false)
    {
        return GenericMultiLinkedList::Add_After(obj, existing_list_member, unique);
    }
    const void* Remove(T* obj) { return GenericMultiLinkedList::Remove(obj); }
    T*          Remove_Head(const void*& removed_node)
    {
        return To_Object(GenericMultiLinkedList::Remove_Head(removed_node));
    }

    static T* To_Object(MultiLinkedListMember* member) { return static_cast<T*>(member); }
};

// Typed front end that holds one reference per membership. T derives from
// MultiLinkedListMember and has Add_Ref(owner) / Release_Ref(owner); the owner tag of
// each reference is the address of the membership's node. Every way in takes the
// reference after linking and every way out releases it after unlinking, so the
// member may die inside a removal; nothing touches it afterwards.
template <class T>
class ReferenceListClass : public GenericMultiLinkedList
{
public:
    ReferenceListClass() = default;
    ~ReferenceListClass() override { Remove_All(); }

    bool Is_In_List(const T* obj) const { return GenericMultiLinkedList::Is_In_List(obj); }
    T*   Peek_Head() const { return To_Object(GenericMultiLinkedList::Peek_Head()); }
    T*   Get_Object(int index) { return To_Object(GenericMultiLinkedList::Get_Object(index)); }

    bool Add_Head(T* obj, bool unique = false);
    bool Add_Tail(T* obj, bool unique = false);
    bool Add_After(T* obj, T* existing_list_member, bool unique = false);

    // Drops obj's most recent membership and its reference; false when obj is not here.
    bool Remove(T* obj);
    // Drops the first membership and its reference; false (nothing done) when empty.
    bool Remove_Head();
    // Remove_Head while Peek_Head finds a member: the list ends empty, every
    // reference released from the first member on.
    void Remove_All();

    static T* To_Object(MultiLinkedListMember* member) { return static_cast<T*>(member); }

private:
    static uint64_t Owner_Tag(const void* node)
    {
        return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(node));
    }
    bool Take_Reference_On_Head(T* obj, bool linked);
};

// Forward cursor over one list. Loops run First, then while !Is_Done: use the
// current member, Next. Changing the list under a live cursor is the caller's risk,
// except that removing a member the cursor has already passed is harmless.
class MultiLinkedListIterator
{
public:
    explicit MultiLinkedListIterator(const GenericMultiLinkedList* list);   // asserts "list"

    void Set_List(const GenericMultiLinkedList* list);   // retarget and move to its first node
    void First();
    void Next();
    bool Is_Done() const;
    // The current node's member; null when done or over no list.
    MultiLinkedListMember* Current_Member() const;

private:
    const GenericMultiLinkedList* List;      // the list walked; null only after a failed assertion
    const MultiLinkedListNode*    Current;   // the current node; the sentinel when done
};

// Cursor over a typed list that hands out T pointers.
template <class T>
class MultiLinkedListIteratorClass : public MultiLinkedListIterator
{
public:
    explicit MultiLinkedListIteratorClass(const MultiLinkedListClass<T>* list)
        : MultiLinkedListIterator(list) {}
    explicit MultiLinkedListIteratorClass(const ReferenceListClass<T>* list)
        : MultiLinkedListIterator(list) {}

    // The current member as a T, null when there is none.
    T* Current_Object() const { return static_cast<T*>(Current_Member()); }
};

// ---------------------------------------------------------------------------------

template <class T>
bool ReferenceListClass<T>::Take_Reference_On_Head(T* obj, bool linked)
{
    if (!linked) return false;
    // Linking pushes the new node onto the front of the member's chain.
    obj->Add_Ref(Owner_Tag(obj->Get_List_Node()));
    return true;
}

template <class T>
bool ReferenceListClass<T>::Add_Head(T* obj, bool unique)
{
    return Take_Reference_On_Head(obj, GenericMultiLinkedList::Add_Head(obj, unique));
}

template <class T>
bool ReferenceListClass<T>::Add_Tail(T* obj, bool unique)
{
    return Take_Reference_On_Head(obj, GenericMultiLinkedList::Add_Tail(obj, unique));
}

template <class T>
bool ReferenceListClass<T>::Add_After(T* obj, T* existing_list_member, bool unique)
{
    return Take_Reference_On_Head(
        obj, GenericMultiLinkedList::Add_After(obj, existing_list_member, unique));
}

template <class T>
bool ReferenceListClass<T>::Remove(T* obj)
{
    const void* node = GenericMultiLinkedList::Remove(obj);
    if (node == nullptr) return false;
    obj->Release_Ref(Owner_Tag(node));
    return true;
}

template <class T>
bool ReferenceListClass<T>::Remove_Head()
{
    const void* node = nullptr;
    T* obj = To_Object(GenericMultiLinkedList::Remove_Head(node));
    if (obj == nullptr) return false;
    obj->Release_Ref(Owner_Tag(node));
    return true;
}

template <class T>
void ReferenceListClass<T>::Remove_All()
{
    while (Peek_Head() != nullptr) {
        Remove_Head();
    }
}
