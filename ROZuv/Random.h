#pragma once
// The random-number generator: a 32-bit linear congruential generator whose whole
// state is one 32-bit seed.
//
// Lock-step: SyncRandom is part of the simulation state. Every machine seeds it alike
// when a game starts and draws from it in the same order on the main thread, and its
// seed goes into each frame's checksum; so a draw must never depend on anything but
// the seed (no wall clock, no floating-point library calls). Everything that must not
// disturb that stream (effects, sounds, interface, cinematics, AI perception) draws
// from its own instance.
//
// To hunt a loss of synchronisation, every draw of SyncRandom can be traced (bounds,
// seed before and after, result) into the random history file: while the sync-logging
// switch is on and bit 0 of the sync-log filter is set (ROZuv/SyncLog.h).
//
// No instance is locked; each is used by one thread.

#include <cstdint>

class RandomClass
{
public:
    // Results of one step lie in 0 .. RandomMax.
    static constexpr int RandomMax = 32767;

    constexpr explicit RandomClass(uint32_t seed) : Seed(seed) {}

    void     Set_Seed(uint32_t seed) { Seed = seed; }
    uint32_t Get_Seed() const        { return Seed; }

    // One step: Seed = Seed * 1103515245 + 3039 (mod 2^32); bits 10..24 of it.
    int   Next();
    // One step, traced while sync logging is on (low 0, high -1).
    int   Get();
    // An integer in [low, high], both ends included; reversed bounds are swapped.
    // low == high returns low without a step. A range of RandomMax or more is reported
    // and clamped, so the result stays within [low, low + 32766].
    int   Get(int low, int high);
    // low + d * (high - low) with d = step / 32767, so both ends are reachable.
    // Reversed (or NaN) bounds are reported; reversed ones are swapped.
    float Get(float low, float high);
    // True with percent out of 101 equally likely values 0..100 below percent.
    // 0 and 100 answer without a step; above 100 is always true, below 0 always false.
    bool  Chance(int percent);
    // Mean of count draws in [0, 1], rescaled to [-1, 1]; 0 for count 0. Only the last
    // draw is traced.
    float Get_Bell_Curve(unsigned count);

private:
    uint32_t Seed; // the whole state
};

// The synchronised generator: lock-step state, seeded per game; the only one traced.
extern RandomClass SyncRandom;
// Everything outside the lock-step state; seeded from the clock at start-up.
extern RandomClass UnsyncRandom;
// The cinematics' generator; seeded from the clock right after UnsyncRandom.
extern RandomClass CinematicRandom;
// The AI perception's generator, reseeded before each evaluation.
extern RandomClass PerceptionRandom;

// Traces one draw into the random history file, for SyncRandom and only while bit 0
// of the sync-log filter is set; a draw of any other instance is ignored.
void Log_Random_Draw(const RandomClass& generator, int low, int high,
                     uint32_t seed_before, uint32_t seed_after, int result);

// The history file, "_RandomHistory.txt" until set (command line "RANDOMLOGFILE=").
void        Set_Random_Log_File_Name(const char* name);
const char* Get_Random_Log_File_Name();
