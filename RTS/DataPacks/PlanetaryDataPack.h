#pragma once
// The galactic state of one planet object. So far its zurrel state: which of the eight
// zurrel types subverts the planet, and the timed transition (an increase installs a
// type, a decrease removes it) whose progress blends the particle effect, lines and
// paths from the old state to the new one.
//
// Lock-step state: transitions are timed in frames of the game mode (seconds become
// frames through the shared helper, truncated), so every machine finishes them alike.
// States: idle (no flag, frames 0, no pending type); increasing (ZurrelType -1, the
// pending type being installed); decreasing (the type being removed, pending -1).

#include "RTS/DataPacks/BaseDataPack.h"
#include "RTS/ModifierList.h"

#include <cstdint>
#include <vector>

class GameObjectClass;

enum ZurrelTypeEnum : int32_t
{
    ZURREL_NONE = -1,
    ZURREL_INTIMIDATION = 0,
    ZURREL_PIRACY = 1,
    ZURREL_KIDNAPPING = 2,
    ZURREL_RACKETEERING = 3,
    ZURREL_ZURREL_MILITIA = 4,
    ZURREL_BRIBERY = 5,
    ZURREL_BLACK_MARKET = 6,
    ZURREL_BONDED_CITIZENS = 7,
    ZURREL_COUNT = 8,
};

// A line between this planet and a zurreled neighbour.
struct ZurrelLine
{
    GameObjectClass* LineObject = nullptr;   // set in the entry of the planet that drew it
    uint32_t         OtherPlanetID = 0x3FFFFF;
    float            LineLength = 0.0f;
    float            GrowthProgress = 0.0f;  // -1 before placement, then 0..1
    bool             NeedsPlacement = false; // not saved
};

// A path line towards a zurreled planet.
struct ZurrelPath
{
    GameObjectClass* PathLine = nullptr;
    uint32_t         DestPlanetID = 0x3FFFFF;
};

class PlanetaryDataPackClass final : public BaseDataPackClass
{
public:
    PlanetaryDataPackClass() = default;
    // The values of the planet's type it starts from: credit value, political control,
    // ground and space special-structure slots, highest star-base level.
    PlanetaryDataPackClass(int32_t credit_value, int32_t political_control, int32_t special_structures_land,
                           int32_t special_structures_space, int32_t max_star_base_level)
        : CurrentCreditValue(credit_value), CurrentPoliticalControl(political_control),
          CurrentMaxSpecialStructuresLand(special_structures_land),
          CurrentMaxSpecialStructuresSpace(special_structures_space), CurrentMaxStarBaseLevel(max_star_base_level)
    {
    }
    ~PlanetaryDataPackClass() = default;

    // The saved form belongs to the rest of the pack, which is not built yet.
    bool Save(ChunkWriterClass* writer) override { (void)writer; return false; }
    bool Load(ChunkReaderClass* reader, bool flag) override { (void)reader; (void)flag; return false; }

    bool    Planet_Is_Zurreled() const { return ZurrelType != ZURREL_NONE; }
    int32_t Get_Zurrel_Type() const    { return ZurrelType; }
    void    Set_Zurrel_Type(int32_t type) { ZurrelType = type; }
    bool    Is_Zurrel_Currently_Increasing() const { return ZurrelCurrentlyIncreasing; }
    bool    Is_Zurrel_Currently_Decreasing() const { return ZurrelCurrentlyDecreasing; }
    bool    Is_Zurrel_Transition_Active() const { return ZurrelCurrentlyIncreasing || ZurrelCurrentlyDecreasing; }
    // The pending type while a transition runs, else the current type.
    int32_t Get_Target_Zurrel_Type() const { return Is_Zurrel_Transition_Active() ? PendingZurrelType : ZurrelType; }

    // Refused (false, nothing changed) during a transition, and for an increase on a
    // zurreled planet or a decrease on a clean one. A decrease of 0 seconds lasts 0.1.
    bool Begin_Zurrel_Increase(float seconds, int32_t type);
    bool Begin_Zurrel_Decrease(float seconds);
    // The pending type becomes the planet's; the change frame is stamped.
    void Finish_Zurrel_Transition();
    // Back to idle; the type and the change frame stay.
    void Reset_Zurrel_Transition();
    // 0..1 at a frame (0 for the current frame); 1 without a transition.
    float Get_Zurrel_Transition_Progress(uint32_t frame) const;
    float Get_Zurrel_Particle_Brightness(uint32_t frame) const;
    float Get_Zurrel_Particle_Scale(uint32_t frame) const;
    float Get_Zurrel_Particle_Energy(uint32_t frame) const;
    void  Set_Zurrel_Particle_Brightness(float start, float end) { ZurrelParticleBrightnessStart = start; ZurrelParticleBrightnessEnd = end; }
    void  Set_Zurrel_Particle_Scale(float start, float end)      { ZurrelParticleScaleStart = start; ZurrelParticleScaleEnd = end; }
    void  Set_Zurrel_Particle_Energy(float start, float end)     { ZurrelParticleEnergyStart = start; ZurrelParticleEnergyEnd = end; }

    uint32_t Get_Zurrel_Start_Frame() const  { return ZurrelStartFrame; }
    uint32_t Get_Zurrel_End_Frame() const    { return ZurrelEndFrame; }
    uint32_t Get_Zurrel_Change_Frame() const { return ZurrelChangeFrame; }
    GameObjectClass* Get_Attached_Zurrel_Particle() const { return AttachedZurrelParticle; }
    void Set_Attached_Zurrel_Particle(GameObjectClass* particle) { AttachedZurrelParticle = particle; }
    std::vector<ZurrelLine>& Get_Attached_Zurrel_Lines() { return AttachedZurrelLines; }
    std::vector<ZurrelPath>& Get_Zurrel_Paths()          { return ZurrelPaths; }

    // The rest of the pack, so far as the object and its debug dump use it.
    float   CurrentAllegiance = 0.0f;      // current strength of the political control
    float   TargetAllegiance = 0.0f;       // the strength it moves towards
    std::vector<GameObjectClass*> OrbitingFleets;    // not owned
    std::vector<GameObjectClass*> LandedTransports;  // not owned
    int32_t StarBaseLevel = 0;
    int32_t GroundBaseLevel = 0;
    int32_t CurrentCreditValue = 0;
    int32_t CurrentPoliticalControl = 0;
    int32_t CurrentMaxSpecialStructuresLand = 0;
    int32_t CurrentMaxSpecialStructuresSpace = 0;
    int32_t CurrentMaxStarBaseLevel = 0;
    SimpleModifierListClass<float> IncomeMods;   // the planet's income terms, each with its source

private:
    void Start_Zurrel_Timer(float seconds);

    bool     ZurrelCurrentlyIncreasing = false;
    bool     ZurrelCurrentlyDecreasing = false;
    bool     ZurrelHologramsEnabled = true;
    uint32_t ZurrelStartFrame = 0;    // 0 outside a transition
    uint32_t ZurrelEndFrame = 0;      // 0 outside a transition
    uint32_t ZurrelChangeFrame = 0;   // the last finished transition
    int32_t  ZurrelType = ZURREL_NONE;
    int32_t  PendingZurrelType = ZURREL_NONE;
    GameObjectClass* AttachedZurrelParticle = nullptr;   // not owned
    float    ZurrelParticleBrightnessStart = 1.0f;
    float    ZurrelParticleBrightnessEnd = 1.0f;
    float    ZurrelParticleScaleStart = 1.0f;
    float    ZurrelParticleScaleEnd = 1.0f;
    float    ZurrelParticleEnergyStart = 1.0f;
    float    ZurrelParticleEnergyEnd = 1.0f;
    std::vector<ZurrelLine> AttachedZurrelLines;
    std::vector<ZurrelPath> ZurrelPaths;
};
