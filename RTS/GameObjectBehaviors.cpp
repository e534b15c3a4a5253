// Game object: the behaviour list (attach, detach, look-up by type, the type's XML
// lists) and the per-frame service of one object.
//
// Invariants: the first NumServicedBehaviors entries of Behaviors are the behaviours
// that wanted service when attached; BehaviorIndex[t] is the position of the behaviour
// registered for type t (the highest type its Is_Type answers) or 0xFF. The service
// walks the serviced prefix from the end, so the behaviour attached first runs first.

#include "RTS/GameObject.h"

#include "RTS/Abilities/SpecialAbilityManager.h"
#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/SpecialAbilityDataPack.h"
#include "RTS/DataPacks/TacticalCombatantDataPack.h"
#include "RTS/FrameSynchronizer.h"
#include "RTS/GameConstants.h"
#include "RTS/GameModeManager.h"
#include "RTS/HardPoint.h"
#include "QVLua/LuaScript.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "ROZuv/Random.h"

#include <cstdio>

namespace {

// Damage type of the decay of an object converted to the enemy.
constexpr int CONVERSION_DECAY_DAMAGE_TYPE = 17;

} // namespace

// ---------------------------------------------------------------------------------
// Attaching and detaching.

bool GameObjectClass::Attach_Behavior(BehaviorClass* behavior, bool loading)
{
    if (behavior == nullptr) {
        Assert_Failed("behavior == NULL", __FILE__, __LINE__);
        return false;
    }
    // The list's count is 8 bits wide: a 128th behaviour would corrupt the index table.
    if (Behaviors.Get_Count() >= LiteVector<BehaviorClass*>::MAX_COUNT) {
        Debug_Printf("Error: Object '%s' already has %d behaviors; behavior '%s' is not attached\n",
                     Type != nullptr ? Type->Get_Name().c_str() : "", Behaviors.Get_Count(),
                     behavior->Get_Class_Name());
        QV_ASSERT(Behaviors.Get_Count() < LiteVector<BehaviorClass*>::MAX_COUNT);
        return false;
    }

    const bool at_front = behavior->Needs_Service();
    if (at_front) {
        Behaviors.Insert(behavior, 0);
        ++NumServicedBehaviors;
        if (!Serviced && GameObjectManager != nullptr) {
            GameObjectManager->Add_To_Service_List(this);
            Serviced = true;
        }
        behavior->Update_Service_Period();
    } else {
        Behaviors.Add(behavior);
    }
    Register_Behavior_Type(behavior, at_front);

    behavior->Attach(this);
    if (!loading) {
        behavior->Initialize(this);
    }
    return true;
}

// Moves every entry up after a front insertion, then registers the behaviour under the
// highest type it answers; a second behaviour of a type replaces the first.
void GameObjectClass::Register_Behavior_Type(BehaviorClass* behavior, bool at_front)
{
    int cur_type = -1;
    for (int type = 0; type < BEHAVIOR_COUNT; ++type) {
        if (at_front && BehaviorIndex[type] != 0xFF) {
            ++BehaviorIndex[type];
        }
        if (behavior->Is_Type(type) != nullptr) {
            cur_type = type;
        }
    }
    if (cur_type == -1) {
        Assert_Failed("cur_type != -1", __FILE__, __LINE__);
        return;
    }
    BehaviorIndex[cur_type] = static_cast<uint8_t>(at_front ? 0 : Behaviors.Get_Count() - 1);
}

bool GameObjectClass::Detach_Behavior(BehaviorClass* behavior)
{
    if (behavior == nullptr) {
        Assert_Failed("behavior == NULL", __FILE__, __LINE__);
        return false;
    }
    const int position = Behaviors.Find(behavior);
    if (position >= 0) {
        Behaviors.Delete(position);
    }
    // Only a behaviour inside the serviced prefix shortens it, so the count never
    // drops for a behaviour that was not counted and never goes below 0.
    if (position >= 0 && position < NumServicedBehaviors) {
        --NumServicedBehaviors;
        if (NumServicedBehaviors == 0) {
            const bool abilities_hold = SpecialAbilityData != nullptr && SpecialAbilityData->Get_Manager().Has_Abilities();
            if (!abilities_hold && Serviced) {
                if (GameObjectManager != nullptr) GameObjectManager->Remove_From_Service_List(this);
                Serviced = false;
            }
        }
    }
    if (position >= 0) {
        int removed_type = -1;
        for (int type = 0; type < BEHAVIOR_COUNT; ++type) {
            if (BehaviorIndex[type] == 0xFF) continue;
            if (BehaviorIndex[type] == position) {
                removed_type = type;
            } else if (BehaviorIndex[type] > position) {
                --BehaviorIndex[type];
            }
        }
        if (removed_type != -1) BehaviorIndex[removed_type] = 0xFF;
    }
    const uint32_t ref = behavior->RefCountClass::Release_Ref(0);
    QV_ASSERT(ref == 0);
    return true;
}

void GameObjectClass::Remove_All_Behaviors()
{
    for (int i = Behaviors.Get_Count() - 1; i >= 0; --i) {
        if (i >= Behaviors.Get_Count()) continue;   // a shutdown may have detached others
        BehaviorClass* behavior = Behaviors[i];
        if (behavior == nullptr) {
            Assert_Failed("Behaviors[(char)i] != NULL", __FILE__, __LINE__);
            continue;
        }
        behavior->Shutdown(this);
        Detach_Behavior(behavior);
    }
}

void GameObjectClass::Enable_Behavior(int type, bool enable)
{
    BehaviorClass* behavior = static_cast<BehaviorClass*>(type == BEHAVIOR_FIRST ? nullptr : Get_Behavior(type));
    if (behavior == nullptr) return;
    if (enable) {
        behavior->Enable_Service();
    } else {
        behavior->Disable_Service();
    }
}

void GameObjectClass::Apply_Behaviors(const DatabaseStringDynamicVectorType* names, bool loading)
{
    ProfileScopeClass scope("GameObjectClass::Apply_Behaviors");
    if (names == nullptr) return;
    for (int i = 0; i < names->Count(); ++i) {
        const std::string& name = (*names)[i];
        BehaviorClass* behavior = BehaviorClass::Create_Behavior(name);
        if (behavior == nullptr) {
            char text[512];
            std::snprintf(text, sizeof(text), "Error: Unable to find named behavior '%s' for object '%s'\n",
                          name.c_str(), Type != nullptr ? Type->Get_Name().c_str() : "");
            Debug_Printf("%s", text);
            Warning_Message_Popup(text);
            Assert_Failed("behavior != NULL", __FILE__, __LINE__);
            continue;
        }
        if (!Attach_Behavior(behavior, loading)) {
            behavior->RefCountClass::Release_Ref(0);   // refused: the list never took it
        }
    }
}

void GameObjectClass::Apply_Campaign(const CampaignDataClass* campaign)
{
    for (int i = 0; i < Behaviors.Get_Count(); ++i) {
        if (Behaviors[i] != nullptr) Behaviors[i]->On_Start_Game(this, campaign);
    }
}

void GameObjectClass::Add_Pending_Damage(const PendingDamageStruct& entry)
{
    PendingDamage.push_back(entry);
    if (PendingDamage.back().FramesLeft < 1) PendingDamage.back().FramesLeft = 1;
}

// ---------------------------------------------------------------------------------
// The per-frame service.

void GameObjectClass::Service(int32_t frame, bool hold)
{
    const bool paused_by_cinematic = Is_Cinematic_Animation_Playing() && Type != nullptr && Type->Pause_During_Cinematic_Anim;
    if (!hold && !paused_by_cinematic) {
        Service_Simulation(frame);
    }
    Service_Model(frame);
    if (!hold) {
        Service_Abilities_Script_Hard_Points(frame);
    }
    Service_Conversion_Decay();
}

void GameObjectClass::Service_Simulation(int32_t frame)
{
    if (LocomotorData != nullptr) {
        LocomotorData->MatrixBeforePrev = LocomotorData->MatrixPrev;
        LocomotorData->MatrixPrev = Transform;
        if (LocomotorData->Update_Engines()) {
            // Rejoining the formation's movement coordinator comes with the coordinators.
            Send_Signal(QV_SIGNAL_ENGINES_ONLINE, nullptr);
        }
    }
    if (TacticalCombatantData != nullptr) {
        TacticalCombatantData->Remove_Expired_Modifiers();
    }
    Service_Pending_Damage();
    Service_Behaviors(frame);
    if (Is_Transform_Dirty()) {
        Update_Transform();
    }
}

// Counts every waiting hit down; the hits that fall due are taken out of the list first
// and then applied in queueing order, so a hit that queues another never disturbs the
// walk. Applying stops as soon as the object is dead or on its way out; the remaining
// due hits are dropped, since they can no longer land.
void GameObjectClass::Service_Pending_Damage()
{
    if (PendingDamage.empty()) return;
    std::vector<PendingDamageStruct> due;
    for (size_t i = 0; i < PendingDamage.size();) {
        PendingDamageStruct& entry = PendingDamage[i];
        if (entry.FramesLeft < 1) {
            ++i;
            continue;
        }
        --entry.FramesLeft;
        if (entry.FramesLeft > 0) {
            ++i;
            continue;
        }
        due.push_back(std::move(entry));
        PendingDamage.erase(PendingDamage.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const PendingDamageStruct& hit : due) {
        if (Is_Dead() || Is_Delete_Pending()) break;
        Take_Damage(hit.DamageType, hit.Damage, nullptr, hit.HardPointName.empty() ? nullptr : hit.HardPointName.c_str(),
                    hit.SourceOwnerID, hit.DamageTypeCRC);
    }
}

// Last serviced first. A behaviour may detach behaviours of this object while it runs,
// so each step checks the index against the current prefix.
void GameObjectClass::Service_Behaviors(int32_t frame)
{
    for (int i = NumServicedBehaviors - 1; i >= 0; --i) {
        if (i >= NumServicedBehaviors || i >= Behaviors.Get_Count()) continue;
        BehaviorClass* behavior = Behaviors[i];
        if (behavior == nullptr) {
            Assert_Failed("behavior != NULL", __FILE__, __LINE__);
            continue;
        }
        if (behavior->Is_Due(frame)) {
            ProfileScopeClass scope(behavior->Get_Class_Name());
            behavior->Service(this, frame);
        }
    }
}

// The cinematic animation lock ends by simulation frames, so every machine releases the
// object at the same frame whatever its renderer shows.
void GameObjectClass::Service_Model(int32_t frame)
{
    if (Is_Cinematic_Animation_Playing()) {
        const int64_t end = static_cast<int64_t>(CinematicAnimationTimer.Get_Start_Frame()) + CinematicAnimationTimer.Get_Duration();
        if (frame >= end) {
            Set_Status_Bit(0, STATUS0_CINEMATIC_ANIMATION_PLAYING, false);
        }
    }
    // Following the attach parent's bone, hiding from enemies and advancing the model's
    // animations come with the models; headless there is no model.
}

void GameObjectClass::Start_Cinematic_Animation(int32_t frames)
{
    GameModeClass* mode = Get_Game_Mode();
    const int32_t now = mode != nullptr ? mode->Get_Current_Frame() : 0;
    CinematicAnimationTimer = FrameCountdownTimerClass(now, frames < 0 ? 0 : frames);
    Set_Status_Bit(0, STATUS0_CINEMATIC_ANIMATION_PLAYING, true);
}

void GameObjectClass::Service_Abilities_Script_Hard_Points(int32_t frame)
{
    if (SpecialAbilityData != nullptr) {
        SpecialAbilityData->Get_Manager().Service(frame);
    }
    if (LuaScript.Get() != nullptr && !Is_Delete_Pending()) {
        Service_Script();
    }
    if (HardPoints != nullptr && !Is_Dead()) {
        if (HardPoints->Count() > 0 && Get_Total_Destroyable_Hard_Points() > 0 && Type != nullptr &&
            Type->Should_Be_Destroyed_When_All_Hardpoints_Destroyed) {
            float limit = Get_Hard_Point_Health_Percent() + TheGameConstants.Get_Hull_Vs_Hard_Points_Health_Constraint();
            if (limit > 1.0f) limit = 1.0f;
            if (Get_Health_Fraction() > limit) Set_Health_Fraction(limit);
        }
        for (int i = 0; i < HardPoints->Count(); ++i) {
            if ((*HardPoints)[i] != nullptr) (*HardPoints)[i]->Service(frame);
        }
    }
    ImportanceBonus = ImportanceBonus * TheGameConstants.Get_Object_Importance_Decay_Factor();
}

// Runs the object's script at most once per "ServiceRate" seconds of game time. The first
// run happens at once; LastService then starts at minus a random part of the rate, drawn
// from the synchronised generator, so objects created together spread their script runs.
void GameObjectClass::Service_Script()
{
    SmartPtr<LuaVar> rate_var = LuaScript->Map_Global_From_Lua("ServiceRate");
    SmartPtr<LuaVar> last_var = LuaScript->Map_Global_From_Lua("LastService");
    LuaNumber* rate = QV_Dynamic_Cast<LuaNumber>(rate_var.Get());
    LuaNumber* last = QV_Dynamic_Cast<LuaNumber>(last_var.Get());
    if (rate == nullptr) return;

    GameModeClass* mode = Get_Game_Mode();
    const int32_t mode_frame = mode != nullptr ? mode->Get_Current_Frame() : 0;
    const float now = static_cast<float>(mode_frame) * (1.0f / static_cast<float>(FrameSynchronizer.Get_Logical_FPS()));
    const float service_rate = static_cast<float>(rate->Value);
    if (last != nullptr && !(now - static_cast<float>(last->Value) > service_rate)) return;

    {
        ProfileScopeClass scope("LuaScript Service");
        LuaScript->Pump_Threads();
    }
    if (LuaScript->Is_Finished()) {
        LuaScript->Release_State();
        LuaScript = nullptr;
        return;
    }
    float next_last = now;
    if (last == nullptr) {
        next_last = -SyncRandom.Get(0.0f, service_rate);
    }
    SmartPtr<LuaVar> value(new LuaNumber(static_cast<double>(next_last)));
    LuaScript->Map_Global_To_Lua(value.Get(), "LastService");
}

// An object converted to the enemy loses its maximum health over the type's die time,
// with a tenth of jitter per frame from the synchronised generator.
void GameObjectClass::Service_Conversion_Decay()
{
    if (!Is_Converted_To_Enemy() || Is_Dead() || Type == nullptr) return;
    const float die_seconds = Type->Converted_To_Enemy_Die_Time_Seconds;
    if (!(die_seconds > 0.0f)) return;
    float damage = Get_Max_Health() / die_seconds / static_cast<float>(FrameSynchronizer.Get_Logical_FPS());
    if (!(damage > 0.0f)) return;
    const float jitter = damage / 10.0f;
    damage = damage + SyncRandom.Get(-jitter, jitter);
    if (damage > 0.0f) {
        Apply_Hull_Damage(damage, CONVERSION_DECAY_DAMAGE_TYPE, nullptr, nullptr, -1, -1);
    }
}
