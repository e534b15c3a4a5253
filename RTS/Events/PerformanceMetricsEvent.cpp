// The performance report event.

#include "RTS/Events/PerformanceMetricsEvent.h"

#include "ROZuv/QVNet/BitStream.h"

namespace
{

PerformanceCallbackType PerformanceCallback = nullptr;

}   // namespace

void Set_Performance_Callback(PerformanceCallbackType callback)
{
    PerformanceCallback = callback;
}

PerformanceMetricsEventClass::PerformanceMetricsEventClass()
{
    Type = EVENT_PERFORMANCE_METRICS;
}

void PerformanceMetricsEventClass::Set_Metrics(int worst_ping, int render_fps)
{
    WorstPing = worst_ping;
    RenderFPS = render_fps;
}

bool PerformanceMetricsEventClass::Encode(BitStreamClass* stream)
{
    bool ok = EventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Bits(static_cast<uint32_t>(WorstPing), PING_BITS) && ok;
    ok = stream->Add_Bits(static_cast<uint32_t>(RenderFPS), FPS_BITS) && ok;
    return ok;
}

bool PerformanceMetricsEventClass::Decode(BitStreamClass* stream)
{
    if (!EventClass::Decode(stream) || !stream->Can_Read(PING_BITS + FPS_BITS)) return false;
    WorstPing = static_cast<int>(stream->Get_Bits(PING_BITS));
    RenderFPS = static_cast<int>(stream->Get_Bits(FPS_BITS));
    return true;
}

void PerformanceMetricsEventClass::Execute()
{
    if (PerformanceCallback != nullptr) PerformanceCallback(PlayerID, WorstPing, RenderFPS);
}
