#pragma once
// The program entry shared by both editions: the whole life of the process on its
// main thread.
//
// Game_Main runs the start-up in a fixed order, then the first screen, then the main
// loop, and ends the process itself. The order is the spine of the program: later
// steps read what earlier ones set (the command line before the data roots, the roots
// before the language, the profiles before the window, the window before the
// managers). Each program's main installs its edition and calls Game_Main.
//
// Ends: an orderly early exit (no base edition found, asset processing only) returns
// 0 from Game_Main; otherwise the process ends through Exit_Program, after the main
// loop or after a failed start-up, with exit code 0 and without shutting anything
// down (the log is flushed so its last lines are kept).

#include <cstdint>

// Runs the program on its arguments (without the program name). Returns only on an
// orderly early exit.
int Game_Main(int argument_count, const char* const* arguments);

// How the start-up ended.
enum StartUpResultType
{
    START_UP_DONE,         // the managers run: on to the first screen and the main loop
    START_UP_EARLY_EXIT,   // an orderly early exit: Game_Main returns 0
    START_UP_FAILED,       // the window or a fatal manager step failed: the exit path
};

// The start-up up to and including the manager start-up.
StartUpResultType Start_Up(int argument_count, const char* const* arguments);

// The exit path: the process ends at once with exit code 0.
[[noreturn]] void Exit_Program();

// The current folder becomes the program's folder; failures are logged only.
void Set_Working_Directory();

// The start-up banner in the debug log: the rule lines, the logo, the build title,
// version, build, user and machine.
void Print_Startup_Banner();

// The network script debugger's server, started only when the program's setting
// "ScriptDebuggerServer" (a number, 0 by default) is not 0; it listens on the loopback
// address only, on the first free port from "LOCALPORT=" (1234 when not given). A
// failure only asserts. The window's one-message step is installed either way, so a
// script halted at a breakpoint keeps the window responsive.
extern const char* const SCRIPT_DEBUGGER_SETTING;   // "ScriptDebuggerServer"
void Start_Script_Debugger();

// Runs each line of the console command file through the console, in file order:
// null names the command line's "CONSOLECOMMANDFILE=" (".\ConsoleCommands.txt" by
// default). Lines are read up to 511 characters, as read with their line end; a line
// that is empty or begins with "-", a carriage return or a line feed is skipped. False
// when the file does not open (nothing else happens).
bool Run_Console_Command_File(const char* file_name);

// The static game checksum computed at start-up, for version matching in multiplayer.
extern uint32_t StaticGameCRC;
