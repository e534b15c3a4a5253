// The synchronised console line.

#include "RTS/Events/DebugEvent.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/BitStream.h"
#include "RTS/GameModeManager.h"
#include "RTS/ScheduledEventQueue.h"

#include <cstring>

namespace
{

ConsoleCommandCallbackType ConsoleCommandCallback = nullptr;

}   // namespace

void Set_Console_Command_Callback(ConsoleCommandCallbackType callback)
{
    ConsoleCommandCallback = callback;
}

DebugEventClass::DebugEventClass()
{
    Type = EVENT_DEBUG;
}

bool DebugEventClass::Set_Command_String(const char* command)
{
    CommandString.clear();
    if (command == nullptr) {
        QV_ASSERT(command != NULL);
        return false;
    }
    if (std::strlen(command) > static_cast<size_t>(MAX_COMMAND_LENGTH)) {
        Debug_Printf("DebugEventClass::Set_Command_String -- refusing a line of %d characters\n",
                     static_cast<int>(std::strlen(command)));
        return false;
    }
    CommandString = command;
    return true;
}

bool DebugEventClass::Encode(BitStreamClass* stream)
{
    bool ok = ScheduledEventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_String(CommandString.c_str()) && ok;
    return ok;
}

bool DebugEventClass::Decode(BitStreamClass* stream)
{
    if (!ScheduledEventClass::Decode(stream)) return false;
    char buffer[COMMAND_BUFFER_SIZE];
    const bool ok = stream->Get_String(buffer, COMMAND_BUFFER_SIZE);
    CommandString = ok ? buffer : "";
    return ok;
}

void DebugEventClass::Execute()
{
    if (GameModeManager.Is_Multiplayer_Mode() && GameModeManager.Get_Game_Settings().DebugGame == 0) {
        ScheduledEventQueue.Report_Peer(PlayerID, "console line outside a debug game");
        return;
    }
    if (ConsoleCommandCallback != nullptr) ConsoleCommandCallback(CommandString.c_str());
}
