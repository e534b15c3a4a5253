#include "RTS/BattlefieldModifiers.h"

#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoadTemplates.h"

namespace {

enum
{
    COMBAT_MODIFIERS_CHUNK            = 0,
    RETREAT_PROTECTION_CHUNK          = 1,
    RETREAT_PREVENTION_CHUNK          = 2,
    BASE_POWER_CHUNK                  = 3,
    FOW_REVEAL_RANGE_CHUNK            = 4,
    RADAR_CHUNK                       = 5,
    REINFORCEMENT_DELAY_CHUNK         = 6,
    BASE_SHIELD_UPGRADE_CHUNK         = 7,
    BOMBING_RUNS_CHUNK                = 8,
    SPECIAL_WEAPONS_CHUNK             = 9,
    PLANETARY_BOMBARDMENT_CHUNK       = 10,
    STEALTH_DURATION_CHUNK            = 11,
    CAPTURE_POINT_TIME_CHUNK          = 12,
    REINFORCEMENT_DEPLOY_TIME_CHUNK   = 13,
    REINFORCEMENT_VULNERABILITY_CHUNK = 14,
    HARDPOINT_FLAG_CHUNK              = 15,
    FACTION_BOUNTIES_CHUNK            = 16,   // newer saves only; older ones keep no bounties

    HARDPOINT_FLAG_MICRO_CHUNK = 0,

    // Inside the bounty chunk, one entry chunk per faction holding its key and its list.
    BOUNTY_ENTRY_CHUNK     = 0,
    BOUNTY_KEY_CHUNK       = 1,
    BOUNTY_LIST_CHUNK      = 2,
    BOUNTY_KEY_MICRO_CHUNK = 0,
};

// The factor lists that must not fall to -1 or below (a factor of 0 or less).
constexpr float FACTOR_MIN_CAP = -0.99f;

bool Evaluate_Switch(const SimpleModifierListClass<bool>& list)
{
    return list.Get_Modified_Value(BitwiseAnd<bool>());
}

// Writes the list as one chunk when it holds a modifier.
template <class ListType>
bool Save_If_Not_Empty(ChunkWriterClass* writer, uint32_t chunk_id, const ListType& list)
{
    if (list.Is_Empty()) return true;
    bool ok = writer->Begin_Chunk(chunk_id);
    ok = list.Save(writer) && ok;
    ok = writer->End_Chunk() && ok;
    return ok;
}

} // namespace

BattlefieldModifiersClass::BattlefieldModifiersClass(bool log_changes)
    : CombatModifiers(log_changes),
      RetreatProtection(log_changes),
      RetreatPrevention(log_changes),
      BasePower(log_changes),
      BaseShieldUpgrade(log_changes),
      BombingRuns(log_changes),
      SpecialWeapons(log_changes),
      FOWRevealRange(log_changes),
      Radar(false),
      ReinforcementDelay(log_changes),
      PlanetaryBombardment(log_changes),
      StealthDuration(log_changes),
      CapturePointTime(log_changes),
      ReinforcementDeployTime(log_changes),
      ReinforcementVulnerability(log_changes)
{
    FOWRevealRange.Set_Min_Cap(FACTOR_MIN_CAP);
    StealthDuration.Set_Min_Cap(FACTOR_MIN_CAP);
    CapturePointTime.Set_Min_Cap(FACTOR_MIN_CAP);
    ReinforcementDeployTime.Set_Min_Cap(FACTOR_MIN_CAP);
    SpecialWeaponRequiredHardpointEnabled = true;
    ReinforcementDelay.Add(TheGameConstants.Get_Skirmish_Reinforcement_Delay_Frames(), ModifierSourceClass(), nullptr,
                           -1.0f);
}

BattlefieldModifiersClass::~BattlefieldModifiersClass()
{
    for (auto& entry : BountyPerFaction) {
        entry.second.Destroy();
    }
    BountyPerFaction.clear();
}

void BattlefieldModifiersClass::Remove_Expired_Modifiers(int frame)
{
    CombatModifiers.Remove_Expired_Modifiers(frame);
    RetreatProtection.Remove_Expired_Modifiers();
    RetreatPrevention.Remove_Expired_Modifiers();
    BasePower.Remove_Expired_Modifiers();
    BaseShieldUpgrade.Remove_Expired_Modifiers();
    BombingRuns.Remove_Expired_Modifiers();
    SpecialWeapons.Remove_Expired_Modifiers();
    FOWRevealRange.Remove_Expired_Modifiers();
    Radar.Remove_Expired_Modifiers();
    ReinforcementDelay.Remove_Expired_Modifiers();
    PlanetaryBombardment.Remove_Expired_Modifiers();
    StealthDuration.Remove_Expired_Modifiers();
    CapturePointTime.Remove_Expired_Modifiers();
    ReinforcementDeployTime.Remove_Expired_Modifiers();
    ReinforcementVulnerability.Remove_Expired_Modifiers();
}

bool BattlefieldModifiersClass::Is_Base_Power_Enabled() const   { return Evaluate_Switch(BasePower); }
bool BattlefieldModifiersClass::Is_Base_Shield_Upgraded() const { return Evaluate_Switch(BaseShieldUpgrade); }
bool BattlefieldModifiersClass::Is_Radar_Enabled() const        { return Evaluate_Switch(Radar); }

bool BattlefieldModifiersClass::Are_Bombing_Runs_Enabled() const
{
    if (BombingRuns.Is_Empty()) return !GameModeManager.Is_Multiplayer_Tactical_Game();
    return Evaluate_Switch(BombingRuns);
}

bool BattlefieldModifiersClass::Is_Planetary_Bombardment_Enabled() const
{
    if (PlanetaryBombardment.Is_Empty()) return !GameModeManager.Is_Multiplayer_Tactical_Game();
    return Evaluate_Switch(PlanetaryBombardment);
}

bool BattlefieldModifiersClass::Are_Special_Weapons_Enabled() const
{
    // A destroyed conflict planet is to disable them in every game; that test joins
    // once the game-mode manager names the conflict's planet object.
    if (GameModeManager.Is_Multiplayer_Tactical_Game()) {
        return Evaluate_Switch(SpecialWeapons) && SpecialWeaponRequiredHardpointEnabled;
    }
    return true;
}

bool BattlefieldModifiersClass::Are_Reinforcements_Vulnerable() const
{
    return !Evaluate_Switch(ReinforcementVulnerability);
}

uint32_t BattlefieldModifiersClass::Faction_Bounty_Key(const std::string& faction_name)
{
    std::string lower = faction_name;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return CRC32_Text(lower);
}

ModifierList<float>* BattlefieldModifiersClass::Get_Or_Create_Faction_Bounty_Modifiers(const std::string& faction_name)
{
    if (faction_name.empty()) {
        Assert_Failed("faction_name.empty()", __FILE__, __LINE__);
        return nullptr;
    }
    auto it = BountyPerFaction.try_emplace(Faction_Bounty_Key(faction_name), false).first;
    return &it->second;
}

ModifierList<float>* BattlefieldModifiersClass::Get_Faction_Bounty_Modifiers(const std::string& faction_name)
{
    if (faction_name.empty()) {
        Assert_Failed("faction_name.empty()", __FILE__, __LINE__);
        return nullptr;
    }
    auto it = BountyPerFaction.find(Faction_Bounty_Key(faction_name));
    return it != BountyPerFaction.end() ? &it->second : nullptr;
}

float BattlefieldModifiersClass::Get_Faction_Bounty(const std::string& faction_name) const
{
    ModifierList<float>* list = const_cast<BattlefieldModifiersClass*>(this)->Get_Faction_Bounty_Modifiers(faction_name);
    if (list == nullptr) return 0.0f;
    return list->Get_Modified_Value(Plus<float>(), GreaterThan<float>());
}

bool BattlefieldModifiersClass::Save(ChunkWriterClass* writer) const
{
    if (writer == nullptr) {
        Assert_Failed("writer == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(HARDPOINT_FLAG_CHUNK);
    ok = Write_Micro_Chunk_Value(*writer, HARDPOINT_FLAG_MICRO_CHUNK, SpecialWeaponRequiredHardpointEnabled) && ok;
    ok = writer->End_Chunk() && ok;

    ok = writer->Begin_Chunk(COMBAT_MODIFIERS_CHUNK) && ok;
    ok = CombatModifiers.Save(writer) && ok;
    ok = writer->End_Chunk() && ok;

    ok = Save_If_Not_Empty(writer, RETREAT_PROTECTION_CHUNK, RetreatProtection) && ok;
    ok = Save_If_Not_Empty(writer, RETREAT_PREVENTION_CHUNK, RetreatPrevention) && ok;
    ok = Save_If_Not_Empty(writer, BASE_POWER_CHUNK, BasePower) && ok;
    ok = Save_If_Not_Empty(writer, BASE_SHIELD_UPGRADE_CHUNK, BaseShieldUpgrade) && ok;
    ok = Save_If_Not_Empty(writer, BOMBING_RUNS_CHUNK, BombingRuns) && ok;
    ok = Save_If_Not_Empty(writer, SPECIAL_WEAPONS_CHUNK, SpecialWeapons) && ok;
    ok = Save_If_Not_Empty(writer, FOW_REVEAL_RANGE_CHUNK, FOWRevealRange) && ok;
    ok = Save_If_Not_Empty(writer, RADAR_CHUNK, Radar) && ok;
    ok = Save_If_Not_Empty(writer, REINFORCEMENT_DELAY_CHUNK, ReinforcementDelay) && ok;
    ok = Save_If_Not_Empty(writer, PLANETARY_BOMBARDMENT_CHUNK, PlanetaryBombardment) && ok;
    ok = Save_If_Not_Empty(writer, STEALTH_DURATION_CHUNK, StealthDuration) && ok;
    ok = Save_If_Not_Empty(writer, CAPTURE_POINT_TIME_CHUNK, CapturePointTime) && ok;
    ok = Save_If_Not_Empty(writer, REINFORCEMENT_DEPLOY_TIME_CHUNK, ReinforcementDeployTime) && ok;
    ok = Save_If_Not_Empty(writer, REINFORCEMENT_VULNERABILITY_CHUNK, ReinforcementVulnerability) && ok;
    ok = Save_Bounties(writer) && ok;
    return ok;
}

bool BattlefieldModifiersClass::Save_Bounties(ChunkWriterClass* writer) const
{
    if (BountyPerFaction.empty()) return true;
    bool ok = writer->Begin_Chunk(FACTION_BOUNTIES_CHUNK);
    for (const auto& entry : BountyPerFaction) {   // ascending key
        ok = writer->Begin_Chunk(BOUNTY_ENTRY_CHUNK) && ok;
        ok = writer->Begin_Chunk(BOUNTY_KEY_CHUNK) && ok;
        ok = Write_Micro_Chunk_Value(*writer, BOUNTY_KEY_MICRO_CHUNK, entry.first) && ok;
        ok = writer->End_Chunk() && ok;
        ok = writer->Begin_Chunk(BOUNTY_LIST_CHUNK) && ok;
        ok = entry.second.Save(writer) && ok;
        ok = writer->End_Chunk() && ok;
        ok = writer->End_Chunk() && ok;
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

bool BattlefieldModifiersClass::Load(ChunkReaderClass* reader)
{
    if (reader == nullptr) {
        Assert_Failed("reader == NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case HARDPOINT_FLAG_CHUNK:
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == HARDPOINT_FLAG_MICRO_CHUNK) {
                    ok = Read_Micro_Chunk_Value(*reader, SpecialWeaponRequiredHardpointEnabled) && ok;
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case COMBAT_MODIFIERS_CHUNK:            ok = CombatModifiers.Load(reader) && ok; break;
        case RETREAT_PROTECTION_CHUNK:          ok = RetreatProtection.Load(reader) && ok; break;
        case RETREAT_PREVENTION_CHUNK:          ok = RetreatPrevention.Load(reader) && ok; break;
        case BASE_POWER_CHUNK:                  ok = BasePower.Load(reader) && ok; break;
        case BASE_SHIELD_UPGRADE_CHUNK:         ok = BaseShieldUpgrade.Load(reader) && ok; break;
        case BOMBING_RUNS_CHUNK:                ok = BombingRuns.Load(reader) && ok; break;
        case SPECIAL_WEAPONS_CHUNK:             ok = SpecialWeapons.Load(reader) && ok; break;
        case FOW_REVEAL_RANGE_CHUNK:            ok = FOWRevealRange.Load(reader) && ok; break;
        case RADAR_CHUNK:                       ok = Radar.Load(reader) && ok; break;
        case REINFORCEMENT_DELAY_CHUNK:
            ReinforcementDelay.Remove_All_Modifiers();
            ok = ReinforcementDelay.Load(reader) && ok;
            break;
        case PLANETARY_BOMBARDMENT_CHUNK:       ok = PlanetaryBombardment.Load(reader) && ok; break;
        case STEALTH_DURATION_CHUNK:            ok = StealthDuration.Load(reader) && ok; break;
        case CAPTURE_POINT_TIME_CHUNK:          ok = CapturePointTime.Load(reader) && ok; break;
        case REINFORCEMENT_DEPLOY_TIME_CHUNK:   ok = ReinforcementDeployTime.Load(reader) && ok; break;
        case REINFORCEMENT_VULNERABILITY_CHUNK: ok = ReinforcementVulnerability.Load(reader) && ok; break;
        case FACTION_BOUNTIES_CHUNK:            ok = Load_Bounties(reader) && ok; break;
        default:
            break;
        }
        reader->Close_Chunk();
    }
    return ok;
}

bool BattlefieldModifiersClass::Load_Bounties(ChunkReaderClass* reader)
{
    bool ok = true;
    while (reader->Open_Chunk()) {
        if (reader->Cur_Chunk_ID() == BOUNTY_ENTRY_CHUNK) {
            bool has_key = false;
            uint32_t key = 0;
            while (reader->Open_Chunk()) {
                if (reader->Cur_Chunk_ID() == BOUNTY_KEY_CHUNK) {
                    while (reader->Open_Micro_Chunk()) {
                        if (reader->Cur_Micro_Chunk_ID() == BOUNTY_KEY_MICRO_CHUNK) {
                            has_key = Read_Micro_Chunk_Value(*reader, key);
                        }
                        reader->Close_Micro_Chunk();
                    }
                } else if (reader->Cur_Chunk_ID() == BOUNTY_LIST_CHUNK) {
                    if (has_key) {
                        ModifierList<float>& list = BountyPerFaction.try_emplace(key, false).first->second;
                        ok = list.Load(reader) && ok;
                    } else {
                        Assert_Failed("has_key", __FILE__, __LINE__);   // a list needs its faction first
                        ok = false;
                    }
                }
                reader->Close_Chunk();
            }
        }
        reader->Close_Chunk();
    }
    return ok;
}
