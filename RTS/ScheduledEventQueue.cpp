// The scheduled event queue: receiving and executing events.

#include "RTS/ScheduledEventQueue.h"

#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/Network.h"
#include "ROZuv/SystemTimer.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/LockstepPlayers.h"

ScheduledEventQueueClass ScheduledEventQueue;

ScheduledEventQueueClass::ScheduledEventQueueClass() = default;

void ScheduledEventQueueClass::Clear()
{
    while (EventClass* event = PlaybackEvents.Remove_Head()) event->Release_Ref();
    while (EventClass* event = RecordedEvents.Remove_Head()) event->Release_Ref();
    IsRecording = false;
    IsPlayingRecording = false;
    RecordingMapName.clear();
    RecordedCRCs.Delete_All();
    RecordedCRCFrames.Delete_All();
    PlaybackCRCs.Delete_All();
    PlaybackCRCFrames.Delete_All();
    PlaybackCRCIndex = 0;
    PlaybackSyncMismatch = false;
    LastMapNameFile.clear();
    LastSeedFile.clear();
    for (int& count : BadPacketCounts) count = 0;
    EventQueueClass::Clear();
}

int ScheduledEventQueueClass::Get_Bad_Packet_Count(int player_id) const
{
    return (player_id >= 0 && player_id < MAX_EVENT_PLAYERS) ? BadPacketCounts[player_id] : 0;
}

void ScheduledEventQueueClass::Report_Peer(int player_id, const char* reason)
{
    Debug_Printf("ScheduledEventQueueClass -- refusing packet from player %d: %s\n", player_id, reason);
    if (player_id >= 0 && player_id < MAX_EVENT_PLAYERS) ++BadPacketCounts[player_id];
}

// ---------------------------------------------------------------------------------
// Receiving
// ---------------------------------------------------------------------------------

PacketClass* ScheduledEventQueueClass::Get_Event_Packet(ConnectionClass* connection, int& count, bool& reliable)
{
    count = 0;
    reliable = false;
    if (connection == nullptr) {
        QV_ASSERT(connection != nullptr);
        return nullptr;
    }
    const PacketTypeClass* types[] = {&Get_Single_Event_Packet_Type(), &Get_Combined_Event_Packet_Type()};
    for (int channel = 0; channel < 2; ++channel) {
        reliable = (channel == 0);
        PacketClass* packet = connection->Receive_First(types, 2, reliable);
        if (packet == nullptr) continue;
        if (Get_Single_Event_Packet_Type().Is_Type(packet)) {
            Get_Single_Event_Packet_Type().Remove_Type_Header(packet);
            count = 1;
        } else {
            Get_Combined_Event_Packet_Type().Remove_Type_Header(packet);
            count = static_cast<int>(packet->Stream().Get_Bits(COMBO_EVENT_COUNT_BITS));
        }
        return packet;
    }
    reliable = false;
    return nullptr;
}

void ScheduledEventQueueClass::Receive_Events()
{
    if (!GameModeManager.Is_Active_Mode_Started()) return;
    const int game_type = GameModeManager.Get_Game_Type();
    if (game_type == GAME_TYPE_SOLO || game_type == GAME_TYPE_SKIRMISH) return;
    if (!GameModeManager.Is_Multiplayer_Mode()) {
        QV_ASSERT(GameModeManager.Is_Multiplayer_Mode());
        return;
    }
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    if (manager == nullptr) {
        QV_ASSERT(manager != nullptr);
        return;
    }
    const int local_id = LockstepPlayers::Local_ID();
    for (int index = 0; index < LockstepPlayers::Count(); ++index) {
        PlayerClass* player = LockstepPlayers::At(index);
        if (player == nullptr) {
            QV_ASSERT(player != nullptr);
            continue;
        }
        if (player->Get_ID() == local_id) continue;
        ConnectionClass* connection = manager->Get_Player_Connection(player->Get_ID());
        if (connection == nullptr) continue;
        for (int channel = 0; channel < 2; ++channel) {
            if (int dropped = connection->Drop_Unknown_Packets(channel == 0)) {
                Debug_Printf("ScheduledEventQueueClass::Receive_Events -- dropped %d packets of unknown type from player %d\n",
                             dropped, player->Get_ID());
                Report_Peer(player->Get_ID(), "packet of unknown type");
            }
        }
        int count = 0;
        bool reliable = false;
        while (PacketClass* packet = Get_Event_Packet(connection, count, reliable)) {
            Read_Event_Packet(packet, count, player->Get_ID(), reliable);
            network->Return_Packet(packet);
        }
    }
}

bool ScheduledEventQueueClass::Is_Beyond_Schedule(const ScheduledEventClass* event) const
{
    // A sender runs at most MaxAhead frames ahead and schedules at most about twice
    // that further on; anything past this bound would wait in the queue for days.
    const uint32_t frame = FrameSynchronizer.Unwrap_Frame(static_cast<uint32_t>(event->Get_Execution_Frame()));
    const uint32_t now = FrameSynchronizer.Get_Current_Frame();
    return frame > now && frame - now > MAX_SCHEDULE_AHEAD;
}

bool ScheduledEventQueueClass::Read_Event_Packet(PacketClass* packet, int count, int sender_id, bool reliable)
{
    if (packet == nullptr) return false;
    BitStreamClass* stream = &packet->Stream();
    if (count <= 0) {
        Report_Peer(sender_id, "event packet without events");
        return false;
    }
    for (int i = 0; i < count; ++i) {
        int type = INVALID_EVENT_TYPE;
        const char* fault = nullptr;
        EventClass* event = nullptr;
        if (!Read_Event_Type(stream, type)) {
            fault = "truncated event type";
        } else if ((event = EventFactoryManager::Create_Event(type)) == nullptr) {
            fault = "unknown event type";
        } else if (!event->Decode(stream)) {
            fault = "event does not decode";
        } else if (event->Get_Player_ID() != sender_id) {
            fault = "event issued in another player's name";
        } else if (event->Is_Scheduled() && Is_Beyond_Schedule(static_cast<ScheduledEventClass*>(event))) {
            fault = "command scheduled further ahead than any timing allows";
        }
        if (fault != nullptr) {
            Debug_Printf("ScheduledEventQueueClass::Read_Event_Packet -- event %d of %d (type %d): %s\n", i + 1, count, type,
                         fault);
            delete event;
            Report_Peer(sender_id, fault);
            // A reliable packet carries scheduled commands: losing one is a lock-step
            // fault every machine must hear about rather than quietly drift.
            if (reliable) FrameSynchronizer.Raise_Sync_Error("a command packet could not be read");
            return false;
        }
        if (event->Is_Scheduled()) {
            ScheduledEventClass* scheduled = static_cast<ScheduledEventClass*>(event);
            scheduled->Set_Execution_Frame(
                static_cast<int>(FrameSynchronizer.Unwrap_Frame(static_cast<uint32_t>(scheduled->Get_Execution_Frame()))));
            Add(event);
            Increment_Player_Event_Count(sender_id);
        } else {
            event->Add_Ref();
            event->Execute();
            event->Release_Ref();
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------
// Executing
// ---------------------------------------------------------------------------------

void ScheduledEventQueueClass::Execute_Due_Event(EventClass* event, uint32_t frame)
{
    if (IsRecording || (IsPlayingRecording && ContinueLive)) {
        IsRecording = true;
        // Run between frames (a solo game runs commands in the pass that issues them,
        // after the frame ended), the event takes effect in the next frame: a
        // playback runs it there, after the same frame CRC it was recorded with.
        if (event->Is_Scheduled() && !FrameSynchronizer.Is_In_Frame()) {
            static_cast<ScheduledEventClass*>(event)->Set_Execution_Frame(static_cast<int>(frame + 1));
        }
        Record_Event(event);
    }
    event->Execute();
    event->Release_Ref();
}

void ScheduledEventQueueClass::Service(uint32_t frame)
{
    if (IsPlayingRecording) {
        while (EventClass* event = PlaybackEvents.Get_Head()) {
            ScheduledEventClass* scheduled = static_cast<ScheduledEventClass*>(event);
            if (static_cast<uint32_t>(scheduled->Get_Execution_Frame()) > frame) break;
            Debug_Printf("Executing event %s on frame %d\n", Get_Event_Type_Name(event->Get_Type()), static_cast<int>(frame));
            PlaybackEvents.Remove(event);
            if (IsRecording) Record_Event(event);
            Compare_Playback_CRC();
            event->Execute();
            event->Release_Ref();
        }
        if (!ContinueLive) return;
    }

    const bool multiplayer = GameModeManager.Is_Multiplayer_Mode();
    const int local_id = LockstepPlayers::Local_ID();
    for (int index = 0; index < LockstepPlayers::Count(); ++index) {
        PlayerClass* player = LockstepPlayers::At(index);
        if (player == nullptr) {
            QV_ASSERT(player != nullptr);
            continue;
        }
        const int player_id = player->Get_ID();
        EventClass* next = nullptr;
        for (EventClass* event = Events.Get_Head(); event != nullptr; event = next) {
            next = event->Get_Next();
            if (event->Is_Scheduled()) {
                ScheduledEventClass* scheduled = static_cast<ScheduledEventClass*>(event);
                if (static_cast<uint32_t>(scheduled->Get_Execution_Frame()) <= frame) {
                    const uint32_t moved = FrameSynchronizer.Reschedule_Frame(static_cast<uint32_t>(scheduled->Get_Execution_Frame()));
                    scheduled->Set_Execution_Frame(static_cast<int>(moved));
                    if (multiplayer && moved < frame) {
                        Debug_Printf("ScheduledEventQueueClass::Service -- Event processed too late! Frame = %d, scheduled_frame = %d\n",
                                     static_cast<int>(frame), static_cast<int>(moved));
                        // It runs now on this machine but ran (or will run) at its own
                        // frame elsewhere: the game has left lock-step. A recording
                        // keeps the frame it really ran at.
                        FrameSynchronizer.Raise_Sync_Error("a command ran after its frame");
                        scheduled->Set_Execution_Frame(static_cast<int>(frame));
                    }
                }
                if (multiplayer && static_cast<uint32_t>(scheduled->Get_Execution_Frame()) > frame) continue;
            }
            if (event->Get_Player_ID() != player_id) continue;
            Debug_Printf("Executing event %s from player %d on frame %d\n", Get_Event_Type_Name(event->Get_Type()), player_id,
                         static_cast<int>(frame));
            if (event->Is_Scheduled() && player_id == local_id) {
                Debug_Printf("   Event latency on event %s = %d\n", Get_Event_Type_Name(event->Get_Type()),
                             static_cast<int>(Get_Elapsed_Milliseconds() -
                                              static_cast<ScheduledEventClass*>(event)->Get_Creation_Time()));
            }
            Events.Remove(event);
            Execute_Due_Event(event, frame);
            // Executing may have changed the queue (an event handed straight in, the end
            // of a game clearing it): walk again from the head; what was passed over
            // is passed over again.
            next = Events.Get_Head();
        }
    }
}
