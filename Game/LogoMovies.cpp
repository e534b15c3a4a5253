#include "Game/LogoMovies.h"

#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/RenderPass.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/GameText.h"
#include "RTS/BinkPlayer.h"

namespace
{

// The default mouse pointer.
constexpr int DEFAULT_MOUSE_POINTER = 0;

// The movies play with keyboard control (Escape or Space skips) and hide the game.
bool Play_Logo(const char* name, PostMovieCallbackType done)
{
    return BinkPlayerClass::Play_Movie(name, false, done, true, true);
}

// A black rectangle over the whole screen, up for one drawn frame.
FillRectClass Black_Screen()
{
    return FillRectClass(0.0f, 0.0f, 1.0f, 1.0f, RGBAClass(0, 0, 0, 255));
}

} // namespace

void Start_Logo_Movies()
{
    Get_Mouse_Pointer()->Set_Pointer(DEFAULT_MOUSE_POINTER, true);
    Get_Mouse_Pointer()->Show(false);
    Play_Logo("Logo1", Logo1_Done);
}

bool Logo1_Done()
{
    Get_Mouse_Pointer()->Show(false);
    FillRectClass black = Black_Screen();
    UIScene->Add_Primitive(&black);
    Render_Scene(false);
    UIScene->Remove_Primitive(&black);
    return Play_Logo("Logo2", Logo2_Done);
}

bool Logo2_Done()
{
    Get_Mouse_Pointer()->Show(false);
    FillRectClass black = Black_Screen();
    UIScene->Add_Primitive(&black);
    DrawTextClass loading(TheGameText.Get_Text("TEXT_SAVELOAD_LOADING_MSG"), 0.01f, 0.97f,
                          RGBAClass(40, 160, 255, 255), PlayerListDisplayFontPtr);
    UIScene->Add_Primitive(&loading);
    // Both buffers get the text, so it stays while the next movie opens.
    TheRenderPass->Draw_UI_Scene_Frame();
    TheRenderPass->Draw_UI_Scene_Frame();
    UIScene->Remove_Primitive(&loading);
    UIScene->Remove_Primitive(&black);
    return Play_Logo("Logo3", Logo3_Done);
}

bool Logo3_Done()
{
    Get_Mouse_Pointer()->Show(true);
    Open_Main_Menu();
    return true;
}
