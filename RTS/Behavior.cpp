// The behaviour base: reference counting through the owning object, the service
// schedule and the default virtual operations.

#include "RTS/Behavior.h"

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "ROZuv/Assert.h"
#include "ROZuv/Random.h"

uint32_t BehaviorClass::Add_Ref(uint64_t owner)
{
    QV_ASSERT(Get_Reference_Count() == 1);
    if (GameObject == nullptr) {
        QV_ASSERT(GameObject != nullptr);
        return 0;
    }
    return GameObject->Add_Ref(owner);
}

uint32_t BehaviorClass::Release_Ref(uint64_t owner)
{
    if (GameObject == nullptr) {
        QV_ASSERT(GameObject != nullptr);
        return 0;
    }
    return GameObject->Release_Ref(owner);
}

RootClass* BehaviorClass::Get_Behavior(int type)
{
    if (BehaviorClass* self = Is_Type(type)) return self;
    return GameObject != nullptr ? GameObject->Get_Behavior(type) : nullptr;
}

uint32_t BehaviorClass::Service(GameObjectClass* object, int32_t frame)
{
    (void)object;
    NextServiceFrame = frame + ServicePeriod;
    return BEHAVIOR_SERVICE_OK;
}

void BehaviorClass::Initialize(GameObjectClass* object)
{
    GameObject = object;
    const int32_t period = Service_Period();
    if (period < 2) {
        NextServiceFrame = 0;
    } else {
        GameModeClass* mode = (object != nullptr) ? object->Get_Game_Mode() : nullptr;
        const int32_t now = mode != nullptr ? mode->Get_Current_Frame() : 0;
        NextServiceFrame = now + SyncRandom.Get(0, period - 1);
    }
    ServiceDisabledCounter = 0;
}

void BehaviorClass::Reattach(GameObjectClass* object, bool flag)
{
    (void)flag;
    GameObject = object;
    if (NextServiceFrame == 0) {
        const int32_t period = Service_Period();
        if (period >= 2) {
            GameModeClass* mode = (object != nullptr) ? object->Get_Game_Mode() : nullptr;
            const int32_t now = mode != nullptr ? mode->Get_Current_Frame() : 0;
            NextServiceFrame = now + SyncRandom.Get(0, period - 1);
        }
    }
}

GameObjectClass* BehaviorClass::Post_Load(GameObjectClass* object)
{
    QV_ASSERT(object == GameObject);
    return GameObject;
}

GameObjectClass* BehaviorClass::Begin_Play(GameObjectClass* object)
{
    QV_ASSERT(object == GameObject);
    return GameObject;
}

void BehaviorClass::Enable_Service()
{
    if (ServiceDisabledCounter > 0) --ServiceDisabledCounter;
}

void BehaviorClass::Disable_Service()
{
    QV_ASSERT(ServiceDisabledCounter >= 0);
    if (ServiceDisabledCounter < 0) ServiceDisabledCounter = 0;
    ++ServiceDisabledCounter;
}

bool BehaviorClass::Is_Service_Enabled() const
{
    QV_ASSERT(ServiceDisabledCounter >= 0);
    return ServiceDisabledCounter == 0;
}




int32_t Get_Current_Game_Frame()
{
    return static_cast<int32_t>(GameModeManager.Get_Current_Frame());
}

float Get_Logical_FPS_As_Float()
{
    return static_cast<float>(FrameSynchronizer.Get_Logical_FPS());
}
