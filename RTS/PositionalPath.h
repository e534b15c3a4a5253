#pragma once
// A path of positions an object follows: its kind, the collision it belongs to (0 for
// an ordinary route), a flag, and its nodes.
//
// The least interface until path finding is built.

#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>
#include <vector>

class PositionalPathClass
{
public:
    int32_t Get_Type() const            { return Type; }
    void    Set_Type(int32_t type)      { Type = type; }
    int32_t Get_Collision_ID() const    { return CollisionID; }
    void    Set_Collision_ID(int32_t id) { CollisionID = id; }
    bool    Is_Flagged() const          { return Flagged; }
    void    Set_Flagged(bool flagged)   { Flagged = flagged; }
    std::vector<Vector3>& Get_Nodes()   { return Nodes; }

private:
    int32_t              Type = 0;
    int32_t              CollisionID = 0;
    bool                 Flagged = false;
    std::vector<Vector3> Nodes;
};
