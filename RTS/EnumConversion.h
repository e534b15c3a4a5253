#pragma once
// Two-way tables between the words the data writes and the values of one enum.
//
// A word matches without regard to letter case (a..z only) and to the blanks, tabs,
// CRs and LFs around it; inner characters count as written. Every word has one value
// and every value one word; entries are never removed. The converter is also a named
// DatabaseUIntConversionClass, so code that knows only the converter's name (the
// perception equations) can convert through it.
//
// Templates over the enum type, kept whole in this header: the programs and the
// perception-function library both see the same layout, and a converter made by the
// program is used by the library through its virtual functions alone.

#include "ROZuv/DatabaseUIntConversion.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <string>
#include <unordered_map>

template <class E>
class EnumConversionClass : public DatabaseUIntConversionClass
{
public:
    // Registers under name; both tables empty, highest value 0.
    explicit EnumConversionClass(const std::string& name);
    ~EnumConversionClass() override = default;

    // False (logged) when the word, in any case and with any blanks, or the value is taken.
    bool     Add_Entry(E value, const std::string& word);
    // The highest value added, compared as unsigned 64-bit (-1 makes it all ones).
    uint64_t Get_Highest_Value() const { return HighestValue; }

    // Word to value widened with its sign; false and value untouched for an unknown word.
    bool        String_To_UInt(const std::string& text, uint64_t& value) const override;
    // The word of the low 32 bits of value.
    std::string UInt_To_String(uint64_t value) const override;
    // The value of a known word; -1 for any other.
    virtual E           String_To_Enum_Value(const std::string& word) const;
    // False and value untouched for an unknown word.
    virtual bool        String_To_Enum(const std::string& word, E& value) const;
    // The word as added; CONVERTER_BAD_VALUE_TEXT when the value has none.
    virtual std::string Enum_To_String(E value) const;

private:
    static std::string Normalise(const std::string& word);

    std::unordered_map<int32_t, std::string> ValueToName;   // value -> word as added
    std::unordered_map<std::string, int32_t> NameToValue;   // trimmed upper-case word -> value
    uint64_t                                 HighestValue;
};

template <class E>
EnumConversionClass<E>::EnumConversionClass(const std::string& name)
    : DatabaseUIntConversionClass(name), HighestValue(0)
{
}

template <class E>
std::string EnumConversionClass<E>::Normalise(const std::string& word)
{
    std::string key = Build_Trimmed_String(word);
    Make_Uppercase(key);
    return key;
}

template <class E>
bool EnumConversionClass<E>::Add_Entry(E value, const std::string& word)
{
    std::string key = Normalise(word);
    if (NameToValue.count(key) != 0) {
        Debug_Printf("ERROR: enum entry (%s) already exists!\n", word.c_str());
        return false;
    }
    int32_t number = static_cast<int32_t>(value);
    if (ValueToName.count(number) != 0) {
        Debug_Printf("ERROR: enum value (%x) already exists!\n", static_cast<unsigned>(number));
        return false;
    }
    NameToValue.emplace(key, number);
    ValueToName.emplace(number, word);
    uint64_t widened = static_cast<uint64_t>(static_cast<int64_t>(number));
    if (widened > HighestValue) {
        HighestValue = widened;
    }
    return true;
}

template <class E>
bool EnumConversionClass<E>::String_To_UInt(const std::string& text, uint64_t& value) const
{
    E found;
    if (!String_To_Enum(text, found)) {
        return false;
    }
    value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(found)));
    return true;
}

template <class E>
std::string EnumConversionClass<E>::UInt_To_String(uint64_t value) const
{
    return Enum_To_String(static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

template <class E>
E EnumConversionClass<E>::String_To_Enum_Value(const std::string& word) const
{
    E found = static_cast<E>(-1);
    String_To_Enum(word, found);
    return found;
}

template <class E>
bool EnumConversionClass<E>::String_To_Enum(const std::string& word, E& value) const
{
    auto entry = NameToValue.find(Normalise(word));
    if (entry == NameToValue.end()) {
        return false;
    }
    value = static_cast<E>(entry->second);
    return true;
}

template <class E>
std::string EnumConversionClass<E>::Enum_To_String(E value) const
{
    auto entry = ValueToName.find(static_cast<int32_t>(value));
    return entry != ValueToName.end() ? entry->second : std::string(CONVERTER_BAD_VALUE_TEXT);
}
