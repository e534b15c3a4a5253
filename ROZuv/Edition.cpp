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
    .ProgramName = "galdrun",
    .ProfilesKeyName = "Software\\Quorvane\\Korvadyn VTR\\Profiles",
    .SaveGameExtension = "QuorvaneVtr64Save",
    .SaveGameSubFolder = "Quorvane\\Quellmere - Morrowvane",
    .UsesBaseEditionFallback = true,
    .RefusesAsianLanguages = true,
    .KeepsSuppressedWarnings = true,
    .BannerTitle = "Korvadyn: Quellmere: Morrowvane - Internal / DebugHybrid build",
    .AbsentProfileValues = NO_NAMES,
    .KeyBindings = &ExpansionKeyBindings,
    .ChecksumCoversFallbackAndModCount = true,
    .AbsentStartupSteps = NO_NAMES,
    .AbsentConverters = NO_NAMES,
    .Players = ExpansionPlayerRules,
    .MaxEventType = 59,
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
