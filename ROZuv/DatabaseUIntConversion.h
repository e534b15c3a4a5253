#pragma once
// The base of every translator between data words and numbers, and the process-wide
// table that finds a converter by its name.
//
// XML data names enum values, bit sets and records by words ("Button_Left", a faction's
// name). Each converter translates in both directions between such a word and an
// unsigned 64-bit value (a record manager stores the record's address in it) and
// registers itself under a name ("GUIGadgetComponentType", "PerceptionTokenType") so
// that code which knows only the name, such as the perception equations, can find it.
//
// The table maps names, compared byte for byte (letter case matters), to converters it
// does not own. A converter registers in its constructor and unregisters in its
// destructor. Names are unique: a second converter of a taken name raises an assertion,
// works, but cannot be found by name. The table has no lock; it is written during
// start-up and read on the main thread. Each loaded module has its own table.

#include <cstdint>
#include <string>

// What UInt_To_String answers for a value the converter does not know.
inline constexpr const char* CONVERTER_BAD_VALUE_TEXT = "-BAD VALUE-";

class DatabaseUIntConversionClass
{
public:
    // Registers under name; a taken name is reported, the converter still works.
    explicit DatabaseUIntConversionClass(const std::string& name);
    // Removes this converter's entry, if it has one.
    virtual ~DatabaseUIntConversionClass();

    DatabaseUIntConversionClass(const DatabaseUIntConversionClass&) = delete;
    DatabaseUIntConversionClass& operator=(const DatabaseUIntConversionClass&) = delete;

    // True and value set for a known word; false (value to be ignored) otherwise.
    virtual bool        String_To_UInt(const std::string& text, uint64_t& value) const = 0;
    // The word of a known value; CONVERTER_BAD_VALUE_TEXT for any other, never "".
    virtual std::string UInt_To_String(uint64_t value) const = 0;

    // The converter registered under exactly this name, or null.
    static DatabaseUIntConversionClass* Find_Converter(const std::string& name);
    // True when the entry was added; a taken name asserts and adds nothing.
    static bool Register_Converter(const std::string& name, DatabaseUIntConversionClass* converter);
    // True when an entry pointing to converter was removed.
    static bool Unregister_Converter(DatabaseUIntConversionClass* converter);
};
