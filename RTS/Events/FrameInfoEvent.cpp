// The frame report event.

#include "RTS/Events/FrameInfoEvent.h"

#include "ROZuv/QVNet/BitStream.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/LockstepPlayers.h"

FrameInfoEventClass::FrameInfoEventClass()
{
    Type = EVENT_FRAME_INFO;
}

void FrameInfoEventClass::Set_Report(int frame, int command_count, uint32_t crc)
{
    ReportFrame = frame;
    ReportCommandCount = command_count;
    ReportCRC = crc;
}

bool FrameInfoEventClass::Encode(BitStreamClass* stream)
{
    bool ok = EventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Bits(static_cast<uint32_t>(ReportFrame), FRAME_BITS) && ok;
    ok = stream->Add_Bits(static_cast<uint32_t>(ReportCommandCount), COMMAND_COUNT_BITS) && ok;
    ok = stream->Add_Bits(ReportCRC, CRC_BITS) && ok;
    return ok;
}

bool FrameInfoEventClass::Decode(BitStreamClass* stream)
{
    if (!EventClass::Decode(stream) || !stream->Can_Read(FRAME_BITS + COMMAND_COUNT_BITS + CRC_BITS)) return false;
    ReportFrame = static_cast<int>(stream->Get_Bits(FRAME_BITS));
    ReportCommandCount = static_cast<int>(stream->Get_Bits(COMMAND_COUNT_BITS));
    ReportCRC = stream->Get_Bits(CRC_BITS);
    return true;
}

void FrameInfoEventClass::Execute()
{
    if (PlayerID == LockstepPlayers::Local_ID()) return;
    FrameSynchronizer.Register_Frame_Information(PlayerID, static_cast<uint32_t>(ReportFrame), ReportCommandCount, ReportCRC);
}
