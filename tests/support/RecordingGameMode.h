#pragma once
// A game mode whose managers record what the mode asks of them in one shared trace, so
// a test sees the order of a frame's service and the lifecycle calls.
// Install_Recorders swaps the managers Init and Start created for recording ones of the
// same kind; each player id gets battlefield modifiers on request.

#include "RTS/BattlefieldModifiers.h"
#include "RTS/BombingRunManager.h"
#include "RTS/FoggedModelManager.h"
#include "RTS/GameModeManager.h"
#include "RTS/LandRetreatCoordinator.h"
#include "RTS/PlanetaryBombardManager.h"
#include "RTS/SetupPhaseManager.h"
#include "RTS/SpaceRetreatCoordinator.h"
#include "RTS/VictoryMonitor.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace RecordingGameModeDetail {

using Trace = std::vector<std::string>;

inline std::string Entry(const char* who, const char* what, int frame)
{
    return std::string(who) + "." + what + "(" + std::to_string(frame) + ")";
}

class VictoryMonitor : public VictoryMonitorClass
{
public:
    VictoryMonitor(GameModeClass* mode, Trace& trace) : VictoryMonitorClass(mode, 0), Log(trace) {}
    void Service(int frame) override { Log.push_back(Entry("Victory", "Service", frame)); }
    bool Is_Victory_Pending() const override { return Pending; }
    bool Pending = false;
    Trace& Log;
};

template <class Base>
class RetreatCoordinator : public Base
{
public:
    explicit RetreatCoordinator(Trace& trace) : Log(trace) {}
    void Service(int frame) override { Log.push_back(Entry("Retreat", "Service", frame)); }
    Trace& Log;
};

class BombingRuns : public BombingRunManagerClass
{
public:
    explicit BombingRuns(Trace& trace) : Log(trace) {}
    void Initialize(GameModeClass*) override { Log.push_back("Bombing.Initialize"); }
    void Service(int frame) override { Log.push_back(Entry("Bombing", "Service", frame)); }
    Trace& Log;
};

class Bombard : public PlanetaryBombardManagerClass
{
public:
    explicit Bombard(Trace& trace) : Log(trace) {}
    void Initialize(GameModeClass*) override { Log.push_back("Bombard.Initialize"); }
    void Service(int frame) override { Log.push_back(Entry("Bombard", "Service", frame)); }
    Trace& Log;
};

class SetupPhase : public SetupPhaseManagerClass
{
public:
    SetupPhase(GameModeClass* mode, Trace& trace) : SetupPhaseManagerClass(mode), Log(trace) {}
    void Start_Setup_Phase() override
    {
        Log.push_back("Setup.Start");
        SetupPhaseManagerClass::Start_Setup_Phase();
    }
    void Service(int frame) override { Log.push_back(Entry("Setup", "Service", frame)); }
    Trace& Log;
};

class FoggedModels : public FoggedModelManager
{
public:
    explicit FoggedModels(Trace& trace) : Log(trace) {}
    void Service(int frame) override { Log.push_back(Entry("Fogged", "Service", frame)); }
    Trace& Log;
};

} // namespace RecordingGameModeDetail

class RecordingGameMode : public GameModeClass
{
public:
    explicit RecordingGameMode(int sub_type) : GameModeClass(sub_type) {}
    ~RecordingGameMode() override
    {
        for (auto& entry : Modifiers) delete entry.second;
    }

    // Replaces every manager the mode holds by a recording one of the same kind.
    void Install_Recorders()
    {
        using namespace RecordingGameModeDetail;
        if (VictoryMonitor != nullptr) {
            delete VictoryMonitor;
            VictoryMonitor = new RecordingGameModeDetail::VictoryMonitor(this, Trace);
        }
        if (RetreatCoordinator != nullptr) {
            const bool land = RetreatCoordinator->Is_Land_Retreat_Coordinator();
            RetreatCoordinator->Release_Ref(reinterpret_cast<uintptr_t>(this));
            RetreatCoordinator = land ? static_cast<RetreatCoordinatorClass*>(
                                            new RecordingGameModeDetail::RetreatCoordinator<LandRetreatCoordinatorClass>(Trace))
                                      : static_cast<RetreatCoordinatorClass*>(
                                            new RecordingGameModeDetail::RetreatCoordinator<SpaceRetreatCoordinatorClass>(Trace));
            RetreatCoordinator->Add_Ref(reinterpret_cast<uintptr_t>(this));
        }
        if (LandBombingRunManager != nullptr) {
            delete LandBombingRunManager;
            LandBombingRunManager = new BombingRuns(Trace);
        }
        if (LandPlanetaryBombardManager != nullptr) {
            delete LandPlanetaryBombardManager;
            LandPlanetaryBombardManager = new Bombard(Trace);
        }
        if (SetupPhaseManager != nullptr) {
            delete SetupPhaseManager;
            SetupPhaseManager = new SetupPhase(this, Trace);
        }
        if (FoggedModels != nullptr) {
            delete FoggedModels;
            FoggedModels = new RecordingGameModeDetail::FoggedModels(Trace);
        }
    }
    void Set_Victory_Pending(bool pending)
    {
        static_cast<RecordingGameModeDetail::VictoryMonitor*>(VictoryMonitor)->Pending = pending;
    }

    bool Uses_Fog_Of_War() const override { return FogOfWar; }
    BattlefieldModifiersClass* Get_Battlefield_Modifiers(int player_id) override
    {
        if (player_id == -1 || Get_Sub_Type() == SUB_GAME_MODE_GALACTIC) return nullptr;
        BattlefieldModifiersClass*& mods = Modifiers[player_id];
        if (mods == nullptr) mods = new BattlefieldModifiersClass(false);
        return mods;
    }

    RecordingGameModeDetail::Trace Trace;
    bool FogOfWar = false;
    int  BattlesEnded = 0;

protected:
    void End_Tactical_Battle() override
    {
        ++BattlesEnded;
        Trace.push_back("End_Tactical_Battle");
    }

private:
    std::map<int, BattlefieldModifiersClass*> Modifiers;   // by player id, owned
};
