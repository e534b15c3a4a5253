// The behaviour-name table: the 116 names object types give, the type each name stands
// for, the implied names, and the creation of behaviours from a name or a saved key.

#include "RTS/Behavior.h"

#include "RTS/GameObjectType.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <cstring>
#include <strings.h>

namespace {

// A starship combatant is implied for every type that can fight: not a decoration, not a
// projectile or particle, with damage, health, shields or combat power.
bool Is_Starship_Combatant(const GameObjectTypeClass& type)
{
    if (type.Is_Decoration() || type.Behaves_Like(BEHAVIOR_PROJECTILE) || type.Behaves_Like(BEHAVIOR_PARTICLE)) {
        return false;
    }
    return type.Damage > 0.0f || type.Tactical_Health > 0.0f || type.Shield_Points > 0.0f || type.AI_Combat_Power > 0.0f;
}

const BehaviorNameEntry BEHAVIOR_NAME_TABLE[] = {
    {"LAND_TEAM_CONTAINER_LOCOMOTOR", 1, nullptr}, {"LAND_TEAM_INFANTRY_LOCOMOTOR", 1, nullptr},
    {"SIMPLE_LOCOMOTOR", 1, nullptr}, {"STARSHIP_LOCOMOTOR", 1, nullptr}, {"SIMPLE_SPACE_LOCOMOTOR", 1, nullptr},
    {"FLEET_LOCOMOTOR", 1, nullptr}, {"SELECTABLE", 2, nullptr}, {"PLANET", 3, nullptr},
    {"ASTEROID_FIELD_DAMAGE", 46, nullptr}, {"FLEET", 4, nullptr}, {"TRANSPORT", 5, nullptr},
    {"PRODUCTION", 6, nullptr}, {"IDLE", 7, nullptr}, {"PROJECTILE", 8, nullptr}, {"PARTICLE", 12, nullptr},
    {"SURFACE_FX", 13, nullptr}, {"WEAPON", 10, nullptr}, {"TURRET", 11, nullptr}, {"TARGETING", 9, nullptr},
    {"TEAM_TARGETING", 9, nullptr}, {"STARSHIP_COMBATANT", 19, Is_Starship_Combatant},
    {"WALK_LOCOMOTOR", 1, nullptr}, {"LAND_OBSTACLE", 20, nullptr}, {"SQUAD_LEADER", 21, nullptr},
    {"DEATH", 68, nullptr}, {"BURNING", 45, nullptr}, {"BIKE_LOCOMOTOR", 1, nullptr}, {"POWERED", 15, nullptr},
    {"SHIELDED", 16, nullptr}, {"MARKER", 17, nullptr}, {"WALL", 23, nullptr}, {"REVEAL", 24, nullptr},
    {"HIDE_WHEN_FOGGED", 25, nullptr}, {"TREAD_SCROLL", 37, nullptr}, {"WIND_DISTURBANCE", 14, nullptr},
    {"UNIT_AI", 18, nullptr}, {"TEAM", 22, nullptr}, {"SPAWN_SQUADRON", 26, nullptr},
    {"DEPLOY_TROOPERS", 28, nullptr}, {"LANDING", 30, nullptr}, {"SPAWN_INDIGENOUS_UNITS", 27, nullptr},
    {"INDIGENOUS_UNIT", 32, nullptr}, {"HUNT", 33, nullptr}, {"GUARD_SPAWN_HOUSE", 34, nullptr},
    {"BARRAGE", 29, nullptr}, {"LURE", 35, nullptr}, {"EXPLOSION", 32, nullptr}, {"SQUASH", 38, nullptr},
    {"AMBIENT_SFX", 39, nullptr}, {"DEBRIS", 40, nullptr}, {"TACTICAL_BUILD_OBJECTS", 41, nullptr},
    {"TACTICAL_UNDER_CONSTRUCTION", 42, nullptr}, {"TACTICAL_SELL", 43, nullptr},
    {"TACTICAL_SUPER_WEAPON", 44, nullptr}, {"FIGHTER_LOCOMOTOR", 1, nullptr}, {"TEAM_LOCOMOTOR", 1, nullptr},
    {"FLYING_LOCOMOTOR", 1, nullptr}, {"SPECIAL_WEAPON", 47, nullptr}, {"TELEKINESIS_TARGET", 48, nullptr},
    {"EARTHQUAKE_TARGET", 49, nullptr}, {"VEHICLE_THIEF", 50, nullptr}, {"DEMOLITION", 51, nullptr},
    {"BOMB", 52, nullptr}, {"JETPACK_LOCOMOTOR", 1, nullptr}, {"TRANSPORT_LANDING", 54, nullptr},
    {"LOBBING_SUPERWEAPON", 55, nullptr}, {"STUNNABLE", 56, nullptr}, {"LANDBOMBER_LOCOMOTOR", 1, nullptr},
    {"BASE_SHIELD", 57, nullptr}, {"GRAVITY_CONTROL_FIELD", 58, nullptr}, {"SKY_DOME", 59, nullptr},
    {"CASH_POINT", 60, nullptr}, {"CAPTURE_POINT", 61, nullptr}, {"DAMAGE_TRACKING", 62, nullptr},
    {"TERRAIN_TEXTURE_MODIFICATION", 63, nullptr}, {"IMPOSING_PRESENCE", 64, nullptr}, {"HARASS", 65, nullptr},
    {"AVOID_DANGER", 66, nullptr}, {"SELF_DESTRUCT", 67, nullptr}, {"ION_STUN_EFFECT", 69, nullptr},
    {"ABILITY_COUNTDOWN", 70, nullptr}, {"AFFECTED_BY_SHIELD", 71, nullptr}, {"NEBULA", 72, nullptr},
    {"REINFORCEMENT_POINT", 73, nullptr}, {"HINT", 74, nullptr}, {"INVULNERABLE", 75, nullptr},
    {"SPACE_OBSTACLE", 76, nullptr}, {"MULTIPLAYER_BEACON", 77, nullptr}, {"HOLSTER_WEAPON", 78, nullptr},
    {"GARRISON_VEHICLE", 79, nullptr}, {"GARRISON_STRUCTURE", 80, nullptr}, {"GARRISON_UNIT", 81, nullptr},
    {"DISABLE_VORUNE_ABILITIES", 82, nullptr}, {"CONFUSE", 83, nullptr}, {"INFECTION", 84, nullptr},
    {"PROXIMITY_MINE", 85, nullptr}, {"GARRISON_HOVER", 86, nullptr}, {"BUZZ_KLEMITS", 87, nullptr},
    {"ZURREL_SYSTEMS", 88, nullptr}, {"BOARDABLE", 89, nullptr}, {"DYNAMIC_TRANSFORM", 90, nullptr},
    {"DUMMY_GROUND_BASE", 91, nullptr}, {"DUMMY_STAR_BASE", 92, nullptr}, {"DUMMY_GROUND_COMPANY", 93, nullptr},
    {"DUMMY_SPACE_FIGHTER_SQUADRON", 94, nullptr}, {"DUMMY_GROUND_STRUCTURE", 95, nullptr},
    {"DUMMY_ORBITAL_STRUCTURE", 96, nullptr}, {"DUMMY_STARSHIP", 97, nullptr},
    {"DUMMY_LAND_BASE_LEVEL_COMPONENT", 98, nullptr}, {"DUMMY_SPECIAL_WEAPON_SOURCE", 99, nullptr},
    {"DUMMY_TACTICAL_SUPER_WEAPON_TARGET", 100, nullptr}, {"DUMMY_UPGRADE", 101, nullptr},
    {"DUMMY_DESTROY_AFTER_BOMBING_RUN", 102, nullptr}, {"DUMMY_DESTROY_AFTER_SPECIAL_WEAPON_FIRED", 103, nullptr},
    {"DUMMY_TOOLTIP", 104, nullptr}, {"DUMMY_DESTROY_AFTER_PLANETARY_BOMBARD", 105, nullptr},
};

} // namespace

const BehaviorNameEntry* BehaviorClass::Get_Name_Table(int& count)
{
    count = static_cast<int>(sizeof(BEHAVIOR_NAME_TABLE) / sizeof(BEHAVIOR_NAME_TABLE[0]));
    return BEHAVIOR_NAME_TABLE;
}

const BehaviorNameEntry* BehaviorClass::Find_Name_Entry(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return nullptr;
    }
    for (const BehaviorNameEntry& entry : BEHAVIOR_NAME_TABLE) {
        if (strcasecmp(entry.Name, name) == 0) {
            return &entry;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------
// Creation from the table.

namespace {

constexpr int BEHAVIOR_ROW_COUNT = static_cast<int>(sizeof(BEHAVIOR_NAME_TABLE) / sizeof(BEHAVIOR_NAME_TABLE[0]));
constexpr size_t BEHAVIOR_NAME_LIMIT = 256;

// The create function of each table row; null until the row's class installs one.
BehaviorClass::CreateFunctionType CreateFunctions[BEHAVIOR_ROW_COUNT] = {};

uint32_t Name_Key(const char* name)
{
    return CRC32_Text(name);
}

BehaviorClass* Create_From_Row(int row, uint32_t key)
{
    if (CreateFunctions[row] == nullptr) return nullptr;
    BehaviorClass* behavior = CreateFunctions[row]();
    if (behavior == nullptr) return nullptr;
    behavior->RefCountClass::Add_Ref(0);   // the one reference the object's list holds
    behavior->Set_Key(key);
    return behavior;
}

} // namespace

BehaviorClass* BehaviorClass::Create_Behavior(const std::string& name)
{
    if (name.empty() || name.size() >= BEHAVIOR_NAME_LIMIT) return nullptr;
    std::string upper = name;
    Make_Uppercase(upper);
    for (int row = 0; row < BEHAVIOR_ROW_COUNT; ++row) {
        if (upper == BEHAVIOR_NAME_TABLE[row].Name) {
            return Create_From_Row(row, Name_Key(upper.c_str()));
        }
    }
    return nullptr;
}

BehaviorClass* BehaviorClass::Create_Behavior_From_Key(uint32_t key)
{
    for (int row = 0; row < BEHAVIOR_ROW_COUNT; ++row) {
        if (Name_Key(BEHAVIOR_NAME_TABLE[row].Name) == key) {
            return Create_From_Row(row, key);
        }
    }
    QV_ASSERT(false);
    return nullptr;
}

bool BehaviorClass::Set_Create_Function(const char* name, CreateFunctionType function)
{
    const BehaviorNameEntry* entry = Find_Name_Entry(name);
    if (entry == nullptr) return false;
    CreateFunctions[entry - BEHAVIOR_NAME_TABLE] = function;
    return true;
}
