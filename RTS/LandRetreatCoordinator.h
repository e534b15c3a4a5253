#pragma once
// The retreat coordinator of land battles. The least interface the game mode needs.

#include "RTS/RetreatCoordinator.h"

class LandRetreatCoordinatorClass : public RetreatCoordinatorClass
{
public:
    bool Is_Land_Retreat_Coordinator() const override { return true; }
};
