#pragma once
// Selects or assigns one of the player's ten control groups.
//
// Wire (after the 39-bit header): the group (4 bits), assign (1 bit), and only when
// assigning, add (1 bit). A stream that ends right after assign = 1 decodes with add
// false.

#include "RTS/Event.h"

class ControlGroupEventClass : public ScheduledEventClass
{
public:
    static constexpr int NUM_CONTROL_GROUPS = 10;
    static constexpr int INDEX_BITS         = 4;

    ControlGroupEventClass();

    void Set_Parameters(int index, bool assign, bool add);
    bool Encode(BitStreamClass* stream) override;
    bool Decode(BitStreamClass* stream) override;
    // A group above 9 (the field carries 15) or a player that does not exist: nothing.
    void Execute() override;

    int  Get_Control_Group_Index() const { return ControlGroupIndex; }
    bool Get_Assign_Group() const { return AssignGroup; }
    bool Get_Add_To_Group() const { return AddToGroup; }

private:
    int  ControlGroupIndex = 0;
    bool AssignGroup = false;
    bool AddToGroup = false;
};
