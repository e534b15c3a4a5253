#pragma once
// A console command line run on every machine at the same frame.
//
// Wire (after the 39-bit header): the line as a short string (8-bit length below 255,
// then the bytes). In a multiplayer game a line runs only in a debug game, one every
// player agreed to (the game settings' DebugGame byte, kept by saves and recordings);
// otherwise every machine refuses it and reports the sender, so a peer cannot run
// console commands on the others.

#include "RTS/Event.h"

#include <string>

class DebugEventClass : public ScheduledEventClass
{
public:
    // The longest line the string field carries.
    static constexpr int MAX_COMMAND_LENGTH = 254;
    // The decoder's buffer.
    static constexpr int COMMAND_BUFFER_SIZE = 1024;

    DebugEventClass();

    // Copies the line; a null or longer line is refused (reported, the line left empty).
    bool Set_Command_String(const char* command);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    void Execute() override;

    const std::string& Get_Command_String() const { return CommandString; }

private:
    std::string CommandString;
};

// The console's executor of a command line; null while no console runs.
using ConsoleCommandCallbackType = void (*)(const char* command);
void Set_Console_Command_Callback(ConsoleCommandCallbackType callback);
