#pragma once
// Enums whose words are not built into the program: they come from data files at
// start-up and grow while the program runs (one perception token per object type, per
// equation, per player...). A new word takes Get_Highest_Value() + 1.

#include "RTS/EnumConversion.h"

template <class E>
class DynamicEnumConversionClass : public EnumConversionClass<E>
{
public:
    explicit DynamicEnumConversionClass(const std::string& name) : EnumConversionClass<E>(name) {}
    ~DynamicEnumConversionClass() override = default;
};

// The bit-set form: words from data files, each a bit (or several) of the set.
template <class E>
class DynamicBitfieldConversionClass : public BitfieldConversionClass<E>
{
public:
    explicit DynamicBitfieldConversionClass(const std::string& name) : BitfieldConversionClass<E>(name) {}
    ~DynamicBitfieldConversionClass() override = default;
};
