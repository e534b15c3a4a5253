// The select event.

#include "RTS/Events/SelectEvent.h"

#include "ROZuv/Log.h"
#include "ROZuv/QVNet/BitStream.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/GameModeManager.h"
#include "RTS/LockstepPlayers.h"

SelectEventClass::SelectEventClass()
{
    Type = EVENT_SELECT;
    GameModeManager.Set_Keep_Groups_Mode(0);
}

void SelectEventClass::Set_Object_IDs(const DynamicVectorClass<int>& ids)
{
    ObjectCount = 0;
    for (int i = 0; i < ids.Count() && ObjectCount < static_cast<unsigned>(MAX_EVENT_OBJECT_IDS); ++i) {
        bool listed = false;
        for (unsigned j = 0; j < ObjectCount && !listed; ++j) listed = ObjectIDs[j] == ids[i];
        if (!listed) ObjectIDs[ObjectCount++] = ids[i];
    }
}

int SelectEventClass::Get_Object_IDs(DynamicVectorClass<int>& ids) const
{
    ids.Delete_All();
    for (unsigned i = 0; i < ObjectCount; ++i) ids.Add(ObjectIDs[i]);
    return static_cast<int>(ObjectCount);
}

bool SelectEventClass::Encode(BitStreamClass* stream)
{
    bool ok = ScheduledEventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Bits(ObjectCount, COUNT_BITS) && ok;
    for (unsigned i = 0; i < ObjectCount && ok; ++i) ok = stream->Add_Bits(static_cast<uint32_t>(ObjectIDs[i]), ID_BITS);
    return ok;
}

bool SelectEventClass::Decode(BitStreamClass* stream)
{
    if (!ScheduledEventClass::Decode(stream) || !stream->Can_Read(COUNT_BITS)) return false;
    const unsigned count = stream->Get_Bits(COUNT_BITS);
    if (count == 0) {
        ObjectCount = 0;
        return true;
    }
    if (!stream->Can_Read(static_cast<int>(count) * ID_BITS)) return false;
    ObjectCount = count;
    for (unsigned i = 0; i < count; ++i) ObjectIDs[i] = static_cast<int>(stream->Get_Bits(ID_BITS));
    return true;
}

void SelectEventClass::Execute()
{
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    PlayerClass* player = (PlayerID >= 0 && PlayerID < MAX_EVENT_PLAYERS) ? LockstepPlayers::By_ID(PlayerID) : nullptr;
    if (mode != nullptr && mode->Get_Sub_Type() == SUB_GAME_MODE_GALACTIC && GameModeManager.Is_Galactic_Game_Paused() &&
        player != nullptr && LockstepPlayers::Is_Human(player)) {
        Debug_Printf("SelectEventClass::Execute() - ignoring due to paused Galactic mode.\n");
        return;
    }
    EventObjectAccessClass& objects = Get_Event_Object_Access();
    objects.Clear_Selection(PlayerID);
    for (unsigned i = 0; i < ObjectCount; ++i) objects.Select_Object_By_ID(ObjectIDs[i], PlayerID);
    objects.Selection_Changed(PlayerID);
}
