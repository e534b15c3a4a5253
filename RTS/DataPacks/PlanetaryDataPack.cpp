#include "RTS/DataPacks/PlanetaryDataPack.h"

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"

namespace {

uint32_t Galactic_Frame()
{
    if (GameModeManager.Get_Sub_Type() != SUB_GAME_MODE_GALACTIC) {
        Assert_Failed("GameModeManager.Get_Sub_Type() == SUB_GAME_MODE_GALACTIC", __FILE__, __LINE__);
    }
    return GameModeManager.Get_Current_Frame();
}

}   // namespace

void PlanetaryDataPackClass::Start_Zurrel_Timer(float seconds)
{
    if (ZurrelStartFrame != 0) Assert_Failed("ZurrelStartFrame == 0", __FILE__, __LINE__);
    if (ZurrelEndFrame != 0) Assert_Failed("ZurrelEndFrame == 0", __FILE__, __LINE__);
    ZurrelStartFrame = Galactic_Frame();
    ZurrelEndFrame = ZurrelStartFrame + static_cast<uint32_t>(Seconds_To_Frames(seconds, FrameRoundingType::TRUNCATE));
    if (ZurrelEndFrame < ZurrelStartFrame) Assert_Failed("ZurrelEndFrame >= ZurrelStartFrame", __FILE__, __LINE__);
}

bool PlanetaryDataPackClass::Begin_Zurrel_Increase(float seconds, int32_t type)
{
    if (ZurrelCurrentlyIncreasing) {
        Assert_Failed("ZurrelCurrentlyIncreasing == true", __FILE__, __LINE__);
        return false;
    }
    if (ZurrelCurrentlyDecreasing) {
        Assert_Failed("ZurrelCurrentlyDecreasing == true", __FILE__, __LINE__);
        return false;
    }
    if (ZurrelType != ZURREL_NONE) {
        Assert_Failed("ZurrelType != ZURREL_NONE", __FILE__, __LINE__);
        return false;
    }
    ZurrelCurrentlyIncreasing = true;
    PendingZurrelType = type;
    Start_Zurrel_Timer(seconds);
    return true;
}

bool PlanetaryDataPackClass::Begin_Zurrel_Decrease(float seconds)
{
    if (ZurrelCurrentlyIncreasing) {
        Assert_Failed("ZurrelCurrentlyIncreasing == true", __FILE__, __LINE__);
        return false;
    }
    if (ZurrelCurrentlyDecreasing) {
        Assert_Failed("ZurrelCurrentlyDecreasing == true", __FILE__, __LINE__);
        return false;
    }
    if (ZurrelType == ZURREL_NONE) {
        Assert_Failed("ZurrelType == ZURREL_NONE", __FILE__, __LINE__);
        return false;
    }
    ZurrelCurrentlyDecreasing = true;
    PendingZurrelType = ZURREL_NONE;
    Start_Zurrel_Timer(seconds == 0.0f ? 0.1f : seconds);
    return true;
}

void PlanetaryDataPackClass::Finish_Zurrel_Transition()
{
    if (ZurrelCurrentlyIncreasing && ZurrelCurrentlyDecreasing) {
        Assert_Failed("ZurrelCurrentlyIncreasing == true && ZurrelCurrentlyDecreasing == true", __FILE__, __LINE__);
        return;
    }
    if (!Is_Zurrel_Transition_Active()) return;
    ZurrelType = PendingZurrelType;
    ZurrelCurrentlyIncreasing = false;
    ZurrelCurrentlyDecreasing = false;
    ZurrelStartFrame = 0;
    ZurrelEndFrame = 0;
    PendingZurrelType = ZURREL_NONE;
    ZurrelChangeFrame = GameModeManager.Get_Current_Frame();
}

void PlanetaryDataPackClass::Reset_Zurrel_Transition()
{
    ZurrelCurrentlyIncreasing = false;
    ZurrelCurrentlyDecreasing = false;
    ZurrelStartFrame = 0;
    ZurrelEndFrame = 0;
    PendingZurrelType = ZURREL_NONE;
}

float PlanetaryDataPackClass::Get_Zurrel_Transition_Progress(uint32_t frame) const
{
    if (ZurrelEndFrame == 0) {
        if (ZurrelStartFrame != 0) Assert_Failed("ZurrelStartFrame == 0", __FILE__, __LINE__);
        return 1.0f;
    }
    if (ZurrelEndFrame == ZurrelStartFrame) return 1.0f;
    if (ZurrelEndFrame < ZurrelStartFrame) {
        Assert_Failed("ZurrelStartFrame > ZurrelEndFrame", __FILE__, __LINE__);
        return 0.0f;
    }
    if (frame == 0) frame = Galactic_Frame();
    const float elapsed = static_cast<float>(frame - ZurrelStartFrame);   // unsigned difference
    const float length = static_cast<float>(ZurrelEndFrame - ZurrelStartFrame);
    const float progress = elapsed / length;
    return progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

float PlanetaryDataPackClass::Get_Zurrel_Particle_Brightness(uint32_t frame) const
{
    return Lerp(ZurrelParticleBrightnessStart, ZurrelParticleBrightnessEnd, Get_Zurrel_Transition_Progress(frame));
}

float PlanetaryDataPackClass::Get_Zurrel_Particle_Scale(uint32_t frame) const
{
    return Lerp(ZurrelParticleScaleStart, ZurrelParticleScaleEnd, Get_Zurrel_Transition_Progress(frame));
}

float PlanetaryDataPackClass::Get_Zurrel_Particle_Energy(uint32_t frame) const
{
    return Lerp(ZurrelParticleEnergyStart, ZurrelParticleEnergyEnd, Get_Zurrel_Transition_Progress(frame));
}
