#include "Game/VistaUtils.h"

#include "ROZuv/Log.h"

bool VistaUtilsClass::Check_Parental_Controls()
{
    Debug_Printf("VistaUtilsClass:: Checking parental controls\n");
    // No game-explorer service exists to ask: the game may run.
    Debug_Printf("VistaUtilsClass:: Unable to create instance of GameExplorer interface\n");
    return true;
}
