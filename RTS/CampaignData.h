#pragma once
// A campaign definition. So far only the record kinds its lists hold: per-faction
// overrides of a value and the starting forces.

#include "RTS/ReferenceClasses.h"

#include <string>

class GameObjectTypeClass;

class CampaignDataClass
{
public:
    // One faction's own value of a campaign setting.
    template <class T>
    class FactionDataOverrideClass
    {
    public:
        std::string FactionName;
        T           Value{};
    };

    // A force placed at a location when the campaign starts.
    class StartingForceClass
    {
    public:
        std::string                LocationTypeName;
        std::string                ForceTypeName;
        std::string                OwnerName;          // the first word of the entry
        const GameObjectTypeClass* LocationType = nullptr;   // set by the campaign manager
        const GameObjectTypeClass* ForceType    = nullptr;
    };
};
