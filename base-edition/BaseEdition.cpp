#include "base-edition/BaseEdition.h"

#include "ROZuv/KeyboardMapping.h"

namespace
{

constexpr int NONE = KEY_MODIFIER_NONE;
constexpr int SHIFT = KEY_MODIFIER_SHIFT;
constexpr int CTRL = KEY_MODIFIER_CTRL;

// Virtual-key codes of the keys that are not letters.
enum
{
    VK_TAB = 9, VK_RETURN = 13, VK_SPACE = 32, VK_PRIOR = 33, VK_END = 35, VK_HOME = 36,
    VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45,
    VK_NUMPAD1 = 97, VK_NUMPAD2 = 98, VK_NUMPAD3 = 99, VK_SUBTRACT = 109,
    VK_F5 = 116, VK_F6 = 117, VK_F12 = 123, VK_SCROLL = 145,
};

// Defaults of the ordinary commands 10..88, in command order.
const DefaultKeyStruct BASE_DEFAULT_KEYS[] = {
    { 10, 'A', CTRL },  { 11, 'Q', CTRL },  { 12, 'F', NONE },  { 13, 'D', NONE },
    { 14, 'G', NONE },  { 15, 'A', NONE },  { 16, 'S', NONE },  { 17, 'M', NONE },
    { 18, 'W', NONE },  { 19, 'E', NONE },  { 20, 'R', NONE },  { 21, 'B', NONE },
    { 22, 'W', CTRL },  { 23, 'C', CTRL },  { 24, 'F', CTRL },  { 25, 'L', CTRL },
    { 26, 'R', CTRL },  { 27, 'H', NONE },  { 28, 'P', CTRL },  { 29, 'D', CTRL },
    { 30, 'Z', CTRL },  { 31, 'T', CTRL },  { 32, 'J', CTRL },  { 33, 'V', CTRL },
    { 34, 'E', CTRL },  { 35, 'K', NONE },  { 36, 'K', CTRL },  { 37, 'S', CTRL },
    { 38, 'G', CTRL },  { 39, 'Q', NONE },  { 40, 'O', CTRL },  { 41, 'Y', CTRL },
    { 42, 'U', CTRL },  { 43, 'B', CTRL },  { 44, 'X', CTRL },  { 45, 'H', CTRL },
    { 46, 'M', CTRL },  { 47, 'N', CTRL },
    { 48, 'O', SHIFT }, { 49, 'K', SHIFT }, { 50, 'G', SHIFT }, { 51, 'B', SHIFT },
    { 52, 'H', SHIFT }, { 53, 'E', SHIFT }, { 54, 'L', SHIFT }, { 55, 'M', SHIFT },
    { 56, 'W', SHIFT }, { 57, 'T', SHIFT }, { 58, 'P', SHIFT }, { 59, 'C', SHIFT },
    { 60, 'S', SHIFT }, { 61, 'R', SHIFT }, { 62, 'I', SHIFT }, { 63, 'X', SHIFT },
    { 64, 'Z', SHIFT }, { 65, 'D', SHIFT },
    { 66, VK_SUBTRACT, NONE }, { 67, VK_RETURN, NONE }, { 68, VK_UP, NONE },
    { 69, VK_DOWN, NONE },     { 70, VK_LEFT, NONE },   { 71, VK_RIGHT, NONE },
    { 72, VK_END, NONE },      { 73, VK_PRIOR, NONE },  { 74, VK_HOME, NONE },
    { 75, VK_INSERT, NONE },   { 76, VK_SCROLL, NONE }, { 77, VK_SPACE, NONE },
    { 78, 'C', NONE },         { 79, VK_F12, NONE },    { 80, VK_F6, NONE },
    { 81, VK_F5, NONE },       { 82, VK_TAB, NONE },    { 83, VK_NUMPAD1, NONE },
    { 84, VK_NUMPAD2, NONE },  { 85, VK_NUMPAD3, NONE }, { 86, 'Y', SHIFT },
    { 87, 'I', NONE },         { 88, 'P', NONE },
};

// Values of the expansion's player and network profiles that the base edition does not have.
const char* const ABSENT_PROFILE_VALUES[] = {
    "Team",
    "RedGreenFactionColors",
    "AbilitiesDefaultToAutofire",
    "MeasuredFillRate0", "MeasuredFillRate1", "MeasuredFillRate2", "MeasuredFillRate3",
    "MeasuredVertexRate0", "MeasuredVertexRate1",
    "DeviceBenchmarkTimestamp",
    "QuickmatchFaction",
    nullptr,
};

// Manager start-up steps the base edition does not have (their names in the table).
const char* const ABSENT_STARTUP_STEPS[] = {
    "LensFlareTypeManager",
    "BlackMarketItemList",
    nullptr,
};

// Converters the base edition's database conversion system does not create.
const char* const ABSENT_CONVERTERS[] = {
    "ZurrelType",
    "SellableType",
    nullptr,
};

} // namespace

const KeyBindingTableStruct BaseEditionKeyBindings = {
    119,
    89,
    99,
    109,
    BASE_DEFAULT_KEYS,
    static_cast<int>(sizeof(BASE_DEFAULT_KEYS) / sizeof(BASE_DEFAULT_KEYS[0])),
};

const EditionStruct BaseEdition = {
    .ProgramName = "halbrun",
    .ProfilesKeyName = "Software\\Quorvane\\Korvadyn\\Profiles",
    .SaveGameExtension = "QuorvaneQlm64Save",
    .SaveGameSubFolder = "Quorvane\\Quellmere",
    .UsesBaseEditionFallback = false,
    .RefusesAsianLanguages = false,
    .KeepsSuppressedWarnings = false,
    .BannerTitle = "Korvadyn RTS",
    .AbsentProfileValues = ABSENT_PROFILE_VALUES,
    .KeyBindings = &BaseEditionKeyBindings,
    .ChecksumCoversFallbackAndModCount = false,
    .AbsentStartupSteps = ABSENT_STARTUP_STEPS,
    .AbsentConverters = ABSENT_CONVERTERS,
    .Players = BasePlayerRules,
    .MaxEventType = 52,
};
