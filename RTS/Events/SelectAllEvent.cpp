// The select-all event.

#include "RTS/Events/SelectAllEvent.h"

#include "RTS/EventObjectAccess.h"
#include "RTS/GameModeManager.h"

SelectAllEventClass::SelectAllEventClass()
{
    Type = EVENT_SELECT_ALL;
    GameModeManager.Set_Keep_Groups_Mode(0);
}

void SelectAllEventClass::Execute()
{
    EventObjectAccessClass& objects = Get_Event_Object_Access();
    objects.Clear_Selection(PlayerID);
    objects.Select_All(PlayerID);
    objects.Selection_Changed(PlayerID);
}
