#pragma once
// Data hot reload: a developer edits definitions in another program and switches back;
// one second after the window regains the focus the data managers re-read the files
// that changed since they read them. Object types and AI data are only re-read after
// a yes in a message box, since re-reading them resets a running game's types.
//
// The request: the window procedure asks for a reload at each focus gain (not while
// input is disabled or a multiplayer game runs) and withdraws it at a focus loss. The
// request is its own flag beside its time, so a focus gain at elapsed time 0, or when
// the 32-bit clock wraps to 0, still counts. The main loop services the request; it is
// dropped, not run, when a multiplayer game has started meanwhile, since a reload
// would make this player's data differ from the others'.
//
// Main thread only, between two passes of the main loop.

#include <cstdint>
#include <string>

// How long after the focus gain the reload waits, so that a quick switch away and back
// does not reload.
constexpr uint32_t ASSET_RELOAD_DELAY_MS = 1000;

// A reload was asked for at Reload_Request_Time (Globals.h).
extern bool Reload_Requested;

void Request_Asset_Reload(uint32_t now);
void Cancel_Asset_Reload_Request();

// The main loop's step: when the device is usable, the game has the focus and more than
// the delay has passed since the request, runs Check_For_Asset_Reload, lets the mouse
// pointer reload its pictures and clears the request. True when it ran.
bool Service_Asset_Reload_Request(uint32_t now, bool device_usable);

// Asks every data manager to re-read its changed files and offers the object types and
// the AI data behind a yes/no box.
void Check_For_Asset_Reload();

// The texts the two boxes show ("Changed: " and the names), kept until the next check.
const std::wstring& Get_Changed_Object_Type_Text();
const std::wstring& Get_Changed_AI_Data_Text();
