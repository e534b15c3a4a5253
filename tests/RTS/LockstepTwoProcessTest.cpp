// Two machines of one LAN game, two processes on 127.0.0.1 through the platform's UDP
// sockets, each driven by a fake clock: scripted selections, moves, control groups, a
// timing change and console lines of a debug game (which change a small world and
// draw from the synchronised generator), with some frame reports lost on the way.
// Both machines must compute the same CRC for every frame and run the same events in
// the same order; a machine forced out of sync is seen by the other; the recording of
// the game plays back clean. Nothing waits on or measures real time: a process that
// finds nothing to do yields and tries again.

#include "ROZuv/QVNet/Network.h"
#include "ROZuv/Random.h"
#include "RTS/Events/ControlGroupEvent.h"
#include "RTS/Events/DebugEvent.h"
#include "RTS/Events/FrameSyncEvent.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "support/LockstepTestWorld.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr uint32_t GAME_FRAMES = 300;
constexpr int      GAME_SEED = 20261218;

// The platform's UDP socket, losing some unreliable datagrams (frame reports) of its
// own sending in a fixed pattern.
class LossySocketPortClass : public DatagramPortClass
{
public:
    bool Open() { return Socket.Open(PLATFORM_IPV4_LOOPBACK, 0); }
    bool Send_To(uint32_t address, uint16_t port, const void* bytes, int length) override
    {
        const uint8_t* data = static_cast<const uint8_t*>(bytes);
        if (length > 0 && data[0] == 6 && (++Unreliable % 5) == 0) return true;   // lost
        return Socket.Send_To(address, port, bytes, length);
    }
    int Receive_From(void* buffer, int capacity, uint32_t& address, uint16_t& port) override
    {
        return Socket.Receive_From(buffer, capacity, address, port);
    }
    uint16_t Get_Local_Port() const override { return Socket.Get_Local_Port(); }

private:
    UdpSocketClass Socket;
    int            Unreliable = 0;
};

TestObjectWorld* ConsoleWorld = nullptr;

// "grow N": the world grows by N and by a synchronised draw.
void Console_Line(const char* line)
{
    int amount = 0;
    if (ConsoleWorld == nullptr || std::sscanf(line, "grow %d", &amount) != 1) return;
    const int draw = SyncRandom.Get(0, 1000);
    ConsoleWorld->State = ConsoleWorld->State * 131u + static_cast<uint32_t>(amount + draw);
    ConsoleWorld->Log.push_back("console " + std::string(line) + " drew " + std::to_string(draw));
}

struct MachineResultStruct
{
    std::vector<uint32_t>    FrameCRCs;   // by frame, from frame 1
    std::vector<std::string> Log;
    bool                     SyncError = false;
    int                      MaxAhead = 0;
    int                      SendRate = 0;

    std::string To_Text() const
    {
        std::ostringstream out;
        out << SyncError << " " << MaxAhead << " " << SendRate << " " << FrameCRCs.size() << "\n";
        for (uint32_t crc : FrameCRCs) out << crc << "\n";
        for (const std::string& line : Log) out << line << "\n";
        return out.str();
    }
    static MachineResultStruct From_Text(const std::string& text)
    {
        MachineResultStruct result;
        std::istringstream in(text);
        size_t count = 0;
        in >> result.SyncError >> result.MaxAhead >> result.SendRate >> count;
        for (size_t i = 0; i < count; ++i) {
            uint32_t crc = 0;
            in >> crc;
            result.FrameCRCs.push_back(crc);
        }
        std::string line;
        std::getline(in, line);
        while (std::getline(in, line)) result.Log.push_back(line);
        return result;
    }
};

// This machine's orders of a frame, as its player's UI would give them.
void Issue_Orders(int local_id, uint32_t frame)
{
    const uint32_t phase = frame + static_cast<uint32_t>(local_id) * 7u;
    if (phase % 20 == 3) {
        auto* select = new SelectEventClass;
        DynamicVectorClass<int> ids;
        ids.Add(100 * local_id + 1 + static_cast<int>(frame % 3));
        ids.Add(100 * local_id + 4);
        select->Set_Object_IDs(ids);
        OutgoingEventQueue.Add(select);
    }
    if (phase % 20 == 9) {
        auto* move = new MoveToPositionEventClass;
        move->Set_Parameters(Vector3(0.37f * static_cast<float>(frame), -2.05f * static_cast<float>(local_id), 0.00003f),
                             (frame % 2) != 0 ? 0x10C : 4, false);
        OutgoingEventQueue.Add(move);
    }
    if (phase % 50 == 30) {
        auto* group = new ControlGroupEventClass;
        group->Set_Parameters(static_cast<int>(frame % 10), frame % 100 < 50, true);
        OutgoingEventQueue.Add(group);
    }
    if (local_id == 0 && frame % 40 == 10) {
        auto* line = new DebugEventClass;
        line->Set_Command_String(("grow " + std::to_string(frame)).c_str());
        OutgoingEventQueue.Add(line);
    }
    if (local_id == 0 && frame == 90) {
        auto* timing = new FrameSyncEventClass;
        timing->Set_Timing(4, 2);
        OutgoingEventQueue.Add(timing);
    }
}

// One machine of the game: player local_id of two, the other on the given port.
// Returns what it saw; the recording goes to recording_path.
MachineResultStruct Run_Machine(int local_id, LossySocketPortClass& port, uint16_t other_port, int force_out_of_sync_frame,
                                const std::string& recording_path)
{
    MachineResultStruct result;
    NetworkClass network;
    EXPECT_TRUE(network.Init_On_Port(&port));
    ConnectionManagerClass* manager = network.Get_Connection_Manager();
    manager->Create_Listening_Connection();
    const IPAddressClass other(PLATFORM_IPV4_LOOPBACK, other_port);
    if (local_id == 1) manager->Connect(other);
    ConnectionClass* connection = nullptr;
    for (int pass = 0; pass < 200000 && (connection == nullptr || !connection->Is_Established()); ++pass) {
        network.Service();
        // The host takes the guest's connection as it comes; the guest knows the host.
        connection = local_id == 0 ? manager->Get_Connection(0) : manager->Get_Connection(other);
        std::this_thread::yield();
    }
    if (connection == nullptr || !connection->Is_Established()) {
        ADD_FAILURE() << "no connection";
        return result;
    }

    TheFloatEncoder.Configure_Game_Encoders();
    GameModeManager.Set_Game_Type(GAME_TYPE_LOCAL_NETWORK);
    GameModeClass mode(SUB_GAME_MODE_LAND);
    mode.Set_Running(true);
    GameModeManager.Push_Mode(&mode);
    GameModeManager.Get_Game_Settings().DebugGame = 1;
    GameModeManager.Set_Random_Seed(GAME_SEED);
    SyncRandom.Set_Seed(GAME_SEED);
    PlayerList.Reset(true);
    PlayerList.Add_Player(L"Host", true, 0, 0, nullptr, nullptr);
    PlayerList.Add_Player(L"Guest", true, 1, 1, nullptr, nullptr);
    PlayerList.Set_Local_Player_Index(local_id);
    manager->Set_Player_Connection(1 - local_id, connection);
    Set_Event_Network(&network);
    TestObjectWorld world;
    world.Owners = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {101, 1}, {102, 1}, {103, 1}, {104, 1}};
    Install_Event_Object_Access(&world);
    ConsoleWorld = &world;
    Set_Console_Command_Callback(&Console_Line);
    OutgoingEventQueue.Clear();
    ScheduledEventQueue.Clear();
    ScheduledEventQueue.Start_Recording("Two_Machines");
    ScheduledEventQueue.Set_Started_From_Setup(true);
    FrameSynchronizer.Init();
    FrameSynchronizer.Unpause();

    uint32_t now = 1000;   // the fake clock: every pass is 40 ms, more than any pacing interval
    int idle_passes = 0;
    int settle_passes = 0;
    for (int pass = 0; pass < 5000000; ++pass) {
        now += 40;
        network.Service();
        OutgoingEventQueue.Service();
        ScheduledEventQueue.Receive_Events();
        const bool done = FrameSynchronizer.Get_Current_Frame() >= GAME_FRAMES;
        const FrameSynchronizerClass::PlayerFrameHistory* theirs = FrameSynchronizer.Get_Player_Frame_History(1 - local_id);
        if (done && theirs->LastFrame >= static_cast<int>(GAME_FRAMES) && ++settle_passes > 2000) break;
        uint32_t wait = 0;
        bool stopped = false;
        if (!done && FrameSynchronizer.Can_Advance(now, wait, stopped)) {
            FrameSynchronizer.Advance(now);
            const uint32_t frame = FrameSynchronizer.Get_Current_Frame();
            ScheduledEventQueue.Service(frame);
            if (static_cast<int>(frame) == force_out_of_sync_frame) FrameSynchronizer.Force_Out_Of_Sync();
            Issue_Orders(local_id, frame);
            FrameSynchronizer.End_Frame();
            result.FrameCRCs.push_back(FrameSynchronizer.Get_Frame_CRC(frame));
            idle_passes = 0;
            continue;
        }
        // The main loop's report after a long wait, counted in passes of the fake clock.
        if (++idle_passes % 50 == 0) FrameSynchronizer.Send_Frame_Info(true);
        std::this_thread::yield();
    }
    result.Log = world.Log;
    result.SyncError = FrameSynchronizer.Get_Sync_State_Error();
    result.MaxAhead = FrameSynchronizer.Get_Max_Ahead();
    result.SendRate = FrameSynchronizer.Get_Frame_Send_Rate();
    ScheduledEventQueue.Save_Recording(FrameSynchronizer.Get_Current_Frame(), recording_path.c_str());

    Set_Console_Command_Callback(nullptr);
    ConsoleWorld = nullptr;
    Install_Event_Object_Access(nullptr);
    Set_Event_Network(nullptr);
    OutgoingEventQueue.Clear();
    ScheduledEventQueue.Clear();
    FrameSynchronizer.Reset();
    PlayerList.Reset(true);
    GameModeManager.Pop_Mode();
    GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
    GameModeManager.Set_Game_Settings(GameplayOptionsClass());
    network.Shutdown();
    return result;
}

// Plays a recording back on its own, as the replay start-up does; the world's log.
std::vector<std::string> Play_Back(const std::string& path, bool& mismatch)
{
    LockstepTestWorld bed(GAME_TYPE_SKIRMISH, 2);
    bed.World.Owners = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {101, 1}, {102, 1}, {103, 1}, {104, 1}};
    ConsoleWorld = &bed.World;
    Set_Console_Command_Callback(&Console_Line);
    SyncRandom.Set_Seed(static_cast<uint32_t>(ScheduledEventQueue.Get_Recording_Seed(path.c_str())));
    EXPECT_TRUE(ScheduledEventQueue.Start_Playback(path.c_str(), false));
    for (uint32_t frame = 1; frame <= GAME_FRAMES; ++frame) {
        FrameSynchronizer.Advance(0);
        ScheduledEventQueue.Service(FrameSynchronizer.Get_Current_Frame());
        FrameSynchronizer.End_Frame();
    }
    mismatch = ScheduledEventQueue.Get_Playback_Sync_Error();
    Set_Console_Command_Callback(nullptr);
    ConsoleWorld = nullptr;
    return bed.World.Log;
}

// Runs the guest in a child process and the host here; the guest's result comes back
// through a pipe.
void Run_Game(int force_out_of_sync_frame, MachineResultStruct& host, MachineResultStruct& guest,
              const std::string& host_recording)
{
    LossySocketPortClass host_port;
    ASSERT_TRUE(host_port.Open());
    int ports[2];
    int results[2];
    ASSERT_EQ(0, ::pipe(ports));
    ASSERT_EQ(0, ::pipe(results));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ports[1]);
        ::close(results[0]);
        uint16_t host_port_number = 0;
        if (::read(ports[0], &host_port_number, sizeof(host_port_number)) != sizeof(host_port_number)) ::_exit(2);
        LossySocketPortClass guest_port;
        if (!guest_port.Open()) ::_exit(3);
        const MachineResultStruct mine = Run_Machine(1, guest_port, host_port_number, force_out_of_sync_frame, host_recording + ".guest");
        const std::string text = mine.To_Text();
        size_t written = 0;
        while (written < text.size()) {
            const ssize_t n = ::write(results[1], text.data() + written, text.size() - written);
            if (n <= 0) ::_exit(4);
            written += static_cast<size_t>(n);
        }
        ::close(results[1]);
        ::_exit(0);
    }
    ::close(ports[0]);
    ::close(results[1]);
    const uint16_t port_number = host_port.Get_Local_Port();
    ASSERT_EQ(static_cast<ssize_t>(sizeof(port_number)), ::write(ports[1], &port_number, sizeof(port_number)));
    ::close(ports[1]);
    // The guest connects to the host; the host learns the guest's address from it.
    host = Run_Machine(0, host_port, 0, -1, host_recording);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = ::read(results[0], buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(results[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(0, WEXITSTATUS(status));
    guest = MachineResultStruct::From_Text(text);
}

TEST(LockstepTwoProcessTest, TwoMachinesStayInStepAndTheirRecordingPlaysBack)
{
    LogScratchFolder scratch;
    MachineResultStruct host;
    MachineResultStruct guest;
    const std::string recording = scratch.File("host.rec");
    Run_Game(-1, host, guest, recording);
    ASSERT_EQ(GAME_FRAMES, host.FrameCRCs.size());
    ASSERT_EQ(GAME_FRAMES, guest.FrameCRCs.size());
    for (uint32_t i = 0; i < GAME_FRAMES; ++i) ASSERT_EQ(host.FrameCRCs[i], guest.FrameCRCs[i]) << "frame " << i + 1;
    EXPECT_EQ(host.Log, guest.Log);
    EXPECT_FALSE(host.SyncError);
    EXPECT_FALSE(guest.SyncError);
    EXPECT_EQ(4, host.MaxAhead) << "the timing change ran on both";
    EXPECT_EQ(2, guest.SendRate);
    int moves = 0, selections = 0, lines = 0;
    for (const std::string& line : host.Log) {
        moves += line.rfind("move", 0) == 0;
        selections += line.rfind("selection", 0) == 0;
        lines += line.rfind("console", 0) == 0;
    }
    EXPECT_GT(moves, 10);
    EXPECT_GT(selections, 10);
    EXPECT_GT(lines, 5);

    bool mismatch = true;
    const std::vector<std::string> replayed = Play_Back(recording, mismatch);
    EXPECT_FALSE(mismatch);
    EXPECT_EQ(host.Log, replayed);
}

TEST(LockstepTwoProcessTest, AMachineForcedOutOfSyncIsSeenByTheOther)
{
    LogScratchFolder scratch;
    MachineResultStruct host;
    MachineResultStruct guest;
    Run_Game(120, host, guest, scratch.File("host.rec"));
    EXPECT_TRUE(host.SyncError) << "the host sees the guest's CRCs differ";
    EXPECT_TRUE(guest.SyncError);
    ASSERT_GE(host.FrameCRCs.size(), 120u);
    EXPECT_EQ(host.FrameCRCs[100], guest.FrameCRCs[100]);
    EXPECT_NE(host.FrameCRCs[119], guest.FrameCRCs[119]);
}

}   // namespace
