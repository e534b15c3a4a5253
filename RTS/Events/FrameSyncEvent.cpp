// The timing change event.

#include "RTS/Events/FrameSyncEvent.h"

#include "ROZuv/Log.h"
#include "ROZuv/QVNet/BitStream.h"
#include "RTS/FrameSynchronizer.h"

namespace
{

FrameSyncCallbackType FrameSyncCallback = nullptr;

}   // namespace

void Set_Frame_Sync_Callback(FrameSyncCallbackType callback)
{
    FrameSyncCallback = callback;
}

FrameSyncEventClass::FrameSyncEventClass()
{
    Type = EVENT_FRAME_SYNC;
}

bool FrameSyncEventClass::Is_Valid_Timing(int max_ahead, int send_rate)
{
    return send_rate >= 1 && max_ahead >= 0 && max_ahead < FrameSynchronizerClass::MAX_AHEAD_LIMIT &&
           max_ahead % send_rate == 0;
}

void FrameSyncEventClass::Set_Timing(int max_ahead, int send_rate)
{
    NewMaxAhead = max_ahead;
    NewFrameSendRate = send_rate;
}

bool FrameSyncEventClass::Encode(BitStreamClass* stream)
{
    bool ok = ScheduledEventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Bits(static_cast<uint32_t>(NewMaxAhead), FIELD_BITS) && ok;
    ok = stream->Add_Bits(static_cast<uint32_t>(NewFrameSendRate), FIELD_BITS) && ok;
    return ok;
}

bool FrameSyncEventClass::Decode(BitStreamClass* stream)
{
    // Whole or not at all: a timing change without its values would leave every
    // machine to guess them.
    if (!ScheduledEventClass::Decode(stream) || !stream->Can_Read(2 * FIELD_BITS)) return false;
    const int max_ahead = static_cast<int>(stream->Get_Bits(FIELD_BITS));
    const int send_rate = static_cast<int>(stream->Get_Bits(FIELD_BITS));
    if (!Is_Valid_Timing(max_ahead, send_rate)) {
        Debug_Printf("FrameSyncEventClass::Decode -- refusing timing MaxAhead %d, FrameSendRate %d\n", max_ahead, send_rate);
        return false;
    }
    NewMaxAhead = max_ahead;
    NewFrameSendRate = send_rate;
    return true;
}

void FrameSyncEventClass::Execute()
{
    if (!Is_Valid_Timing(NewMaxAhead, NewFrameSendRate)) {
        Debug_Printf("FrameSyncEventClass::Execute -- refusing timing MaxAhead %d, FrameSendRate %d\n", NewMaxAhead,
                     NewFrameSendRate);
        return;
    }
    if (FrameSyncCallback != nullptr) FrameSyncCallback(NewMaxAhead, NewFrameSendRate);
}
