#pragma once
// The game's own mouse pointer as the shell sees it so far: shown or hidden, the
// default pointer selected, and its pictures reloaded when the window changes size or
// regains the focus.
//
// The least interface until the render layer is built: only the visibility, a count of
// reloads, and the entry point through which a data reload hands over new hot spots
// and frame delays (the pointers themselves are not built yet, so it keeps nothing).

#include <string>

class MousePointerClass
{
public:
    virtual ~MousePointerClass() = default;
    virtual void Show(bool visible) { Visible = visible; }
    virtual bool Is_Visible() const { return Visible; }
    virtual void Set_Pointer(int type, bool even_when_same) { (void)even_when_same; Pointer = type; }
    virtual void Reload_Pictures() { ++Reloads; }
    // The pointer named name (by CRC-32) takes the hot spot and frame delay; its texture stays.
    virtual void Update_Pointer_Data(const std::string& name, int hot_x, int hot_y, int anim_frame_delay)
    {
        (void)name; (void)hot_x; (void)hot_y; (void)anim_frame_delay;
    }
    int Get_Reload_Count() const { return Reloads; }

private:
    bool Visible = true;
    int  Pointer = 0;
    int  Reloads = 0;
};

inline MousePointerClass  DefaultMousePointer;
inline MousePointerClass* TheMousePointer = &DefaultMousePointer;

inline MousePointerClass* Get_Mouse_Pointer() { return TheMousePointer; }
