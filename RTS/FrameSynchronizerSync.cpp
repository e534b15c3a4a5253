// Finding where machines parted: value sync checks, sync dumps and the advance report.

#include "RTS/FrameSynchronizer.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVNet/Network.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/SyncLog.h"
#include "ROZuv/SystemUtilities.h"
#include "RTS/EventObjectAccess.h"
#include "RTS/EventQueue.h"
#include "RTS/LockstepPlayers.h"
#include "RTS/ScheduledEventQueue.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t SYNC_CHECK_PACKET_MAGIC = 9;
// Values of a sync check are smaller than this.
constexpr int MAX_SYNC_VALUE_SIZE = 500;
// The file name field is read into a buffer of this size.
constexpr int SYNC_FILE_NAME_BUFFER = 512;
// Frames a dump covers, counting back from the current one.
constexpr uint32_t DUMP_FRAMES = 128;

// Built with the program, so an answer that arrives early is kept for its check.
const PacketTypeClass SyncCheckPacketType(SYNC_CHECK_PACKET_MAGIC, 4);

const PacketTypeClass& Sync_Check_Packet_Type()
{
    return SyncCheckPacketType;
}

SyncCheckFailureHandlerType FailureHandler = nullptr;

struct SyncValueStruct
{
    uint32_t    Frame = 0;
    uint32_t    PacketID = 0;
    uint32_t    Line = 0;
    std::string FileName;
    uint32_t    Size = 0;
    std::vector<uint8_t> Bytes;
};

// The answer's fields in order; false at the first that is missing or too long.
bool Read_Sync_Value(BitStreamClass& stream, SyncValueStruct& value)
{
    if (!stream.Can_Read(95)) return false;
    value.Frame = stream.Get_Bits(32);
    value.PacketID = stream.Get_Bits(32);
    value.Line = stream.Get_Bits(32);
    char name[SYNC_FILE_NAME_BUFFER];
    if (!stream.Get_String(name, SYNC_FILE_NAME_BUFFER)) return false;
    value.FileName = name;
    if (!stream.Can_Read(31)) return false;
    value.Size = stream.Get_Bits(32);
    if (value.Size >= static_cast<uint32_t>(MAX_SYNC_VALUE_SIZE) || stream.Get_Bits_Left() < static_cast<int>(value.Size) * 8) {
        return false;
    }
    value.Bytes.resize(value.Size);
    for (uint32_t i = 0; i < value.Size; ++i) value.Bytes[i] = static_cast<uint8_t>(stream.Get_Bits(8));
    return true;
}

}   // namespace

void Set_Sync_Check_Failure_Handler(SyncCheckFailureHandlerType handler)
{
    FailureHandler = handler;
}

int FrameSynchronizerClass::Sync_Check(const char* file_name, int line, const void* value, int size)
{
    if (!LockstepMode) return 0;
    if (size < 0 || size >= MAX_SYNC_VALUE_SIZE || (value == nullptr && size > 0)) {
        QV_ASSERT(size >= 0 && size < MAX_SYNC_VALUE_SIZE);
        return SyncPacketID;
    }
    NetworkClass* network = Get_Event_Network();
    ConnectionManagerClass* manager = network != nullptr ? network->Get_Connection_Manager() : nullptr;
    if (manager == nullptr) return SyncPacketID;
    std::string name = file_name != nullptr ? file_name : "";
    if (name.size() > 254) name.resize(254);

    PacketClass* packet = network->Get_Packet();
    if (packet == nullptr) return SyncPacketID;
    packet->Reset();
    BitStreamClass& stream = packet->Stream();
    Sync_Check_Packet_Type().Add_Type_Header(packet);
    stream.Add_Bits(Frame, 32);
    stream.Add_Bits(static_cast<uint32_t>(SyncPacketID), 32);
    stream.Add_Bits(static_cast<uint32_t>(line), 32);
    stream.Add_String(name.c_str());
    stream.Add_Bits(static_cast<uint32_t>(size), 32);
    const uint8_t* bytes = static_cast<const uint8_t*>(value);
    for (int i = 0; i < size; ++i) stream.Add_Bits(bytes[i], 8);
    stream.Pad_For_Reader();

    // Exactly the players the check went to answer it.
    std::vector<int> waiting;
    const int local_id = LockstepPlayers::Local_ID();
    for (int index = 0; index < LockstepPlayers::Count(); ++index) {
        PlayerClass* player = LockstepPlayers::At(index);
        if (player == nullptr || player->Get_ID() == local_id || !LockstepPlayers::Is_Human(player)) continue;
        ConnectionClass* connection = manager->Get_Player_Connection(player->Get_ID());
        if (connection == nullptr) continue;
        PacketClass* copy = network->Get_Packet();
        if (copy == nullptr) continue;
        copy->Copy_From(*packet);
        if (connection->Send(copy)) {
            waiting.push_back(player->Get_ID());
        } else {
            network->Return_Packet(copy);
        }
    }
    network->Return_Packet(packet);

    for (int player_id : waiting) {
        ConnectionClass* connection = manager->Get_Player_Connection(player_id);
        const PacketTypeClass* types[] = {&Sync_Check_Packet_Type()};
        PacketClass* answer = nullptr;
        while (connection != nullptr && answer == nullptr) {
            network->Service();
            // Commands keep arriving meanwhile; they must not queue up behind the wait.
            ScheduledEventQueue.Receive_Events();
            answer = connection->Receive_First(types, 1, true);
            if (answer == nullptr) {
                if (connection->Is_Failing()) break;
                std::this_thread::yield();
            }
            connection = manager->Get_Player_Connection(player_id);
        }
        if (answer == nullptr) {
            Debug_Printf("FrameSynchronizerClass::Sync_Check -- player %d left before answering\n", player_id);
            continue;
        }
        Sync_Check_Packet_Type().Remove_Type_Header(answer);
        SyncValueStruct theirs;
        const bool whole = Read_Sync_Value(answer->Stream(), theirs);
        network->Return_Packet(answer);
        const char* difference = nullptr;
        if (!whole) {
            difference = "got_string && got_data";
        } else if (theirs.Frame != Frame) {
            difference = "rec_frame == Frame";
        } else if (theirs.PacketID != static_cast<uint32_t>(SyncPacketID)) {
            difference = "rec_packet_id == SyncPacketID";
        } else if (theirs.Line != static_cast<uint32_t>(line)) {
            difference = "rec_line_number == line_number";
        } else if (theirs.FileName != name) {
            difference = "got_string && strcmp(rec_string, file_name) == 0";
        } else if (theirs.Size != static_cast<uint32_t>(size)) {
            difference = "rec_size == value_size";
        } else if (size > 0 && std::memcmp(theirs.Bytes.data(), bytes, static_cast<size_t>(size)) != 0) {
            difference = "got_data && memcmp(rec_buffer, (unsigned char *)value, rec_size) == 0";
        }
        if (difference != nullptr) {
            Assert_Failed(difference, __FILE__, __LINE__);
            Debug_Printf("Network sync check failed with player %d. %s @ line %d\n", player_id, name.c_str(), line);
            Raise_Sync_Error("a value sync check differs");
            // The check exists to stop at the first divergence.
            if (FailureHandler != nullptr) {
                FailureHandler(player_id);
            } else {
                std::abort();
            }
            return SyncPacketID;
        }
    }
    return ++SyncPacketID;
}

void FrameSynchronizerClass::Dump_Sync_Logs()
{
    std::string folder = DumpRoot.empty() ? std::string("log") : DumpRoot + "/log";
    Create_Directory_Path(folder.c_str());
    Set_Sync_Dump_Active(true);
    Set_Sync_Logging_Enabled(false);
    const int local_id = LockstepPlayers::Local_ID();
    std::string text;
    for (uint32_t back = 0; back < DUMP_FRAMES && back <= Frame; ++back) {
        const uint32_t f = Frame - back;
        const int index = static_cast<int>(f & FRAME_HISTORY_MASK);
        Debug_Printf("Dumping frame index %d\n", index);
        text.clear();
        if (SyncLogFiles[index] != nullptr) Get_Event_Object_Access().Render_Sync_Dump(SyncLogFiles[index], text);
        if (text.empty()) continue;
        char name[64];
        std::snprintf(name, sizeof(name), "/Sync_p%d_frame%d.txt", local_id, static_cast<int>(f));
        FileClass file;
        if (!file.Open((folder + name).c_str(), FILE_OPEN_GENERIC_WRITE)) continue;
        file.Write(text.data(), static_cast<int>(text.size()));
        file.Close();
    }
    Set_Sync_Dump_Active(false);
}

void FrameSynchronizerClass::Print_Advance_Info()
{
    Debug_Printf("Frame %d advance info\n", static_cast<int>(Frame));
    const int local_id = LockstepPlayers::Local_ID();
    for (int index = 0; index < LockstepPlayers::Count(); ++index) {
        PlayerClass* player = LockstepPlayers::At(index);
        if (player == nullptr || player->Get_ID() == local_id || !LockstepPlayers::Is_Human(player) || !LockstepPlayers::Is_Active(player)) continue;
        const int id = player->Get_ID();
        if (id < 0 || id >= MAX_PLAYERS) continue;
        const PlayerFrameHistory& history = *TheirFrameHistory[id];
        Debug_Printf("\tPlayer %d (%s) : Frame: %d, received / sent: %d / %d\n", id, Player_Log_Name(id).c_str(), history.LastFrame,
                     ScheduledEventQueue.Get_Player_Event_Count(id),
                     history.Frames[(Frame - static_cast<uint32_t>(MaxAhead)) & FRAME_HISTORY_MASK].CommandCount);
    }
}
