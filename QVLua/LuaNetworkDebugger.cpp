// The network script debugger.

#include "QVLua/LuaScript.h"

void Send_Script_Output_To_Debugger(const char*, int)
{
}
