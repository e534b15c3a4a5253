#include "ROZuv/DatabaseUIntConversion.h"

#include "ROZuv/Assert.h"

#include <unordered_map>

namespace {

using ConverterTableType = std::unordered_map<std::string, DatabaseUIntConversionClass*>;

// Created on first use, so it exists before the first converter whatever the order
// in which static objects are built, and never destroyed, so converters that outlive
// the static objects at exit can still unregister.
ConverterTableType& ConverterTable()
{
    static ConverterTableType* table = new ConverterTableType();
    return *table;
}

} // namespace

DatabaseUIntConversionClass::DatabaseUIntConversionClass(const std::string& name)
{
    Register_Converter(name, this);
}

DatabaseUIntConversionClass::~DatabaseUIntConversionClass()
{
    Unregister_Converter(this);
}

DatabaseUIntConversionClass* DatabaseUIntConversionClass::Find_Converter(const std::string& name)
{
    const ConverterTableType& table = ConverterTable();
    const auto it = table.find(name);
    return (it == table.end()) ? nullptr : it->second;
}

bool DatabaseUIntConversionClass::Register_Converter(const std::string& name,
                                                     DatabaseUIntConversionClass* converter)
{
    ConverterTableType& table = ConverterTable();
    if (table.find(name) != table.end()) {
        QV_ASSERT(false);
        return false;
    }
    table.emplace(name, converter);
    return true;
}

// A converter has at most one entry (a duplicate name is never entered), so the first
// match is the only one and the walk order does not change the outcome.
bool DatabaseUIntConversionClass::Unregister_Converter(DatabaseUIntConversionClass* converter)
{
    ConverterTableType& table = ConverterTable();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (it->second == converter) {
            table.erase(it);
            return true;
        }
    }
    return false;
}
