#pragma once
// The name of the user running the program, as the operating system knows it.

#include <string>

typedef bool (*PlatformUserNameQuery)(std::string* name);

// The login name (UTF-8, at most 511 bytes). False when it cannot be found.
bool Platform_Get_User_Name(std::string* name);

// Replaces the query (tests); null restores the system's.
void Platform_Set_User_Name_Query(PlatformUserNameQuery query);
