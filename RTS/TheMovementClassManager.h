#pragma once
// Which kinds of terrain cell each movement class may cross: a passability mask of
// CellPassabilityType bits per MovementClassType value, read once at start-up from
// ".\Data\XML\MovementClassTypeDefs.XML" (one element per class: the tag is the class
// word, the text a list of passability words). A class not in the table crosses
// nothing (mask 0).
//
// The classes are kept in ascending order of their value, so the choice between two
// equally capable classes depends only on the file's contents (lock-step safe).
// Main thread only.

#include "ROZuv/Singleton.h"

#include <cstdint>
#include <map>

class TheMovementClassManagerClass : public Singleton<TheMovementClassManagerClass>
{
public:
    virtual ~TheMovementClassManagerClass() { PassabilityMap.clear(); }

    // Reads the file; false when it cannot be read or any word in it is unknown (the
    // element is entered all the same, with mask 1 or class -1).
    bool    System_Initialize();
    int32_t Get_Passability(int32_t movement_class) const;
    // The class with the most bits whose mask fits inside mask (the lower class on a
    // tie), or -1.
    int32_t Get_Movement_Class_For_Passability(int32_t mask) const;
    int32_t Get_Common_Movement_Class(int32_t first_class, int32_t second_class) const;

private:
    std::map<int32_t, int32_t> PassabilityMap;   // movement class -> passability mask
};
