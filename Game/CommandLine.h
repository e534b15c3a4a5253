#pragma once
// The command line: keywords that the program reads once, early in start-up, before
// any data root, archive, profile or window exists.
//
// Keywords are upper-case words, matched against the upper-cased token by their
// beginning in the fixed order of the keyword table (so "WINDOWEDX" is "WINDOWED", and
// "RECORDING=" is tried before "RECORDING"); the first match wins. Keywords ending in
// "=" take the rest of the token, in its own letter case, as their value. Tokens are
// separated by runs of blanks and double quotes. Most keywords only store a setting in
// TheCommandLine that a later start-up step or another subsystem reads; a few call
// their subsystem's setter at once (log file, mod and fallback folders, profile,
// assertion switches, random history, reference tracking).
//
// The command line is also how a saved game the user opened arrives: when the line
// holds "." and the edition's save extension (in any letter case), the path ending
// in it is the save to load, its pieces are never taken as keywords, and unknown
// words draw no warning. Unknown words otherwise are logged and shown in a warning
// box, and parsing goes on.
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

// What the command line asked for. Defaults are those of a line without keywords.
class CommandLineClass
{
public:
    uint16_t    LocalPort = 0;                  // "LOCALPORT=": lobby UDP port (0: the profile's)
    int         Monitor = -1;                   // "MONITOR=": monitor index (-1: the default)
    bool        WindowModeGiven = false;        // "WINDOWED"/"FULLSCREEN": the profile is not asked
    bool        MediaCenterLaunch = false;      // "-MCE": reopen the Media Center shell at exit
    // "MODPATH=" (also "STEAMMOD=" once resolved): shader folders of the mods, each the
    // mod's folder followed by "DATA\ART\SHADERS\" and "DATA\ART\SHADERS\TERRAIN\".
    std::vector<std::string> ModShaderFolders;
    uint64_t    SteamModId = 0;                 // "STEAMMOD=": workshop item (0: none)
    uint32_t    ConnectIP = 0;                  // "CONNECTIP=": host order, unused
    uint16_t    ConnectPort = 0;                // "CONNECTPORT=": unused
    std::string ConsoleCommandFile = ".\\ConsoleCommands.txt";   // "CONSOLECOMMANDFILE="
    std::string AILogFile = "AILog.txt";        // "AILOGFILE="
    int         AILogStyle = 0;                 // "AILOGSTYLE=": 2 Heavy, 1 Normal, 0 off
    int         ScreenWidth = 0;                // "SCREENWIDTH=" (0: the profile's)
    int         ScreenHeight = 0;               // "SCREENHEIGHT="
    uint16_t    BroadcastPorts[3] = {0, 0, 0};  // "BCAST2=", "BCAST3=", "BCAST4=" (0: none)
    bool        NoMenu = false;                 // "NOMENU"
    bool        DebugUnits = false;             // "DEBUG_UNITS": accepted, unused
    std::string ConfigFile = ".\\Data\\XML\\GameConstants.xml";   // "CONFIG="
    bool        Attract = false;                // "ATTRACT"
    bool        ProcessAssetsAndExit = false;          // "PROCESS_ASSETS_AND_EXIT"
    bool        ProcessEnglishAssetsAndExit = false;   // "PROCESS_ENGLISH_ASSETS_AND_EXIT"
    bool        NoHardwareMouse = false;        // "NOHARDWAREMOUSE"
    std::string QuickLoadMap;                   // "QUICKLOAD=", "MAP="
    std::string QuickLoadRecording;             // "QUICKLOADRECORDING=", "RECORDING="
    std::string SaveFolder = "Save";            // "SAVEFOLDER="
    bool        SaveLoadDebug = false;          // "SAVELOADDEBUG": accepted, unused
    bool        NoIntro = false;                // "NOINTRO"
    bool        LowRam = false;                 // "LOWRAM"
    int         FPSCap = 200;                   // "FPSCAP=": at least 15
    bool        Multi = false;                  // "MULTI": accepted, unused
    bool        NoArtProcess = false;           // "NOARTPROCESS"
    bool        SafeMode = false;               // "SAFEMODE"
    int         Language = -1;                  // "LANGUAGE=": index, -1 when none or unknown
    bool        DeepSync = false;               // "DEEPSYNC"
    bool        RecordingActive = false;        // "MPRECORDFILE=": record multiplayer games
    std::string RecordingFileName;              // "MPRECORDFILE="
    bool        NoFogOfWar = false;             // "NOFOW"
    std::string PlaybackFileName;               // "MPPLAYBACKFILE="
    bool        LeftLeft = false;               // "LEFTLEFT": alternate mouse control, not the profile's
    bool        NoAudio = false;                // "NOAUDIO"
    bool        PrevalidateAudioMegs = false;   // "PREVALIDATE_AUDIO_MEGS"
    bool        SuppressLog = false;            // "SUPRESSLOG": log off until the main loop
    bool        NoTimeout = false;              // "NOTIMEOUT"
    bool        RandomSeedGiven = false;        // "RANDOMSEED="
    uint32_t    RandomSeed = 0;
    bool        ReplaySaving = true;            // "RECORDING": replays may be saved (on anyway)
    std::string OriginalAssetPath;              // "ORIGINAL_ASSET_PATH=" (the expansion's only)
    // The saved game named on the line (path and extension), empty when none.
    std::string SaveGameToLoad;

    // True when a map or recording quick load was asked for.
    bool Has_Quick_Load() const { return !QuickLoadMap.empty() || !QuickLoadRecording.empty(); }
};

extern CommandLineClass TheCommandLine;

// Parses the line (without the program name) into TheCommandLine and the setters.
// False when an asset-processing keyword was met: the parse stopped there and the
// program ends after processing assets. A null line is an empty one.
bool Parse_Command_Line(const char* command_line);

// The line the parse takes, built from the program's arguments: joined by blanks, an
// argument holding a blank in double quotes.
std::string Build_Command_Line(int argument_count, const char* const* arguments);

// Decimal integer as the keywords read it: leading blanks and a sign, digits up to the
// first other character, 0 without digits; beyond the 32-bit range it saturates.
int Read_Decimal(const char* text);

// Tests only: TheCommandLine back to its defaults (the setters' subsystems are reset
// by their own test helpers).
void Reset_Command_Line_For_Test();
