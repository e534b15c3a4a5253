#include "RTS/GameModeCallbacks.h"

AddMessageCallbackType        Add_Message_Callback = nullptr;
ResetUICallbackType           Reset_UI_Callback = nullptr;
SelectObjectsCallbackType     Select_Objects_Callback = nullptr;
PlayerDisplayNameCallbackType Player_Display_Name_Callback = nullptr;
BattleEndDialogCallbackType   Battle_End_Dialog_Callback = nullptr;

void Install_Game_Mode_Callbacks(AddMessageCallbackType add_message, ResetUICallbackType reset_ui,
                                 SelectObjectsCallbackType select_objects,
                                 PlayerDisplayNameCallbackType player_display_name)
{
    Add_Message_Callback = add_message;
    Reset_UI_Callback = reset_ui;
    Select_Objects_Callback = select_objects;
    Player_Display_Name_Callback = player_display_name;
}
