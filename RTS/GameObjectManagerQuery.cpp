// Object queries: by id, by index, by type, by distance with owner and behaviour
// filters, by category; the per-player lists; pending conflicts.
//
// The queries that fill FoundObjects or FoundObjectsInRange empty the buffer first and
// return it; the contents last until the next query filling the same buffer. Every
// result is in a defined order (list order, the culling tree's fixed order, or
// distance with ties broken by object id), so simulation code may act on it.

#include "RTS/GameObjectManager.h"

#include "RTS/GameObject.h"
#include "RTS/Player.h"
#include "RTS/PlayerList.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/TreeCull.h"

#include <algorithm>
#include <cfloat>
#include <vector>

namespace {

double Distance_Squared(const Vector3& a, const Vector3& b)
{
    const double dx = static_cast<double>(a.X) - static_cast<double>(b.X);
    const double dy = static_cast<double>(a.Y) - static_cast<double>(b.Y);
    const double dz = static_cast<double>(a.Z) - static_cast<double>(b.Z);
    return dx * dx + dy * dy + dz * dz;
}

// Squared distance from a point to an axis-aligned box (0 inside).
float Point_Box_Distance_Squared(const Vector3& point, const Vector3& box_min, const Vector3& box_max)
{
    float sum = 0.0f;
    const float p[3] = {point.X, point.Y, point.Z};
    const float lo[3] = {box_min.X, box_min.Y, box_min.Z};
    const float hi[3] = {box_max.X, box_max.Y, box_max.Z};
    for (int axis = 0; axis < 3; ++axis) {
        float d = 0.0f;
        if (p[axis] < lo[axis]) d = lo[axis] - p[axis];
        else if (p[axis] > hi[axis]) d = p[axis] - hi[axis];
        sum = sum + d * d;
    }
    return sum;
}

}   // namespace

// --- Look-up -------------------------------------------------------------------------------------------

GameObjectClass* GameObjectManagerClass::Get_Object_By_Index(int index)
{
    if (index < 0 || index >= ObjectList.Get_Count()) return nullptr;
    return ObjectList.Get_Object(index);
}

GameObjectClass* GameObjectManagerClass::Get_Object_From_Render_Object(RenderObjClass* render_object) const
{
    // Render objects carry no owner yet: the scene graph that picks them is not built.
    (void)render_object;
    return nullptr;
}

// --- Type queries ----------------------------------------------------------------------------------------

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Objects_Of_Type(
    const GameObjectTypeClass* type, ReferenceListClass<GameObjectClass>* list)
{
    FoundObjects.Delete_All();
    QV_ASSERT(type != NULL);
    if (type == nullptr) return &FoundObjects;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(list != nullptr ? list : &ObjectList); !it.Is_Done();
         it.Next()) {
        if (it.Current_Object()->Get_Type() == type) FoundObjects.Add(it.Current_Object());
    }
    return &FoundObjects;
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_First_Object_Of_Type(
    const GameObjectTypeClass* type, ReferenceListClass<GameObjectClass>* list)
{
    FoundObjects.Delete_All();
    QV_ASSERT(type != NULL);
    if (type == nullptr) return &FoundObjects;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(list != nullptr ? list : &ObjectList); !it.Is_Done();
         it.Next()) {
        if (it.Current_Object()->Get_Type() == type) {
            FoundObjects.Add(it.Current_Object());
            break;
        }
    }
    return &FoundObjects;
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Planets_Of_Type(const GameObjectTypeClass* type)
{
    return Find_Objects_Of_Type(type, &PlanetObjectList);
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Named_Heroes_Of_Type(const GameObjectTypeClass* type)
{
    return Find_Objects_Of_Type(type, &NamedHeroObjectList);
}

// --- Range and nearest queries ------------------------------------------------------------------------------

ReferenceListClass<GameObjectClass>* GameObjectManagerClass::Get_Search_List(int behavior_type, int owned_by_player_id,
                                                                             int not_owned_by_player_id)
{
    if (owned_by_player_id == -1) {
        if (behavior_type == BEHAVIOR_SELECTABLE) return &CategoryLists[SELECTABLE_OBJECT_LIST];
        if (behavior_type == BEHAVIOR_PLANET) return &PlanetObjectList;
        return &ObjectList;
    }
    QV_ASSERT(not_owned_by_player_id != owned_by_player_id);
    return Get_Owned_Object_List(owned_by_player_id);
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Objects_In_Range(
    int behavior_type, int owned_by_player_id, int not_owned_by_player_id, const Vector3& center, float radius,
    int max_count, int enemy_of_player_id)
{
    FoundObjectsInRange.Delete_All();
    ReferenceListClass<GameObjectClass>* search_list =
        Get_Search_List(behavior_type, owned_by_player_id, not_owned_by_player_id);
    QV_ASSERT(search_list != NULL);
    if (search_list == nullptr || max_count <= 0) return &FoundObjectsInRange;
    const double radius_squared = static_cast<double>(radius) * static_cast<double>(radius);
    for (MultiLinkedListIteratorClass<GameObjectClass> it(search_list); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        if (object->Get_Owner() == not_owned_by_player_id) continue;
        if (enemy_of_player_id != -1 && !object->Is_Enemy(enemy_of_player_id, false)) continue;
        if (behavior_type != -1 && !object->Behaves_Like(behavior_type)) continue;
        if (radius != 0.0f && !(Distance_Squared(object->Get_Position(), center) < radius_squared)) continue;
        FoundObjectsInRange.Add(object);
        if (FoundObjectsInRange.Count() >= max_count) break;
    }
    return &FoundObjectsInRange;
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Objects_In_Range_As_Vector(
    int behavior_type, int owned_by_player_id, int not_owned_by_player_id, const Vector3& center, float radius,
    unsigned max_count)
{
    DynamicVectorClass<GameObjectClass*>* result = new DynamicVectorClass<GameObjectClass*>();
    ReferenceListClass<GameObjectClass>* search_list = &ObjectList;
    if (owned_by_player_id != -1) {
        QV_ASSERT(not_owned_by_player_id != owned_by_player_id);
        search_list = Get_Owned_Object_List(owned_by_player_id);
    }
    QV_ASSERT(search_list != NULL);
    if (search_list == nullptr || max_count == 0) return result;
    const double radius_squared = static_cast<double>(radius) * static_cast<double>(radius);
    for (MultiLinkedListIteratorClass<GameObjectClass> it(search_list); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        if (object->Get_Owner() == not_owned_by_player_id) continue;
        if (behavior_type != -1 && !object->Behaves_Like(behavior_type)) continue;
        if (radius != 0.0f && !(Distance_Squared(object->Get_Position(), center) < radius_squared)) continue;
        result->Add(object);
        if (static_cast<unsigned>(result->Count()) >= max_count) break;
    }
    return result;
}

// Whether the object's box reaches into the sphere: the centre is brought into the
// object's own frame and measured against its local box. A base shield is measured
// by its horizontal extents around its position instead.
static bool Box_Reaches_Sphere(GameObjectClass* object, const Vector3& center, float radius_squared)
{
    const AABoxClass& cull_box = object->Get_Cull_Box();
    if (object->Behaves_Like(BEHAVIOR_BASE_SHIELD)) {
        float x_extent = 0.0f;
        float y_extent = 0.0f;
        object->Get_Type()->Get_Hard_Extents(x_extent, y_extent);
        const Vector3& position = object->Get_Position();
        const Vector3 box_min(position.X - x_extent, position.Y - y_extent, cull_box.Get_Min_Z());
        const Vector3 box_max(position.X + x_extent, position.Y + y_extent, cull_box.Get_Max_Z());
        return Point_Box_Distance_Squared(center, box_min, box_max) <= radius_squared;
    }
    Matrix3D inverse(true);
    object->Get_Transform().Get_Orthogonal_Inverse(&inverse);
    const Vector3 local_center = inverse.Transform_Vector(center);
    const Vector3 local_box_center = inverse.Transform_Vector(cull_box.Center);
    const Vector3 extent = cull_box.Get_Extent();
    return Point_Box_Distance_Squared(local_center, local_box_center - extent, local_box_center + extent) <=
           radius_squared;
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Find_Collidable_Objects_In_Radius(
    int behavior_type, int owned_by_player_id, const Vector3& center, float radius, int max_count, bool sort_by_distance)
{
    FoundObjectsInRange.Delete_All();
    TreeCullClass* search_list = owned_by_player_id == -1 ? AllCollidableObjectsList.get()
                                                          : Owner_Tree_Or_Null(owned_by_player_id);
    if (search_list == nullptr) {
        Assert_Failed("!search_list", __FILE__, __LINE__);
        return &FoundObjectsInRange;
    }
    if (max_count <= 0) return &FoundObjectsInRange;
    const float reach = 1e18f;
    const AABoxClass query(Vector3(center.X - radius, center.Y - radius, center.Z - reach),
                           Vector3(center.X + radius, center.Y + radius, center.Z + reach));
    search_list->Collect_Objects_In_Box(query);
    const float radius_squared = radius * radius;
    for (CullLinkClass* link = search_list->Get_First_Collected(); link != nullptr; link = link->Get_Next_Collected()) {
        GameObjectClass* object = static_cast<GameObjectClass*>(link->Get_Cull_Object());
        QV_ASSERT(object != NULL);
        if (object == nullptr || object->Is_In_Limbo()) continue;
        if (behavior_type != -1 && !object->Behaves_Like(behavior_type)) continue;
        const Vector3& position = object->Get_Position();
        const float dx = position.X - center.X;
        const float dy = position.Y - center.Y;
        if (!(dx * dx + dy * dy <= radius_squared) && !Box_Reaches_Sphere(object, center, radius_squared)) continue;
        FoundObjectsInRange.Add(object);
        if (FoundObjectsInRange.Count() >= max_count) break;
    }
    search_list->Reset_Collection();

    if (sort_by_distance && FoundObjectsInRange.Count() > 1) {
        // Equal distances keep a machine-independent order: the lower id first.
        std::vector<std::pair<double, GameObjectClass*>> sorted;
        sorted.reserve(static_cast<size_t>(FoundObjectsInRange.Count()));
        for (int i = 0; i < FoundObjectsInRange.Count(); ++i) {
            sorted.emplace_back(Distance_Squared(FoundObjectsInRange[i]->Get_Position(), center), FoundObjectsInRange[i]);
        }
        std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            if (a.first != b.first) return a.first < b.first;
            return a.second->Get_ID() < b.second->Get_ID();
        });
        for (size_t i = 0; i < sorted.size(); ++i) FoundObjectsInRange[static_cast<int>(i)] = sorted[i].second;
    }
    return &FoundObjectsInRange;
}

GameObjectClass* GameObjectManagerClass::Find_Nearest_Matching_Object(
    const Vector3& point, const GameObjectTypeClass* type, int behavior_type, int excluded_behavior_type,
    int owned_by_player_id, int not_owned_by_player_id, ObjectPredicateType predicate, GameObjectClass* excluded_object)
{
    ReferenceListClass<GameObjectClass>* search_list = &ObjectList;
    if (owned_by_player_id != -1) {
        QV_ASSERT(not_owned_by_player_id != owned_by_player_id);
        search_list = Get_Owned_Object_List(owned_by_player_id);
    }
    QV_ASSERT(search_list != NULL);
    if (search_list == nullptr) return nullptr;
    GameObjectClass* best = nullptr;
    double best_distance = DBL_MAX;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(search_list); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        QV_ASSERT(object != NULL);
        if (object == nullptr || object == excluded_object || object->Is_Delete_Pending()) continue;
        if (object->Get_Owner() == not_owned_by_player_id) continue;
        if (type != nullptr && object->Get_Type() != type) continue;
        if (behavior_type != -1 && !object->Behaves_Like(behavior_type)) continue;
        if (excluded_behavior_type != -1 && object->Behaves_Like(excluded_behavior_type)) continue;
        if (predicate != nullptr && !predicate(object)) continue;
        const double distance = Distance_Squared(object->Get_Position(), point);
        if (distance < best_distance) {
            best_distance = distance;
            best = object;
        }
    }
    return best;
}

GameObjectClass* GameObjectManagerClass::Find_Nearest_Object(const Vector3& point, int behavior_type,
                                                             GameObjectClass* excluded_object)
{
    GameObjectClass* best = nullptr;
    double best_distance = DBL_MAX;
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&ObjectList); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        if (object == excluded_object || object->Is_Delete_Pending()) continue;
        if (behavior_type != -1 && !object->Behaves_Like(behavior_type)) continue;
        const double distance = Distance_Squared(object->Get_Position(), point);
        if (distance < best_distance) {
            best_distance = distance;
            best = object;
        }
    }
    return best;
}

GameObjectClass* GameObjectManagerClass::Find_Closest_Selected_Object(PlayerClass* player, GameObjectClass* query_object)
{
    if (player == nullptr) {
        Assert_Failed("player == NULL", __FILE__, __LINE__);
        return nullptr;
    }
    if (query_object == nullptr) {
        Assert_Failed("query_object == NULL", __FILE__, __LINE__);
        return nullptr;
    }
    ReferenceListClass<GameObjectClass>* select_list = Get_Selected_Object_List(player->Get_ID());
    if (select_list == nullptr) {
        Assert_Failed("select_list == NULL", __FILE__, __LINE__);
        return nullptr;
    }
    GameObjectClass* best = nullptr;
    float best_distance = FLT_MAX;
    const Vector3& from = query_object->Get_Position();
    for (MultiLinkedListIteratorClass<GameObjectClass> it(select_list); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        QV_ASSERT(object != NULL);
        if (object == nullptr) continue;
        const Vector3 delta = object->Get_Position() - from;
        const float distance = delta.X * delta.X + delta.Y * delta.Y + delta.Z * delta.Z;
        if (best == nullptr || distance < best_distance) {
            best_distance = distance;
            best = object;
        }
    }
    return best;
}

// --- Category queries ----------------------------------------------------------------------------------------

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Get_Ability_Objects_Except(GameObjectClass* excluded)
{
    FoundObjectsInRange.Delete_All();
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&CategoryLists[ABILITY_OBJECT_LIST]); !it.Is_Done(); it.Next()) {
        GameObjectClass* object = it.Current_Object();
        if (object != nullptr && object != excluded) FoundObjectsInRange.Add(object);
    }
    return &FoundObjectsInRange;
}

DynamicVectorClass<GameObjectClass*>* GameObjectManagerClass::Get_Hyperspace_Reveal_Objects_Of_Player(int player_id)
{
    FoundObjectsInRange.Delete_All();
    for (MultiLinkedListIteratorClass<GameObjectClass> it(&CategoryLists[HYPERSPACE_REVEAL_OBJECT_LIST]); !it.Is_Done();
         it.Next()) {
        if (it.Current_Object()->Get_Owner_Player_ID() == player_id) FoundObjectsInRange.Add(it.Current_Object());
    }
    return &FoundObjectsInRange;
}

// --- Companies and conflicts ------------------------------------------------------------------------------------

void GameObjectManagerClass::Get_Company_Members(const CompanyStruct& company,
                                                 DynamicVectorClass<GameObjectClass*>* members)
{
    QV_ASSERT(members != nullptr && "company_members");
    if (members == nullptr) return;
    for (int32_t id : company.MemberIDs) {
        if (id == INVALID_OBJECT_ID) continue;
        GameObjectClass* object = Get_Object_From_ID(id);
        if (object == nullptr) continue;
        if (object->Behaves_Like(BEHAVIOR_TEAM)) {
            Append_Team_Members(object, *members);
        } else {
            members->Add(object);
        }
    }
}

ConflictInfoStruct* GameObjectManagerClass::Get_Current_Space_Conflict()
{
    QV_ASSERT(SpaceConflicts.Get_Count() > 0);
    return SpaceConflicts.Get_Count() > 0 ? &SpaceConflicts[0] : nullptr;
}

ConflictInfoStruct* GameObjectManagerClass::Get_Current_Land_Invasion()
{
    QV_ASSERT(LandInvasions.Get_Count() > 0);
    return LandInvasions.Get_Count() > 0 ? &LandInvasions[0] : nullptr;
}
