#pragma once
// The ordered start-up of the game's managers, the graphics start-up and the orderly
// shutdown routine.
//
// Initialize_Systems starts every global manager once, after the main window exists
// and before the first screen, in the fixed order of StartupSteps: converters and
// constants first, then the graphics device, text, GUI and audio, then the game data
// that names sounds, texts and models, then what names object types. That order is
// the dependency order of the data, so a manager joins the table in its own row and
// never elsewhere. Rows whose manager is not built yet carry no Run function and are
// skipped without a line; building a manager means filling in its row's function.
//
// Each row says how its step is logged (a progress line in the debug log before it
// runs, a time-and-memory line in "_MemLog.txt" after) and what its failure means:
// a fatal step shows its error, raises an assertion, runs Shutdown_Systems and ends
// the start-up with false; some steps only warn and the start-up goes on.
//
// Shutdown_Systems runs only after a fatal step (a normal exit shuts nothing down):
// it shuts down, in its own fixed order, every manager the start-up may have started,
// whether it started or not, so each shutdown must accept a manager that never did.
//
// Main thread only.

#include <cstdint>

// What a failing step means.
enum StartupFailureType
{
    STARTUP_CANNOT_FAIL,     // the result is not looked at
    STARTUP_STOP,            // error box, assertion "false", shutdown, start-up fails
    STARTUP_STOP_NO_BOX,     // assertion of FailureText as its expression, shutdown, fails
    STARTUP_STOP_NO_ASSERT,  // error box, shutdown, fails (the 3D start)
    STARTUP_WARN,            // error box only; the start-up goes on
    STARTUP_WARN_ASSERT,     // error box and assertion "false"; the start-up goes on
};

// One row of the start-up table.
struct StartupStepStruct
{
    const char*        Name;          // the manager, for the editions' lists of steps they lack
    const char*        ProgressLine;  // whole debug-log line before the step; null: none
    const char*        LogName;       // time-and-memory line after the step; null: none
    StartupFailureType OnFailure;
    const char*        FailureText;   // the box text (or, without a box, the assertion's expression)
    bool             (*Run)();        // null while the manager is not built: the row is skipped
};

// The table, in start-up order, and its length.
extern const StartupStepStruct StartupSteps[];
extern const int StartupStepCount;

// The side log of the time-and-memory lines.
extern const char* const MEM_LOG_FILE_NAME;   // "_MemLog.txt"

// True when every step ran (warning steps may have failed); false after a fatal step,
// when Shutdown_Systems has already run.
bool Initialize_Systems();
// The same over any table and shutdown routine; the edition's missing steps are
// skipped. Initialize_Systems is this over StartupSteps and Shutdown_Systems.
bool Run_Startup_Steps(const StartupStepStruct* steps, int count, void (*shutdown)());

// The orderly shutdown routine.
void Shutdown_Systems();

// Graphics start-up. IsGameInitialized is set once Init_3D_Game has completed; the
// render pass and the window's size handling do nothing while it is clear.
extern bool IsGameInitialized;
bool Init_3D_Game(bool windowed, int width, int height, int refresh_rate, int monitor);
void Shutdown_3D_Game();   // nothing when IsGameInitialized is clear
bool Start_3D_Engine(bool windowed, int width, int height, int refresh_rate, int monitor);
void Stop_3D_Engine();

// Gives "TEXT_MODS_OPTIONS" and "TEXT_SELECT_MOD_TITLE" their English texts when the
// game text has none (a text database from before mods keeps working).
void Add_Default_Mod_Texts();
