#include "ROZuv/FloatEncoder.h"

FloatEncoderClass TheFloatEncoder;

FloatEncoderClass::FloatEncoderClass()
{
    Entries[0].Init_Bits(32);
}
