#pragma once
// The performance report: a player's worst average ping and its rendered frames per
// second, spread to the others so the host can adapt the timing. Plain, unreliable.
//
// Wire (after the 13-bit header): ping 12 bits, render rate 7 bits (larger values
// travel as their low bits).

#include "RTS/Event.h"

class PerformanceMetricsEventClass : public EventClass
{
public:
    static constexpr int PING_BITS = 12;
    static constexpr int FPS_BITS  = 7;

    PerformanceMetricsEventClass();

    void Set_Metrics(int worst_ping, int render_fps);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    void Execute() override;

    int Get_Worst_Ping() const { return WorstPing; }
    int Get_Render_FPS() const { return RenderFPS; }

private:
    int WorstPing = 0;
    int RenderFPS = 0;
};

// The synchroniser's handler of performance reports (player, ping, render rate).
using PerformanceCallbackType = void (*)(int player_id, int worst_ping, int render_fps);
void Set_Performance_Callback(PerformanceCallbackType callback);
