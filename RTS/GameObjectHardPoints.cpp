// Game object: its hard points.
//
// The least forms until the hard-point topic is built: one hard point per hard-point
// record of the type, in the type's order, with the record's health; the counts and
// the health fraction of the destroyable ones.

#include "RTS/GameObject.h"

#include "RTS/HardPoint.h"

void GameObjectClass::Create_Hard_Points()
{
    if (Type == nullptr || Is_Death_Clone() || Type->Get_Hard_Point_Count() == 0) return;
    if (HardPoints == nullptr) HardPoints = new DynamicVectorClass<HardPointClass*>();
    for (int i = 0; i < Type->Get_Hard_Point_Count(); ++i) {
        HardPointDataClass* data = Type->Get_Hard_Point_Data(i);
        if (data == nullptr) continue;
        HardPoints->Add(new HardPointClass(this, HardPoints->Count(), data));
    }
}

int GameObjectClass::Get_Total_Destroyable_Hard_Points() const
{
    int count = 0;
    for (int i = 0; i < Get_Total_Hard_Points(); ++i) {
        const HardPointClass* hard_point = (*HardPoints)[i];
        if (hard_point != nullptr && hard_point->Is_Destroyable()) ++count;
    }
    return count;
}

int GameObjectClass::Get_Total_Destroyed_Hard_Points() const
{
    int count = 0;
    for (int i = 0; i < Get_Total_Hard_Points(); ++i) {
        const HardPointClass* hard_point = (*HardPoints)[i];
        if (hard_point != nullptr && hard_point->Is_Destroyable() && hard_point->Is_Destroyed()) ++count;
    }
    return count;
}

float GameObjectClass::Get_Hard_Point_Health_Percent() const
{
    const int destroyable = Get_Total_Destroyable_Hard_Points();
    if (destroyable == 0 || Get_Total_Destroyed_Hard_Points() == destroyable) return 0.0f;
    float current = 0.0f;
    float maximum = 0.0f;
    for (int i = 0; i < Get_Total_Hard_Points(); ++i) {
        const HardPointClass* hard_point = (*HardPoints)[i];
        if (hard_point == nullptr || !hard_point->Is_Destroyable()) continue;
        current = current + hard_point->Get_Health();
        maximum = maximum + hard_point->Get_Max_Health();
    }
    if (current == 0.0f || maximum == 0.0f) return 0.0f;
    return current / maximum;
}
