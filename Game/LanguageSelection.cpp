#include "Game/LanguageSelection.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"

namespace
{

// Only whether the file opens matters; it is closed again at once.
bool Master_Text_File_Exists(int language)
{
    FileClass file;
    return file.Open(Get_Master_Text_File_Name(language), FILE_OPEN_GENERIC_READ);
}

} // namespace

std::string Get_Master_Text_File_Name(int language)
{
    return ".\\Data\\Text\\MasterTextFile_" + LanguageNames[language] + ".DAT";
}

void Check_Master_Text_File()
{
    const int original = GameLanguage;
    if (Master_Text_File_Exists(original)) return;

    bool found = false;
    if (original != LANGUAGE_ENGLISH) {
        GameLanguage = LANGUAGE_ENGLISH;
        found = Master_Text_File_Exists(GameLanguage);
    }
    for (int language = LANGUAGE_FIRST; !found && language < LANGUAGE_TOTAL; ++language) {
        GameLanguage = language;
        found = Master_Text_File_Exists(language);
    }

    if (found) {
        Debug_Printf("No %s MasterTextFile exists.  Falling back to %s\n", LanguageNames[original].c_str(),
                     LanguageNames[GameLanguage].c_str());
        return;
    }
    Debug_Printf("Can't find any MasterTextFiles!  Leaving language set to %s\n", LanguageNames[original].c_str());
    Assert_Failed("false", __FILE__, __LINE__);
    GameLanguage = original;
}

void Apply_Command_Line_Language(int language)
{
    if (language == -1 || language == LANGUAGE_JAPANESE || language == LANGUAGE_KOREAN ||
        language == LANGUAGE_CHINESE || language == LANGUAGE_THAI) {
        return;
    }
    GameLanguage = language;
    QV_ASSERT(GameLanguage >= LANGUAGE_FIRST);
    QV_ASSERT(GameLanguage < LANGUAGE_TOTAL);
}
