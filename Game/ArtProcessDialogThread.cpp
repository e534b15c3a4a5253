#include "Game/ArtProcessDialogThread.h"

#include "ArtProcess/ArtProcess.h"
#include "Game/CommandLine.h"
#include "platform/FileSystem.h"
#include "platform/Process.h"
#include "platform/Thread.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

// How often the display looks at the progress.
constexpr unsigned DISPLAY_POLL_MS = 10;
// Width of the terminal progress bar in characters.
constexpr int BAR_WIDTH = 40;

const char* const SOURCE_FOLDERS[] = { "..\\Art", "..\\Text", "..\\Audio" };

// The languages whose sounds and speech are processed, in their order, with their
// folder word.
struct ProcessLanguageStruct
{
    int         Language;
    const char* Word;
};

const ProcessLanguageStruct PROCESS_LANGUAGES[] = {
    { LANGUAGE_ENGLISH, "English" }, { LANGUAGE_GERMAN, "German" },   { LANGUAGE_FRENCH, "French" },
    { LANGUAGE_SPANISH, "Spanish" }, { LANGUAGE_ITALIAN, "Italian" }, { LANGUAGE_RUSSIAN, "Russian" },
    { LANGUAGE_POLISH, "Polish" },
};

bool Can_Enter(const char* folder)
{
    std::string path;
    Platform_Resolve_Path(folder, path);
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool Process_Language(int language)
{
    if (TheCommandLine.ProcessAssetsAndExit) return true;
    if (language == GameLanguage) return true;
    return language == LANGUAGE_ENGLISH && TheCommandLine.ProcessEnglishAssetsAndExit;
}

} // namespace

ArtProcessDialogThreadClass::ArtProcessDialogThreadClass()
    : ThreadClass("ArtProcessDialogThread"), On_Terminal(::isatty(STDERR_FILENO) != 0)
{
}

void ArtProcessDialogThreadClass::Set_Progress(int step, int total, const char* name)
{
    Step_Name.store(name);
    Total.store(total);
    Step.store(step);
    // Off a terminal every step gets its line, however quickly the steps pass.
    if (!On_Terminal) Debug_Printf("Asset processing: step %d of %d - %s\n", step, total, name);
}

void ArtProcessDialogThreadClass::Show(int step, int total, const char* name)
{
    int filled = total > 0 ? step * BAR_WIDTH / total : 0;
    std::string bar(size_t(filled), '#');
    bar.append(size_t(BAR_WIDTH - filled), '.');
    std::fprintf(stderr, "\rQuellmere: Asset Processing... [%s] %d/%d %-24.24s", bar.c_str(), step, total, name);
    std::fflush(stderr);
}

void ArtProcessDialogThreadClass::Thread_Body()
{
    int shown = 0;
    while (!Stop_Requested.load()) {
        int step = Step.load();
        if (On_Terminal && step != shown) {
            Show(step, Total.load(), Step_Name.load());
            shown = step;
        }
        Platform_Sleep(DISPLAY_POLL_MS);
    }
    if (On_Terminal) {
        Show(Step.load(), Total.load(), Step_Name.load());   // the last step, however short
        std::fprintf(stderr, "\n");
    }
}

bool Should_Process_Assets()
{
    if (TheCommandLine.NoArtProcess) return false;
    if (Platform_Get_Current_Folder().empty()) return true;
    for (const char* folder : SOURCE_FOLDERS) {
        if (Can_Enter(folder)) return true;
    }
    return false;
}

void Process_Start_Up_Assets()
{
    ArtProcessClass& art = *TheArtProcess;
    std::vector<std::pair<const char*, std::function<void()>>> steps = {
        { "Textures", [&] { art.Copy_Art("..\\Art\\Textures", "Data\\Art\\Textures", true); } },
        { "Models", [&] { art.Copy_Models("..\\Art\\Models", "Data\\Art\\Models"); } },
        { "Movies", [&] { art.Copy_Movies("..\\Art\\Movies", "Data\\Art\\Movies"); } },
        { "Maps", [&] { art.Copy_Maps("..\\Art\\Maps", "Data\\Art\\Maps"); } },
        { "Shaders", [&] { art.Copy_Shaders("..\\Art\\Shaders", "Data\\Art\\Shaders"); } },
        { "Cinematics", [&] { art.Copy_Cinematics("..\\Art\\Cinematics", "Data\\Art\\Cinematics"); } },
        { "Music", [&] { art.Process_Music("..\\Audio\\Music", "Data\\Audio\\Music"); } },
        { "3D sounds", [&] { art.Process_SFX("..\\Audio\\SFX\\3D", "Data\\Audio\\SFX\\", "SFX3D_Non_Localized.MEG"); } },
        { "2D sounds", [&] { art.Process_SFX("..\\Audio\\SFX\\2D", "Data\\Audio\\SFX\\", "SFX2D_Non_Localized.MEG"); } },
    };
    for (const ProcessLanguageStruct& language : PROCESS_LANGUAGES) {
        if (!Process_Language(language.Language)) continue;
        std::string word = language.Word;
        steps.push_back({ language.Word, [&art, word] {
            art.Process_SFX("..\\Audio\\SFX\\2D\\" + word, "Data\\Audio\\SFX\\", "SFX2D_" + word + ".MEG");
            art.Process_Speech("..\\Audio\\Speech\\" + word, "Data\\Audio\\Speech\\" + word);
        } });
    }
    steps.push_back({ "Text", [&] {
        bool credits_ok = art.Process_Text("..\\Text\\Credits.xls", "..\\Text\\CreditsText.txt", "..\\Text\\", true);
        bool text_ok = art.Batch_Process_Text("..\\Text\\", "..\\Text\\MasterTextFile.txt");
        // Half-made text databases never replace the game's.
        if (credits_ok && text_ok) art.Copy_Text("..\\Text\\", "Data\\Text\\");
    } });

    ArtProcessDialogThreadClass* display = new ArtProcessDialogThreadClass();
    display->Execute();
    int total = int(steps.size());
    for (int i = 0; i < total; ++i) {
        display->Set_Progress(i + 1, total, steps[size_t(i)].first);
        steps[size_t(i)].second();
    }
    display->Stop_Requested = true;
    display->Stop();
    delete display;
}
