#include "Game/CommandLine.h"

#include "Game/Globals.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/File.h"
#include "ROZuv/Language.h"
#include "ROZuv/Log.h"
#include "ROZuv/Random.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RegistryProfile.h"
#include "ROZuv/SyncLog.h"
#include "RTS/GameObjectDebug.h"

#include <arpa/inet.h>
#include <climits>
#include <cstring>

CommandLineClass TheCommandLine;

namespace
{

char Ascii_Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Upper_Copy(const std::string& text)
{
    std::string upper = text;
    for (char& c : upper) c = Ascii_Upper(c);
    return upper;
}

bool Equal_No_Case(const std::string& a, const char* b)
{
    return Upper_Copy(a) == Upper_Copy(b);
}

uint16_t Read_Port(const char* value)
{
    return static_cast<uint16_t>(Read_Decimal(value) & 0xFFFF);
}

// A decimal 64-bit number and nothing else; false otherwise.
bool Read_Decimal_64(const char* text, uint64_t& number)
{
    if (*text == 0) return false;
    uint64_t result = 0;
    for (; *text != 0; ++text) {
        if (*text < '0' || *text > '9') return false;
        uint64_t digit = static_cast<uint64_t>(*text - '0');
        if (result > (UINT64_MAX - digit) / 10) return false;
        result = result * 10 + digit;
    }
    number = result;
    return true;
}

// A mod folder joins the file search now and the shader search when the graphics start.
void Add_Mod_Folder(const std::string& folder)
{
    if (folder.empty()) return;
    FileClass::Add_Mod_Package_File_Path(folder);
    TheCommandLine.ModShaderFolders.push_back(folder + "DATA\\ART\\SHADERS\\");
    TheCommandLine.ModShaderFolders.push_back(folder + "DATA\\ART\\SHADERS\\TERRAIN\\");
}

typedef void (*KeywordEffectType)(const std::string& value);

struct KeywordStruct
{
    const char*       Keyword;
    KeywordEffectType Apply;
    bool              EndsParse;     // the asset-processing keywords
    bool              ExpansionOnly; // not a keyword of an edition without the base-edition fallback
};

CommandLineClass& Line()
{
    return TheCommandLine;
}

// The keywords in their matching order: a keyword that begins another must come after it.
const KeywordStruct KEYWORDS[] = {
    { "LOCALPORT=", [](const std::string& v) { Line().LocalPort = Read_Port(v.c_str()); }, false, false },
    { "MONITOR=", [](const std::string& v) { Line().Monitor = Read_Decimal(v.c_str()); }, false, false },
    { "WINDOWED", [](const std::string&) { Windowed = true; Line().WindowModeGiven = true; }, false, false },
    { "FULLSCREEN", [](const std::string&) { Windowed = false; Line().WindowModeGiven = true; }, false, false },
    { "-MCE", [](const std::string&) { Line().MediaCenterLaunch = true; }, false, false },
    { "MODPATH=", [](const std::string& v) { Add_Mod_Folder(v); }, false, false },
    { "STEAMMOD=", [](const std::string& v) {
          // The workshop item becomes a mod folder once the online service has listed
          // the subscribed items; without the service only the id is kept.
          uint64_t id = 0;
          if (Read_Decimal_64(v.c_str(), id)) Line().SteamModId = id;
      }, false, false },
    { "FALLBACKPATH=", [](const std::string& v) { FileClass::Add_Fallback_File_Path(v); }, false, false },
    { "CONNECTIP=", [](const std::string& v) {
          in_addr address{};
          Line().ConnectIP = inet_pton(AF_INET, v.c_str(), &address) == 1 ? ntohl(address.s_addr) : 0xFFFFFFFFu;
      }, false, false },
    { "CONNECTPORT=", [](const std::string& v) { Line().ConnectPort = Read_Port(v.c_str()); }, false, false },
    { "CONSOLECOMMANDFILE=", [](const std::string& v) { Line().ConsoleCommandFile = v; }, false, false },
    { "LOGFILE=", [](const std::string& v) { Set_Log_File_Name(v.c_str()); }, false, false },
    { "RANDOMLOGFILE=", [](const std::string& v) {
          Set_Random_Log_File_Name(v.c_str());
          Set_Sync_Logging_Enabled(true);
      }, false, false },
    { "SYNCLOGFILTER=", [](const std::string& v) {
          Set_Sync_Log_Filter(static_cast<uint32_t>(Read_Decimal(v.c_str())));
          Set_Sync_Logging_Enabled(true);
      }, false, false },
    { "AILOGFILE=", [](const std::string& v) { Line().AILogFile = v; }, false, false },
    { "AILOGSTYLE=", [](const std::string& v) {
          Line().AILogStyle = Equal_No_Case(v, "Heavy") ? 2 : Equal_No_Case(v, "Normal") ? 1 : 0;
      }, false, false },
    { "SCREENWIDTH=", [](const std::string& v) { Line().ScreenWidth = Read_Decimal(v.c_str()); }, false, false },
    { "SCREENHEIGHT=", [](const std::string& v) { Line().ScreenHeight = Read_Decimal(v.c_str()); }, false, false },
    { "BCAST2=", [](const std::string& v) { Line().BroadcastPorts[0] = Read_Port(v.c_str()); }, false, false },
    { "BCAST3=", [](const std::string& v) { Line().BroadcastPorts[1] = Read_Port(v.c_str()); }, false, false },
    { "BCAST4=", [](const std::string& v) { Line().BroadcastPorts[2] = Read_Port(v.c_str()); }, false, false },
    { "PROFILE=", [](const std::string& v) { RegistryProfileClass::Set_Profile_Override(Read_Decimal(v.c_str())); },
      false, false },
    { "NOMENU", [](const std::string&) { Line().NoMenu = true; }, false, false },
    { "DEBUG_UNITS", [](const std::string&) { Line().DebugUnits = true; }, false, false },
    { "CONFIG=", [](const std::string& v) { Line().ConfigFile = v; }, false, false },
    { "ATTRACT", [](const std::string&) { Line().Attract = true; }, false, false },
    { "PROCESS_ASSETS_AND_EXIT", [](const std::string&) { Line().ProcessAssetsAndExit = true; }, true, false },
    { "PROCESS_ENGLISH_ASSETS_AND_EXIT", [](const std::string&) { Line().ProcessEnglishAssetsAndExit = true; },
      true, false },
    { "NOHARDWAREMOUSE", [](const std::string&) { Line().NoHardwareMouse = true; }, false, false },
    { "QUICKLOAD=", [](const std::string& v) { Line().QuickLoadMap = v; }, false, false },
    { "QUICKLOADRECORDING=", [](const std::string& v) { Line().QuickLoadRecording = v; }, false, false },
    { "SAVEFOLDER=", [](const std::string& v) { Line().SaveFolder = v; }, false, false },
    { "REFCOUNTTRACKING", [](const std::string&) { RefCountTrackingEnabled = true; }, false, false },
    { "SAVELOADDEBUG", [](const std::string&) { Line().SaveLoadDebug = true; }, false, false },
    { "RECORDING=", [](const std::string& v) { Line().QuickLoadRecording = v; }, false, false },
    { "NOINTRO", [](const std::string&) { Line().NoIntro = true; }, false, false },
    { "LOWRAM", [](const std::string&) { Line().LowRam = true; }, false, false },
    { "FPSCAP=", [](const std::string& v) {
          int cap = Read_Decimal(v.c_str());
          Line().FPSCap = cap < 15 ? 15 : cap;
      }, false, false },
    { "MULTI", [](const std::string&) { Line().Multi = true; }, false, false },
    { "NOARTPROCESS", [](const std::string&) { Line().NoArtProcess = true; }, false, false },
    { "SAFEMODE", [](const std::string&) { Line().SafeMode = true; }, false, false },
    { "LANGUAGE=", [](const std::string& v) { Line().Language = Get_Language_From_Name(v.c_str()); }, false, false },
    { "DEEPSYNC", [](const std::string&) { Line().DeepSync = true; DeepSyncEnabled = true; }, false, false },
    { "MPRECORDFILE=", [](const std::string& v) {
          Line().RecordingActive = true;
          Line().RecordingFileName = v;
      }, false, false },
    { "MAP=", [](const std::string& v) { Line().QuickLoadMap = v; }, false, false },
    { "NOFOW", [](const std::string&) { Line().NoFogOfWar = true; }, false, false },
    { "MPPLAYBACKFILE=", [](const std::string& v) { Line().PlaybackFileName = v; }, false, false },
    { "LEFTLEFT", [](const std::string&) { Line().LeftLeft = true; }, false, false },
    { "NOAUDIO", [](const std::string&) { Line().NoAudio = true; }, false, false },
    { "PREVALIDATE_AUDIO_MEGS", [](const std::string&) { Line().PrevalidateAudioMegs = true; }, false, false },
    { "SUPRESSLOG", [](const std::string&) {
          Line().SuppressLog = true;
          Set_Logging_Enabled(false);
      }, false, false },
    { "NOTIMEOUT", [](const std::string&) { Line().NoTimeout = true; }, false, false },
    { "PERSISTASSERTS", [](const std::string&) { PersistAsserts = true; }, false, false },
    { "RANDOMSEED=", [](const std::string& v) {
          Line().RandomSeedGiven = true;
          Line().RandomSeed = static_cast<uint32_t>(Read_Decimal(v.c_str()));
      }, false, false },
    { "RECORDING", [](const std::string&) { Line().ReplaySaving = true; }, false, false },
    { "ORIGINAL_ASSET_PATH=", [](const std::string& v) { Line().OriginalAssetPath = v; }, false, true },
    { "IGNOREASSERTS", [](const std::string&) { IgnoreAsserts = true; }, false, false },
};

// The first keyword the upper-cased token begins with, or null.
const KeywordStruct* Find_Keyword(const std::string& upper_token)
{
    const bool expansion = Get_Edition().UsesBaseEditionFallback;
    for (const KeywordStruct& keyword : KEYWORDS) {
        if (keyword.ExpansionOnly && !expansion) continue;
        if (upper_token.compare(0, std::strlen(keyword.Keyword), keyword.Keyword) == 0) return &keyword;
    }
    return nullptr;
}

// Where the saved game named on the line lies: [Start, End) covers its path and
// extension (and nothing when there is none).
struct SaveGameSpanStruct
{
    bool   Found = false;
    size_t Start = 0;
    size_t Cut = 0;     // the "." before the extension
    size_t End = 0;
};

// The first "." + extension in any letter case marks a saved game. Its path begins
// after the last double quote before it, else after the last blank, else at the
// line's start.
SaveGameSpanStruct Find_Save_Game(const std::string& line)
{
    SaveGameSpanStruct span;
    const std::string suffix = Upper_Copy(std::string(".") + Get_Edition().SaveGameExtension);
    const size_t cut = Upper_Copy(line).find(suffix);
    if (cut == std::string::npos) return span;
    const std::string before = line.substr(0, cut);
    size_t start = before.rfind('"');
    if (start == std::string::npos) start = before.rfind(' ');
    span.Found = true;
    span.Start = start == std::string::npos ? 0 : start + 1;
    span.Cut = cut;
    span.End = cut + suffix.size();
    return span;
}

bool Is_Separator(char c)
{
    return c == ' ' || c == '"';
}

} // namespace

int Read_Decimal(const char* text)
{
    if (text == nullptr) return 0;
    while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' || *text == '\f') ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        if (value <= static_cast<long long>(INT_MAX) + 1) value = value * 10 + (*text - '0');
    }
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return static_cast<int>(value);
}

bool Parse_Command_Line(const char* command_line)
{
    const std::string line = command_line != nullptr ? command_line : "";
    const SaveGameSpanStruct save_game = Find_Save_Game(line);

    size_t position = 0;
    while (position < line.size()) {
        while (position < line.size() && Is_Separator(line[position])) ++position;
        if (position >= line.size()) break;
        const size_t start = position;
        while (position < line.size() && !Is_Separator(line[position])) ++position;
        // The pieces of the saved game's path are never keywords, whatever they spell.
        if (save_game.Found && start >= save_game.Start && start < save_game.End) continue;

        const std::string token = line.substr(start, position - start);
        const std::string upper = Upper_Copy(token);
        const KeywordStruct* keyword = Find_Keyword(upper);
        if (keyword == nullptr) {
            if (!save_game.Found) {
                std::string warning = "Warning: Unsupported command line argument: " + upper + "\n";
                Debug_Printf("%s", warning.c_str());
                Warning_Message_Popup(warning.c_str());
            }
            continue;
        }
        keyword->Apply(token.substr(std::strlen(keyword->Keyword)));
        if (keyword->EndsParse) return false;
    }

    if (save_game.Found) {
        TheCommandLine.SaveGameToLoad =
            line.substr(save_game.Start, save_game.Cut - save_game.Start) + "." + Get_Edition().SaveGameExtension;
    }
    return true;
}

std::string Build_Command_Line(int argument_count, const char* const* arguments)
{
    std::string line;
    for (int i = 0; i < argument_count; ++i) {
        if (arguments[i] == nullptr) continue;
        if (!line.empty()) line += ' ';
        const bool quoted = std::strchr(arguments[i], ' ') != nullptr;
        if (quoted) line += '"';
        line += arguments[i];
        if (quoted) line += '"';
    }
    return line;
}

void Reset_Command_Line_For_Test()
{
    TheCommandLine = CommandLineClass();
}
