#include "ROZuv/FloatEncoder.h"

FloatEncoderClass TheFloatEncoder;

FloatEncoderClass::FloatEncoderClass()
{
    Entries[0].Init_Bits(32);
}

namespace
{

struct GameEncoderStruct
{
    float Min;
    float Max;
    float Step;
};

// Entries 1 to 11, in entry order.
const GameEncoderStruct GAME_ENCODERS[] = {
    {-10000.0f, 10000.0f, 0.1f},       // 1: x
    {-10000.0f, 10000.0f, 0.1f},       // 2: y
    {-10000.0f, 10000.0f, 0.1f},       // 3: z
    {-1000000.0f, 1000000.0f, 0.1f},   // 4: large signed values
    {0.0f, 86400.0f, 0.01f},           // 5: times of a day
    {-360.0f, 360.0f, 0.1f},           // 6: angles
    {0.0f, 2.0f, 0.1f},                // 7: fractions
    {0.0f, 1000000.0f, 0.1f},          // 8: large unsigned values
    {-360.0f, 360.0f, 0.1f},           // 9: angles
    {-360.0f, 360.0f, 0.1f},           // 10: angles
    {-360.0f, 360.0f, 0.1f},           // 11: angles
};

}   // namespace

void FloatEncoderClass::Configure_Game_Encoders()
{
    int index = 1;
    for (const GameEncoderStruct& entry : GAME_ENCODERS) Entries[index++].Configure(entry.Min, entry.Max, entry.Step);
}
