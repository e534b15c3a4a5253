#pragma once
// The in-game chat box as the shell's input chain sees it so far: Enter opens it in a
// running multiplayer game, and a left click away from it closes it.
//
// The least interface until online play is built: only the open state.

class InGameChatClass
{
public:
    virtual ~InGameChatClass() = default;
    virtual void Open_In_Game_Chat() { Open = true; }
    virtual void Close_In_Game_Chat() { Open = false; }
    virtual bool Is_In_Game_Chat_Open() const { return Open; }

private:
    bool Open = false;
};

inline InGameChatClass  DefaultInGameChat;
inline InGameChatClass* TheInGameChat = &DefaultInGameChat;

inline void Open_In_Game_Chat() { TheInGameChat->Open_In_Game_Chat(); }
inline void Close_In_Game_Chat() { TheInGameChat->Close_In_Game_Chat(); }
inline bool Is_In_Game_Chat_Open() { return TheInGameChat->Is_In_Game_Chat_Open(); }
