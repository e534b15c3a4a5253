#pragma once
// The story system as the shell's input chain sees it so far: Escape during a
// story-controlled cinematic is handed to it.
//
// The least interface until story mode is built.

class StoryModeClass
{
public:
    virtual ~StoryModeClass() = default;
    virtual void Handle_Escape() {}
};

inline StoryModeClass  DefaultStoryMode;
inline StoryModeClass* TheStoryMode = &DefaultStoryMode;
