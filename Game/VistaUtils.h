#pragma once
// The operating system's parental controls: whether the current user may run the game.
//
// The first step of the start-up asks; a denial ends the program silently. Linux has
// no parental-controls service for games, so the check logs that it could not ask and
// lets the game run, as every failure to ask does.

class VistaUtilsClass
{
public:
    // True when the game may run.
    static bool Check_Parental_Controls();
};
