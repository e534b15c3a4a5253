#pragma once
// Event queues, and the outgoing queue that sends this machine's events.
//
// Issued events wait in the outgoing queue until the main loop's
// "OutgoingEventQueue.Service" step. In a solo or skirmish game the step moves them
// straight into the scheduled queue stamped with the current frame. In a network game
// it stamps each scheduled event with its execution frame, packs the events into
// combined packets (magic 3, a 5-bit count, at most 31 events, scheduled and plain
// events in separate packets), sends each packet to every other player and hands each
// event to the local scheduled queue, so this machine executes it at the same frame
// as everyone else. Scheduled packets always travel reliably; a plain packet travels
// reliably only when it holds a guaranteed event (chat, taunt).
//
// Every queue counts scheduled events per player id (0..100): the outgoing queue the
// local player's events actually handed on, the scheduled queue those received from
// each player. The frame synchroniser compares the two (command accounting).
//
// Main thread only. While a flush is built the network's hold flag is set, so all
// packets of one flush are handed on together.

#include "RTS/Event.h"
#include "RTS/LinkedList.h"

#include <cstdint>

class PacketClass;
class PacketTypeClass;
class NetworkClass;

// Packet types of events: a lone event (no count; only ever received) and combined
// events with a count.
constexpr uint32_t SINGLE_EVENT_PACKET_MAGIC   = 2;
constexpr uint32_t COMBINED_EVENT_PACKET_MAGIC = 3;
constexpr int      EVENT_PACKET_MAGIC_BITS     = 4;
constexpr int      COMBO_EVENT_COUNT_BITS      = 5;
constexpr int      MAX_COMBO_EVENTS            = 31;   // the largest count 5 bits carry

const PacketTypeClass& Get_Single_Event_Packet_Type();
const PacketTypeClass& Get_Combined_Event_Packet_Type();

// The network the lock-step core sends and receives through: the process's network
// unless a test installs another (null restores it).
NetworkClass* Get_Event_Network();
void          Set_Event_Network(NetworkClass* network);

class EventQueueClass
{
public:
    EventQueueClass();
    virtual ~EventQueueClass();
    EventQueueClass(const EventQueueClass&) = delete;
    EventQueueClass& operator=(const EventQueueClass&) = delete;

    // Releases every queued event and zeroes the counts.
    virtual void Clear();
    // Appends the event and takes a reference; true.
    virtual bool Add(EventClass* event);

    // 0 for an id outside 0..100.
    int Get_Player_Event_Count(int player_id) const;
    // The new count; 0 (nothing counted) for an id outside 0..100.
    int Increment_Player_Event_Count(int player_id);

    int         Get_Count() const { return Events.Get_Count(); }
    EventClass* Get_Head() const { return Events.Get_Head(); }

protected:
    LinkedListClass<EventClass> Events;
    int*                        PlayerEventCounts;   // MAX_EVENT_PLAYERS entries
};

class OutgoingEventQueueClass : public EventQueueClass
{
public:
    // Takes over the caller's event. In a multiplayer game an event whose type already
    // waits (see Has_Queued_Event_Of_Type) is deleted and false returned; the caller
    // must not use the event afterwards.
    bool Add(EventClass* event) override;
    // Newest first: passes over plain events that are not guaranteed, stops (false) at a
    // scheduled event that changes the selection; only the type is compared.
    bool Has_Queued_Event_Of_Type(int type) const;
    // The main loop's step, by game type.
    void Service();
    void Send_Events();

    static void Write_Combo_Count(PacketClass* packet, int count, int position);
    // A copy of the packet to every other player with a connection, reliably or not;
    // the packet itself goes back to the pool. Returns the number of players sent to.
    static int  Send_To_Players(PacketClass* packet, bool reliable);

private:
    struct OpenPacketStruct
    {
        PacketClass* Packet = nullptr;
        int          ComboCount = 0;
        int          CountPosition = 0;
    };

    // Measures the event in the scratch packet; -1 when it cannot be encoded or would
    // not fit an empty packet.
    int  Measure_Event(EventClass* event, PacketClass* scratch, int packet_room) const;
    bool Open_Packet(OpenPacketStruct& open);
    void Close_Packet(OpenPacketStruct& open, bool reliable);
    // Counts a scheduled local event and hands the event to the scheduled queue.
    void Hand_On(EventClass* event);
};

extern OutgoingEventQueueClass OutgoingEventQueue;
