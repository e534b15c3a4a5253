// Recordings: a recorded game plays back clean with its stored bytes re-encoded as
// they were; one altered CRC is seen once; damaged files load what they can; the
// queries answer without touching the game.

#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/QVNet/Packet.h"
#include "RTS/Events/ControlGroupEvent.h"
#include "RTS/Events/FrameInfoEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/SelectAllEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "support/LockstepTestWorld.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace
{

std::vector<uint8_t> Read_File(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write_File(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The event bytes of every chunk 151, in file order.
std::vector<std::vector<uint8_t>> Event_Chunks(const std::vector<uint8_t>& file)
{
    std::vector<std::vector<uint8_t>> chunks;
    for (size_t i = 0; i + 8 <= file.size(); ++i) {
        if (file[i] != 151 || file[i + 1] != 0 || file[i + 2] != 0 || file[i + 3] != 0) continue;
        const uint32_t size = file[i + 4] | (file[i + 5] << 8) | (file[i + 6] << 16) | ((file[i + 7] & 0x7F) << 24);
        if (size == 0 || size > 64 || i + 8 + size > file.size()) continue;
        chunks.emplace_back(file.begin() + static_cast<std::ptrdiff_t>(i + 8), file.begin() + static_cast<std::ptrdiff_t>(i + 8 + size));
        i += 7 + size;
    }
    return chunks;
}

// Plays a small skirmish from its set-up for 40 frames: a selection, moves and a
// control group, issued live or played back, each pass as the main loop runs it.
void Play_Frames(LockstepTestWorld& world, bool live)
{
    world.World.Owners = {{3, 0}, {4, 0}, {9, 1}};
    for (int frame = 1; frame <= 40; ++frame) {
        if (live && frame % 10 == 1) {
            auto* select = new SelectEventClass;
            DynamicVectorClass<int> ids;
            ids.Add(3);
            ids.Add(4);
            select->Set_Object_IDs(ids);
            OutgoingEventQueue.Add(select);
        }
        if (live && frame % 10 == 5) {
            auto* move = new MoveToPositionEventClass;
            move->Set_Parameters(Vector3(12.34f * static_cast<float>(frame), -5.0f, 0.0f), 4, false);
            OutgoingEventQueue.Add(move);
        }
        if (live && frame == 20) {
            auto* group = new ControlGroupEventClass;
            group->Set_Parameters(3, true, false);
            OutgoingEventQueue.Add(group);
        }
        OutgoingEventQueue.Service();
        // As the main loop does: a solo game runs its commands in the pass that issues them.
        if (live) ScheduledEventQueue.Service(FrameSynchronizer.Get_Current_Frame());
        FrameSynchronizer.Advance(0);
        ScheduledEventQueue.Service(FrameSynchronizer.Get_Current_Frame());
        FrameSynchronizer.End_Frame();
    }
}

class ReplayTest : public ::testing::Test
{
protected:
    std::string Record_Game()
    {
        LockstepTestWorld world(GAME_TYPE_SKIRMISH);
        ScheduledEventQueue.Start_Recording("Land_Test_Map");
        DynamicVectorClass<RecordedPlayerStruct> players;
        RecordedPlayerStruct one;
        one.Name = L"Vessa";
        one.AddressA = IPAddressClass(0x7F000001u, 1234);
        one.Team = 2;
        one.IsLocal = 1;
        players.Add(one);
        ScheduledEventQueue.Set_Recorded_Players(players);
        ScheduledEventQueue.Set_Started_From_Setup(true);
        GameModeManager.Set_Random_Seed(4242);
        GameModeManager.Get_Game_Settings().GameTimer = 17;
        Play_Frames(world, true);
        Live_Log = world.World.Log;
        const std::string path = Scratch.File("game.rec");
        ScheduledEventQueue.Save_Recording(FrameSynchronizer.Get_Current_Frame(), path.c_str());
        const std::string again = Scratch.File("again.rec");
        ScheduledEventQueue.Save_Recording(FrameSynchronizer.Get_Current_Frame(), again.c_str());
        EXPECT_EQ(Read_File(path), Read_File(again)) << "saving keeps the recorded events";
        return path;
    }

    // Plays the recording back; the world's log of what ran.
    std::vector<std::string> Play_Back(const std::string& path, bool& mismatch)
    {
        LockstepTestWorld world(GAME_TYPE_SKIRMISH);
        EXPECT_TRUE(ScheduledEventQueue.Start_Playback(path.c_str(), false));
        Play_Frames(world, false);
        mismatch = ScheduledEventQueue.Get_Playback_Sync_Error();
        return world.World.Log;
    }

    LogScratchFolder         Scratch;
    std::vector<std::string> Live_Log;
};

TEST_F(ReplayTest, ARecordedGamePlaysBackCleanAndItsEventsReencodeAsStored)
{
    const std::string path = Record_Game();
    ASSERT_FALSE(Live_Log.empty());
    const std::vector<uint8_t> file = Read_File(path);
    const std::vector<std::vector<uint8_t>> stored = Event_Chunks(file);
    ASSERT_EQ(9u, stored.size());

    {
        LockstepTestWorld world(GAME_TYPE_SKIRMISH);
        ASSERT_TRUE(ScheduledEventQueue.Load_Recording(path.c_str(), false, false));
        EXPECT_EQ("Land_Test_Map", ScheduledEventQueue.Get_Map_Name());
        EXPECT_EQ(4242, ScheduledEventQueue.Get_Random_Seed());
        EXPECT_EQ(17, GameModeManager.Get_Game_Settings().GameTimer);
        EXPECT_TRUE(ScheduledEventQueue.Is_Started_From_Setup());
        ASSERT_EQ(1, ScheduledEventQueue.Get_Recorded_Players()->Count());
        EXPECT_EQ(L"Vessa", (*ScheduledEventQueue.Get_Recorded_Players())[0].Name);
        EXPECT_EQ(2, (*ScheduledEventQueue.Get_Recorded_Players())[0].Team);
        EXPECT_EQ(1234, (*ScheduledEventQueue.Get_Recorded_Players())[0].AddressA.Get_Port());
        ASSERT_EQ(9, ScheduledEventQueue.Get_Playback_Event_Count());
        ScheduledEventQueue.Start_Playback(path.c_str(), false);
        size_t index = 0;
        PacketClass packet(1024);
        for (EventClass* event = ScheduledEventQueue.Peek_Playback_Event(); event != nullptr; event = event->Get_Next(), ++index) {
            packet.Clear();
            event->Encode(&packet.Stream());
            EXPECT_EQ(stored[index], std::vector<uint8_t>(packet.Get_Data(), packet.Get_Data() + packet.Get_Length())) << index;
        }
    }

    bool mismatch = true;
    EXPECT_EQ(Live_Log, Play_Back(path, mismatch));
    EXPECT_FALSE(mismatch);
}

TEST_F(ReplayTest, OneAlteredCRCIsSeenOnce)
{
    const std::string path = Record_Game();
    std::vector<uint8_t> file = Read_File(path);
    // Chunk 52: id, size, count, then the CRCs; alter the fifth.
    size_t at = 0;
    for (size_t i = 0; i + 12 < file.size(); ++i) {
        if (file[i] == 52 && file[i + 1] == 0 && file[i + 2] == 0 && file[i + 3] == 0 && file[i + 8] == 9) {
            at = i + 12 + 4 * 4;
            break;
        }
    }
    ASSERT_NE(0u, at);
    file[at] ^= 0x40;
    Write_File(path, file);
    bool mismatch = false;
    RecordingLog log;
    Play_Back(path, mismatch);
    EXPECT_TRUE(mismatch);
    size_t count = 0;
    for (size_t pos = log.Text().find("Playback out of sync"); pos != std::string::npos;
         pos = log.Text().find("Playback out of sync", pos + 1)) {
        ++count;
    }
    EXPECT_EQ(1u, count);
}

TEST_F(ReplayTest, DamagedFilesLoadWhatTheyCan)
{
    const std::string path = Record_Game();
    const std::vector<uint8_t> whole = Read_File(path);
    struct DamageCase
    {
        const char* Name;
        size_t      KeepBytes;   // the file cut to this length (0: whole)
        int         Events;      // events that load at least
    };
    const DamageCase cases[] = {
        {"cut in the events", whole.size() / 2, 1},
        {"cut after the header", 12, 0},
        {"empty", 1, 0},
    };
    for (const DamageCase& c : cases) {
        std::vector<uint8_t> bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(c.KeepBytes));
        const std::string damaged = Scratch.File("damaged.rec");
        Write_File(damaged, bytes);
        LockstepTestWorld world(GAME_TYPE_SKIRMISH);
        ScheduledEventQueue.Load_Recording(damaged.c_str(), false, false);
        EXPECT_LE(c.Events, ScheduledEventQueue.Get_Playback_Event_Count()) << c.Name;
        EXPECT_GE(9, ScheduledEventQueue.Get_Playback_Event_Count()) << c.Name;
    }
    LockstepTestWorld world(GAME_TYPE_SKIRMISH);
    EXPECT_TRUE(ScheduledEventQueue.Load_Recording(Scratch.File("missing.rec").c_str(), false, false));
    EXPECT_EQ(0, ScheduledEventQueue.Get_Playback_Event_Count());
}

// Writes a recording by hand: the setup's micro chunks as given, then the events and
// CRC chunks.
std::string Write_By_Hand(const std::string& path, const std::function<void(ChunkWriterClass&)>& setup,
                          const std::function<void(ChunkWriterClass&)>& rest)
{
    FileClass file;
    EXPECT_TRUE(file.Open(path.c_str(), FILE_OPEN_GENERIC_WRITE));
    {
        ChunkWriterClass writer(&file);
        writer.Begin_Chunk(0);
        writer.Begin_Chunk(50);
        setup(writer);
        writer.End_Chunk();
        rest(writer);
        writer.End_Chunk();
    }
    file.Close();
    return path;
}

void Micro(ChunkWriterClass& writer, int id, int32_t value, int size = 4)
{
    writer.Begin_Micro_Chunk(id);
    writer.Write(&value, size);
    writer.End_Micro_Chunk();
}

TEST_F(ReplayTest, HandWrittenRecordingsAreReadByTheirFieldsAndBounds)
{
    const std::string path = Write_By_Hand(Scratch.File("hand.rec"), [](ChunkWriterClass& w) {
        Micro(w, 109, 66);            // before any player: belongs to nobody
        w.Begin_Micro_Chunk(102);
        w.Write_Wide_String(L"Orro");
        w.End_Micro_Chunk();
        Micro(w, 119, 3);             // team before colour
        Micro(w, 109, 5);
        Micro(w, 110, 1, 1);
        Micro(w, 117, 99);
        Micro(w, 200, 1);             // unknown: skipped
    }, [](ChunkWriterClass& w) {
        w.Begin_Chunk(51);
        uint8_t big[1100] = {};
        w.Begin_Chunk(151);
        w.Write(big, sizeof(big));    // longer than any event: skipped
        w.End_Chunk();
        PacketClass packet(64);
        FrameInfoEventClass plain;    // a plain event does not belong in a recording
        plain.Encode(&packet.Stream());
        w.Begin_Chunk(151);
        w.Write(packet.Get_Data(), packet.Get_Length());
        w.End_Chunk();
        packet.Clear();
        SelectAllEventClass select_all;   // ends on the last bit of its 5 bytes' 39
        select_all.Set_Execution_Frame(8);
        select_all.Encode(&packet.Stream());
        w.Begin_Chunk(151);
        w.Write(packet.Get_Data(), packet.Get_Length());
        w.End_Chunk();
        w.End_Chunk();
        w.Begin_Chunk(52);
        const int32_t lying[3] = {1000, 7, 8};   // claims 1000 entries
        w.Write(lying, sizeof(lying));
        w.End_Chunk();
        w.Begin_Chunk(53);
        const int32_t frames[3] = {2, 8, 9};
        w.Write(frames, sizeof(frames));
        w.End_Chunk();
    });
    LockstepTestWorld world(GAME_TYPE_SKIRMISH);
    EXPECT_FALSE(ScheduledEventQueue.Load_Recording(path.c_str(), false, false)) << "the lying count";
    ASSERT_EQ(1, ScheduledEventQueue.Get_Recorded_Players()->Count());
    const RecordedPlayerStruct& player = (*ScheduledEventQueue.Get_Recorded_Players())[0];
    EXPECT_EQ(L"Orro", player.Name);
    EXPECT_EQ(3, player.Team);
    EXPECT_EQ(5, player.Color);
    EXPECT_EQ(1, player.IsAI);
    EXPECT_EQ(99, ScheduledEventQueue.Get_Random_Seed());
    EXPECT_EQ(1, ScheduledEventQueue.Get_Playback_Event_Count()) << "only the select-all";
    EXPECT_EQ(0, ScheduledEventQueue.Get_Playback_CRCs().Count());

    // The queries answer and change nothing else.
    const std::string other = Record_Game();
    LockstepTestWorld again(GAME_TYPE_SKIRMISH);
    ScheduledEventQueue.Load_Recording(path.c_str(), false, false);
    GameModeManager.Get_Game_Settings().Credits = 5;
    EXPECT_EQ(4242, ScheduledEventQueue.Get_Recording_Seed(other.c_str()));
    EXPECT_EQ("Land_Test_Map", ScheduledEventQueue.Get_Recording_Map_Name(other.c_str()));
    EXPECT_EQ(99, ScheduledEventQueue.Get_Random_Seed());
    EXPECT_EQ(5, GameModeManager.Get_Game_Settings().Credits);
    EXPECT_EQ(L"Orro", (*ScheduledEventQueue.Get_Recorded_Players())[0].Name);
    EXPECT_EQ(1, ScheduledEventQueue.Get_Playback_Event_Count());
}

TEST_F(ReplayTest, FreeNamesSkipTheRecordingsThatExist)
{
    ScheduledEventQueueClass::Set_Recordings_Folder(Scratch.Path().c_str());
    Write_File(Scratch.File("0.rec"), {1});
    Write_File(Scratch.File("1.rec"), {1});
    EXPECT_EQ(Scratch.Path() + "\\2.rec", ScheduledEventQueueClass::Find_Free_Recording_Name());
    ScheduledEventQueueClass::Set_Recordings_Folder("");
}

}   // namespace
