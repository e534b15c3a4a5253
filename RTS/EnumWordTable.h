#pragma once
// Word tables of the fixed enum converters: a creator names its converter, lists its
// words with their values, and fills a new converter from the list.

#include <cstddef>
#include <cstdint>

// One word of a table and its value.
struct EnumWordStruct
{
    int32_t     Value;
    const char* Word;
};

// A new converter registered under name, holding every word of the table. The tables
// never clash, so the results of Add_Entry are not looked at.
template <class ConverterType, class E, size_t N>
ConverterType* Create_Converter(const char* name, const EnumWordStruct (&words)[N])
{
    auto* converter = new ConverterType(name);
    for (const EnumWordStruct& entry : words) {
        converter->Add_Entry(static_cast<E>(entry.Value), entry.Word);
    }
    return converter;
}
