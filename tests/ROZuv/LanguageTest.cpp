// Languages: detection from the user's locale, names, code pages, localised sample
// names, localised numbers and the two rounding helpers.
#include "ROZuv/Language.h"

#include "support/RecordingLog.h"
#include "platform/UserLocale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Sets the user's locale for one test and restores the previous one.
class ScopedLocale
{
public:
    explicit ScopedLocale(const char* name)
    {
        Save("LC_ALL", HadAll, OldAll);
        Save("LANG", HadLang, OldLang);
        ::unsetenv("LC_ALL");
        ::setenv("LANG", name, 1);
    }
    ~ScopedLocale()
    {
        Restore("LC_ALL", HadAll, OldAll);
        Restore("LANG", HadLang, OldLang);
    }

private:
    static void Save(const char* name, bool& had, std::string& old)
    {
        const char* value = std::getenv(name);
        had = value != nullptr;
        if (had) old = value;
    }
    static void Restore(const char* name, bool had, const std::string& old)
    {
        if (had) ::setenv(name, old.c_str(), 1);
        else ::unsetenv(name);
    }
    bool        HadAll = false, HadLang = false;
    std::string OldAll, OldLang;
};

struct ScopedGameLanguage
{
    explicit ScopedGameLanguage(int language) : Old(GameLanguage) { GameLanguage = language; }
    ~ScopedGameLanguage() { GameLanguage = Old; }
    int Old;
};

} // namespace

TEST(Language, LocaleNamesMapToLanguageIds)
{
    struct Case {
        const char* locale;
        uint16_t    id;
    };
    const Case cases[] = {
        {"en_US.UTF-8", 0x0409}, {"en_GB", 0x0809}, {"de_AT.UTF-8@euro", 0x0C07}, {"fr_CA", 0x0C0C},
        {"es_ES.UTF-8", 0x0C0A}, {"es_AR", 0x2C0A}, {"es", 0x040A}, {"zh_TW.Big5", 0x0404},
        {"ja_JP.UTF-8", 0x0411}, {"nl_NL.UTF-8", 0x0413}, {"pl_PL", 0x0415}, {"C", 0x0409},
        {"POSIX", 0x0409}, {"C.UTF-8", 0x0409}, {"", 0x0409}, {"xx_YY", 0x0409}, {"DE_de", 0x0407},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Platform_Language_Id_From_Locale_Name(c.locale), c.id) << c.locale;
    }

    ScopedLocale locale("de_CH.UTF-8");
    ::setenv("LC_ALL", "it_IT.UTF-8", 1);
    EXPECT_EQ(Platform_Get_User_Default_Language_Id(), 0x0410) << "LC_ALL comes before LANG";
    ::setenv("LC_ALL", "", 1);
    EXPECT_EQ(Platform_Get_User_Default_Language_Id(), 0x0807) << "an empty LC_ALL is not used";
}

TEST(Language, DetectionFromUserLocale)
{
    struct Case {
        const char*  locale;
        LanguageType language;
        int          variant;
        const char*  log;
    };
    const Case cases[] = {
        {"en_US.UTF-8", LANGUAGE_ENGLISH, 0, "GetUserDefaultLangID() = 0x409\n"},
        {"en_GB.UTF-8", LANGUAGE_ENGLISH, 1, "Supported language = ENGLISH\n"},
        {"es_ES.UTF-8", LANGUAGE_SPANISH, 4, "Supported language = SPANISH\n"},
        {"de_DE.UTF-8", LANGUAGE_GERMAN, 3, "Supported language = GERMAN\n"},
        {"fr_BE.UTF-8", LANGUAGE_FRENCH, 2, "Supported language = FRENCH\n"},
        {"ru_RU.UTF-8", LANGUAGE_RUSSIAN, 6, "Supported language = RUSSIAN\n"},
        {"pl_PL.UTF-8", LANGUAGE_POLISH, 8, "Supported language = POLISH\n"},
        {"ja_JP.UTF-8", LANGUAGE_ENGLISH, 0, "Overriding detected language JAPANESE to ENGLISH\n"},
        {"th_TH.UTF-8", LANGUAGE_ENGLISH, 0, "Overriding detected language THAI to ENGLISH\n"},
        {"nl_NL.UTF-8", LANGUAGE_ENGLISH, 0, "GetUserDefaultLangID() = 0x413\n"},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        LanguageVariant = 99;
        RecordingLog log;
        EXPECT_EQ(Detect_Language(), c.language) << c.locale;
        EXPECT_EQ(LanguageVariant, c.variant) << c.locale;
        EXPECT_NE(log.Plain_Text().find(c.log), std::string::npos) << c.locale << "\n" << log.Plain_Text();
        bool unknown = std::string(c.locale) == "nl_NL.UTF-8";
        EXPECT_EQ(log.Plain_Text().find("Expr: false") != std::string::npos, unknown) << c.locale << "\n" << log.Plain_Text();
    }
}

TEST(Language, NamesAndCodePages)
{
    EXPECT_EQ(Get_Language_From_Name("german"), LANGUAGE_GERMAN);
    EXPECT_EQ(Get_Language_From_Name("Thai"), LANGUAGE_THAI);
    EXPECT_EQ(Get_Language_From_Name("ENGLISH_US"), -1);
    EXPECT_EQ(Get_Language_From_Name("ENGLIS"), -1);
    {
        RecordingLog log;
        EXPECT_EQ(Get_Language_From_Name(nullptr), -1);
        EXPECT_NE(log.Plain_Text().find("language_name == NULL"), std::string::npos) << log.Plain_Text();
    }

    const std::pair<uint32_t, int> pages[] = {
        {0x041E, 874}, {0x0411, 932}, {0x0804, 936}, {0x0404, 950}, {0x0415, 1250}, {0x0419, 1251},
        {0x0409, 1252}, {0x500A, 1252}, {0x0413, 1252}, {0x0408, 1253}, {0x041F, 1254},
        {0x040D, 1255}, {0x4001, 1256}, {0x0427, 1257}, {0x042A, 1258},
    };
    for (const auto& [id, page] : pages) {
        EXPECT_EQ(Get_Code_Page(id), page) << std::hex << id;
    }
    RecordingLog log;
    EXPECT_EQ(Get_Code_Page(0x0001), 1252);
    EXPECT_NE(log.Plain_Text().find("Expr: false"), std::string::npos) << log.Plain_Text();
}

TEST(Language, LocalizedSampleNames)
{
    const char* english = "Data\\Audio\\unit_move_01_eng.wav";
    EXPECT_EQ(Get_Localized_Sample_Name(english, LANGUAGE_ENGLISH), english) << "English gives the name itself";
    EXPECT_STREQ(Get_Localized_Sample_Name(english, LANGUAGE_GERMAN), "DATA\\AUDIO\\UNIT_MOVE_01_GER.WAV");
    EXPECT_STREQ(Get_Localized_Sample_Name("Speech_ENG.MP3", LANGUAGE_THAI), "SPEECH_THA.MP3");
    EXPECT_STREQ(Get_Localized_Sample_Name("A_ENG.WAV.bak", LANGUAGE_POLISH), "A_POL.WAV")
        << "anything after the suffix is dropped";
    EXPECT_STREQ(Get_Localized_Sample_Name("B_ENG.MP3_ENG.WAV", LANGUAGE_FRENCH), "B_ENG.MP3_FRE.WAV")
        << "the wave suffix is looked for first";

    RecordingLog log;
    const char* plain = "music.ogg";
    EXPECT_EQ(Get_Localized_Sample_Name(plain, LANGUAGE_ITALIAN), plain);
    EXPECT_NE(log.Plain_Text().find("Expr: false"), std::string::npos) << log.Plain_Text();
}

TEST(Language, LocalizedFormattedNumbers)
{
    struct Case {
        const char*    locale;
        int            game_language;
        int            value;
        const wchar_t* text;
    };
    const Case cases[] = {
        {"en_US.UTF-8", LANGUAGE_ENGLISH, 1234567, L"1,234,567"},
        {"en_US.UTF-8", LANGUAGE_FRENCH, 1234567, L"1.234.567"},
        {"en_US.UTF-8", LANGUAGE_ITALIAN, -1234567, L"-1.234.567"},
        {"en_US.UTF-8", LANGUAGE_GERMAN, -1234567, L"-1,234,567"},
        {"en_US.UTF-8", LANGUAGE_SPANISH, 999, L"999"},
        {"en_US.UTF-8", LANGUAGE_ENGLISH, 0, L"0"},
        {"en_US.UTF-8", LANGUAGE_ENGLISH, -2147483647 - 1, L"-2,147,483,648"},
        {"de_DE.UTF-8", LANGUAGE_GERMAN, 1234567, L"1.234.567"},
        {"fr_FR.UTF-8", LANGUAGE_FRENCH, 1234, L"1\u00A0234"},
    };
    for (const Case& c : cases) {
        ScopedLocale locale(c.locale);
        ScopedGameLanguage language(c.game_language);
        std::wstring text = L"old";
        EXPECT_TRUE(Get_Localized_Formatted_Number(c.value, text)) << c.locale << " " << c.value;
        EXPECT_EQ(text, c.text) << c.locale << " " << c.value;
    }
}

TEST(Language, Rounding)
{
    const std::pair<float, int> nearest[] = {{2.5f, 3}, {-2.5f, -3}, {2.49f, 2}, {-2.49f, -2}, {0.0f, 0}};
    for (const auto& [x, expected] : nearest) {
        EXPECT_EQ(Round_To_Nearest_Int(x), expected) << x;
    }
    const std::pair<float, int> away[] = {{2.1f, 3}, {-2.1f, -3}, {2.0f, 2}, {-2.0f, -2}, {0.0f, 0}, {0.25f, 1}};
    for (const auto& [x, expected] : away) {
        EXPECT_EQ(Round_Away_From_Zero(x), expected) << x;
    }
}
