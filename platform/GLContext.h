#pragma once
// An OpenGL context on a window of the window system (WindowSystem.h).
//
// The graphics device's OpenGL backend makes one context on the main window and draws
// through it. The window must have been made with WindowCreateStruct::OpenGL (the
// frame buffer's format, double-buffered with 24 depth and 8 stencil bits, is fixed
// when the window is made). Headless there is no OpenGL: Create answers null; tests
// that need a context start the window system on SDL's offscreen driver, which gives
// a software core context.
//
// Main thread only, like the window; the context is current on that thread after
// Create until another one is made current.

#include <memory>
#include <string>

class PlatformWindowClass;

struct GLContextSettingsStruct
{
    int  Major_Version = 3;
    int  Minor_Version = 3;
    bool Core_Profile  = true;    // false: the compatibility profile
    bool Debug         = false;   // a debug context (driver messages)
};

class GLContextClass
{
public:
    // Makes a context of at least the asked version on the window and makes it current.
    // Null on failure; Get_Last_Error says why.
    static std::unique_ptr<GLContextClass> Create(PlatformWindowClass* window,
                                                  const GLContextSettingsStruct& settings = {});
    static const std::string& Get_Last_Error();
    // The address of an OpenGL function (null when the driver lacks it). Valid for any
    // context of the process once one has been made.
    static void* Get_Proc_Address(const char* name);

    ~GLContextClass();

    bool Make_Current();
    // Shows the finished frame.
    void Swap_Buffers();
    // 0: no wait for the vertical blank, 1: wait, -1: adaptive. False when refused.
    bool Set_Swap_Interval(int interval);
    // The frame buffer's size in pixels.
    void Get_Drawable_Size(int& width, int& height) const;
    // The version the driver gave (at least the asked one).
    int  Get_Major_Version() const { return Major; }
    int  Get_Minor_Version() const { return Minor; }
    PlatformWindowClass* Get_Window() const { return Window; }

    GLContextClass(const GLContextClass&) = delete;
    GLContextClass& operator=(const GLContextClass&) = delete;

private:
    GLContextClass() = default;

    PlatformWindowClass* Window  = nullptr;
    void*                Context = nullptr;   // SDL_GLContext
    int                  Major   = 0;
    int                  Minor   = 0;
};
