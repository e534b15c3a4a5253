#pragma once
// Quick loads: instead of the intro and the main menu, the command line can start the
// program straight into a map ("QUICKLOAD=", "MAP=") or a saved game named on the
// line. Exactly one runs after the managers have started; a failed one sets Quit_Flag,
// so the program ends as soon as its main loop begins. A multiplayer save cannot be
// opened this way: all machines of its game must load it together. Main thread.

// The map of the command line, as a single-player skirmish, finished at once.
bool Quick_Load_Map();
// The saved game of the command line; false for a multiplayer save.
bool Quick_Load_Save_Game();

// The first screen's quick load, in order of precedence (a map, a recording, then a
// saved game); false when none was asked for. A failed load sets Quit_Flag.
// Recordings cannot be played back yet: a recording asked for loads nothing.
bool Run_Command_Line_Quick_Load();
