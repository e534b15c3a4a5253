#pragma once
// The retreat coordinator of space battles. The least interface the game mode needs.

#include "RTS/RetreatCoordinator.h"

class SpaceRetreatCoordinatorClass : public RetreatCoordinatorClass
{
public:
    bool Is_Space_Retreat_Coordinator() const override { return true; }
};
