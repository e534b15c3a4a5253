// Event queues and the outgoing queue.

#include "RTS/EventQueue.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/Network.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/LockstepPlayers.h"
#include "RTS/ScheduledEventQueue.h"

#include <cstring>

OutgoingEventQueueClass OutgoingEventQueue;

namespace
{

NetworkClass* InstalledNetwork = nullptr;

// Built with the program, so receivers know event packets from the first pass on.
const PacketTypeClass SingleEventPacketType(SINGLE_EVENT_PACKET_MAGIC, EVENT_PACKET_MAGIC_BITS);
const PacketTypeClass CombinedEventPacketType(COMBINED_EVENT_PACKET_MAGIC, EVENT_PACKET_MAGIC_BITS);

}   // namespace

const PacketTypeClass& Get_Single_Event_Packet_Type()
{
    return SingleEventPacketType;
}

const PacketTypeClass& Get_Combined_Event_Packet_Type()
{
    return CombinedEventPacketType;
}

NetworkClass* Get_Event_Network()
{
    return InstalledNetwork != nullptr ? InstalledNetwork : NetworkClass::Get();
}

void Set_Event_Network(NetworkClass* network)
{
    InstalledNetwork = network;
}

// ---------------------------------------------------------------------------------
// EventQueueClass
// ---------------------------------------------------------------------------------

EventQueueClass::EventQueueClass()
    : PlayerEventCounts(new int[MAX_EVENT_PLAYERS])
{
    std::memset(PlayerEventCounts, 0, sizeof(int) * MAX_EVENT_PLAYERS);
}

EventQueueClass::~EventQueueClass()
{
    // Events still queued at exit stay where they are: nothing is torn down at a
    // normal exit, and their destructors would find them linked.
    delete[] PlayerEventCounts;
    PlayerEventCounts = nullptr;
}

void EventQueueClass::Clear()
{
    QV_ASSERT(PlayerEventCounts != nullptr);
    if (PlayerEventCounts != nullptr) std::memset(PlayerEventCounts, 0, sizeof(int) * MAX_EVENT_PLAYERS);
    while (EventClass* event = Events.Remove_Head()) event->Release_Ref();
}

bool EventQueueClass::Add(EventClass* event)
{
    if (event == nullptr) {
        QV_ASSERT(event != nullptr);
        return false;
    }
    Events.Add_Tail(event);
    event->Add_Ref();
    return true;
}

int EventQueueClass::Get_Player_Event_Count(int player_id) const
{
    if (PlayerEventCounts == nullptr || player_id < 0 || player_id >= MAX_EVENT_PLAYERS) return 0;
    return PlayerEventCounts[player_id];
}

int EventQueueClass::Increment_Player_Event_Count(int player_id)
{
    if (PlayerEventCounts == nullptr || player_id < 0 || player_id >= MAX_EVENT_PLAYERS) return 0;
    return ++PlayerEventCounts[player_id];
}

// ---------------------------------------------------------------------------------
// OutgoingEventQueueClass
// ---------------------------------------------------------------------------------

bool OutgoingEventQueueClass::Add(EventClass* event)
{
    if (event == nullptr) {
        QV_ASSERT(event != nullptr);
        return false;
    }
    QV_ASSERT(!event->Is_Linked());
    if (!GameModeManager.Is_Editor_Mode() && GameModeManager.Is_Multiplayer_Mode() &&
        Has_Queued_Event_Of_Type(event->Get_Type())) {
        Debug_Printf("Discarding duplicate outgoing event %s on frame %d\n", Get_Event_Type_Name(event->Get_Type()),
                     static_cast<int>(FrameSynchronizer.Get_Current_Frame()));
        delete event;
        return false;
    }
    EventQueueClass::Add(event);
    if (event->Is_Scheduled()) {
        Debug_Printf("OutgoingEventQueueClass::Add -- Adding scheduled event %s\n", Get_Event_Type_Name(event->Get_Type()));
    } else {
        Debug_Printf("OutgoingEventQueueClass::Add -- Adding non-scheduled event %s\n",
                     Get_Event_Type_Name(event->Get_Type()));
    }
    return true;
}

bool OutgoingEventQueueClass::Has_Queued_Event_Of_Type(int type) const
{
    for (EventClass* event = Events.Get_Tail(); event != nullptr; event = event->Get_Prev()) {
        if (!event->Is_Scheduled() && !event->Is_Guaranteed()) continue;
        if (event->Is_Scheduled() && !static_cast<ScheduledEventClass*>(event)->Keeps_Selection()) return false;
        QV_ASSERT(Is_Valid_Event_Type(event->Get_Type()));
        if (event->Get_Type() == type) return true;
    }
    return false;
}

void OutgoingEventQueueClass::Hand_On(EventClass* event)
{
    if (event->Is_Scheduled()) Increment_Player_Event_Count(LockstepPlayers::Local_ID());
    ScheduledEventQueue.Add(event);
    event->Release_Ref();
}

void OutgoingEventQueueClass::Service()
{
    switch (GameModeManager.Get_Game_Type()) {
    case GAME_TYPE_NONE:
        return;
    case GAME_TYPE_SOLO:
    case GAME_TYPE_SKIRMISH:
        while (EventClass* event = Events.Remove_Head()) {
            if (event->Is_Scheduled()) {
                static_cast<ScheduledEventClass*>(event)->Set_Execution_Frame(
                    static_cast<int>(FrameSynchronizer.Get_Current_Frame()));
            }
            Hand_On(event);
        }
        return;
    case GAME_TYPE_LOCAL_NETWORK:
    case GAME_TYPE_NETWORK:
    case GAME_TYPE_STEAM:
        if (LockstepPlayers::Count() > 0 && GameModeManager.Is_Active_Mode_Started()) Send_Events();
        return;
    default:
        QV_ASSERT(!"OutgoingEventQueueClass::Service -- unknown game type");
        return;
    }
}

int OutgoingEventQueueClass::Measure_Event(EventClass* event, PacketClass* scratch, int packet_room) const
{
    scratch->Reset();
    if (!event->Encode(&scratch->Stream())) return -1;
    int size = scratch->Stream().Get_Bits_Written();
    // An empty packet must hold the header, the event and the reader's spare bit.
    if (size + COMBO_EVENT_COUNT_BITS >= packet_room) return -1;
    return size;
}

bool OutgoingEventQueueClass::Open_Packet(OpenPacketStruct& open)
{
    open.Packet = Get_Event_Network()->Get_Packet();
    if (open.Packet == nullptr) return false;
    open.Packet->Reset();
    Get_Combined_Event_Packet_Type().Add_Type_Header(open.Packet);
    open.CountPosition = open.Packet->Stream().Get_Write_Position();
    open.ComboCount = 0;
    Write_Combo_Count(open.Packet, 0, 0);
    return true;
}

void OutgoingEventQueueClass::Close_Packet(OpenPacketStruct& open, bool reliable)
{
    if (open.Packet == nullptr) return;
    QV_ASSERT(open.ComboCount != 0);
    Write_Combo_Count(open.Packet, open.ComboCount, open.CountPosition);
    open.Packet->Stream().Pad_For_Reader();
    Send_To_Players(open.Packet, reliable);
    open.Packet = nullptr;
    open.ComboCount = 0;
}

void OutgoingEventQueueClass::Send_Events()
{
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    if (manager == nullptr || LockstepPlayers::Local() == nullptr) {
        QV_ASSERT(manager != nullptr && LockstepPlayers::Local() != nullptr);
        return;
    }
    const int local_id = LockstepPlayers::Local_ID();
    network->Set_Hold(true);
    PacketClass* scratch = network->Get_Packet();
    if (scratch == nullptr) {
        Debug_Printf("OutgoingEventQueueClass::Send_Events -- no packet free, events wait\n");
        network->Set_Hold(false);
        return;
    }
    const int packet_room = scratch->Get_Capacity() * 8 - EVENT_PACKET_MAGIC_BITS - COMBO_EVENT_COUNT_BITS;

    OpenPacketStruct open[2];   // [0] scheduled, [1] plain
    bool plain_reliable = false;
    while (EventClass* event = Events.Remove_Head()) {
        if (event->Is_Scheduled()) {
            static_cast<ScheduledEventClass*>(event)->Set_Execution_Frame(
                static_cast<int>(FrameSynchronizer.Get_Execution_Frame()));
        }
        if (event->Get_Player_ID() != local_id) {
            ScheduledEventQueue.Add(event);
            event->Release_Ref();
            continue;
        }
        const int size = Measure_Event(event, scratch, packet_room);
        if (size < 0) {
            // Never counted, never run: no other machine could run it either.
            Debug_Printf("OutgoingEventQueueClass::Send_Events -- dropping event %s that cannot be encoded into a packet\n",
                         Get_Event_Type_Name(event->Get_Type()));
            event->Release_Ref();
            continue;
        }
        OpenPacketStruct& target = open[event->Is_Scheduled() ? 0 : 1];
        bool placed = false;
        while (!placed) {
            if (target.Packet == nullptr) {
                if (!Open_Packet(target)) break;
                if (&target == &open[1]) plain_reliable = false;
            }
            if (target.ComboCount < MAX_COMBO_EVENTS && target.Packet->Stream().Can_Write(size + COMBO_EVENT_COUNT_BITS)) {
                event->Encode(&target.Packet->Stream());
                ++target.ComboCount;
                if (!event->Is_Scheduled() && event->Is_Guaranteed()) plain_reliable = true;
                Hand_On(event);
                placed = true;
            } else {
                const bool is_plain = (&target == &open[1]);
                Close_Packet(target, is_plain ? plain_reliable : true);
                if (is_plain) plain_reliable = false;
            }
        }
        if (!placed) {
            // The pool ran dry: the event and the rest wait for the next pass.
            Debug_Printf("OutgoingEventQueueClass::Send_Events -- no packet free, events wait\n");
            Events.Add_Head(event);
            break;
        }
    }
    Close_Packet(open[0], true);
    Close_Packet(open[1], plain_reliable);
    network->Return_Packet(scratch);
    network->Set_Hold(false);
}

void OutgoingEventQueueClass::Write_Combo_Count(PacketClass* packet, int count, int position)
{
    if (packet == nullptr) return;
    BitStreamClass& stream = packet->Stream();
    if (position != 0) {
        int saved = stream.Get_Write_Position();
        stream.Set_Write_Position(position);
        stream.Add_Bits(static_cast<uint32_t>(count), COMBO_EVENT_COUNT_BITS);
        stream.Set_Write_Position(saved);
    } else {
        QV_ASSERT(stream.Can_Write(COMBO_EVENT_COUNT_BITS));
        stream.Add_Bits(static_cast<uint32_t>(count), COMBO_EVENT_COUNT_BITS);
    }
}

int OutgoingEventQueueClass::Send_To_Players(PacketClass* packet, bool reliable)
{
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    int sent = 0;
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
    } else {
        const int local_id = LockstepPlayers::Local_ID();
        for (int i = 0; i < LockstepPlayers::Count(); ++i) {
            PlayerClass* player = LockstepPlayers::At(i);
            if (player == nullptr || player->Get_ID() == local_id) continue;
            ConnectionClass* connection = manager->Get_Player_Connection(player->Get_ID());
            if (connection == nullptr) continue;
            PacketClass* copy = network->Get_Packet(packet->Get_Capacity() > PacketPoolClass::STANDARD_SIZE ? packet->Get_Capacity() : 0);
            if (copy == nullptr) continue;
            copy->Copy_From(*packet);
            bool ok = reliable ? connection->Send(copy) : connection->Send_Unreliable(copy);
            if (ok) {
                ++sent;
            } else {
                network->Return_Packet(copy);
            }
        }
    }
    if (network != nullptr) network->Return_Packet(packet);
    return sent;
}
