#pragma once
// The services of the presentation layer that the simulation reaches without
// depending on it: posting an in-game message, resetting the game-play UI, selecting
// objects for the local player, a player's display name, and the battle-end dialog.
//
// The program entry installs the first four before the systems start; the graphics
// start-up installs the battle-end dialog. Every user checks a callback for null, so a
// game runs headless (a tool, a test) with none installed.

#include <string>
#include <vector>

class GameModeClass;
class GameObjectClass;
class PlayerClass;

typedef void (*AddMessageCallbackType)(GameObjectClass* object, PlayerClass* player, const std::wstring& text,
                                       int value_a, int value_b);
typedef void (*ResetUICallbackType)();
typedef void (*SelectObjectsCallbackType)(const std::vector<GameObjectClass*>& objects, int value);
// Returns a name of its own for every call (never one kept from an earlier call).
typedef std::wstring (*PlayerDisplayNameCallbackType)(const std::wstring& player_name);
typedef void (*BattleEndDialogCallbackType)(GameModeClass* mode, bool flag);

extern AddMessageCallbackType        Add_Message_Callback;
extern ResetUICallbackType           Reset_UI_Callback;
extern SelectObjectsCallbackType     Select_Objects_Callback;
extern PlayerDisplayNameCallbackType Player_Display_Name_Callback;
extern BattleEndDialogCallbackType   Battle_End_Dialog_Callback;

// Stores the four functions of the program entry.
void Install_Game_Mode_Callbacks(AddMessageCallbackType add_message, ResetUICallbackType reset_ui,
                                 SelectObjectsCallbackType select_objects,
                                 PlayerDisplayNameCallbackType player_display_name);
