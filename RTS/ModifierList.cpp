#include "RTS/ModifierList.h"

uint32_t Modifier_End_Frame(float duration)
{
    if (duration > 0.0f) {
        return GameModeManager.Get_Current_Frame()
               + static_cast<uint32_t>(Seconds_To_Frames(duration, FrameRoundingType::ADD_HALF));
    }
    if (duration == -1.0f) return MODIFIER_NEVER_EXPIRES;
    return 0;
}

uint32_t Modifier_Description_CRC(const char* text_id)
{
    if (text_id == nullptr) return 0;
    return CRC32_Bytes(text_id, static_cast<int>(std::strlen(text_id)), 0);
}
