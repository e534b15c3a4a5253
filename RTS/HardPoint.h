#pragma once
// One hard point of a game object: a destroyable or fixed part (weapon, engine, shield
// generator ...) described by its hard-point data, with its own health.
//
// The least form until the hard points are built: a hard point knows its parent, its
// index in the parent's list and its data, keeps its health (the data's "Health") and
// answers the destroyable and destroyed tests; its per-frame service only counts.

#include "RTS/HardPointData.h"

#include <cstdint>

class GameObjectClass;

class HardPointClass
{
public:
    HardPointClass(GameObjectClass* parent, int index, HardPointDataClass* data)
        : ParentGameObject(parent), Index(index), Data(data),
          Health(data != nullptr ? data->Health : 0.0f)
    {
    }
    ~HardPointClass() = default;

    HardPointDataClass* Get_Data() const { return Data; }
    GameObjectClass*    Get_Parent_Object() const { return ParentGameObject; }
    int   Get_Index() const { return Index; }
    bool  Is_Destroyable() const { return Data != nullptr && Data->Is_Destroyable; }
    bool  Is_Destroyed() const { return Is_Destroyable() && Health <= 0.0f; }
    float Get_Health() const { return Health; }
    float Get_Max_Health() const { return Data != nullptr ? Data->Health : 0.0f; }
    void  Set_Health(float health) { Health = health; }
    // Current over maximum health; 0 when the maximum is 0 or less.
    float Get_Health_Percent() const
    {
        const float max = Get_Max_Health();
        return max > 0.0f ? Health / max : 0.0f;
    }
    void Service(int32_t frame) { LastServiceFrame = frame; }
    int32_t Get_Last_Service_Frame() const { return LastServiceFrame; }

private:
    GameObjectClass*    ParentGameObject;   // not owned
    int                 Index;
    HardPointDataClass* Data;               // owned by the hard-point data manager
    float               Health;
    int32_t             LastServiceFrame = -1;
};
