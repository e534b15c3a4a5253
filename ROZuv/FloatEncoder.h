#pragma once
// The shared float encoder: the twelve quantisers through which command events pass
// positions, facings and ability values. Floats never travel raw between machines;
// the issuing machine also passes its own values through Encode_Decode, so it uses
// exactly the value every receiver decodes and the lock-step simulations stay
// identical. Entry 0 holds its raw 32-bit setting from construction; the game-mode
// manager configures entries 1 to 11 before every game. Indices are not checked.

#include <cstdint>

#include "ROZuv/QVNet/FloatEncoderEntry.h"

class FloatEncoderClass
{
public:
    enum { ENCODER_COUNT = 12 };

    FloatEncoderClass();

    // Sets entries 1 to 11 to the ranges the command events use (positions, large and
    // money values, times, angles, fractions); the game-mode manager calls it before
    // every game, so a game never runs with another game's settings.
    void Configure_Game_Encoders();

    uint32_t Encode(float value, int index) const { return Entries[index].Encode(value); }
    float    Decode(uint32_t bits, int index) const { return Entries[index].Decode(bits); }
    // Snaps the value to the entry's grid and clamps it to the entry's range.
    float    Encode_Decode(float value, int index) const { return Decode(Encode(value, index), index); }

    FloatEncoderEntryClass&       Get_Encoder(int index) { return Entries[index]; }
    const FloatEncoderEntryClass& Get_Encoder(int index) const { return Entries[index]; }
    int      Get_Bits(int index) const { return Entries[index].Get_Bits(); }

    FloatEncoderEntryClass Entries[ENCODER_COUNT];
};

// The program-wide instance, built with the other globals before the entry point.
extern FloatEncoderClass TheFloatEncoder;
