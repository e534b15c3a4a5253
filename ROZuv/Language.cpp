#include "ROZuv/Language.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/StringHelpers.h"
#include "ROZuv/TextConvert.h"
#include "platform/UserLocale.h"

#include <cstdio>
#include <cstring>

const std::string LanguageNames[LANGUAGE_TOTAL] = {
    "ENGLISH", "GERMAN", "FRENCH", "SPANISH", "ITALIAN", "JAPANESE",
    "KOREAN", "CHINESE", "RUSSIAN", "POLISH", "THAI",
};

const std::wstring LanguageIDWStrings[LANGUAGE_TOTAL] = {
    L"ENGLISH", L"GERMAN", L"FRENCH", L"SPANISH", L"ITALIAN", L"JAPANESE",
    L"KOREAN", L"CHINESE", L"RUSSIAN", L"POLISH", L"THAI",
};

int GameLanguage    = LANGUAGE_ENGLISH;
int LanguageVariant = 0;

namespace {

constexpr uint32_t END_OF_TABLE = 0xFFFF;

// Sample suffixes in language order; the English one is what gets replaced.
const char* const WavSuffixes[LANGUAGE_TOTAL] = {
    "_ENG.WAV", "_GER.WAV", "_FRE.WAV", "_SPA.WAV", "_ITA.WAV", "_JAP.WAV",
    "_KOR.WAV", "_CHI.WAV", "_RUS.WAV", "_POL.WAV", "_THA.WAV",
};
const char* const Mp3Suffixes[LANGUAGE_TOTAL] = {
    "_ENG.MP3", "_GER.MP3", "_FRE.MP3", "_SPA.MP3", "_ITA.MP3", "_JAP.MP3",
    "_KOR.MP3", "_CHI.MP3", "_RUS.MP3", "_POL.MP3", "_THA.MP3",
};

// Language id -> language index and regional variant, searched in order.
struct LanguageIdStruct
{
    uint32_t Id;
    uint32_t Language;
    uint32_t Variant;
};

const LanguageIdStruct LanguageIdTable[] = {
    {0x0404, 7, 0}, {0x0804, 7, 0}, {0x0C04, 7, 0}, {0x1004, 7, 0}, {0x1404, 7, 0},
    {0x0409, 0, 0},
    {0x0809, 0, 1},
    {0x0C09, 0, 0}, {0x1009, 0, 0}, {0x1409, 0, 0},
    {0x1809, 0, 1}, {0x1C09, 0, 1},
    {0x2009, 0, 0}, {0x2409, 0, 0}, {0x2809, 0, 0}, {0x2C09, 0, 0},
    {0x3009, 0, 1},
    {0x3409, 0, 0},
    {0x040C, 2, 2}, {0x080C, 2, 2}, {0x0C0C, 2, 2}, {0x100C, 2, 2}, {0x140C, 2, 2}, {0x180C, 2, 2},
    {0x0407, 1, 3}, {0x0807, 1, 3}, {0x0C07, 1, 3}, {0x1007, 1, 3}, {0x1407, 1, 3},
    {0x0410, 4, 5}, {0x0810, 4, 5},
    {0x0411, 5, 7},
    {0x0412, 6, 0}, {0x0812, 6, 0},
    {0x0415, 9, 8},
    {0x0419, 8, 6},
    {0x040A, 3, 4}, {0x080A, 3, 4}, {0x0C0A, 3, 4}, {0x100A, 3, 4}, {0x140A, 3, 4},
    {0x180A, 3, 4}, {0x1C0A, 3, 4}, {0x200A, 3, 4}, {0x240A, 3, 4}, {0x280A, 3, 4},
    {0x2C0A, 3, 4}, {0x300A, 3, 4}, {0x340A, 3, 4}, {0x380A, 3, 4}, {0x3C0A, 3, 4},
    {0x400A, 3, 4}, {0x440A, 3, 4}, {0x480A, 3, 4}, {0x4C0A, 3, 4}, {0x500A, 3, 4},
    {0x041E, 10, 0},
    {END_OF_TABLE, 0, 0},
};

// Language id -> ANSI code page, grouped by code page.
struct CodePageStruct
{
    uint32_t Id;
    uint32_t CodePage;
};

const CodePageStruct CodePageTable[] = {
    {0x041E, 874}, {0x0411, 932}, {0x0804, 936}, {0x1004, 936}, {0x0412, 949},
    {0x0C04, 950}, {0x1404, 950}, {0x0404, 950},
    {0x041C, 1250}, {0x041A, 1250}, {0x0405, 1250}, {0x040E, 1250}, {0x0415, 1250},
    {0x0418, 1250}, {0x081A, 1250}, {0x041B, 1250}, {0x0424, 1250},
    {0x082C, 1251}, {0x0423, 1251}, {0x0402, 1251}, {0x042F, 1251}, {0x043F, 1251},
    {0x0440, 1251}, {0x0450, 1251}, {0x0419, 1251}, {0x0C1A, 1251}, {0x0444, 1251},
    {0x0422, 1251}, {0x0843, 1251},
    {0x0436, 1252}, {0x042D, 1252}, {0x0403, 1252}, {0x0406, 1252}, {0x0813, 1252},
    {0x0413, 1252}, {0x0C09, 1252}, {0x2809, 1252}, {0x1009, 1252}, {0x2409, 1252},
    {0x1809, 1252}, {0x2009, 1252}, {0x1409, 1252}, {0x3409, 1252}, {0x1C09, 1252},
    {0x2C09, 1252}, {0x0809, 1252}, {0x0409, 1252}, {0x3009, 1252}, {0x0438, 1252},
    {0x040B, 1252}, {0x080C, 1252}, {0x0C0C, 1252}, {0x040C, 1252}, {0x140C, 1252},
    {0x180C, 1252}, {0x100C, 1252}, {0x0456, 1252}, {0x0C07, 1252}, {0x0407, 1252},
    {0x1407, 1252}, {0x1007, 1252}, {0x0807, 1252}, {0x040F, 1252}, {0x0421, 1252},
    {0x0410, 1252}, {0x0810, 1252}, {0x083E, 1252}, {0x043E, 1252}, {0x0414, 1252},
    {0x0814, 1252}, {0x0416, 1252}, {0x0816, 1252},
    {0x040A, 1252}, {0x080A, 1252}, {0x0C0A, 1252}, {0x100A, 1252}, {0x140A, 1252},
    {0x180A, 1252}, {0x1C0A, 1252}, {0x200A, 1252}, {0x240A, 1252}, {0x280A, 1252},
    {0x2C0A, 1252}, {0x300A, 1252}, {0x340A, 1252}, {0x380A, 1252}, {0x3C0A, 1252},
    {0x400A, 1252}, {0x440A, 1252}, {0x480A, 1252}, {0x4C0A, 1252}, {0x500A, 1252},
    {0x0441, 1252}, {0x041D, 1252}, {0x081D, 1252},
    {0x0408, 1253},
    {0x042C, 1254}, {0x041F, 1254}, {0x0443, 1254},
    {0x040D, 1255},
    {0x0401, 1256}, {0x0801, 1256}, {0x0C01, 1256}, {0x1001, 1256}, {0x1401, 1256},
    {0x1801, 1256}, {0x1C01, 1256}, {0x2001, 1256}, {0x2401, 1256}, {0x2801, 1256},
    {0x2C01, 1256}, {0x3001, 1256}, {0x3401, 1256}, {0x3801, 1256}, {0x3C01, 1256},
    {0x4001, 1256}, {0x0429, 1256}, {0x0420, 1256},
    {0x0425, 1257}, {0x0426, 1257}, {0x0427, 1257},
    {0x042A, 1258},
    {END_OF_TABLE, 0},
};

// Sample names are short file names; a path-sized buffer holds any of them.
constexpr size_t SAMPLE_NAME_BUFFER_SIZE = 260;
char SampleNameBuffer[SAMPLE_NAME_BUFFER_SIZE];

// The platform formats into buffers of these sizes.
char NumberDigitsBuffer[32];
char NumberFormattedBuffer[64];

bool Is_Refused_At_Start(int language)
{
    return language == LANGUAGE_JAPANESE || language == LANGUAGE_KOREAN || language == LANGUAGE_CHINESE ||
           language == LANGUAGE_THAI;
}

char Ascii_Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool Equal_No_Case(const char* a, const std::string& b)
{
    return std::strlen(a) == b.size() && Find_Substring(a, b.c_str(), true, false) == 0;
}

} // namespace

LanguageType Detect_Language()
{
    uint32_t language_id = Platform_Get_User_Default_Language_Id();
    Debug_Printf("GetUserDefaultLangID() = 0x%x\n", language_id);

    for (const LanguageIdStruct* entry = LanguageIdTable; entry->Id != END_OF_TABLE; ++entry) {
        if (entry->Id != language_id) continue;
        int supported_language = static_cast<int>(entry->Language);
        QV_ASSERT(supported_language >= LANGUAGE_FIRST);
        QV_ASSERT(supported_language < LANGUAGE_TOTAL);
        int variant = static_cast<int>(entry->Variant);
        if (Get_Edition().RefusesAsianLanguages && Is_Refused_At_Start(supported_language)) {
            Debug_Printf("Overriding detected language %s to %s\n", LanguageNames[supported_language].c_str(),
                         LanguageNames[LANGUAGE_ENGLISH].c_str());
            supported_language = LANGUAGE_ENGLISH;
            variant            = 0;
        }
        Debug_Printf("Supported language = %s\n", LanguageNames[supported_language].c_str());
        LanguageVariant = variant;
        return static_cast<LanguageType>(supported_language);
    }

    Assert_Failed("false", __FILE__, __LINE__);
    LanguageVariant = 0;
    return LANGUAGE_ENGLISH;
}

int Get_Language_From_Name(const char* language_name)
{
    if (language_name == nullptr) {
        Assert_Failed("language_name == NULL", __FILE__, __LINE__);
        return -1;
    }
    for (int language = LANGUAGE_FIRST; language < LANGUAGE_TOTAL; ++language) {
        if (Equal_No_Case(language_name, LanguageNames[language])) return language;
    }
    return -1;
}

int Get_Code_Page(uint32_t language_id)
{
    for (const CodePageStruct* entry = CodePageTable; entry->Id != END_OF_TABLE; ++entry) {
        if (entry->Id == language_id) return static_cast<int>(entry->CodePage);
    }
    Assert_Failed("false", __FILE__, __LINE__);
    return 1252;
}

/*
** The English suffix (".WAV" form first) is replaced by the language's suffix of the
** same kind; whatever followed it is dropped.
*/
const char* Get_Localized_Sample_Name(const char* original_sample_name, int language)
{
    QV_ASSERT(original_sample_name != NULL);
    QV_ASSERT(language >= LANGUAGE_FIRST);
    QV_ASSERT(language < LANGUAGE_TOTAL);
    if (original_sample_name == nullptr || language < LANGUAGE_FIRST || language >= LANGUAGE_TOTAL) {
        return original_sample_name;
    }
    if (language == LANGUAGE_ENGLISH) return original_sample_name;

    std::snprintf(SampleNameBuffer, sizeof(SampleNameBuffer), "%s", original_sample_name);
    for (char* c = SampleNameBuffer; *c; ++c) *c = Ascii_Upper(*c);

    char* suffix = std::strstr(SampleNameBuffer, WavSuffixes[LANGUAGE_ENGLISH]);
    bool is_wav  = (suffix != nullptr);
    bool is_mp3  = false;
    if (!is_wav) {
        suffix = std::strstr(SampleNameBuffer, Mp3Suffixes[LANGUAGE_ENGLISH]);
        is_mp3 = (suffix != nullptr);
    }
    if (suffix == nullptr) {
        Assert_Failed("false", __FILE__, __LINE__);
        return original_sample_name;
    }
    QV_ASSERT(is_wav == true || is_mp3 == true);
    QV_ASSERT(is_wav != is_mp3);

    // Same length as the English suffix, so it fits where that one stood.
    const char* localized = is_wav ? WavSuffixes[language] : Mp3Suffixes[language];
    std::memcpy(suffix, localized, std::strlen(localized) + 1);
    return SampleNameBuffer;
}

bool Get_Localized_Formatted_Number(int value, std::wstring& output)
{
    ProfileScopeClass scope("Get_Localized_Formatted_Number");
    std::snprintf(NumberDigitsBuffer, sizeof(NumberDigitsBuffer), "%d", value);
    int status = Platform_Format_Number(NumberDigitsBuffer, NumberFormattedBuffer, sizeof(NumberFormattedBuffer)) ? 1 : 0;
    if (status == 0) {
        QV_ASSERT(status != 0);
        output.clear();
        return false;
    }

    size_t length = std::strlen(NumberFormattedBuffer);
    if (length > 3) {
        char* last_3_chars = NumberFormattedBuffer + length - 3;
        QV_ASSERT(last_3_chars != NULL);
        if (std::strcmp(last_3_chars, ".00") == 0 || std::strcmp(last_3_chars, ",00") == 0) {
            *last_3_chars = 0;
            length -= 3;
        }
    }

    // Games in these languages show English-style groupings with full stops.
    if (GameLanguage == LANGUAGE_FRENCH || GameLanguage == LANGUAGE_SPANISH || GameLanguage == LANGUAGE_ITALIAN) {
        for (long position = static_cast<long>(length) - 4; position > 0; position -= 4) {
            if (NumberFormattedBuffer[position] == ',') NumberFormattedBuffer[position] = '.';
        }
    }

    output = UTF8_To_Wide_String(NumberFormattedBuffer);
    return true;
}

int Round_To_Nearest_Int(float x)
{
    if (x >= 0.0f) return static_cast<int>(x + 0.5f);
    return static_cast<int>(x - 0.5f);
}

int Round_Away_From_Zero(float x)
{
    int whole = static_cast<int>(x);
    bool has_fraction = (static_cast<float>(whole) != x);
    if (x >= 0.0f) return has_fraction ? whole + 1 : whole;
    return has_fraction ? whole - 1 : whole;
}
