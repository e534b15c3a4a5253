#pragma once
// The in-game dialogs as the shell's input chain sees them so far: whether the story
// summary is open, and closing it.
//
// The least interface until the in-game dialogs are built: only the open state.

class InGameDialogsClass
{
public:
    virtual ~InGameDialogsClass() = default;
    virtual void Open_Story_Summary() { Story_Summary_Open = true; }
    virtual void Close_Story_Summary() { Story_Summary_Open = false; }
    virtual bool Is_Story_Summary_Open() const { return Story_Summary_Open; }

private:
    bool Story_Summary_Open = false;
};

inline InGameDialogsClass  DefaultInGameDialogs;
inline InGameDialogsClass* TheInGameDialogs = &DefaultInGameDialogs;

inline void Close_Story_Summary() { TheInGameDialogs->Close_Story_Summary(); }
inline bool Is_Story_Summary_Open() { return TheInGameDialogs->Is_Story_Summary_Open(); }
