#pragma once
// The running program's own path and folder, and the current folder.

#include <string>

// Full path of the program file. False (and an empty path) when it cannot be read.
bool Platform_Get_Program_Path(std::string& path);

// Folder part of the program's path, without a trailing separator.
bool Platform_Get_Program_Folder(std::string& folder);

bool Platform_Set_Current_Folder(const std::string& folder);
std::string Platform_Get_Current_Folder();

// Tests stand a file in a folder of their own in for the program file, so what the
// program writes beside itself lands there. An empty path restores the real one.
void Platform_Override_Program_Path(const std::string& path);

// Whether a debugger is attached to this process.
bool Platform_Is_Debugger_Attached();
// Stops in the attached debugger; does nothing when none is attached.
void Platform_Debug_Break();
