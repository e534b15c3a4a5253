#pragma once
// The scheduled event queue: where every event waits until it is executed.
//
// It receives event packets from every other player's connection, decodes them by
// type, counts each player's scheduled events, executes plain events at once and
// scheduled events at their execution frame, grouped by player in player-list order
// (and, for one player, in send order). So every machine runs the events due at a
// frame in the same order, and an event leaves the queue before it executes.
//
// Peers may be hostile. A packet is read only within its data; after the first event
// of a packet that yields nothing the rest of the packet is dropped and the sender
// reported; an event whose player id is not the sending connection's player is
// refused as forged and reported. A lost command (a reliable event that fails to
// decode) or a late one raises the synchroniser's sync error, since the simulations
// can no longer agree.
//
// The same object records executed scheduled events (with the frame CRC of the moment)
// and writes them as a recording, and plays recordings back, comparing their CRCs
// with this machine's.
//
// Recording file (chunk file, integers 32-bit little-endian):
//   chunk 0 { chunk 50 setup (micro chunks: 100 map name, 101 end frame, 116 started
//             from setup, 117 seed, 118 the 36-byte settings; per player 102 name then
//             103..115 and 119), chunk 51 { one chunk 151 per event: the encoded event
//             from bit 0, zero-padded to bytes }, chunk 52 CRCs, chunk 53 CRC frames }
//
// Main thread only.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVNet/Connection.h"
#include "RTS/EventQueue.h"

#include <cstdint>
#include <string>

class ConnectionClass;
class ChunkReaderClass;
class ChunkWriterClass;

// The player-setup fields a recording carries for each player.
struct RecordedPlayerStruct
{
    std::wstring   Name;
    int32_t        SetupFlags = 0;
    IPAddressClass AddressA;
    IPAddressClass AddressB;
    uint8_t        IsLocal = 0;
    uint8_t        SetupByteC = 0;
    int32_t        Faction = 0;
    int32_t        Color = 0;
    int32_t        Team = 0;
    uint8_t        IsAI = 0;
    uint8_t        SetupByteB = 0;
    int32_t        Slot = -1;
    uint8_t        SetupByteA = 0;
    int32_t        SetupValueB = -1;
    int32_t        SetupValueD = -1;

    bool operator==(const RecordedPlayerStruct& other) const;
    bool operator!=(const RecordedPlayerStruct& other) const { return !(*this == other); }
};

class ScheduledEventQueueClass : public EventQueueClass
{
public:
    // Largest event chunk a recording may hold; larger ones are skipped on load.
    static constexpr int MAX_RECORDED_EVENT_BYTES = 1024;
    // Farthest ahead of this machine's frame a received command may be scheduled: a
    // sender may run MaxAhead (below 128) frames ahead and schedule as far again.
    static constexpr uint32_t MAX_SCHEDULE_AHEAD = 1024;

    ScheduledEventQueueClass();

    void Clear() override;

    // --- Receiving and executing ---
    // The main loop's "ScheduledEventQueue.Service" step: reads every other player's
    // event packets.
    void         Receive_Events();
    // The next event packet of a connection (single events first, then combined; the
    // reliable queue before the unreliable one), its type header removed; count is the
    // number of events it claims (1 for a single-event packet).
    PacketClass* Get_Event_Packet(ConnectionClass* connection, int& count, bool& reliable);
    // Decodes the events of one packet from the player; false when the packet was bad.
    bool         Read_Event_Packet(PacketClass* packet, int count, int sender_id, bool reliable);
    // Executes what is due at the frame.
    void         Service(uint32_t frame);

    // Bad packets seen from a player (garbage, forgeries); 0 for an id outside 0..100.
    int  Get_Bad_Packet_Count(int player_id) const;
    // Logs the refusal of something a player sent and counts it against the player.
    void Report_Peer(int player_id, const char* reason);

    // --- Recording ---
    void Start_Recording(const char* map_name);
    void Set_Recorded_Players(const DynamicVectorClass<RecordedPlayerStruct>& players) { RecordedPlayers = players; }
    DynamicVectorClass<RecordedPlayerStruct>* Get_Recorded_Players() { return &RecordedPlayers; }
    void Set_Started_From_Setup(bool started) { StartedFromSetup = started; }
    bool Is_Started_From_Setup() const { return StartedFromSetup; }
    void Record_Event(EventClass* event);
    // Writes the recording (temp.rec without a name); the recorded events stay.
    void Save_Recording(uint32_t end_frame, const char* file_name);
    bool Is_Recording() const { return IsRecording; }
    int  Get_Recorded_Event_Count() const { return RecordedEvents.Get_Count(); }

    static void        Set_Recordings_Folder(const char* path);
    static const char* Get_Recordings_Folder();
    // The first "<folder>\N.rec" (N = 0..1023) that does not exist.
    static std::string Find_Free_Recording_Name();

    // --- Playback ---
    bool Start_Playback(const char* file_name, bool continue_live);
    bool Load_Recording(const char* file_name, bool map_name_only, bool seed_only);
    std::string Get_Recording_Map_Name(const char* file_name);
    int         Get_Recording_Seed(const char* file_name);
    bool        Has_Playback_Event_Due(uint32_t frame) const;
    EventClass* Peek_Playback_Event() const { return IsPlayingRecording ? PlaybackEvents.Get_Head() : nullptr; }
    bool        Get_Next_Playback_Event_Info(int& type, int& frame, DynamicVectorClass<int>& ids, std::string& name);
    void        Delete_Next_Playback_Event();
    bool        Get_Playback_Sync_Error() const { return PlaybackSyncMismatch; }
    bool        Is_Playing_Recording() const { return IsPlayingRecording; }
    int         Get_Playback_Event_Count() const { return PlaybackEvents.Get_Count(); }
    const std::string& Get_Map_Name() const { return RecordingMapName; }
    int         Get_Random_Seed() const { return RandomSeed; }
    uint32_t    Get_End_Frame() const { return EndFrame; }
    const DynamicVectorClass<uint32_t>& Get_Playback_CRCs() const { return PlaybackCRCs; }

private:
    bool Is_Beyond_Schedule(const ScheduledEventClass* event) const;
    void Execute_Due_Event(EventClass* event, uint32_t frame);
    void Compare_Playback_CRC();
    bool Read_Setup_Chunk(ChunkReaderClass& reader, bool map_name_only, bool seed_only, bool& found);
    bool Read_Events_Chunk(ChunkReaderClass& reader);
    bool Read_CRC_Chunk(ChunkReaderClass& reader, DynamicVectorClass<uint32_t>& values);
    bool Write_Setup_Chunk(ChunkWriterClass& writer);

    bool IsPlayingRecording = false;
    bool ContinueLive = false;
    bool IsRecording = false;

    LinkedListClass<EventClass>  RecordedEvents;
    DynamicVectorClass<uint32_t> RecordedCRCs;
    DynamicVectorClass<uint32_t> RecordedCRCFrames;
    LinkedListClass<EventClass>  PlaybackEvents;
    DynamicVectorClass<uint32_t> PlaybackCRCs;
    DynamicVectorClass<uint32_t> PlaybackCRCFrames;
    int                          PlaybackCRCIndex = 0;
    bool                         PlaybackSyncMismatch = false;
    std::string                  RecordingMapName;
    DynamicVectorClass<RecordedPlayerStruct> RecordedPlayers;
    bool                         StartedFromSetup = false;
    int                          RandomSeed = 0;
    int                          InfoSeed = 0;
    uint32_t                     EndFrame = 0;
    std::string                  MapNameGet;
    std::string                  LastMapNameFile;
    std::string                  LastSeedFile;
    int                          BadPacketCounts[MAX_EVENT_PLAYERS] = {};
};

extern ScheduledEventQueueClass ScheduledEventQueue;
