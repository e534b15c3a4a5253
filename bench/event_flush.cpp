// Cost of the outgoing queue's flush: 1,000 events packed into combined packets and
// sent to three peers (each event measured in a scratch packet, then encoded into its
// packet; each packet copied per peer), against encoding the same events once into
// one buffer. Prints the ratio and the allocations the flush makes per event (the
// events themselves are made outside the timing): the events cost none, what remains
// is the transport's per-packet copies for each peer.

#include "RatioReporter.h"

#include "ROZuv/FloatEncoder.h"
#include "ROZuv/QVNet/InProcessWire.h"
#include "RTS/EventQueue.h"
#include "RTS/Events/MoveToPositionEvent.h"
#include "RTS/Events/SelectEvent.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/PlayerList.h"
#include "RTS/ScheduledEventQueue.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace
{

std::atomic<long> Allocations{0};

constexpr int EVENT_COUNT = 1000;
constexpr int PEERS = 3;

// Alternating selections and moves, so none is a duplicate of one waiting before it.
std::vector<EventClass*> Make_Events()
{
    std::vector<EventClass*> events;
    for (int i = 0; i < EVENT_COUNT; ++i) {
        if (i % 2 == 0) {
            auto* select = new SelectEventClass;
            DynamicVectorClass<int> ids;
            ids.Add(i);
            ids.Add(i + 1);
            select->Set_Object_IDs(ids);
            events.push_back(select);
        } else {
            auto* move = new MoveToPositionEventClass;
            move->Set_Parameters(Vector3(static_cast<float>(i), 2.5f, 0.0f), 4, false);
            events.push_back(move);
        }
    }
    return events;
}

struct GameStruct
{
    InProcessWireClass        Wire;
    NetworkClass              Local;
    std::vector<NetworkClass*> Peers;
    GameModeClass             Mode{SUB_GAME_MODE_LAND};

    GameStruct()
    {
        TheFloatEncoder.Configure_Game_Encoders();
        GameModeManager.Set_Game_Type(GAME_TYPE_LOCAL_NETWORK);
        Mode.Set_Running(true);
        GameModeManager.Push_Mode(&Mode);
        PlayerList.Reset(true);
        for (int id = 0; id <= PEERS; ++id) PlayerList.Add_Player(L"P" + std::to_wstring(id), true, id, id, nullptr, nullptr);
        PlayerList.Set_Local_Player_Index(0);
        Wire.Start_Network(Local, 1);
        for (int id = 1; id <= PEERS; ++id) {
            Peers.push_back(new NetworkClass);
            Wire.Start_Network(*Peers.back(), static_cast<uint16_t>(1 + id));
            Local.Get_Connection_Manager()->Set_Player_Connection(id, InProcessWireClass::Connection_To(Local, static_cast<uint16_t>(1 + id)));
        }
        Set_Event_Network(&Local);
        FrameSynchronizer.Init();
    }
    ~GameStruct()
    {
        OutgoingEventQueue.Clear();
        ScheduledEventQueue.Clear();
        Set_Event_Network(nullptr);
        for (NetworkClass* peer : Peers) delete peer;
    }
    // Takes everything the peers received, so nothing piles up between iterations.
    void Drain()
    {
        Wire.Settle();
        for (NetworkClass* peer : Peers) {
            ConnectionClass* connection = InProcessWireClass::Connection_To(*peer, 1);
            while (PacketClass* packet = connection->Receive()) peer->Return_Packet(packet);
        }
        ScheduledEventQueue.Clear();
    }
};

void BM_Flush_To_Three_Peers(benchmark::State& state)
{
    GameStruct game;
    long allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (EventClass* event : Make_Events()) OutgoingEventQueue.Add(event);
        const long before = Allocations.load();
        state.ResumeTiming();
        OutgoingEventQueue.Service();
        state.PauseTiming();
        allocations += Allocations.load() - before;
        game.Drain();
        state.ResumeTiming();
    }
    state.counters["allocs_per_event"] =
        static_cast<double>(allocations) / static_cast<double>(state.iterations() * EVENT_COUNT);
}

void BM_Encode_Once_Into_One_Buffer(benchmark::State& state)
{
    TheFloatEncoder.Configure_Game_Encoders();
    std::vector<EventClass*> events = Make_Events();
    std::vector<uint8_t> buffer(200000);
    BitStreamClass stream;
    for (auto _ : state) {
        stream.Attach(buffer.data(), static_cast<int>(buffer.size()), 0);
        for (EventClass* event : events) event->Encode(&stream);
        benchmark::DoNotOptimize(stream.Get_Bits_Written());
    }
    for (EventClass* event : events) delete event;
}

BENCHMARK(BM_Flush_To_Three_Peers)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Encode_Once_Into_One_Buffer)->Unit(benchmark::kMicrosecond);

}   // namespace

// Every allocation of the program is counted; the replaced pair is malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t size)
{
    ++Allocations;
    if (void* block = std::malloc(size != 0 ? size : 1)) return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

int main(int argc, char** argv)
{
    RatioReporter reporter;
    Run_Benchmarks(argc, argv, reporter);
    const auto flush = reporter.Times.find("BM_Flush_To_Three_Peers");
    const auto once = reporter.Times.find("BM_Encode_Once_Into_One_Buffer");
    if (flush != reporter.Times.end() && once != reporter.Times.end() && once->second > 0.0) {
        std::printf("ratio flush to %d peers / encoding once: %.2f\n", PEERS, flush->second / once->second);
    }
    return 0;
}
