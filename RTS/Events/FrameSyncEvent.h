#pragma once
// The timing change: the host schedules it so that every machine switches MaxAhead
// and FrameSendRate at the same frame.
//
// Wire (after the 39-bit header): MaxAhead 8 bits, FrameSendRate 8 bits. A peer's
// values are checked before anything uses them: a rate of at least 1 and a MaxAhead
// below 128 that is a multiple of the rate; an event cut after its header is refused.

#include "RTS/Event.h"

class FrameSyncEventClass : public ScheduledEventClass
{
public:
    static constexpr int FIELD_BITS = 8;

    FrameSyncEventClass();

    void Set_Timing(int max_ahead, int send_rate);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    void Execute() override;

    int Get_New_Max_Ahead() const { return NewMaxAhead; }
    int Get_New_Frame_Send_Rate() const { return NewFrameSendRate; }
    // The values a frame-sync event may carry.
    static bool Is_Valid_Timing(int max_ahead, int send_rate);

private:
    int NewMaxAhead = 0;
    int NewFrameSendRate = 0;
};

// The synchroniser's handler of executed timing changes (max ahead, send rate); null
// until the synchroniser registers it.
using FrameSyncCallbackType = void (*)(int max_ahead, int send_rate);
void Set_Frame_Sync_Callback(FrameSyncCallbackType callback);
