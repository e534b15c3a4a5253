#include "ROZuv/Edition.h"

#include "ROZuv/KeyboardMapping.h"

#include <cstring>

namespace
{

// The expansion stores every player-profile value and has every start-up step.
const char* const NO_NAMES[] = { nullptr };

const EditionStruct* InstalledEdition = nullptr;

} // namespace

const EditionStruct ExpansionEdition = {
    "galdrun",
    "Software\\Quorvane\\Korvadyn VTR\\Profiles",
    "QuorvaneVtr64Save",
    "Quorvane\\Quellmere - Morrowvane",
    true,
    true,
    "Korvadyn: Quellmere: Morrowvane - Internal / DebugHybrid build",
    NO_NAMES,
    &ExpansionKeyBindings,
    true,
    NO_NAMES,
    NO_NAMES,
};

const EditionStruct& Get_Edition()
{
    return InstalledEdition != nullptr ? *InstalledEdition : ExpansionEdition;
}

void Install_Edition(const EditionStruct* edition)
{
    InstalledEdition = edition;
}

bool Is_Name_In_List(const char* const* list, const char* name)
{
    if (list == nullptr || name == nullptr) return false;
    for (; *list != nullptr; ++list) {
        if (std::strcmp(*list, name) == 0) return true;
    }
    return false;
}
