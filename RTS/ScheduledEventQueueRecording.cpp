// Recording executed events into replay files, and playing them back.

#include "RTS/ScheduledEventQueue.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/Packet.h"
#include "ROZuv/SystemUtilities.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"

#include <cstdio>

namespace
{

enum
{
    CHUNK_RECORDING = 0,
    CHUNK_SETUP = 50,
    CHUNK_EVENTS = 51,
    CHUNK_CRCS = 52,
    CHUNK_CRC_FRAMES = 53,
    CHUNK_EVENT = 151,
};

enum
{
    MICRO_MAP_NAME = 100,
    MICRO_END_FRAME = 101,
    MICRO_PLAYER_NAME = 102,
    MICRO_SETUP_FLAGS = 103,
    MICRO_ADDRESS_A = 104,
    MICRO_ADDRESS_B = 105,
    MICRO_IS_LOCAL = 106,
    MICRO_SETUP_BYTE_C = 107,
    MICRO_FACTION = 108,
    MICRO_COLOR = 109,
    MICRO_IS_AI = 110,
    MICRO_SETUP_BYTE_B = 111,
    MICRO_SLOT = 112,
    MICRO_SETUP_BYTE_A = 113,
    MICRO_SETUP_VALUE_B = 114,
    MICRO_SETUP_VALUE_D = 115,
    MICRO_STARTED_FROM_SETUP = 116,
    MICRO_SEED = 117,
    MICRO_GAME_SETTINGS = 118,
    MICRO_TEAM = 119,
};

// Longest texts a micro chunk holds with their terminator.
constexpr size_t MAX_MAP_NAME = MAX_MICRO_CHUNK_DATA - 1;
constexpr size_t MAX_PLAYER_NAME = MAX_MICRO_CHUNK_DATA / 2 - 1;

std::string RecordingsFolder;

void Put_Int32(uint8_t* bytes, int32_t value)
{
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
}

int32_t Get_Int32(const uint8_t* bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    return static_cast<int32_t>(value);
}

bool Write_Micro(ChunkWriterClass& writer, int id, const void* data, int size)
{
    bool ok = writer.Begin_Micro_Chunk(id);
    ok = writer.Write(data, size) && ok;
    return writer.End_Micro_Chunk() && ok;
}

bool Write_Micro_Int(ChunkWriterClass& writer, int id, int32_t value)
{
    uint8_t bytes[4];
    Put_Int32(bytes, value);
    return Write_Micro(writer, id, bytes, 4);
}

bool Write_Micro_Byte(ChunkWriterClass& writer, int id, uint8_t value)
{
    return Write_Micro(writer, id, &value, 1);
}

bool Write_Micro_Address(ChunkWriterClass& writer, int id, const IPAddressClass& address)
{
    uint8_t bytes[8] = {};
    Put_Int32(bytes, static_cast<int32_t>(address.Get_Address()));
    bytes[4] = static_cast<uint8_t>(address.Get_Port());
    bytes[5] = static_cast<uint8_t>(address.Get_Port() >> 8);
    return Write_Micro(writer, id, bytes, 8);
}

bool Write_Values(ChunkWriterClass& writer, uint32_t id, const DynamicVectorClass<uint32_t>& values)
{
    bool ok = writer.Begin_Chunk(id);
    uint8_t bytes[4];
    Put_Int32(bytes, values.Count());
    ok = writer.Write(bytes, 4) && ok;
    for (int i = 0; i < values.Count(); ++i) {
        Put_Int32(bytes, static_cast<int32_t>(values[i]));
        ok = writer.Write(bytes, 4) && ok;
    }
    return writer.End_Chunk() && ok;
}

// A micro chunk's value of exactly the given size; false (nothing taken) otherwise.
bool Read_Micro_Exact(ChunkReaderClass& reader, uint8_t* bytes, int size)
{
    return reader.Cur_Micro_Chunk_Length() >= size && reader.Read(bytes, size);
}

}   // namespace

bool RecordedPlayerStruct::operator==(const RecordedPlayerStruct& other) const
{
    return Name == other.Name && SetupFlags == other.SetupFlags && AddressA == other.AddressA && AddressB == other.AddressB &&
           IsLocal == other.IsLocal && SetupByteC == other.SetupByteC && Faction == other.Faction && Color == other.Color &&
           Team == other.Team && IsAI == other.IsAI && SetupByteB == other.SetupByteB && Slot == other.Slot &&
           SetupByteA == other.SetupByteA && SetupValueB == other.SetupValueB && SetupValueD == other.SetupValueD;
}

// ---------------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------------

void ScheduledEventQueueClass::Set_Recordings_Folder(const char* path)
{
    RecordingsFolder = path != nullptr ? path : "";
}

const char* ScheduledEventQueueClass::Get_Recordings_Folder()
{
    return RecordingsFolder.c_str();
}

std::string ScheduledEventQueueClass::Find_Free_Recording_Name()
{
    static std::string result;
    for (int n = 0; n < 1024; ++n) {
        char name[32];
        std::snprintf(name, sizeof(name), "\\%d.rec", n);
        std::string candidate = RecordingsFolder + name;
        FileClass file;
        if (!file.Open(candidate.c_str(), FILE_OPEN_GENERIC_READ)) {
            result = candidate;
            return result;
        }
        file.Close();
    }
    return result;
}

void ScheduledEventQueueClass::Start_Recording(const char* map_name)
{
    IsRecording = true;
    RecordingMapName = map_name != nullptr ? map_name : "";
    RecordedCRCs.Delete_All();
    RecordedCRCFrames.Delete_All();
    PlaybackCRCs.Delete_All();
    PlaybackCRCFrames.Delete_All();
    PlaybackCRCIndex = 0;
    PlaybackSyncMismatch = false;
}

void ScheduledEventQueueClass::Record_Event(EventClass* event)
{
    if (event == nullptr) {
        QV_ASSERT(event != nullptr);
        return;
    }
    if (!event->Is_Scheduled()) return;
    RecordedEvents.Add_Tail(event);
    event->Add_Ref();
    RecordedCRCs.Add(FrameSynchronizer.Get_Last_Sync_CRC());
    RecordedCRCFrames.Add(FrameSynchronizer.Get_Last_Sync_CRC_Frame());
}

bool ScheduledEventQueueClass::Write_Setup_Chunk(ChunkWriterClass& writer)
{
    bool ok = writer.Begin_Chunk(CHUNK_SETUP);
    std::string map_name = RecordingMapName.substr(0, MAX_MAP_NAME);
    ok = writer.Begin_Micro_Chunk(MICRO_MAP_NAME) && ok;
    ok = writer.Write_String(map_name.c_str()) && ok;
    ok = writer.End_Micro_Chunk() && ok;
    ok = Write_Micro_Int(writer, MICRO_END_FRAME, static_cast<int32_t>(EndFrame)) && ok;
    ok = Write_Micro_Byte(writer, MICRO_STARTED_FROM_SETUP, StartedFromSetup ? 1 : 0) && ok;
    ok = Write_Micro_Int(writer, MICRO_SEED, RandomSeed) && ok;
    uint8_t settings[GameplayOptionsClass::RECORD_BYTES];
    GameModeManager.Get_Game_Settings().To_Bytes(settings);
    ok = Write_Micro(writer, MICRO_GAME_SETTINGS, settings, GameplayOptionsClass::RECORD_BYTES) && ok;
    for (int i = 0; i < RecordedPlayers.Count(); ++i) {
        const RecordedPlayerStruct& player = RecordedPlayers[i];
        std::wstring name = player.Name.substr(0, MAX_PLAYER_NAME);
        ok = writer.Begin_Micro_Chunk(MICRO_PLAYER_NAME) && ok;
        ok = writer.Write_Wide_String(name.c_str()) && ok;
        ok = writer.End_Micro_Chunk() && ok;
        ok = Write_Micro_Int(writer, MICRO_SETUP_FLAGS, player.SetupFlags) && ok;
        ok = Write_Micro_Address(writer, MICRO_ADDRESS_A, player.AddressA) && ok;
        ok = Write_Micro_Address(writer, MICRO_ADDRESS_B, player.AddressB) && ok;
        ok = Write_Micro_Byte(writer, MICRO_IS_LOCAL, player.IsLocal) && ok;
        ok = Write_Micro_Byte(writer, MICRO_SETUP_BYTE_C, player.SetupByteC) && ok;
        ok = Write_Micro_Int(writer, MICRO_FACTION, player.Faction) && ok;
        ok = Write_Micro_Int(writer, MICRO_COLOR, player.Color) && ok;
        ok = Write_Micro_Int(writer, MICRO_TEAM, player.Team) && ok;
        ok = Write_Micro_Byte(writer, MICRO_IS_AI, player.IsAI) && ok;
        ok = Write_Micro_Byte(writer, MICRO_SETUP_BYTE_B, player.SetupByteB) && ok;
        ok = Write_Micro_Int(writer, MICRO_SLOT, player.Slot) && ok;
        ok = Write_Micro_Byte(writer, MICRO_SETUP_BYTE_A, player.SetupByteA) && ok;
        ok = Write_Micro_Int(writer, MICRO_SETUP_VALUE_B, player.SetupValueB) && ok;
        ok = Write_Micro_Int(writer, MICRO_SETUP_VALUE_D, player.SetupValueD) && ok;
    }
    return writer.End_Chunk() && ok;
}

void ScheduledEventQueueClass::Save_Recording(uint32_t end_frame, const char* file_name)
{
    RandomSeed = GameModeManager.Get_Random_Seed();
    if (!IsRecording) return;
    EndFrame = end_frame;
    if (!RecordingsFolder.empty()) Create_Directory_Path(RecordingsFolder.c_str());
    FileClass file;
    if (!file.Open(file_name != nullptr ? file_name : "temp.rec", FILE_OPEN_GENERIC_WRITE)) return;
    {
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(CHUNK_RECORDING);
        Write_Setup_Chunk(writer);
        writer.Begin_Chunk(CHUNK_EVENTS);
        // The recorded events stay: the same game may be saved again (a replay saved
        // from the dialog, then the automatic recording at the end).
        PacketClass scratch(MAX_RECORDED_EVENT_BYTES);
        for (EventClass* event = RecordedEvents.Get_Head(); event != nullptr; event = event->Get_Next()) {
            scratch.Clear();
            event->Encode(&scratch.Stream());
            writer.Begin_Chunk(CHUNK_EVENT);
            writer.Write(scratch.Get_Data(), scratch.Get_Length());
            writer.End_Chunk();
        }
        writer.End_Chunk();
        Write_Values(writer, CHUNK_CRCS, RecordedCRCs);
        Write_Values(writer, CHUNK_CRC_FRAMES, RecordedCRCFrames);
        writer.End_Chunk();
    }
    file.Close();
}

// ---------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------

bool ScheduledEventQueueClass::Read_Setup_Chunk(ChunkReaderClass& reader, bool map_name_only, bool seed_only, bool& found)
{
    const bool full = !map_name_only && !seed_only;
    if (full) RecordedPlayers.Delete_All();
    GameplayOptionsClass settings;
    std::string map_name;
    bool have_map_name = false;
    int seed = 0;
    while (reader.Open_Micro_Chunk()) {
        const int id = reader.Cur_Micro_Chunk_ID();
        if ((map_name_only && id != MICRO_MAP_NAME) || (seed_only && id != MICRO_SEED)) {
            reader.Close_Micro_Chunk();
            continue;
        }
        uint8_t bytes[GameplayOptionsClass::RECORD_BYTES] = {};
        // Player fields before any player's name belong to no player and are skipped.
        RecordedPlayerStruct* player = RecordedPlayers.Count() > 0 ? &RecordedPlayers[RecordedPlayers.Count() - 1] : nullptr;
        switch (id) {
        case MICRO_MAP_NAME:
            have_map_name = reader.Read_String(map_name);
            if (map_name_only && have_map_name) found = true;
            break;
        case MICRO_END_FRAME:
            if (Read_Micro_Exact(reader, bytes, 4)) EndFrame = static_cast<uint32_t>(Get_Int32(bytes));
            break;
        case MICRO_PLAYER_NAME: {
            RecordedPlayerStruct added;
            reader.Read_Wide_String(added.Name);
            RecordedPlayers.Add(added);
            break;
        }
        case MICRO_STARTED_FROM_SETUP:
            if (Read_Micro_Exact(reader, bytes, 1)) StartedFromSetup = bytes[0] != 0;
            break;
        case MICRO_SEED:
            if (Read_Micro_Exact(reader, bytes, 4)) {
                seed = Get_Int32(bytes);
                if (seed_only) found = true;
            }
            break;
        case MICRO_GAME_SETTINGS:
            if (Read_Micro_Exact(reader, bytes, GameplayOptionsClass::RECORD_BYTES)) settings.From_Bytes(bytes);
            break;
        case MICRO_SETUP_FLAGS: case MICRO_FACTION: case MICRO_COLOR: case MICRO_TEAM: case MICRO_SLOT:
        case MICRO_SETUP_VALUE_B: case MICRO_SETUP_VALUE_D: {
            if (player == nullptr || !Read_Micro_Exact(reader, bytes, 4)) break;
            const int32_t value = Get_Int32(bytes);
            int32_t* field = id == MICRO_SETUP_FLAGS ? &player->SetupFlags
                           : id == MICRO_FACTION     ? &player->Faction
                           : id == MICRO_COLOR       ? &player->Color
                           : id == MICRO_TEAM        ? &player->Team
                           : id == MICRO_SLOT        ? &player->Slot
                           : id == MICRO_SETUP_VALUE_B ? &player->SetupValueB
                                                       : &player->SetupValueD;
            *field = value;
            break;
        }
        case MICRO_IS_LOCAL: case MICRO_SETUP_BYTE_C: case MICRO_IS_AI: case MICRO_SETUP_BYTE_B: case MICRO_SETUP_BYTE_A: {
            if (player == nullptr || !Read_Micro_Exact(reader, bytes, 1)) break;
            uint8_t* field = id == MICRO_IS_LOCAL      ? &player->IsLocal
                           : id == MICRO_SETUP_BYTE_C  ? &player->SetupByteC
                           : id == MICRO_IS_AI         ? &player->IsAI
                           : id == MICRO_SETUP_BYTE_B  ? &player->SetupByteB
                                                       : &player->SetupByteA;
            *field = bytes[0];
            break;
        }
        case MICRO_ADDRESS_A: case MICRO_ADDRESS_B:
            if (player != nullptr && Read_Micro_Exact(reader, bytes, 8)) {
                const IPAddressClass address(static_cast<uint32_t>(Get_Int32(bytes)),
                                             static_cast<uint16_t>(bytes[4] | (bytes[5] << 8)));
                (id == MICRO_ADDRESS_A ? player->AddressA : player->AddressB) = address;
            }
            break;
        default:
            break;
        }
        reader.Close_Micro_Chunk();
    }
    // The queries only answer: the game's settings, map and seed are left alone.
    if (map_name_only) {
        if (have_map_name) MapNameGet = map_name;
    } else if (seed_only) {
        InfoSeed = seed;
    } else {
        if (have_map_name) RecordingMapName = map_name;
        RandomSeed = seed;
        GameModeManager.Get_Game_Settings() = settings;
    }
    return true;
}

bool ScheduledEventQueueClass::Read_Events_Chunk(ChunkReaderClass& reader)
{
    bool ok = true;
    while (reader.Open_Chunk()) {
        const int size = reader.Cur_Chunk_Length();
        if (reader.Cur_Chunk_ID() != CHUNK_EVENT || size <= 0 || size > MAX_RECORDED_EVENT_BYTES) {
            if (reader.Cur_Chunk_ID() == CHUNK_EVENT) Debug_Printf("Load_Recording -- skipping an event chunk of %d bytes\n", size);
            reader.Close_Chunk();
            continue;
        }
        // The padding room lets an event that ends on the chunk's last bit pass the
        // decoders' room tests; it reads as zero bits.
        PacketClass packet(size + 8);
        uint8_t bytes[MAX_RECORDED_EVENT_BYTES + 8] = {};
        if (!reader.Read(bytes, size)) {
            ok = false;
            reader.Close_Chunk();
            continue;
        }
        packet.Set_Data(bytes, size + 8);
        int type = INVALID_EVENT_TYPE;
        EventClass* event = nullptr;
        if (Read_Event_Type(&packet.Stream(), type)) event = EventFactoryManager::Create_Event(type);
        if (event != nullptr && event->Decode(&packet.Stream()) && event->Is_Scheduled()) {
            PlaybackEvents.Add_Tail(event);
            event->Add_Ref();
        } else {
            Debug_Printf("Load_Recording -- an event chunk (type %d) yields no scheduled event\n", type);
            delete event;
        }
        reader.Close_Chunk();
    }
    return ok;
}

bool ScheduledEventQueueClass::Read_CRC_Chunk(ChunkReaderClass& reader, DynamicVectorClass<uint32_t>& values)
{
    values.Delete_All();
    uint8_t bytes[4];
    if (!reader.Read(bytes, 4)) return false;
    const int32_t count = Get_Int32(bytes);
    // The count never claims more than the chunk holds.
    const int room = (reader.Cur_Chunk_Length() - 4) / 4;
    if (count < 0 || count > room) {
        Debug_Printf("Load_Recording -- a CRC chunk claims %d entries but holds %d\n", count, room);
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!reader.Read(bytes, 4)) return false;
        values.Add(static_cast<uint32_t>(Get_Int32(bytes)));
    }
    return true;
}

bool ScheduledEventQueueClass::Load_Recording(const char* file_name, bool map_name_only, bool seed_only)
{
    const bool full = !map_name_only && !seed_only;
    if (full) {
        StartedFromSetup = false;
        RandomSeed = 0;
        PlaybackCRCIndex = 0;
        PlaybackSyncMismatch = false;
        Clear();
    }
    FileClass file;
    if (file_name == nullptr || !file.Open(file_name, FILE_OPEN_GENERIC_READ)) return true;
    bool ok = true;
    bool found = false;
    {
        ChunkReaderClass reader(&file);
        while (!found && reader.Open_Chunk()) {
            if (reader.Cur_Chunk_ID() == CHUNK_RECORDING) {
                while (!found && reader.Open_Chunk()) {
                    const uint32_t id = reader.Cur_Chunk_ID();
                    if (id == CHUNK_SETUP) {
                        Read_Setup_Chunk(reader, map_name_only, seed_only, found);
                    } else if (!full) {
                        // The queries read the setup alone.
                    } else if (id == CHUNK_EVENTS) {
                        ok = Read_Events_Chunk(reader) && ok;
                    } else if (id == CHUNK_CRCS) {
                        ok = Read_CRC_Chunk(reader, PlaybackCRCs) && ok;
                    } else if (id == CHUNK_CRC_FRAMES) {
                        ok = Read_CRC_Chunk(reader, PlaybackCRCFrames) && ok;
                    }
                    reader.Close_Chunk();
                }
            }
            reader.Close_Chunk();
        }
    }
    file.Close();
    return ok;
}

// ---------------------------------------------------------------------------------
// Playback
// ---------------------------------------------------------------------------------

bool ScheduledEventQueueClass::Start_Playback(const char* file_name, bool continue_live)
{
    if (!Load_Recording(file_name, false, false)) return false;
    IsPlayingRecording = true;
    ContinueLive = continue_live;
    return true;
}

std::string ScheduledEventQueueClass::Get_Recording_Map_Name(const char* file_name)
{
    if (file_name != nullptr && *file_name != '\0' && LastMapNameFile != file_name) {
        MapNameGet.clear();
        Load_Recording(file_name, true, false);
        QV_ASSERT(MapNameGet.size() > 0);
        LastMapNameFile = file_name;
    }
    return MapNameGet;
}

int ScheduledEventQueueClass::Get_Recording_Seed(const char* file_name)
{
    if (file_name != nullptr && *file_name != '\0' && LastSeedFile != file_name) {
        InfoSeed = 0;
        Load_Recording(file_name, false, true);
        LastSeedFile = file_name;
    }
    return InfoSeed;
}

bool ScheduledEventQueueClass::Has_Playback_Event_Due(uint32_t frame) const
{
    if (!IsPlayingRecording) return false;
    const EventClass* head = PlaybackEvents.Get_Head();
    return head != nullptr && static_cast<uint32_t>(static_cast<const ScheduledEventClass*>(head)->Get_Execution_Frame()) <= frame;
}

bool ScheduledEventQueueClass::Get_Next_Playback_Event_Info(int& type, int& frame, DynamicVectorClass<int>& ids,
                                                            std::string& name)
{
    type = INVALID_EVENT_TYPE;
    frame = 0;
    ids.Delete_All();
    name.clear();
    if (!IsPlayingRecording || PlaybackEvents.Get_Head() == nullptr) return false;
    ScheduledEventClass* head = static_cast<ScheduledEventClass*>(PlaybackEvents.Get_Head());
    frame = head->Get_Execution_Frame();
    type = head->Get_Type();
    name = Get_Event_Type_Name(type);
    ids = head->Get_Selected_Object_IDs();
    return true;
}

void ScheduledEventQueueClass::Delete_Next_Playback_Event()
{
    if (!IsPlayingRecording || !ContinueLive) return;
    if (EventClass* head = PlaybackEvents.Remove_Head()) {
        head->Release_Ref();
        IsRecording = true;
    }
}

void ScheduledEventQueueClass::Compare_Playback_CRC()
{
    const int pairs = PlaybackCRCs.Count() < PlaybackCRCFrames.Count() ? PlaybackCRCs.Count() : PlaybackCRCFrames.Count();
    if (PlaybackCRCIndex >= pairs) return;
    const uint32_t crc = PlaybackCRCs[PlaybackCRCIndex];
    const uint32_t frame = PlaybackCRCFrames[PlaybackCRCIndex];
    ++PlaybackCRCIndex;
    if (PlaybackSyncMismatch) return;
    const uint32_t my_crc = FrameSynchronizer.Get_Frame_CRC(frame);
    if (my_crc != 0 && my_crc != crc) {
        PlaybackSyncMismatch = true;
        Debug_Printf("Playback out of sync on frame %d: recorded CRC 0x%8.8X, computed 0x%8.8X\n", static_cast<int>(frame), crc,
                     my_crc);
        QV_ASSERT(crc == my_crc);
    }
}
