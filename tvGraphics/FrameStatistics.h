#pragma once
// Per-frame counters of the renderer, averaged over the last 20 frames for the
// statistics display. The driver adds to the current record; each page flip closes it
// with the frame time and moves on.

class FrameStatisticsClass
{
public:
    static constexpr int RECORD_COUNT = 20;
    static constexpr int COUNTER_COUNT = 12;
    enum
    {
        DYNAMIC_VERTICES = 0, DYNAMIC_DRAWS = 1, VERTEX_LOCKS = 2, INDEX_LOCKS = 3, SOFTWARE_SKINNED = 4,
        SKELETON_BONES = 5, DRAW_CALLS = 6,
    };

    static void  Reset();
    static void  Add(int counter, float amount);
    static void  Next_Frame(float frame_seconds);
    static float Get_Average(int counter);
    static float Get_Frames_Per_Second();

private:
    static float Counters[RECORD_COUNT][COUNTER_COUNT];
    static float FrameTimes[RECORD_COUNT];
    static int   Current;
};
