#pragma once
// A manager of named records of one kind.
//
// The manager owns its records and finds them by name without regard to letter case:
// the key is the name upper-cased (a..z only), while each record keeps its name as
// written. Being a named converter, it also turns a record's name into the record's
// address and back, so data that names a record can be linked to it.
//
// Records are kept in the order of their keys (byte order of the upper-cased names),
// so walking them, and so UInt_To_String's choice among records at one address, is
// the same on every machine and in every run, whatever order the files were read in.
//
// A manager that reads its records from a list of XML files keeps a
// DatabaseListFileClass (RTS/DatabaseListFile.h) beside this map.
//
// Each concrete manager derives from its instance and says how a record is deleted
// (Cleanup_Object). Not copyable: two managers would delete the same records.

#include "ROZuv/Assert.h"
#include "ROZuv/DatabaseUIntConversion.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <string>
#include <map>

template <class T>
class DatabaseObjectManagerClass : public DatabaseUIntConversionClass
{
public:
    using MapType       = std::map<std::string, T*>;
    using ConstIterator = typename MapType::const_iterator;

    // Registers the manager as a converter under type_name; no records.
    explicit DatabaseObjectManagerClass(const std::string& type_name);
    // Cleanup, then the converter entry goes.
    ~DatabaseObjectManagerClass() override;

    DatabaseObjectManagerClass(const DatabaseObjectManagerClass&)            = delete;
    DatabaseObjectManagerClass& operator=(const DatabaseObjectManagerClass&) = delete;

    // The record stored under the upper-cased name, or null.
    T*            Get_Managed_Object(const std::string& name) const;
    // (upper-case name, record) pairs in key order, from the first and past the last.
    ConstIterator Get_Iterator() const;
    ConstIterator Get_Iterator_End() const;
    // False when absent; otherwise the record is deleted and its entry erased.
    bool          Remove_Managed_Object(const std::string& name);

    // A name's record address as the value; false (value untouched) for an unknown name.
    bool        String_To_UInt(const std::string& name, uint64_t& value) const override;
    // The key of the first record (in key order) at that address; CONVERTER_BAD_VALUE_TEXT for none.
    std::string UInt_To_String(uint64_t value) const override;

protected:
    // Takes ownership. A null record or a name already present asserts and adds nothing.
    void         Add_Managed_Object(const std::string& name, T* object);
    // Deletes every record through Cleanup_Object, in key order, and empties the map.
    void         Cleanup();
    // How a record of this manager is deleted (null is ignored).
    virtual void Cleanup_Object(T* object) const = 0;

private:
    MapType ManagedObjects;   // upper-case name -> owned record, in key order
};

template <class T>
DatabaseObjectManagerClass<T>::DatabaseObjectManagerClass(const std::string& type_name)
    : DatabaseUIntConversionClass(type_name)
{
}

template <class T>
DatabaseObjectManagerClass<T>::~DatabaseObjectManagerClass()
{
    // Cleanup_Object is pure here; the derived destructor has emptied the map already.
    ManagedObjects.clear();
}

template <class T>
T* DatabaseObjectManagerClass<T>::Get_Managed_Object(const std::string& name) const
{
    auto entry = ManagedObjects.find(Build_Uppercase_String(name));
    return entry != ManagedObjects.end() ? entry->second : nullptr;
}

template <class T>
typename DatabaseObjectManagerClass<T>::ConstIterator DatabaseObjectManagerClass<T>::Get_Iterator() const
{
    return ManagedObjects.cbegin();
}

template <class T>
typename DatabaseObjectManagerClass<T>::ConstIterator DatabaseObjectManagerClass<T>::Get_Iterator_End() const
{
    return ManagedObjects.cend();
}

template <class T>
bool DatabaseObjectManagerClass<T>::Remove_Managed_Object(const std::string& name)
{
    auto entry = ManagedObjects.find(Build_Uppercase_String(name));
    if (entry == ManagedObjects.end()) {
        return false;
    }
    if (entry->second != nullptr) {
        Cleanup_Object(entry->second);
    }
    ManagedObjects.erase(entry);
    return true;
}

template <class T>
bool DatabaseObjectManagerClass<T>::String_To_UInt(const std::string& name, uint64_t& value) const
{
    T* object = Get_Managed_Object(name);
    if (object == nullptr) {
        return false;
    }
    value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(object));
    return true;
}

template <class T>
std::string DatabaseObjectManagerClass<T>::UInt_To_String(uint64_t value) const
{
    for (const auto& entry : ManagedObjects) {
        if (static_cast<uint64_t>(reinterpret_cast<uintptr_t>(entry.second)) == value) {
            return entry.first;
        }
    }
    return CONVERTER_BAD_VALUE_TEXT;
}

template <class T>
void DatabaseObjectManagerClass<T>::Add_Managed_Object(const std::string& name, T* object)
{
    if (object == nullptr || Get_Managed_Object(name) != nullptr) {
        QV_ASSERT(false);
        return;
    }
    ManagedObjects.emplace(Build_Uppercase_String(name), object);
}

template <class T>
void DatabaseObjectManagerClass<T>::Cleanup()
{
    for (auto& entry : ManagedObjects) {
        if (entry.second != nullptr) {
            Cleanup_Object(entry.second);
        }
    }
    ManagedObjects.clear();
}
