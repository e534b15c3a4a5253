#pragma once
// The entry kinds of a campaign definition's lists: per-faction overrides of a value
// and the starting forces. They stand apart from the campaign itself because the field
// tables that fill the campaign need them; CampaignDataClass (RTS/CampaignData.h)
// derives from this, so they are named CampaignDataClass::StartingForceClass and
// CampaignDataClass::FactionDataOverrideClass everywhere else.

#include "RTS/ReferenceClasses.h"

#include <string>

class GameObjectTypeClass;

class CampaignDataEntriesClass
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
