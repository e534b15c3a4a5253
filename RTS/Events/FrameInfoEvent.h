#pragma once
// The frame report: up to which frame a player has run, how many commands it has
// issued and the low 16 bits of that frame's CRC. A plain event, sent unreliably every
// FrameSendRate frames (and at once when a machine has waited long); the receiving
// frame synchroniser keeps it in that player's history.
//
// Wire (after the 13-bit header): frame 26 bits, command count 22 bits, CRC 16 bits.

#include "RTS/Event.h"

class FrameInfoEventClass : public EventClass
{
public:
    static constexpr int FRAME_BITS         = 26;
    static constexpr int COMMAND_COUNT_BITS = 22;
    static constexpr int CRC_BITS           = 16;

    FrameInfoEventClass();

    void Set_Report(int frame, int command_count, uint32_t crc);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    // Another player's report goes to the synchroniser; the local player's own does nothing.
    void Execute() override;

    int      Get_Report_Frame() const { return ReportFrame; }
    int      Get_Report_Command_Count() const { return ReportCommandCount; }
    uint32_t Get_Report_CRC() const { return ReportCRC; }

private:
    int      ReportFrame = 0;
    int      ReportCommandCount = 0;
    uint32_t ReportCRC = 0;
};
