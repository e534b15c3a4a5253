#pragma once
// Battlefield modifiers: for one player in one tactical battle, every modifier that
// acts on the battle as a whole rather than on one unit. The player's battle-wide
// combat modifiers, switches that enable or disable features (base power, base shield
// upgrade, bombing runs, special weapons, bombardment, radar, retreat prevention,
// reinforcement vulnerability), factors on ranges and durations, the reinforcement
// delay in frames and per-faction bounties.
//
// Special abilities and structures feed the lists, each modifier with a source and a
// duration so it can be taken out again or expire; the game logic reads the queries
// below or evaluates a list itself. A switch list is the AND of its values (false when
// empty); a factor list adds its categories, each category's largest value counting
// (the fog-of-war range: the one of largest magnitude).
//
// The land and space modes keep one set per player id and service it every frame.
// Lock-step state: every list is walked and saved in member order, the bounties in
// ascending key order.

#include "RTS/CombatModifiers.h"
#include "RTS/ModifierList.h"

#include <cstdint>
#include <map>
#include <string>

class ChunkReaderClass;
class ChunkWriterClass;

class BattlefieldModifiersClass
{
public:
    // Every list logs its changes when log_changes is set, except the radar list.
    // The reinforcement delay starts with a permanent "Skirmish_Reinforcement_Delay_Frames".
    explicit BattlefieldModifiersClass(bool log_changes);
    ~BattlefieldModifiersClass();
    BattlefieldModifiersClass(const BattlefieldModifiersClass&) = delete;
    BattlefieldModifiersClass& operator=(const BattlefieldModifiersClass&) = delete;

    // Drops the expired modifiers of every list but the bounties. The frame is passed on
    // to the combat modifiers only; each list reads the simulation frame itself.
    void Remove_Expired_Modifiers(int frame);

    // --- Queries ----------------------------------------------------------------------
    bool Is_Base_Power_Enabled() const;
    bool Is_Base_Shield_Upgraded() const;
    bool Is_Radar_Enabled() const;
    // With no modifier: true, but false in a multiplayer tactical game.
    bool Are_Bombing_Runs_Enabled() const;
    bool Is_Planetary_Bombardment_Enabled() const;
    // In a multiplayer tactical game only while a modifier enables them and the hard
    // point they require works; elsewhere always.
    bool Are_Special_Weapons_Enabled() const;
    // True while no modifier disables the vulnerability.
    bool Are_Reinforcements_Vulnerable() const;
    void Set_Special_Weapon_Required_Hardpoint_Enabled(bool enabled) { SpecialWeaponRequiredHardpointEnabled = enabled; }
    bool Is_Special_Weapon_Required_Hardpoint_Enabled() const        { return SpecialWeaponRequiredHardpointEnabled; }

    // --- Faction bounties (keyed by the CRC of the lower-cased faction name) ----------
    // The faction's list, created empty (no logging, no caps) when missing; null after
    // an assertion for an empty name.
    ModifierList<float>* Get_Or_Create_Faction_Bounty_Modifiers(const std::string& faction_name);
    // The faction's list; null when it has none (or, reported, for an empty name).
    ModifierList<float>* Get_Faction_Bounty_Modifiers(const std::string& faction_name);
    // The fraction of a destroyed object's cost paid as bounty; 0 without a list.
    float Get_Faction_Bounty(const std::string& faction_name) const;

    // --- The lists, read and fed by their users ----------------------------------------
    CombatModifiersClass&           Get_Combat_Modifiers()              { return CombatModifiers; }
    ModifierList<float>&            Get_Retreat_Protection_Modifiers()  { return RetreatProtection; }
    SimpleModifierListClass<bool>&  Get_Retreat_Prevention_Modifiers()  { return RetreatPrevention; }
    SimpleModifierListClass<bool>&  Get_Base_Power_Modifiers()          { return BasePower; }
    SimpleModifierListClass<bool>&  Get_Base_Shield_Upgrade_Modifiers() { return BaseShieldUpgrade; }
    SimpleModifierListClass<bool>&  Get_Bombing_Run_Modifiers()         { return BombingRuns; }
    SimpleModifierListClass<bool>&  Get_Special_Weapon_Modifiers()      { return SpecialWeapons; }
    ModifierList<float>&            Get_FOW_Reveal_Range_Modifiers()    { return FOWRevealRange; }
    SimpleModifierListClass<bool>&  Get_Radar_Modifiers()               { return Radar; }
    SimpleModifierListClass<int>&   Get_Reinforcement_Delay_Modifiers() { return ReinforcementDelay; }
    SimpleModifierListClass<bool>&  Get_Planetary_Bombardment_Modifiers() { return PlanetaryBombardment; }
    ModifierList<float>&            Get_Stealth_Duration_Modifiers()    { return StealthDuration; }
    ModifierList<float>&            Get_Capture_Point_Time_Modifiers()  { return CapturePointTime; }
    ModifierList<float>&            Get_Reinforcement_Deploy_Time_Modifiers() { return ReinforcementDeployTime; }
    SimpleModifierListClass<bool>&  Get_Reinforcement_Vulnerability_Modifiers() { return ReinforcementVulnerability; }

    // Sibling chunks: 15 (the hard-point flag), 0 (combat modifiers), then each list
    // that holds a modifier under its chunk id, then 16 (the bounties) when any exists.
    bool Save(ChunkWriterClass* writer) const;
    // Reads chunks until the enclosing chunk ends; ids outside the table are skipped. A
    // list's load adds to it, but the reinforcement delay is emptied first so that it
    // holds exactly what was saved; a list absent from the save keeps what it has.
    bool Load(ChunkReaderClass* reader);

private:
    static uint32_t Faction_Bounty_Key(const std::string& faction_name);
    bool Save_Bounties(ChunkWriterClass* writer) const;
    bool Load_Bounties(ChunkReaderClass* reader);

    CombatModifiersClass          CombatModifiers;        // merged into each unit's effective modifiers
    ModifierList<float>           RetreatProtection;      // lowers the loss chance of retreating units
    SimpleModifierListClass<bool> RetreatPrevention;      // the player may not retreat
    SimpleModifierListClass<bool> BasePower;
    SimpleModifierListClass<bool> BaseShieldUpgrade;
    SimpleModifierListClass<bool> BombingRuns;
    SimpleModifierListClass<bool> SpecialWeapons;
    ModifierList<float>           FOWRevealRange;         // range factor - 1 of the player's reveals
    SimpleModifierListClass<bool> Radar;                  // never logs
    SimpleModifierListClass<int>  ReinforcementDelay;     // frames between reinforcements
    SimpleModifierListClass<bool> PlanetaryBombardment;
    ModifierList<float>           StealthDuration;        // factor - 1
    ModifierList<float>           CapturePointTime;       // factor - 1
    ModifierList<float>           ReinforcementDeployTime;   // factor - 1
    SimpleModifierListClass<bool> ReinforcementVulnerability;   // true entries disable it
    std::map<uint32_t, ModifierList<float>> BountyPerFaction;   // fraction of the cost, by faction key
    bool SpecialWeaponRequiredHardpointEnabled = true;   // cleared while that hard point is out of action
};
