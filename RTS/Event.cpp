// Command event bases, the wire header and the factory registry.

#include "RTS/Event.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Edition.h"
#include "ROZuv/QVNet/BitStream.h"
#include "ROZuv/SystemTimer.h"
#include "RTS/GameModeManager.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/LockstepPlayers.h"

namespace
{

// Names by type + 1, from INVALID_EVENT_TYPE to MAX_EVENT_TYPE.
const char* const EVENT_TYPE_NAMES[] = {
    "INVALID_EVENT_TYPE",
    "EVENT_FRAME_INFO",
    "EVENT_MOVE_TO_POSITION",
    "EVENT_MOVE_TO_OBJECT",
    "EVENT_MOVE_OBJECT_TO_OBJECT",
    "EVENT_LOOK",
    "EVENT_SELECT",
    "EVENT_ATTACK",
    "EVENT_PRODUCTION",
    "EVENT_FLEET_MANAGEMENT",
    "EVENT_INVADE",
    "EVENT_MOVE_THROUGH_OBJECTS",
    "EVENT_DEBUG",
    "EVENT_REINFORCE",
    "EVENT_SPECIAL_ABILITY",
    "EVENT_MOVE_TO_RAY",
    "EVENT_QUIT_GAME",
    "EVENT_CHAT",
    "EVENT_FRAME_SYNC",
    "EVENT_PERFORMANCE_METRICS",
    "EVENT_MOVE_TO_RAY_FACING",
    "EVENT_FACING",
    "EVENT_ESCORT",
    "EVENT_RETREAT",
    "EVENT_DEPLOYMENT",
    "EVENT_SPECIAL_WEAPON_TARGET_MODE",
    "EVENT_SPECIAL_WEAPON_FIRE",
    "EVENT_CINEMATIC_ANIMATION",
    "EVENT_KILL",
    "EVENT_BOMBING_RUN",
    "EVENT_STOP_MOVEMENT",
    "EVENT_CONTROL_GROUP",
    "EVENT_SETUP_PHASE_MOVE",
    "EVENT_SETUP_PHASE_TRIGGER_END",
    "EVENT_TACTICAL_BUILD",
    "EVENT_TACTICAL_SELL",
    "EVENT_ALLY",
    "EVENT_SAVE_GAME",
    "EVENT_SELECT_ALL",
    "EVENT_TACTICAL_SUPER_WEAPON",
    "EVENT_GAME_OPTIONS",
    "EVENT_TACTICAL_SPECIAL_ABILITY",
    "EVENT_ACTIVATE_BEHAVIOR",
    "EVENT_DISTRIBUTE_MONEY",
    "EVENT_SET_UNIT_ABILITY_MODE",
    "EVENT_SPAWN_OBJECT",
    "EVENT_REPAIR_HARDPOINT",
    "EVENT_GALACTIC_SELL",
    "EVENT_MOVE_TO_POSITION_FACING",
    "EVENT_PLACE_BEACON",
    "EVENT_WITHDRAWL",
    "EVENT_TAUNT",
    "EVENT_RESUME_GAME",
    "EVENT_GARRISON",
    "EVENT_SET_MARKER_ID",
    "EVENT_BOMBARD",
    "EVENT_MOVE_TO_GARRISON",
    "EVENT_SET_GUI_INDEX",
    "EVENT_TACTICAL_SPECIAL_ABILITY_WITH_DUMMY_TARGET",
    "EVENT_SET_ABILITY_AUTOFIRE",
    "MAX_EVENT_TYPE",
};
static_assert(sizeof(EVENT_TYPE_NAMES) / sizeof(EVENT_TYPE_NAMES[0]) == MAX_EVENT_TYPE + 2);

// The registry lives from the first registration (static initialisation of whichever
// event unit comes first) to Shutdown.
DynamicVectorClass<BaseEventFactoryClass*>* Factories = nullptr;
bool                                        Init = false;

}   // namespace

int Get_Max_Event_Type()
{
    int max_type = Get_Edition().MaxEventType;
    return (max_type > 0 && max_type <= MAX_EVENT_TYPE) ? max_type : MAX_EVENT_TYPE;
}

bool Is_Valid_Event_Type(int type)
{
    return type >= 0 && type < Get_Max_Event_Type();
}

const char* Get_Event_Type_Name(int type)
{
    if (type < INVALID_EVENT_TYPE || type > MAX_EVENT_TYPE) {
        QV_ASSERT(type >= INVALID_EVENT_TYPE && type <= MAX_EVENT_TYPE);
        return "UNKNOWN EVENT TYPE";
    }
    return EVENT_TYPE_NAMES[type + 1];
}

bool Read_Event_Type(BitStreamClass* stream, int& type)
{
    if (stream == nullptr || !stream->Can_Read(EVENT_TYPE_BITS)) return false;
    type = static_cast<int>(stream->Get_Bits(EVENT_TYPE_BITS));
    return true;
}

// ---------------------------------------------------------------------------------
// EventClass
// ---------------------------------------------------------------------------------

EventClass::EventClass()
    : Type(INVALID_EVENT_TYPE), PlayerID(LockstepPlayers::Local_ID())
{
}

EventClass::~EventClass()
{
    QV_ASSERT(!Is_Linked());
}

bool EventClass::Encode(BitStreamClass* stream)
{
    if (stream == nullptr) return false;
    QV_ASSERT(Is_Valid_Event_Type(Type));
    bool ok = stream->Add_Bits(static_cast<uint32_t>(Type), EVENT_TYPE_BITS);
    ok = stream->Add_Bits(static_cast<uint32_t>(PlayerID), EVENT_PLAYER_ID_BITS) && ok;
    return ok;
}

bool EventClass::Decode(BitStreamClass* stream)
{
    if (stream == nullptr || !stream->Can_Read(EVENT_PLAYER_ID_BITS)) return false;
    PlayerID = static_cast<int>(stream->Get_Bits(EVENT_PLAYER_ID_BITS));
    return true;
}

// ---------------------------------------------------------------------------------
// ScheduledEventClass
// ---------------------------------------------------------------------------------

ScheduledEventClass::ScheduledEventClass()
    : ExecutionFrame(-1), CreationTime(Get_Elapsed_Milliseconds())
{
}

bool ScheduledEventClass::Encode(BitStreamClass* stream)
{
    if (!EventClass::Encode(stream)) return false;
    return stream->Add_Bits(static_cast<uint32_t>(ExecutionFrame) & EVENT_FRAME_MASK, EVENT_FRAME_BITS);
}

bool ScheduledEventClass::Decode(BitStreamClass* stream)
{
    if (!EventClass::Decode(stream) || !stream->Can_Read(EVENT_FRAME_BITS)) return false;
    ExecutionFrame = static_cast<int>(stream->Get_Bits(EVENT_FRAME_BITS));
    return true;
}

DynamicVectorClass<int>& ScheduledEventClass::Get_Selected_Object_IDs()
{
    SelectedObjectIDs.Delete_All();
    Collect_Selected_Object_IDs(PlayerID, SelectedObjectIDs);
    return SelectedObjectIDs;
}

// ---------------------------------------------------------------------------------
// Factories
// ---------------------------------------------------------------------------------

BaseEventFactoryClass::BaseEventFactoryClass()
{
    EventFactoryManager::Register_Factory(this);
}

BaseEventFactoryClass::~BaseEventFactoryClass()
{
    EventFactoryManager::Unregister_Factory(this);
}

void EventFactoryManager::Register_Factory(BaseEventFactoryClass* factory)
{
    if (Factories == nullptr) {
        Init = true;
        Factories = new DynamicVectorClass<BaseEventFactoryClass*>;
    }
    Factories->Add(factory);
}

void EventFactoryManager::Unregister_Factory(BaseEventFactoryClass* factory)
{
    if (Factories == nullptr) return;
    QV_ASSERT(Init);
    Factories->Delete(factory);
}

EventClass* EventFactoryManager::Create_Event(int type)
{
    Link_Event_Factories();
    if (Factories == nullptr || !Is_Valid_Event_Type(type)) return nullptr;
    for (int i = 0; i < Factories->Count(); ++i) {
        BaseEventFactoryClass* factory = (*Factories)[i];
        if (factory->Get_Event_Type() == type) return factory->Create_Event();
    }
    return nullptr;
}

void EventFactoryManager::Shutdown()
{
    if (Init && Factories != nullptr) {
        delete Factories;
        Factories = nullptr;
    }
}

int EventFactoryManager::Get_Factory_Count()
{
    Link_Event_Factories();
    return Factories != nullptr ? Factories->Count() : 0;
}
