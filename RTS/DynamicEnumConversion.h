#pragma once
// Enums whose words are not built into the program: they come from data files at
// start-up and grow while the program runs (one perception token per object type, per
// equation, per player...). Nothing removes a word.
//
// Each enum is read from ".\Data\XML\Enum\" + its name + ".XML": every child element
// of the root is one word, the element's name the word and its text the value. In a
// plain enum the value is a signed decimal number, and a word without text takes its
// 0-based position in the file. In a bit set the value is a hexadecimal 64-bit mask;
// a word without text takes the lowest bit no earlier word uses, so no two words
// share a bit by accident. A duplicate word or value fails the whole file, as does a
// file that cannot be read or whose root has no children; the loader then returns null
// and leaves nothing behind. A bit set accepts at most 64 words.
//
// Get_Highest_Value is the highest value added so far, never below 0 (a negative value
// leaves it alone): tables indexed by such an enum are sized by it plus one.
//
// The converters are made by the database conversion system in the first start-up
// step, before any other data file is read, and are used on the main thread only.

#include "RTS/EnumConversion.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/StringHelpers.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// The most words a bit set holds: one per bit of its mask.
inline constexpr int DYNAMIC_BITFIELD_MAX_BITS = 64;

// The folder of the enum files.
inline constexpr const char* DYNAMIC_ENUM_FOLDER = ".\\Data\\XML\\Enum\\";

template <class E>
class DynamicEnumConversionClass : public EnumConversionClass<E>
{
public:
    explicit DynamicEnumConversionClass(const std::string& name) : EnumConversionClass<E>(name) {}
    ~DynamicEnumConversionClass() override = default;

    // False (logged) when the word or the value is taken.
    bool    Add_Entry(E value, const std::string& word);
    int32_t Get_Highest_Value() const { return HighestValue; }

private:
    int32_t HighestValue = 0;   // highest value added, at least 0
};

// The bit-set form: 64-bit masks. A text of several words (separated by bars, blanks,
// commas, tabs or line feeds) ORs their masks; a mask turns back into the words of
// its bits, lowest first, joined by " | ".
template <class E>
class DynamicBitfieldConversionClass : public BitfieldConversionClass<E>
{
public:
    explicit DynamicBitfieldConversionClass(const std::string& name) : BitfieldConversionClass<E>(name) {}
    ~DynamicBitfieldConversionClass() override = default;

    // False (logged) when the word or the exact mask is taken.
    bool     Add_Entry(uint64_t mask, const std::string& word);
    uint64_t Get_Highest_Value() const { return HighestValue; }
    // The union of every word's mask.
    uint64_t Get_Used_Bits() const { return UsedBits; }
    int      Get_Word_Count() const { return static_cast<int>(WordToMask.size()); }

    // False (value untouched) when any word is unknown; an empty text gives 0.
    bool        String_To_UInt(const std::string& text, uint64_t& value) const override;
    std::string UInt_To_String(uint64_t value) const override;
    // The 32-bit forms read and write the low half of the mask; -1 for an unknown word.
    E           String_To_Enum_Value(const std::string& word) const override;
    bool        String_To_Enum(const std::string& text, E& value) const override;
    std::string Enum_To_String(E value) const override;

private:
    static std::string Key_Of(const std::string& word);

    std::map<std::string, uint64_t> WordToMask;   // trimmed upper-case word -> mask
    std::map<uint64_t, std::string> MaskToWord;   // mask -> word as added
    uint64_t                        HighestValue = 0;
    uint64_t                        UsedBits     = 0;
};

// --- Enum files --------------------------------------------------------------------------

struct DynamicEnumEntryStruct
{
    std::string Word;   // the element's name
    std::string Text;   // the element's text, trimmed; empty when it has none
};

// Reads the words of one enum file in file order. False, after the open-failure line
// (open_error_format, with the path), the "Can't create" line and an assertion, when
// the file cannot be parsed or its root has no children.
bool Read_Dynamic_Enum_File(const std::string& path, const char* open_error_format,
                            std::vector<DynamicEnumEntryStruct>& entries);
// Leading blanks, an optional sign, then decimal digits up to the first other
// character; 0 without digits.
int32_t Parse_Dynamic_Enum_Value(const std::string& text);
// Leading blanks, an optional 0x, then hexadecimal digits up to the first other
// character; 0 without digits.
uint64_t Parse_Dynamic_Bitfield_Mask(const std::string& text);
// The lowest bit not in used_bits; 0 when all 64 are used.
uint64_t Lowest_Free_Bit(uint64_t used_bits);

// The plain enum of this name from folder + name + ".XML"; null (logged) on failure.
template <class E>
DynamicEnumConversionClass<E>* Create_Dynamic_Enum_Converter(const std::string& folder, const std::string& name);
// The bit set of this name from folder + name + ".XML"; null (logged) on failure.
template <class E>
DynamicBitfieldConversionClass<E>* Create_Dynamic_Bitfield_Converter(const std::string& folder, const std::string& name);

// --- Implementation ------------------------------------------------------------------------

template <class E>
bool DynamicEnumConversionClass<E>::Add_Entry(E value, const std::string& word)
{
    if (!EnumConversionClass<E>::Add_Entry(value, word)) {
        return false;
    }
    if (static_cast<int32_t>(value) > HighestValue) {
        HighestValue = static_cast<int32_t>(value);
    }
    return true;
}

template <class E>
std::string DynamicBitfieldConversionClass<E>::Key_Of(const std::string& word)
{
    return Build_Uppercase_String(Build_Trimmed_String(word));
}

template <class E>
bool DynamicBitfieldConversionClass<E>::Add_Entry(uint64_t mask, const std::string& word)
{
    std::string key = Key_Of(word);
    if (WordToMask.count(key) != 0) {
        Debug_Printf("ERROR: enum entry (%s) already exists!\n", word.c_str());
        return false;
    }
    if (MaskToWord.count(mask) != 0) {
        Debug_Printf("ERROR: enum value (%llx) already exists!\n", static_cast<unsigned long long>(mask));
        return false;
    }
    WordToMask.emplace(key, mask);
    MaskToWord.emplace(mask, word);
    UsedBits |= mask;
    if (mask > HighestValue) {
        HighestValue = mask;
    }
    return true;
}

template <class E>
bool DynamicBitfieldConversionClass<E>::String_To_UInt(const std::string& text, uint64_t& value) const
{
    uint64_t bits = 0;
    std::string buffer(text);   // the tokenizer writes into its text
    int position = 0;
    for (char* token = Next_Token(position, buffer.data(), BITFIELD_WORD_DELIMITERS); token != nullptr;
         token = Next_Token(position, buffer.data(), BITFIELD_WORD_DELIMITERS)) {
        auto found = WordToMask.find(Key_Of(token));
        if (found == WordToMask.end()) {
            return false;
        }
        bits |= found->second;
    }
    value = bits;
    return true;
}

template <class E>
std::string DynamicBitfieldConversionClass<E>::UInt_To_String(uint64_t value) const
{
    auto exact = MaskToWord.find(value);
    if (value != 0 && exact != MaskToWord.end()) {
        return exact->second;
    }
    std::string text;
    for (int bit = 0; bit < DYNAMIC_BITFIELD_MAX_BITS; ++bit) {
        const uint64_t single = static_cast<uint64_t>(1) << bit;
        if ((value & single) == 0) {
            continue;
        }
        if (!text.empty()) {
            text += BITFIELD_JOIN_TEXT;
        }
        auto found = MaskToWord.find(single);
        text += found != MaskToWord.end() ? found->second : std::string(CONVERTER_BAD_VALUE_TEXT);
    }
    return text;
}

template <class E>
E DynamicBitfieldConversionClass<E>::String_To_Enum_Value(const std::string& word) const
{
    auto found = WordToMask.find(Key_Of(word));
    if (found == WordToMask.end()) {
        return static_cast<E>(-1);
    }
    return static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(found->second)));
}

template <class E>
bool DynamicBitfieldConversionClass<E>::String_To_Enum(const std::string& text, E& value) const
{
    uint64_t mask = 0;
    if (!String_To_UInt(text, mask)) {
        return false;
    }
    value = static_cast<E>(static_cast<int32_t>(static_cast<uint32_t>(mask)));
    return true;
}

template <class E>
std::string DynamicBitfieldConversionClass<E>::Enum_To_String(E value) const
{
    return UInt_To_String(static_cast<uint32_t>(static_cast<int32_t>(value)));
}

template <class E>
DynamicEnumConversionClass<E>* Create_Dynamic_Enum_Converter(const std::string& folder, const std::string& name)
{
    auto* converter = new DynamicEnumConversionClass<E>(name);
    std::vector<DynamicEnumEntryStruct> entries;
    if (!Read_Dynamic_Enum_File(folder + name + ".XML", "Error: can't open XML file %s\n", entries)) {
        delete converter;
        return nullptr;
    }
    int32_t position = 0;
    for (const DynamicEnumEntryStruct& entry : entries) {
        int32_t value = entry.Text.empty() ? position : Parse_Dynamic_Enum_Value(entry.Text);
        if (!converter->Add_Entry(static_cast<E>(value), entry.Word)) {
            Debug_Printf("ERROR: couldn't add enum entry (%s) with value %x to enum %s", entry.Word.c_str(),
                         static_cast<unsigned>(value), name.c_str());
            delete converter;
            return nullptr;
        }
        ++position;
    }
    return converter;
}

template <class E>
DynamicBitfieldConversionClass<E>* Create_Dynamic_Bitfield_Converter(const std::string& folder, const std::string& name)
{
    auto* converter = new DynamicBitfieldConversionClass<E>(name);
    std::vector<DynamicEnumEntryStruct> entries;
    if (!Read_Dynamic_Enum_File(folder + name + ".XML", "Error - can't open XML file %s\n", entries)) {
        delete converter;
        return nullptr;
    }
    for (const DynamicEnumEntryStruct& entry : entries) {
        if (converter->Get_Word_Count() >= DYNAMIC_BITFIELD_MAX_BITS) {
            Debug_Printf("Error - too many entries for bitfield %s, max_bits: %d\n", name.c_str(),
                         DYNAMIC_BITFIELD_MAX_BITS);
            delete converter;
            return nullptr;
        }
        uint64_t mask = entry.Text.empty() ? Lowest_Free_Bit(converter->Get_Used_Bits())
                                           : Parse_Dynamic_Bitfield_Mask(entry.Text);
        if (!converter->Add_Entry(mask, entry.Word)) {
            Debug_Printf("ERROR: couldn't add enum entry (%s) with value %llx to enum %s", entry.Word.c_str(),
                         static_cast<unsigned long long>(mask), name.c_str());
            delete converter;
            return nullptr;
        }
    }
    return converter;
}
