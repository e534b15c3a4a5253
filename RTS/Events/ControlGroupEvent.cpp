// The control-group event.

#include "RTS/Events/ControlGroupEvent.h"

#include "ROZuv/Assert.h"
#include "ROZuv/QVNet/BitStream.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/LockstepPlayers.h"

ControlGroupEventClass::ControlGroupEventClass()
{
    Type = EVENT_CONTROL_GROUP;
}

void ControlGroupEventClass::Set_Parameters(int index, bool assign, bool add)
{
    ControlGroupIndex = index;
    AssignGroup = assign;
    AddToGroup = add;
}

bool ControlGroupEventClass::Encode(BitStreamClass* stream)
{
    bool ok = ScheduledEventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Bits(static_cast<uint32_t>(ControlGroupIndex), INDEX_BITS) && ok;
    ok = stream->Add_Bool(AssignGroup) && ok;
    if (AssignGroup) ok = stream->Add_Bool(AddToGroup) && ok;
    return ok;
}

bool ControlGroupEventClass::Decode(BitStreamClass* stream)
{
    if (!ScheduledEventClass::Decode(stream) || !stream->Can_Read(INDEX_BITS + 1)) return false;
    ControlGroupIndex = static_cast<int>(stream->Get_Bits(INDEX_BITS));
    AssignGroup = stream->Get_Bool();
    AddToGroup = false;
    if (AssignGroup && stream->Can_Read(1)) AddToGroup = stream->Get_Bool();
    return true;
}

void ControlGroupEventClass::Execute()
{
    if (PlayerID < 0 || PlayerID >= MAX_EVENT_PLAYERS || LockstepPlayers::By_ID(PlayerID) == nullptr) return;
    if (ControlGroupIndex < 0 || ControlGroupIndex >= NUM_CONTROL_GROUPS) {
        QV_ASSERT(ControlGroupIndex >= 0 && ControlGroupIndex < NUM_CONTROL_GROUPS);
        return;
    }
    if (AssignGroup) {
        Get_Event_Object_Access().Assign_Control_Group(PlayerID, ControlGroupIndex, AddToGroup);
    } else {
        Get_Event_Object_Access().Select_Control_Group(PlayerID, ControlGroupIndex);
    }
}
