#pragma once
// The engine's own run-time class test, independent of the compiler's RTTI.
//
// Every participating class has one constant record, its name and its base class's
// record, and one virtual operation that returns the record of the object's real
// class. A class takes part with two declarations:
//
//     static const RuntimeTypeStruct RuntimeType;                  // this class's record
//     const RuntimeTypeStruct* Get_Runtime_Type() const override;  // returns &RuntimeType
//
// and one definition naming its parent's record (null at a root):
//
//     constinit const RuntimeTypeStruct SignalListClass::RuntimeType =
//         { "SignalListClass", &GenericMultiLinkedList::RuntimeType };
//
// The records are constant-initialised, so the chains are complete before any static
// constructor can ask. An object counts as an instance of its own class and of every
// class up its chain; the wanted class must be a non-virtual base-or-self of the
// record's class for QV_Dynamic_Cast's pointer conversion to be valid.

struct RuntimeTypeStruct
{
    const char*              Name;     // class name, e.g. "GenericMultiLinkedList"
    const RuntimeTypeStruct* Parent;   // base class's record; null at a root
};

// True when wanted is type itself or one of its ancestors; false for a null type.
bool Is_Derived_Type(const RuntimeTypeStruct* type, const RuntimeTypeStruct* wanted);

// False for a null object; else whether the object's class is WANTED or derives from it.
template <class WANTED, class OBJECT>
bool QV_Is_Type(const OBJECT* object)
{
    if (object == nullptr) return false;
    return Is_Derived_Type(object->Get_Runtime_Type(), &WANTED::RuntimeType);
}

// The object as a WANTED pointer when QV_Is_Type accepts it, else null.
template <class WANTED, class OBJECT>
WANTED* QV_Dynamic_Cast(OBJECT* object)
{
    if (!QV_Is_Type<WANTED>(object)) return nullptr;
    return static_cast<WANTED*>(object);
}

template <class WANTED, class OBJECT>
const WANTED* QV_Dynamic_Cast(const OBJECT* object)
{
    if (!QV_Is_Type<WANTED>(object)) return nullptr;
    return static_cast<const WANTED*>(object);
}
