#pragma once
// Two-way tables between the words the data writes and the values of one enum.
//
// A word matches without regard to letter case (a..z only) and to the blanks, tabs,
// CRs and LFs around it; inner characters count as written. Every word has one value
// and every value one word; entries are never removed. The converter is also a named
// DatabaseUIntConversionClass, so code that knows only the converter's name (the
// perception equations) can convert through it.
//
// A bit-set converter (BitfieldConversionClass) reads a list of words separated by
// bars, spaces, commas, tabs or line feeds and ORs their values; it writes a set back
// as the words of its bits from the lowest up, joined by " | ". A bit without a word
// reads CONVERTER_BAD_VALUE_TEXT in its place.
//
// Templates over the enum type, kept whole in this header: the programs and the
// perception-function library both see the same layout, and a converter made by the
// program is used by the library through its virtual functions alone. Lookups build
// their key in the per-thread scratch strings of StringHelpers, so they allocate
// nothing; the converters take no lock (filled at start-up, read on the main thread).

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
    // Trimmed, upper-cased key in a per-thread scratch string.
    static const std::string& Normalise(const std::string& word);

protected:
    // The value of one word; false (value untouched) for an unknown word.
    bool Find_Word(const std::string& word, E& value) const;
    // The word of one value, or CONVERTER_BAD_VALUE_TEXT.
    const std::string& Find_Value(E value) const;

private:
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
const std::string& EnumConversionClass<E>::Normalise(const std::string& word)
{
    return Build_Uppercase_String(Build_Trimmed_String(word));
}

template <class E>
bool EnumConversionClass<E>::Add_Entry(E value, const std::string& word)
{
    const std::string& key = Normalise(word);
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
    Find_Word(word, found);   // one word, also in a bit set
    return found;
}

template <class E>
bool EnumConversionClass<E>::String_To_Enum(const std::string& word, E& value) const
{
    return Find_Word(word, value);
}

template <class E>
std::string EnumConversionClass<E>::Enum_To_String(E value) const
{
    return Find_Value(value);
}

template <class E>
bool EnumConversionClass<E>::Find_Word(const std::string& word, E& value) const
{
    auto entry = NameToValue.find(Normalise(word));
    if (entry == NameToValue.end()) {
        return false;
    }
    value = static_cast<E>(entry->second);
    return true;
}

template <class E>
const std::string& EnumConversionClass<E>::Find_Value(E value) const
{
    static const std::string bad_value(CONVERTER_BAD_VALUE_TEXT);
    auto entry = ValueToName.find(static_cast<int32_t>(value));
    return entry != ValueToName.end() ? entry->second : bad_value;
}

// ---------------------------------------------------------------------------------

template <class E>
class BitfieldConversionClass : public EnumConversionClass<E>
{
public:
    explicit BitfieldConversionClass(const std::string& name) : EnumConversionClass<E>(name) {}
    ~BitfieldConversionClass() override = default;

    // The list form, widened with its sign; false (value untouched) when a word is unknown.
    bool        String_To_UInt(const std::string& text, uint64_t& value) const override;
    // The joined words of the low 32 bits.
    std::string UInt_To_String(uint64_t value) const override;
    // ORs the values of every word of the list (all words are read); an empty list
    // gives 0. False, with value put back as it was, when any word is unknown.
    bool        String_To_Enum(const std::string& text, E& value) const override;
    // The words of the set bits, lowest first, joined by " | "; 0 gives "". A negative
    // set (only negative words make one) reads as the word of that exact value.
    std::string Enum_To_String(E value) const override;
};

// Separators of a word list. CR is none: each word is trimmed, which drops it.
inline constexpr const char* BITFIELD_WORD_DELIMITERS = "| ,\t\n";
inline constexpr const char* BITFIELD_JOIN_TEXT       = " | ";

template <class E>
bool BitfieldConversionClass<E>::String_To_UInt(const std::string& text, uint64_t& value) const
{
    E found = static_cast<E>(0);
    if (!String_To_Enum(text, found)) {
        return false;
    }
    value = static_cast<uint64_t>(static_cast<int64_t>(static_cast<int32_t>(found)));
    return true;
}

template <class E>
std::string BitfieldConversionClass<E>::UInt_To_String(uint64_t value) const
{
    return Enum_To_String(static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(value))));
}

template <class E>
bool BitfieldConversionClass<E>::String_To_Enum(const std::string& text, E& value) const
{
    const E before = value;
    int32_t bits   = 0;
    bool    success = true;
    std::string buffer(text);   // the tokenizer writes into its text
    int position = 0;
    for (char* token = Next_Token(position, buffer.data(), BITFIELD_WORD_DELIMITERS); token != nullptr;
         token = Next_Token(position, buffer.data(), BITFIELD_WORD_DELIMITERS)) {
        E word_value = static_cast<E>(0);
        if (!this->Find_Word(token, word_value)) {
            success = false;
        }
        bits |= static_cast<int32_t>(word_value);
    }
    value = success ? static_cast<E>(bits) : before;
    return success;
}

template <class E>
std::string BitfieldConversionClass<E>::Enum_To_String(E value) const
{
    const int32_t bits = static_cast<int32_t>(value);
    if (bits < 0) {
        return this->Find_Value(value);
    }
    std::string text;
    for (int32_t bit = 0; bit < 31 && (bits >> bit) != 0; ++bit) {
        const int32_t single = static_cast<int32_t>(1) << bit;
        if ((bits & single) == 0) {
            continue;
        }
        if (!text.empty()) {
            text += BITFIELD_JOIN_TEXT;
        }
        text += this->Find_Value(static_cast<E>(single));
    }
    return text;
}
