#include "tvGraphics/FrameStatistics.h"

#include <cstring>

float FrameStatisticsClass::Counters[RECORD_COUNT][COUNTER_COUNT] = {};
float FrameStatisticsClass::FrameTimes[RECORD_COUNT] = {};
int   FrameStatisticsClass::Current = 0;

void FrameStatisticsClass::Reset()
{
    std::memset(Counters, 0, sizeof(Counters));
    std::memset(FrameTimes, 0, sizeof(FrameTimes));
    Current = 0;
}

void FrameStatisticsClass::Add(int counter, float amount)
{
    if (counter >= 0 && counter < COUNTER_COUNT) Counters[Current][counter] += amount;
}

void FrameStatisticsClass::Next_Frame(float frame_seconds)
{
    FrameTimes[Current] = frame_seconds;
    Current = (Current + 1) % RECORD_COUNT;
    std::memset(Counters[Current], 0, sizeof(Counters[Current]));
    FrameTimes[Current] = 0.0f;
}

float FrameStatisticsClass::Get_Average(int counter)
{
    if (counter < 0 || counter >= COUNTER_COUNT) return 0.0f;
    float sum = 0.0f;
    for (int i = 0; i < RECORD_COUNT; ++i) sum += Counters[i][counter];
    return sum / RECORD_COUNT;
}

float FrameStatisticsClass::Get_Frames_Per_Second()
{
    float total = 0.0f;
    for (float time : FrameTimes) total += time;
    return total > 0.0f ? RECORD_COUNT / total : 0.0f;
}
