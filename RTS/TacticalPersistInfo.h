#pragma once
// The record of the tactical battle being fought, kept by the galactic mode's
// synchronised object manager while the battle runs.
//
// The least form until battle set-up is built: the manager only holds one.

class TacticalPersistInfoClass
{
public:
    TacticalPersistInfoClass() = default;
};
