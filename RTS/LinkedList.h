#pragma once
// Intrusive doubly linked lists: the item carries its own two links, so putting an
// event into a queue allocates nothing and an item knows whether it is in a list
// (an item in no list has both links null). An item is in at most one list at a time.
// The list does not own its items; whoever puts an item in keeps the reference.
// One thread at a time.

#include "ROZuv/Assert.h"

template <class T>
class LinkedListClass;

template <class T>
class LinkedListEntryClass
{
public:
    LinkedListEntryClass() = default;
    // A copy is a new item, in no list.
    LinkedListEntryClass(const LinkedListEntryClass&) {}
    LinkedListEntryClass& operator=(const LinkedListEntryClass&) { return *this; }

    T*   Get_Next() const { return Next; }
    T*   Get_Prev() const { return Prev; }
    bool Is_Linked() const { return Next != nullptr || Prev != nullptr; }

private:
    friend class LinkedListClass<T>;
    T* Next = nullptr;
    T* Prev = nullptr;
};

template <class T>
class LinkedListClass
{
public:
    LinkedListClass() = default;
    LinkedListClass(const LinkedListClass&) = delete;
    LinkedListClass& operator=(const LinkedListClass&) = delete;

    // A null item is reported and ignored.
    void Add_Tail(T* item);
    void Add_Head(T* item);
    // Null for an empty list; the item comes out with both links cleared.
    T*   Remove_Head();
    // The item may be anywhere in the list.
    void Remove(T* item);
    // Null (reported) outside 0 .. Count - 1; walks from the nearer end.
    T*   Get_At(int index) const;

    T*   Get_Head() const { return Head; }
    T*   Get_Tail() const { return Tail; }
    int  Get_Count() const { return Count; }

private:
    T*  Head = nullptr;
    T*  Tail = nullptr;
    int Count = 0;
};

template <class T>
void LinkedListClass<T>::Add_Tail(T* item)
{
    if (item == nullptr) {
        QV_ASSERT(item != nullptr);
        return;
    }
    LinkedListEntryClass<T>* links = item;
    links->Prev = Tail;
    links->Next = nullptr;
    if (Tail != nullptr) static_cast<LinkedListEntryClass<T>*>(Tail)->Next = item;
    Tail = item;
    if (Head == nullptr) Head = item;
    ++Count;
}

template <class T>
void LinkedListClass<T>::Add_Head(T* item)
{
    if (item == nullptr) {
        QV_ASSERT(item != nullptr);
        return;
    }
    LinkedListEntryClass<T>* links = item;
    links->Prev = nullptr;
    links->Next = Head;
    if (Head != nullptr) static_cast<LinkedListEntryClass<T>*>(Head)->Prev = item;
    Head = item;
    if (Tail == nullptr) Tail = item;
    ++Count;
}

template <class T>
T* LinkedListClass<T>::Remove_Head()
{
    if (Head == nullptr) return nullptr;
    QV_ASSERT(Count > 0);
    T* item = Head;
    Remove(item);
    return item;
}

template <class T>
void LinkedListClass<T>::Remove(T* item)
{
    if (item == nullptr || Count <= 0) {
        QV_ASSERT(item != nullptr && Count > 0);
        return;
    }
    LinkedListEntryClass<T>* links = item;
    if (links->Prev != nullptr) {
        static_cast<LinkedListEntryClass<T>*>(links->Prev)->Next = links->Next;
    } else {
        Head = links->Next;
    }
    if (links->Next != nullptr) {
        static_cast<LinkedListEntryClass<T>*>(links->Next)->Prev = links->Prev;
    } else {
        Tail = links->Prev;
    }
    links->Next = nullptr;
    links->Prev = nullptr;
    --Count;
    QV_ASSERT((Head == nullptr) == (Tail == nullptr));
}

template <class T>
T* LinkedListClass<T>::Get_At(int index) const
{
    if (index < 0 || index >= Count) {
        QV_ASSERT(index >= 0 && index < Count);
        return nullptr;
    }
    if (index <= Count / 2) {
        T* item = Head;
        for (int i = 0; i < index; ++i) item = item->Get_Next();
        return item;
    }
    T* item = Tail;
    for (int i = Count - 1; i > index; --i) item = item->Get_Prev();
    return item;
}
