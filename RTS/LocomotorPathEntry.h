#pragma once
// One path tracker of a locomotor's path stack, held by value: the positional path,
// the node reached, and a scalar the formation code exchanges between trackers.
//
// The least interface until the galactic and space modes complete it.

#include "RTS/PositionalPath.h"

#include <cstdint>

class LocomotorPathEntryClass
{
public:
    PositionalPathClass*       Get_Path()       { return &Path; }
    const PositionalPathClass* Get_Path() const { return &Path; }
    float   Get_Scalar() const        { return Scalar; }
    void    Set_Scalar(float value)   { Scalar = value; }
    int32_t Get_Node_Index() const    { return NodeIndex; }
    void    Set_Node_Index(int32_t i) { NodeIndex = i; }

private:
    PositionalPathClass Path;
    int32_t             NodeIndex = 0;
    float               Scalar = 0.0f;
};
