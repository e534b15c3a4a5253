#pragma once
// Start-up asset processing: where the game's source assets sit beside the
// installation ("..\Art", "..\Text", "..\Audio"), every start first brings the runtime
// data under ".\Data" up to date from them, before anything reads the data. The
// keywords "PROCESS_ASSETS_AND_EXIT" (every language) and
// "PROCESS_ENGLISH_ASSETS_AND_EXIT" run the same processing as a batch tool and end
// the program after it.
//
// The processing runs on the main thread while a second thread shows its progress,
// since the main window does not exist yet: on a terminal a progress bar on standard
// error, otherwise one log line per step. The two threads share only the progress
// counters and the stop flag, all atomic; the display thread never touches the data.

#include "ROZuv/Thread.h"

#include <atomic>
#include <string>

class ArtProcessDialogThreadClass : public ThreadClass
{
public:
    ArtProcessDialogThreadClass();

    // Main thread: the step about to run (1-based) of how many, and its name.
    void Set_Progress(int step, int total, const char* name);

    std::atomic<bool> Stop_Requested { false };

protected:
    void Thread_Body() override;

private:
    void Show(int step, int total, const char* name);

    const bool               On_Terminal;   // standard error is a terminal: a bar, else log lines

    std::atomic<int>         Step { 0 };
    std::atomic<int>         Total { 0 };
    std::atomic<const char*> Step_Name { "" };   // static texts only
};

// False with "NOARTPROCESS"; true when the current folder cannot be read or any of the
// three source folders beside the installation can be entered.
bool Should_Process_Assets();

// Runs every processing step in order with the progress shown, then stops the display.
void Process_Start_Up_Assets();
