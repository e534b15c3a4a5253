#pragma once
// The mapped game commands (the player's key bindings) as the key chain sees them so
// far: a key left over by every other consumer may run its bound command.
//
// The least interface of the input chain until the commands are built; the default
// runs none.

class MappedCommandsClass
{
public:
    virtual ~MappedCommandsClass() = default;
    virtual bool Handle_Game_Command(int key) { (void)key; return false; }
};

inline MappedCommandsClass  DefaultMappedCommands;
inline MappedCommandsClass* TheMappedCommands = &DefaultMappedCommands;

inline bool Handle_Game_Command(int key) { return TheMappedCommands->Handle_Game_Command(key); }
