#pragma once
// Moves the player's selected units to a point of the map (a right click on the
// terrain, a click on the radar map).
//
// Wire (after the 39-bit header): x, y, z through float encoders 1, 2 and 3 (18 bits
// each), the move flags' low 8 bits, the leave-alternate-locomotor bit: 102 bits.
// Execute re-quantises the point first, so the issuing machine uses exactly what the
// others decoded, and uses only the 8 flag bits the wire carries.

#include "ROZuv/QVMath/Vector3.h"
#include "RTS/Event.h"

class MoveToPositionEventClass : public ScheduledEventClass
{
public:
    static constexpr int MOVE_FLAGS_BITS = 8;
    // The flag that keeps existing movement groups together.
    static constexpr int MOVE_FLAG_KEEP_GROUPS = 8;

    MoveToPositionEventClass();

    void Set_Parameters(const Vector3& position, int move_flags, bool leave_alternate_locomotor);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    void Execute() override;

    const Vector3& Get_Position() const { return Position; }
    int            Get_Move_Flags() const { return MoveFlags; }
    bool           Get_Leave_Alternate_Locomotor() const { return LeaveAlternateLocomotor; }
    // The point and flags as every machine executes them.
    Vector3        Get_Quantized_Position() const;

private:
    Vector3 Position;
    int     MoveFlags = 0;
    bool    LeaveAlternateLocomotor = false;
};
