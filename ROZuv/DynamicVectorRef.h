#pragma once
// A growable vector of pointers that holds one counted reference on each element:
// adding takes it, removing (or emptying, or destroying the vector) drops it, so an
// element may die inside a removal. The element class has Add_Ref(owner) and
// Release_Ref(owner).
//
// The references are taken untracked (owner tag 0): entries move when the vector
// grows or shifts, so an entry's address cannot serve as a stable owner tag.

#include "ROZuv/DynamicVector.h"

template <class T>
class DynamicVectorRefClass;

template <class T>
class DynamicVectorRefClass<T*>
{
public:
    DynamicVectorRefClass() = default;
    ~DynamicVectorRefClass() { Delete_All(); }
    DynamicVectorRefClass(const DynamicVectorRefClass&) = delete;
    DynamicVectorRefClass& operator=(const DynamicVectorRefClass&) = delete;

    // Appends and takes a reference; a null element is stored without one.
    bool Add(T* value)
    {
        Vector.Add(value);
        if (value != nullptr) value->Add_Ref(0);
        return true;
    }
    // Removes the entry at index and drops its reference; false outside the range.
    bool Delete(int index)
    {
        if (index < 0 || index >= Vector.Count()) return false;
        T* value = Vector[index];
        Vector.Delete(index);
        if (value != nullptr) value->Release_Ref(0);
        return true;
    }
    // Empties the vector from the first entry on, dropping every reference. The
    // vector is already empty when the first reference goes, so an element's death
    // cannot see itself still listed.
    void Delete_All()
    {
        DynamicVectorClass<T*> held(Vector);
        Vector.Delete_All();
        for (int i = 0; i < held.Count(); ++i) {
            if (held[i] != nullptr) held[i]->Release_Ref(0);
        }
    }

    int  Count() const { return Vector.Count(); }
    int  Get_Count() const { return Vector.Count(); }
    int  Get_Index(T* value) const { return Vector.Get_Index(value); }
    bool Contains(T* value) const { return Vector.Contains(value); }
    T*   operator[](int index) const { return Vector[index]; }

private:
    DynamicVectorClass<T*> Vector;
};
