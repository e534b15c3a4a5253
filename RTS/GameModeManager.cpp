#include "RTS/GameModeManager.h"

#include "RTS/GameObjectManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"

int32_t GameModeManagerClass::Next_Object_ID()
{
    if (NextObjectID == INVALID_OBJECT_ID) ++NextObjectID;
    const int32_t id = NextObjectID++;
    if (id > INVALID_OBJECT_ID && !ObjectIDOverflowReported) {
        // Objects past this id cannot be named in a command event: orders to them
        // would reach another object on the other machines.
        ObjectIDOverflowReported = true;
        Debug_Printf("ERROR: GameModeManagerClass: object id %d does not fit the 22-bit id of command events!\n", id);
        Assert_Failed("id <= INVALID_OBJECT_ID", __FILE__, __LINE__);
    }
    return id;
}

GameModeClass* GameModeManagerClass::Get_Parent_Game_Mode(const GameModeClass* mode) const
{
    for (size_t i = 1; i < Modes.size(); ++i) {
        if (Modes[i] == mode) return Modes[i - 1];
    }
    return nullptr;
}
GameObjectClass* GameModeManagerClass::Find_Object_In_Parent_Mode(const GameModeClass* mode, int32_t object_id) const
{
    QV_ASSERT(Modes.size() > 1);
    GameModeClass* parent = Get_Parent_Game_Mode(mode);
    if (parent == nullptr || parent->Get_Object_Manager() == nullptr) return nullptr;
    return parent->Get_Object_Manager()->Get_Object_From_ID(object_id);
}
