#include "Game/AssetReload.h"

#include "ArtProcess/ArtProcess.h"
#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/Globals.h"
#include "GUIDialog/GUIDialogManager.h"
#include "QVRender/MousePointer.h"
#include "ROZuv/Log.h"
#include "ROZuv/PlayerProfile.h"
#include "RTS/AI/AIDataManager.h"
#include "RTS/AudioEvents/AudioEventManagers.h"
#include "RTS/BinkPlayer.h"
#include "RTS/CommandBar/CommandBar.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObjectTypeManager.h"
#include "RTS/MousePointerDataManager.h"
#include "tvGraphics/tvAssetManager.h"

#include <vector>

bool Reload_Requested = false;

namespace
{

std::wstring Changed_Object_Types_Text;
std::wstring Changed_AI_Data_Text;

// The managers that re-read their changed files without asking, in their order. A
// manager not built yet has no function and is skipped (the radar map).
struct ReloadStepStruct
{
    const char* Name;
    void      (*Check)();
};

const ReloadStepStruct RELOAD_STEPS[] = {
    { "sound-effect events", [] { TheSFXEventManager.Check_For_Reload(); } },
    { "animation sounds",    [] { TheAnimSFXMapper.Check_For_Reload(); } },
    { "GUI dialogs",         [] { if (TheGUIDialogManager->Is_System_Initialized()) TheGUIDialogManager->Check_For_Reload(); } },
    { "command bar",         [] { TheCommandBar->Check_For_Reload(); } },
    { "tactical camera",     [] { Check_For_Tactical_Camera_Reload(); } },
    { "radar map",           nullptr },
    { "movies",              [] { TheMovieManager.Check_For_Reload(); } },
    { "game constants",      [] { TheGameConstants.Hot_Reload(); } },
    { "audio constants",     [] { TheAudioConstants.Check_For_Reload(); } },
    { "mouse pointers",      [] { if (TheMousePointerDataManager.Is_Initialized()) TheMousePointerDataManager.Check_For_Hot_Reload(); } },
    { "weather audio",       [] { TheWeatherAudioManager.Check_For_Reload(); } },
};

std::wstring Changed_Text(const std::vector<std::string>& names)
{
    std::wstring text = L"Changed: ";
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += L", ";
        for (unsigned char c : names[i]) text += wchar_t(c);   // file names of the data are ASCII
    }
    return text;
}

void Object_Types_Box_Closed(int button)
{
    if (button == 1) GameObjectTypeManager::Reload_Object_Types();
}

void AI_Data_Box_Closed(int button)
{
    if (button == 1) TheAIDataManager.Reload_Changed_Data();
}

// Offers a reload behind the yes/no box; a box already open suppresses it (the changes
// are offered again at a later focus gain).
void Offer_Reload(const std::vector<std::string>& changed, std::wstring& text, MessageBoxCallbackType on_close)
{
    if (changed.empty() || Is_Message_Box_Active()) return;
    text = Changed_Text(changed);
    Show_Message_Box(on_close, "TEXT_DATABASE_CHANGED", "TEXT_BUTTON_YES", "", "TEXT_BUTTON_NO", text);
}

bool Multiplayer_Game_Running()
{
    return GameModeManager.Get_Active_Mode() != nullptr && GameModeManager.Is_Multiplayer_Mode();
}

} // namespace

void Request_Asset_Reload(uint32_t now)
{
    Reload_Request_Time = now;
    Reload_Requested = true;
}

void Cancel_Asset_Reload_Request()
{
    Reload_Request_Time = 0;
    Reload_Requested = false;
}

bool Service_Asset_Reload_Request(uint32_t now, bool device_usable)
{
    if (!Reload_Requested) return false;
    if (Multiplayer_Game_Running()) {
        Debug_Printf("Hot reload skipped: a multiplayer game runs\n");
        Cancel_Asset_Reload_Request();
        return false;
    }
    if (!device_usable || !Game_Has_Focus || uint32_t(now - Reload_Request_Time) <= ASSET_RELOAD_DELAY_MS) return false;
    Check_For_Asset_Reload();
    Get_Mouse_Pointer()->Reload_Pictures();
    Cancel_Asset_Reload_Request();
    return true;
}

void Check_For_Asset_Reload()
{
    for (const ReloadStepStruct& step : RELOAD_STEPS) {
        if (step.Check != nullptr) step.Check();
    }
    if (TheGUIDialogManager->Is_System_Initialized()) {
        std::vector<std::string> changed;
        GameObjectTypeManager::Get_Changed_Files(changed);
        Offer_Reload(changed, Changed_Object_Types_Text, Object_Types_Box_Closed);
        changed.clear();
        TheAIDataManager.Get_Changed_Files(changed);
        Offer_Reload(changed, Changed_AI_Data_Text, AI_Data_Box_Closed);
    }
    if (ThePlayerProfile.ShaderReloadingEnabled) {
        // The effects themselves are reloaded on the device once effects exist.
        TheArtProcess->Copy_Shaders("..\\art\\shaders", "data\\art\\shaders");
    }
    if (ThePlayerProfile.TextureReloadingEnabled) {
        TheArtProcess->Copy_Art("..\\Art\\Textures", "Data\\Art\\Textures", false);
        if (tvAssetManager* assets = Get_Asset_Manager()) assets->Reload_Changed_Textures(false);
    }
    if (GameModeClass* mode = GameModeManager.Get_Active_Mode()) mode->Apply_Audio_Settings();
}

const std::wstring& Get_Changed_Object_Type_Text()
{
    return Changed_Object_Types_Text;
}

const std::wstring& Get_Changed_AI_Data_Text()
{
    return Changed_AI_Data_Text;
}
