#include "platform/GLContext.h"

#include "platform/WindowSystem.h"
#include "ROZuv/Log.h"

#include <SDL2/SDL.h>

namespace
{

std::string Last_Error;

void Fail(const std::string& reason)
{
    Last_Error = reason;
    Debug_Printf("GLContext: %s\n", reason.c_str());
}

} // namespace

std::unique_ptr<GLContextClass> GLContextClass::Create(PlatformWindowClass* window,
                                                       const GLContextSettingsStruct& settings)
{
    Last_Error.clear();
    if (!WindowSystemClass::Is_Window(window)) {
        Fail("no such window");
        return nullptr;
    }
    if (window->Is_Headless()) {
        Fail("no OpenGL without a video driver (the window system runs headless)");
        return nullptr;
    }
    SDL_Window* native = static_cast<SDL_Window*>(window->Get_Native_Handle());
    if ((SDL_GetWindowFlags(native) & SDL_WINDOW_OPENGL) == 0) {
        Fail("the window was not made for OpenGL");
        return nullptr;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, settings.Major_Version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, settings.Minor_Version);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK,
                        settings.Core_Profile ? SDL_GL_CONTEXT_PROFILE_CORE : SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, settings.Debug ? SDL_GL_CONTEXT_DEBUG_FLAG : 0);
    SDL_GLContext context = SDL_GL_CreateContext(native);
    if (context == nullptr) {
        Fail(std::string("the driver gave no OpenGL ") + std::to_string(settings.Major_Version) + "." +
             std::to_string(settings.Minor_Version) + " context (" + SDL_GetError() + ")");
        return nullptr;
    }
    std::unique_ptr<GLContextClass> made(new GLContextClass());
    made->Window = window;
    made->Context = context;
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &made->Major);
    SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &made->Minor);
    return made;
}

const std::string& GLContextClass::Get_Last_Error()
{
    return Last_Error;
}

void* GLContextClass::Get_Proc_Address(const char* name)
{
    return SDL_GL_GetProcAddress(name);
}

GLContextClass::~GLContextClass()
{
    if (SDL_GL_GetCurrentContext() == Context) SDL_GL_MakeCurrent(nullptr, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(Context));
}

bool GLContextClass::Make_Current()
{
    if (!WindowSystemClass::Is_Window(Window)) return false;
    return SDL_GL_MakeCurrent(static_cast<SDL_Window*>(Window->Get_Native_Handle()),
                              static_cast<SDL_GLContext>(Context)) == 0;
}

void GLContextClass::Swap_Buffers()
{
    if (WindowSystemClass::Is_Window(Window)) SDL_GL_SwapWindow(static_cast<SDL_Window*>(Window->Get_Native_Handle()));
}

bool GLContextClass::Set_Swap_Interval(int interval)
{
    return SDL_GL_SetSwapInterval(interval) == 0;
}

void GLContextClass::Get_Drawable_Size(int& width, int& height) const
{
    width = 0;
    height = 0;
    if (WindowSystemClass::Is_Window(Window)) {
        SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(Window->Get_Native_Handle()), &width, &height);
    }
}
