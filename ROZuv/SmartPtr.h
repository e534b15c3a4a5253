#pragma once
// A pointer that holds one counted reference on the object it points at.
//
// T has the reference-counting interface of RefCountClass: Add_Ref(owner) and
// Release_Ref(owner). While the pointer is not null the smart pointer owns exactly
// one reference, taken and dropped with the smart pointer's own address as the owner
// tag, so reference tracking can name every holder. The last Release_Ref deletes the
// object; nothing may use the raw pointer after that.
//
// Assigning the pointer already held does nothing at all, so assigning an object to
// the smart pointer that keeps it alive never drops the last reference on the way.

#include <cstdint>

template <class T>
class SmartPtr
{
public:
    SmartPtr(T* pointer = nullptr);            // takes a reference when not null
    SmartPtr(const SmartPtr& other);           // a reference of its own, under its own tag
    ~SmartPtr();                               // drops the reference, if any

    SmartPtr& operator=(T* pointer);           // drop the old, take the new; nothing when equal
    SmartPtr& operator=(const SmartPtr& other);

    T* Get() const { return Pointer; }
    T* operator->() const { return Pointer; }
    T& operator*() const { return *Pointer; }
    explicit operator bool() const { return Pointer != nullptr; }

private:
    uint64_t Owner_Tag() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)); }

    T* Pointer;   // the referenced object; null when none is held
};

// ---------------------------------------------------------------------------------

template <class T>
SmartPtr<T>::SmartPtr(T* pointer)
    : Pointer(pointer)
{
    if (Pointer != nullptr) Pointer->Add_Ref(Owner_Tag());
}

template <class T>
SmartPtr<T>::SmartPtr(const SmartPtr& other)
    : Pointer(other.Pointer)
{
    if (Pointer != nullptr) Pointer->Add_Ref(Owner_Tag());
}

template <class T>
SmartPtr<T>::~SmartPtr()
{
    if (Pointer != nullptr) Pointer->Release_Ref(Owner_Tag());
}

// The old reference goes first, under this pointer's tag, so tracking never sees the
// same tag recorded twice on one object.
template <class T>
SmartPtr<T>& SmartPtr<T>::operator=(T* pointer)
{
    if (pointer == Pointer) return *this;
    if (Pointer != nullptr) Pointer->Release_Ref(Owner_Tag());
    Pointer = pointer;
    if (Pointer != nullptr) Pointer->Add_Ref(Owner_Tag());
    return *this;
}

template <class T>
SmartPtr<T>& SmartPtr<T>::operator=(const SmartPtr& other)
{
    return *this = other.Pointer;
}
