#include "platform/UserLocale.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr uint16_t ENGLISH_UNITED_STATES = 0x0409;

// Language code of a locale name and its primary language id.
struct PrimaryLanguageStruct
{
    const char* Code;
    uint16_t    Primary;
};

const PrimaryLanguageStruct PrimaryLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06},
    {"de", 0x07}, {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C},
    {"he", 0x0D}, {"hu", 0x0E}, {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12},
    {"nl", 0x13}, {"nb", 0x14}, {"no", 0x14}, {"nn", 0x14}, {"pl", 0x15}, {"pt", 0x16},
    {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B}, {"sq", 0x1C}, {"sv", 0x1D},
    {"th", 0x1E}, {"tr", 0x1F}, {"id", 0x21}, {"uk", 0x22}, {"be", 0x23}, {"sl", 0x24},
    {"et", 0x25}, {"lv", 0x26}, {"lt", 0x27}, {"fa", 0x29}, {"vi", 0x2A}, {"eu", 0x2D},
    {"af", 0x36}, {"hi", 0x39},
};

// Territories whose language id is not the language's default one.
struct TerritoryLanguageStruct
{
    const char* Code;
    const char* Territory;   // null: the language without a territory
    uint16_t    Id;
};

const TerritoryLanguageStruct TerritoryLanguages[] = {
    {"en", "US", 0x0409}, {"en", "GB", 0x0809}, {"en", "AU", 0x0C09}, {"en", "CA", 0x1009},
    {"en", "NZ", 0x1409}, {"en", "IE", 0x1809}, {"en", "ZA", 0x1C09}, {"en", "JM", 0x2009},
    {"en", "BZ", 0x2809}, {"en", "TT", 0x2C09}, {"en", "ZW", 0x3009}, {"en", "PH", 0x3409},
    {"en", "IN", 0x4009},
    {"de", "DE", 0x0407}, {"de", "CH", 0x0807}, {"de", "AT", 0x0C07}, {"de", "LU", 0x1007},
    {"de", "LI", 0x1407},
    {"fr", "FR", 0x040C}, {"fr", "BE", 0x080C}, {"fr", "CA", 0x0C0C}, {"fr", "CH", 0x100C},
    {"fr", "LU", 0x140C}, {"fr", "MC", 0x180C},
    {"it", "IT", 0x0410}, {"it", "CH", 0x0810},
    {"es", "ES", 0x0C0A}, {"es", "MX", 0x080A}, {"es", "GT", 0x100A}, {"es", "CR", 0x140A},
    {"es", "PA", 0x180A}, {"es", "DO", 0x1C0A}, {"es", "VE", 0x200A}, {"es", "CO", 0x240A},
    {"es", "PE", 0x280A}, {"es", "AR", 0x2C0A}, {"es", "EC", 0x300A}, {"es", "CL", 0x340A},
    {"es", "UY", 0x380A}, {"es", "PY", 0x3C0A}, {"es", "BO", 0x400A}, {"es", "SV", 0x440A},
    {"es", "HN", 0x480A}, {"es", "NI", 0x4C0A}, {"es", "PR", 0x500A},
    {"zh", "TW", 0x0404}, {"zh", "CN", 0x0804}, {"zh", "HK", 0x0C04}, {"zh", "SG", 0x1004},
    {"zh", "MO", 0x1404}, {"zh", nullptr, 0x0804},
    {"ko", "KR", 0x0412},
    {"nl", "BE", 0x0813}, {"pt", "BR", 0x0416}, {"pt", "PT", 0x0816}, {"pt", nullptr, 0x0816},
    {"sv", "FI", 0x081D},
};

// Default separators by primary language: most use "." and ",", these use others.
struct NumberFormatStruct
{
    uint16_t    Primary;
    const char* Decimal;
    const char* Thousands;
};

const char NO_BREAK_SPACE[] = "\xC2\xA0";

const NumberFormatStruct NumberFormats[] = {
    {0x07, ",", "."}, {0x0A, ",", "."}, {0x10, ",", "."}, {0x13, ",", "."}, {0x16, ",", "."},
    {0x06, ",", "."}, {0x1F, ",", "."}, {0x21, ",", "."}, {0x08, ",", "."}, {0x18, ",", "."},
    {0x24, ",", "."}, {0x1A, ",", "."}, {0x2A, ",", "."},
    {0x0C, ",", NO_BREAK_SPACE}, {0x19, ",", NO_BREAK_SPACE}, {0x15, ",", NO_BREAK_SPACE},
    {0x05, ",", NO_BREAK_SPACE}, {0x1B, ",", NO_BREAK_SPACE}, {0x1D, ",", NO_BREAK_SPACE},
    {0x0B, ",", NO_BREAK_SPACE}, {0x14, ",", NO_BREAK_SPACE}, {0x22, ",", NO_BREAK_SPACE},
    {0x0E, ",", NO_BREAK_SPACE}, {0x02, ",", NO_BREAK_SPACE}, {0x25, ",", NO_BREAK_SPACE},
    {0x26, ",", NO_BREAK_SPACE}, {0x27, ",", NO_BREAK_SPACE},
};

char Ascii_Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char Ascii_Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

/*
** "ll[_TT][.codeset][@modifier]" -> language id; unknown or neutral names give
** English (United States).
*/
uint16_t Platform_Language_Id_From_Locale_Name(const std::string& locale_name)
{
    std::string language;
    std::string territory;
    size_t i = 0;
    for (; i < locale_name.size() && locale_name[i] != '_' && locale_name[i] != '.' && locale_name[i] != '@'; ++i) {
        language += Ascii_Lower(locale_name[i]);
    }
    if (i < locale_name.size() && locale_name[i] == '_') {
        for (++i; i < locale_name.size() && locale_name[i] != '.' && locale_name[i] != '@'; ++i) {
            territory += Ascii_Upper(locale_name[i]);
        }
    }

    for (const TerritoryLanguageStruct& entry : TerritoryLanguages) {
        if (language != entry.Code) continue;
        if (entry.Territory ? territory == entry.Territory : territory.empty()) return entry.Id;
    }
    for (const PrimaryLanguageStruct& entry : PrimaryLanguages) {
        if (language == entry.Code) return static_cast<uint16_t>((1u << 10) | entry.Primary);
    }
    return ENGLISH_UNITED_STATES;
}

uint16_t Platform_Get_User_Default_Language_Id()
{
    const char* name = std::getenv("LC_ALL");
    if (name == nullptr || *name == 0) name = std::getenv("LANG");
    if (name == nullptr) return ENGLISH_UNITED_STATES;
    return Platform_Language_Id_From_Locale_Name(name);
}

/*
** Groups the integer digits by three with the language's thousands separator and
** appends the decimal separator and two zeros.
*/
bool Platform_Format_Number(const char* digits, char* output, int output_size)
{
    if (digits == nullptr || output == nullptr || output_size <= 0) return false;
    const char* first = digits;
    bool negative = (*first == '-');
    if (negative) ++first;
    size_t count = std::strlen(first);
    if (count == 0) return false;
    for (size_t i = 0; i < count; ++i) {
        if (first[i] < '0' || first[i] > '9') return false;
    }

    uint16_t primary = Platform_Get_User_Default_Language_Id() & 0x3FF;
    const char* decimal   = ".";
    const char* thousands = ",";
    for (const NumberFormatStruct& format : NumberFormats) {
        if (format.Primary == primary) {
            decimal   = format.Decimal;
            thousands = format.Thousands;
            break;
        }
    }

    std::string text;
    if (negative) text += '-';
    for (size_t i = 0; i < count; ++i) {
        if (i != 0 && (count - i) % 3 == 0) text += thousands;
        text += first[i];
    }
    text += decimal;
    text += "00";
    if (text.size() + 1 > static_cast<size_t>(output_size)) return false;
    std::memcpy(output, text.c_str(), text.size() + 1);
    return true;
}
