#pragma once
// The story system as the shell's input chain sees it so far: Escape during a
// story-controlled cinematic is handed to it.
//
// The least interface until story mode is built; the object manager also tells it
// of destroyed and selected units.

class GameObjectClass;

class StoryModeClass
{
public:
    virtual ~StoryModeClass() = default;
    virtual void Handle_Escape() {}
    // A unit (selectable object or hero) was destroyed.
    virtual void Unit_Destroyed(GameObjectClass* object) { (void)object; }
    // A player selected an object.
    virtual void Object_Selected(GameObjectClass* object, int player_id) { (void)object; (void)player_id; }
};

inline StoryModeClass  DefaultStoryMode;
inline StoryModeClass* TheStoryMode = &DefaultStoryMode;
