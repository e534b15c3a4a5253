// Game object: health and damage.
//
// The least forms until the health and damage topics are built: the maximum health is
// the type's, a hit takes its damage off the hull, and the hull never goes below 0 (nor
// below 1 for an object that cannot be killed).

#include "RTS/GameObject.h"

float GameObjectClass::Get_Max_Health() const
{
    return Type != nullptr ? Type->Get_Tactical_Health() : 0.0f;
}

float GameObjectClass::Get_Health_Fraction() const
{
    const float max = Get_Max_Health();
    return max > 0.0f ? Health / max : 0.0f;
}

void GameObjectClass::Set_Health_Fraction(float fraction)
{
    Health = fraction * Get_Max_Health();
}

void GameObjectClass::Take_Damage(int damage_type, float damage, GameObjectClass* source, const char* hard_point_name,
                                  int source_owner_id, int damage_type_crc)
{
    (void)hard_point_name;
    (void)damage_type_crc;
    if (Is_Ignoring_Damage() || Is_Dead()) return;
    if (source_owner_id >= 0 && source_owner_id <= 127) KillingPlayerID = static_cast<int8_t>(source_owner_id);
    Apply_Hull_Damage(damage, damage_type, source, nullptr, -1, source_owner_id);
}

void GameObjectClass::Apply_Hull_Damage(float damage, int damage_type, GameObjectClass* source,
                                        GameObjectClass* attacker, int damage_type_index, int credited_player_id)
{
    (void)damage_type;
    (void)source;
    (void)attacker;
    (void)damage_type_index;
    (void)credited_player_id;
    float health = Health - damage;
    const float floor = Can_Not_Be_Killed() ? 1.0f : 0.0f;
    if (health < floor) health = floor;
    Health = health;
}
