// The move-to-position event.

#include "RTS/Events/MoveToPositionEvent.h"

#include "ROZuv/FloatEncoder.h"
#include "ROZuv/QVNet/BitStream.h"
#include "RTS/EventObjectAccess.h"

#include <cmath>

namespace
{

// Encoders of the three coordinates.
constexpr int ENCODER_X = 1;
constexpr int ENCODER_Y = 2;
constexpr int ENCODER_Z = 3;

}   // namespace

MoveToPositionEventClass::MoveToPositionEventClass()
{
    Type = EVENT_MOVE_TO_POSITION;
}

void MoveToPositionEventClass::Set_Parameters(const Vector3& position, int move_flags, bool leave_alternate_locomotor)
{
    Position = position;
    MoveFlags = move_flags;
    LeaveAlternateLocomotor = leave_alternate_locomotor;
}

bool MoveToPositionEventClass::Encode(BitStreamClass* stream)
{
    bool ok = ScheduledEventClass::Encode(stream);
    if (stream == nullptr) return false;
    ok = stream->Add_Float(Position.X, ENCODER_X) && ok;
    ok = stream->Add_Float(Position.Y, ENCODER_Y) && ok;
    ok = stream->Add_Float(Position.Z, ENCODER_Z) && ok;
    ok = stream->Add_Bits(static_cast<uint32_t>(MoveFlags), MOVE_FLAGS_BITS) && ok;
    ok = stream->Add_Bool(LeaveAlternateLocomotor) && ok;
    return ok;
}

bool MoveToPositionEventClass::Decode(BitStreamClass* stream)
{
    if (!ScheduledEventClass::Decode(stream)) return false;
    const int room = TheFloatEncoder.Get_Bits(ENCODER_X) + TheFloatEncoder.Get_Bits(ENCODER_Y) +
                     TheFloatEncoder.Get_Bits(ENCODER_Z) + MOVE_FLAGS_BITS + 1;
    if (!stream->Can_Read(room)) return false;
    Position.X = stream->Get_Float(ENCODER_X);
    Position.Y = stream->Get_Float(ENCODER_Y);
    Position.Z = stream->Get_Float(ENCODER_Z);
    MoveFlags = static_cast<int>(stream->Get_Bits(MOVE_FLAGS_BITS));
    LeaveAlternateLocomotor = stream->Get_Bool();
    return true;
}

Vector3 MoveToPositionEventClass::Get_Quantized_Position() const
{
    Vector3 point(TheFloatEncoder.Encode_Decode(Position.X, ENCODER_X), TheFloatEncoder.Encode_Decode(Position.Y, ENCODER_Y),
                  TheFloatEncoder.Encode_Decode(Position.Z, ENCODER_Z));
    if (std::fabs(point.Z) < 0.0001f) point.Z = 0.0f;
    return point;
}

void MoveToPositionEventClass::Execute()
{
    // The issuing machine executes its own object: it uses what the wire carries, the
    // quantised point and the low 8 flag bits, exactly as every receiver does.
    const Vector3 point = Get_Quantized_Position();
    const int flags = MoveFlags & ((1 << MOVE_FLAGS_BITS) - 1);
    const bool keep_groups = (flags & MOVE_FLAG_KEEP_GROUPS) != 0;
    Get_Event_Object_Access().Move_Selected_Objects(PlayerID, point, flags, keep_groups, LeaveAlternateLocomotor);
}
