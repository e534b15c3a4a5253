// Hierarchical models: loading, posing, sub-objects, bounds and ray tests.

#include "tvGraphics/tvHModel.h"

#include "QVRender/tvExtraRenderPass.h"
#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/File.h"
#include "ROZuv/Log.h"
#include "ROZuv/QVMath/Collision.h"
#include "ROZuv/QVMath/CollisionTest.h"
#include "ROZuv/StringHelpers.h"
#include "tvGraphics/tvAnim.h"
#include "tvGraphics/tvAssetManager.h"
#include "tvGraphics/tvLightSource.h"
#include "tvGraphics/tvModelLoadContext.h"
#include "tvGraphics/tvRenderableMesh.h"
#include "tvGraphics/tvSkeleton.h"

#include <cstring>
#include <strings.h>

constinit const RuntimeTypeStruct tvHModel::RuntimeType = {"tvHModel", &tvRenderable::RuntimeType};

namespace {

constexpr float BIG = 1e18f;
constexpr int   PROXY_NAME_BUFFER = 256;
const Matrix3D  IDENTITY(true);

tvSkeleton* One_Bone_Skeleton()
{
    tvSkeleton* skeleton = new tvSkeleton;
    skeleton->Add_Bone();
    skeleton->Pose_Rest(IDENTITY);
    return skeleton;
}

// Reads an int32 micro chunk of exactly four bytes.
void Read_Int(ChunkReaderClass& cload, int32_t& out)
{
    if (cload.Cur_Micro_Chunk_Length() == 4) cload.Read(&out, 4);
}

// The box of a box under a transform: centre moved, half-extent Σ|M[i][j]| e[j].
void Transform_Box(const AABoxClass& box, const Matrix3D& m, Vector3& out_min, Vector3& out_max)
{
    const Vector3 centre = m.Transform_Vector(box.Center);
    Vector3       extent(0, 0, 0);
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) extent[i] += std::fabs(m[i][j]) * box.Extent[j];
    }
    out_min = centre - extent;
    out_max = centre + extent;
}

void Grow(Vector3& lo, Vector3& hi, const Vector3& a, const Vector3& b)
{
    for (int i = 0; i < 3; ++i) {
        if (a[i] < lo[i]) lo[i] = a[i];
        if (b[i] > hi[i]) hi[i] = b[i];
    }
}

AABoxClass Box_Of(const Vector3& lo, const Vector3& hi)
{
    AABoxClass box;
    box.Center = (lo + hi) * 0.5f;
    box.Extent = Vector3(std::fabs(hi.X - lo.X), std::fabs(hi.Y - lo.Y), std::fabs(hi.Z - lo.Z)) * 0.5f;
    return box;
}

bool DynamicLodEnabled = true;
float GlobalLod = 1.0f;

} // namespace

void tvHModel::Set_Dynamic_Lod_Enabled(bool on) { DynamicLodEnabled = on; }
bool tvHModel::Is_Dynamic_Lod_Enabled() { return DynamicLodEnabled; }
void tvHModel::Set_Global_Lod(float lod) { GlobalLod = lod < 0.0f ? 0.0f : (lod > 1.0f ? 1.0f : lod); }
float tvHModel::Get_Global_Lod() { return GlobalLod; }

tvHModel::tvHModel()
    : m_skeleton(One_Bone_Skeleton()), m_objBounds(Vector3(-1, -1, -1), Vector3(1, 1, 1)),
      m_collisionBounds(Vector3(-1, -1, -1), Vector3(1, 1, 1))
{
    Set_Collidable(true);
}

tvHModel::tvHModel(const tvHModel& other)
    : tvRenderable(other), m_name(other.m_name), m_objBounds(other.m_objBounds),
      m_collisionBounds(other.m_collisionBounds), m_lightScale(other.m_lightScale),
      m_overrideMin(other.m_overrideMin), m_overrideMax(other.m_overrideMax), m_lastDetail(other.m_lastDetail)
{
    m_skeleton.reset(other.m_skeleton != nullptr ? new tvSkeleton(*other.m_skeleton) : One_Bone_Skeleton());
    m_subObjects.reserve(other.m_subObjects.size());
    for (const SubObject& source : other.m_subObjects) {
        SubObject record;
        record.m_boneIndex = source.m_boneIndex;
        tvRenderable* copy = source.m_object->Clone();
        if (copy == nullptr) continue;
        record.m_object = copy;
        copy->Set_Parent(this);
        m_subObjects.push_back(record);
    }
    Set_Pose_Dirty(true);
    Validate_Transform();
    Set_Collidable(true);
    Update_Lod_And_Alternates(false);
}

tvHModel::~tvHModel()
{
    for (SubObject& record : m_subObjects) record.m_object->Set_Parent(nullptr);
    m_extraPasses.clear();
    m_animB = nullptr;
    m_animA = nullptr;
    m_subObjects.clear();
}

// ---------------------------------------------------------------------------------
// Loading.

bool tvHModel::Load(ChunkReaderClass& cload, tvModelLoadContext* context)
{
    QV_ASSERT(m_subObjects.size() == 0);
    if (context != nullptr) {
        m_name = context->Get_Name();
        // The file's skeleton goes to this model only: a second model chunk gets a one-bone one.
        if (tvSkeleton* skeleton = context->Get_Skeleton()) {
            m_skeleton.reset(skeleton);
            context->Set_Skeleton(nullptr);
        }
    }
    const int bone_count = m_skeleton->Get_Bone_Count();

    int32_t sub_count = 0, proxy_count = 0;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_HMODEL_VARS);
        while (cload.Open_Micro_Chunk()) {
            if (cload.Cur_Micro_Chunk_ID() == 1) Read_Int(cload, sub_count);
            else if (cload.Cur_Micro_Chunk_ID() == 4) Read_Int(cload, proxy_count);
            cload.Close_Micro_Chunk();
        }
        cload.Close_Chunk();
    }
    // The records must be in the chunk: no more than it could hold are reserved.
    const int room = cload.Cur_Chunk_Length() / 8;
    m_subObjects.reserve(static_cast<size_t>(std::min(std::max(sub_count, 0) + std::max(proxy_count, 0), room) + 4));

    for (int i = 0; i < sub_count; ++i) {
        if (!cload.Open_Chunk()) break;
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_HMODEL_SUBOBJECT);
        int32_t sub_obj_index = -1, bone_index = -1;
        while (cload.Open_Micro_Chunk()) {
            if (cload.Cur_Micro_Chunk_ID() == 2) Read_Int(cload, sub_obj_index);
            else if (cload.Cur_Micro_Chunk_ID() == 3) Read_Int(cload, bone_index);
            cload.Close_Micro_Chunk();
        }
        QV_ASSERT((sub_obj_index != -1) && (bone_index != -1));
        tvRenderable* object = context != nullptr ? context->Get_Renderable(sub_obj_index) : nullptr;
        if (object != nullptr && object->Get_Parent() == nullptr && bone_index >= 0 && bone_index < bone_count) {
            object->Set_Parent(this);
            const tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(object);
            SubObject record;
            record.m_boneIndex = (mesh != nullptr && mesh->Get_Flag(FLAG_IS_SKINNED)) ? 0 : bone_index;
            record.m_object = object;
            m_subObjects.push_back(record);
        } else if (object != nullptr) {
            Debug_Printf("Model %s: sub-object %d on bone %d is left out (bone count %d, or already hung)\r\n",
                         m_name.c_str(), sub_obj_index, bone_index, bone_count);
        }
        cload.Close_Chunk();
    }

    for (int i = 0; i < proxy_count; ++i) {
        if (!cload.Open_Chunk()) break;
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_HMODEL_PROXYOBJECT);
        char    name[PROXY_NAME_BUFFER] = {};
        int32_t bone_index = -1, hidden = 0, alt_marked = 0;
        while (cload.Open_Micro_Chunk()) {
            switch (cload.Cur_Micro_Chunk_ID()) {
            case 5: cload.Read(name, std::min(cload.Cur_Micro_Chunk_Length(), PROXY_NAME_BUFFER - 1)); break;
            case 6: Read_Int(cload, bone_index); break;
            case 7: Read_Int(cload, hidden); break;
            case 8: Read_Int(cload, alt_marked); break;
            default: break;
            }
            cload.Close_Micro_Chunk();
        }
        cload.Close_Chunk();
        std::string proxy(name);
        if (proxy.empty() || bone_index < 0) continue;
        if (bone_index >= bone_count || !FileClass::Is_Name_Inside_Root(proxy)) {
            Debug_Printf("Model %s: proxy %s on bone %d is left out\r\n", m_name.c_str(), proxy.c_str(), bone_index);
            continue;
        }
        const int alternate = Get_Alt_Index_From_Name(proxy.c_str());
        if (alternate != -1) {
            const size_t lod = proxy.find("_LOD");
            if (lod != std::string::npos) proxy.resize(lod);
            const size_t alt = proxy.find("_ALT");
            if (alt != std::string::npos) proxy.resize(alt);
        }
        tvAssetManager* assets = Get_Asset_Manager();
        tvRenderable*   object = assets != nullptr ? assets->Get_Renderable(proxy.c_str()) : nullptr;
        if (object == nullptr) continue;
        if (hidden != 0) object->Set_Hidden(true);
        if (alternate != -1) {
            object->Set_Alt_Index(alternate);
            if (alt_marked != 0) object->Set_Alt_Marked(true);
        }
        object->Set_Parent(this);
        SubObject record;
        record.m_boneIndex = bone_index;
        record.m_object = object;
        m_subObjects.push_back(record);
    }

    if (Get_Max_Alternate_Index() != -1) {
        Set_Alt_Index(0);
        m_lastAlternate = -2;
        Update_Lod_And_Alternates(false);
    }
    Recompute_Bounds();
    return true;
}

// ---------------------------------------------------------------------------------
// Transforms and posing.

void tvHModel::Set_Transform(const Matrix3D& transform)
{
    tvRenderable::Set_Transform(transform);
    Set_Pose_Dirty(true);
}

void tvHModel::Validate_Transform()
{
    tvRenderable::Validate_Transform();
    if (!Get_Flag(FLAG_POSE_DIRTY)) return;
    Set_Pose_Dirty(false);
    const Matrix3D root = m_transform;
    if (m_animMode == 1) {
        m_skeleton->Pose_Anim(root, m_animA.Get(), m_frameA);
    } else if (m_animMode == 2) {
        m_skeleton->Pose_Blend(root, m_animA.Get(), m_frameA, m_animB.Get(), m_frameB, m_blendWeight);
    } else {
        m_skeleton->Pose_Rest(root);
    }
    Place_Sub_Objects();
}

void tvHModel::Place_Sub_Objects()
{
    for (SubObject& record : m_subObjects) {
        record.m_object->Set_Transform(m_skeleton->Get_Bone_Transform(record.m_boneIndex));
        record.m_object->Set_Bone_Hidden(!m_skeleton->Is_Bone_Visible(Visibility_Bone(record)));
    }
}

// A skinned mesh hangs on bone 0; its visibility follows its own skin bone.
int tvHModel::Visibility_Bone(const SubObject& record) const
{
    if (record.m_boneIndex == 0 && record.m_object->Get_Flag(FLAG_IS_SKINNED)) {
        if (const tvRenderableMesh* mesh = QV_Dynamic_Cast<tvRenderableMesh>(record.m_object.Get())) {
            return mesh->Get_Skin_Bone();
        }
    }
    return record.m_boneIndex;
}

bool tvHModel::Fits(const tvAnim* anim) const
{
    return anim != nullptr && anim->Get_Joint_Count() + 1 == m_skeleton->Get_Bone_Count();
}

void tvHModel::Set_Animation(tvAnim* anim, float frame)
{
    if (Fits(anim)) {
        m_animMode = 1;
        m_animA = anim;
        m_frameA = frame;
    } else {
        m_animMode = 0;
        m_animA = nullptr;
        m_frameA = 0.0f;
    }
    m_animB = nullptr;
    m_frameB = 0.0f;
    m_blendWeight = 0.0f;
    Set_Pose_Dirty(true);
}

void tvHModel::Set_Blended_Animation(tvAnim* anim_a, float frame_a, tvAnim* anim_b, float frame_b, float weight)
{
    if (!Fits(anim_a) || !Fits(anim_b)) {
        Set_Animation(nullptr, 0.0f);
        return;
    }
    m_animMode = 2;
    m_animA = anim_a;
    m_frameA = frame_a;
    m_animB = anim_b;
    m_frameB = frame_b;
    m_blendWeight = weight;
    Set_Pose_Dirty(true);
}

void tvHModel::Set_Overlay_Animation(tvAnim* anim, float frame)
{
    m_skeleton->Set_Overlay_Anim(Fits(anim) ? anim : nullptr, frame);
    Set_Pose_Dirty(true);
}

// ---------------------------------------------------------------------------------
// Bones.

int tvHModel::Find_Bone(const char* name) const { return m_skeleton->Find_Bone(name); }
int tvHModel::Get_Bone_Count() const { return m_skeleton->Get_Bone_Count(); }
const char* tvHModel::Get_Bone_Name(int index) const { return m_skeleton->Get_Bone_Name(index); }

bool tvHModel::Get_Bone_Transform(int index, Matrix3D* out)
{
    if (out == nullptr) return false;
    if (index < 0 || index >= m_skeleton->Get_Bone_Count()) {
        out->Make_Identity();
        return false;
    }
    Validate_Transform();
    *out = m_skeleton->Get_Bone_Transform(index);
    return true;
}

void tvHModel::Enable_Bone_User_Transform(int index, bool on)
{
    m_skeleton->Enable_User_Transform(index, on);
    Set_Pose_Dirty(true);
}

bool tvHModel::Is_Bone_User_Transform_Enabled(int index) const { return m_skeleton->Is_User_Transform_Enabled(index); }
const Matrix3D& tvHModel::Get_Bone_User_Transform(int index) const { return m_skeleton->Get_User_Transform(index); }

void tvHModel::Set_Bone_User_Transform(int index, const Matrix3D& transform)
{
    m_skeleton->Set_User_Transform(index, transform);
    Set_Pose_Dirty(true);
}

// ---------------------------------------------------------------------------------
// Sub-objects.

tvRenderable* tvHModel::Get_Sub_Object(int index) const
{
    return index >= 0 && index < Get_Sub_Object_Count() ? m_subObjects[static_cast<size_t>(index)].m_object.Get() : nullptr;
}

int tvHModel::Get_Sub_Object_Bone(int index) const
{
    return index >= 0 && index < Get_Sub_Object_Count() ? m_subObjects[static_cast<size_t>(index)].m_boneIndex : 0;
}

int tvHModel::Find_Sub_Object(const char* name) const
{
    QV_ASSERT(name != NULL);
    if (name == nullptr) return -1;
    for (size_t i = 0; i < m_subObjects.size(); ++i) {
        const char* object_name = m_subObjects[i].m_object->Get_Name();
        QV_ASSERT(object_name != NULL);
        if (object_name != nullptr && strcasecmp(object_name, name) == 0) return static_cast<int>(i);
    }
    return -1;
}

int tvHModel::Find_Sub_Objects(const char* text, std::vector<int>& out) const
{
    out.clear();
    QV_ASSERT(text != NULL);
    if (text == nullptr) return 0;
    for (size_t i = 0; i < m_subObjects.size(); ++i) {
        const char* object_name = m_subObjects[i].m_object->Get_Name();
        QV_ASSERT(object_name != NULL);
        if (object_name != nullptr && Find_Substring(object_name, text, true, true) >= 0) out.push_back(static_cast<int>(i));
    }
    return static_cast<int>(out.size());
}

void tvHModel::Add_Sub_Object(tvRenderable* object, int bone_index)
{
    if (object == nullptr) return;
    if (bone_index < 0 || bone_index >= m_skeleton->Get_Bone_Count()) bone_index = 0;
    object->Set_Transform(m_skeleton->Get_Bone_Transform(bone_index));
    QV_ASSERT(object->Get_Parent() == NULL);
    object->Set_Parent(this);
    SubObject record;
    record.m_boneIndex = bone_index;
    record.m_object = object;
    m_subObjects.push_back(record);
    Recompute_Bounds();
    if (tvScene* scene = Get_Scene()) object->On_Added_To_Scene(scene);
}

bool tvHModel::Remove_Sub_Object_By_Index(int index, bool recompute)
{
    if (index < 0 || index >= Get_Sub_Object_Count()) return false;
    SmartPtr<tvRenderable> object = m_subObjects[static_cast<size_t>(index)].m_object;
    if (tvScene* scene = Get_Scene()) object->On_Removed_From_Scene(scene);
    object->Set_Parent(nullptr);
    m_subObjects.erase(m_subObjects.begin() + index);
    if (recompute) Recompute_Bounds();
    return true;
}

bool tvHModel::Remove_Sub_Object(tvRenderable* object)
{
    if (object == nullptr) return false;
    for (size_t i = 0; i < m_subObjects.size(); ++i) {
        if (m_subObjects[i].m_object.Get() == object) return Remove_Sub_Object_By_Index(static_cast<int>(i), true);
    }
    return false;
}

bool tvHModel::Is_Sub_Object_Below_Bone(int sub_object, int bone_index) const
{
    if (sub_object < 0 || sub_object >= Get_Sub_Object_Count()) return false;
    // Parents lie below their bone, so the walk ends within the bone count.
    for (int bone = m_subObjects[static_cast<size_t>(sub_object)].m_boneIndex; bone > 0;
         bone = m_skeleton->Get_Bone_Parent(bone)) {
        if (bone == bone_index) return true;
    }
    return false;
}

tvRenderable* tvHModel::Get_Sub_Object_On_Parent_Bone(int bone_index) const
{
    if (bone_index <= 0) return nullptr;
    const int parent = m_skeleton->Get_Bone_Parent(bone_index);
    for (const SubObject& record : m_subObjects) {
        if (record.m_boneIndex == parent) return record.m_object.Get();
    }
    return nullptr;
}

int tvHModel::Get_Max_Alternate_Index() const
{
    int highest = -1;
    for (const SubObject& record : m_subObjects) highest = std::max(highest, record.m_object->Get_Alt_Index());
    return highest;
}

void tvHModel::On_Added_To_Scene(tvScene* scene)
{
    for (SubObject& record : m_subObjects) record.m_object->On_Added_To_Scene(scene);
}

void tvHModel::On_Removed_From_Scene(tvScene* scene)
{
    for (SubObject& record : m_subObjects) record.m_object->On_Removed_From_Scene(scene);
}

void tvHModel::Set_Non_Occluding(bool on)
{
    tvRenderable::Set_Non_Occluding(on);
    for (SubObject& record : m_subObjects) record.m_object->Set_Non_Occluding(on);
}

// ---------------------------------------------------------------------------------
// Bounds and rays.

void tvHModel::Set_Bounds_Override(const Vector3& minimum, const Vector3& maximum)
{
    m_overrideMin = minimum;
    m_overrideMax = maximum;
    Set_Flag(FLAG_HAS_BOUNDS_OVERRIDE, true);
    Recompute_Bounds();
}

void tvHModel::Clear_Bounds_Override()
{
    Set_Flag(FLAG_HAS_BOUNDS_OVERRIDE, false);
    Recompute_Bounds();
}

bool tvHModel::Has_Collidable_Sub_Objects() const
{
    for (const SubObject& record : m_subObjects) {
        if (record.m_object->Get_Flag(FLAG_COLLIDABLE)) return true;
    }
    return false;
}

void tvHModel::Recompute_Bounds()
{
    Vector3 lo(BIG, BIG, BIG), hi(-BIG, -BIG, -BIG);
    Vector3 col_lo = lo, col_hi = hi;
    if (Get_Flag(FLAG_HAS_BOUNDS_OVERRIDE)) {
        lo = m_overrideMin;
        hi = m_overrideMax;
    }
    bool collidable = false;
    m_skeleton->Compute_Bind_Pose();
    for (SubObject& record : m_subObjects) {
        if (QV_Is_Type<tvLightSource>(record.m_object.Get())) continue;
        AABoxClass box;
        record.m_object->Get_Obj_Space_Bounds(box);
        Vector3 box_lo, box_hi;
        Transform_Box(box, m_skeleton->Get_Bone_Transform(record.m_boneIndex), box_lo, box_hi);
        Grow(lo, hi, box_lo, box_hi);
        if (record.m_object->Get_Flag(FLAG_COLLIDABLE)) {
            Grow(col_lo, col_hi, box_lo, box_hi);
            collidable = true;
        }
    }
    m_objBounds = Box_Of(lo, hi);
    m_collisionBounds = collidable ? Box_Of(col_lo, col_hi) : AABoxClass(Vector3(-1, -1, -1), Vector3(1, 1, 1));
    Set_Pose_Dirty(true);
    if (Get_Parent() != nullptr && Get_Parent()->Is_Scene_Flag()) tvRenderable::Set_Transform(m_transform);
}

bool tvHModel::Cast_Ray(LineSegmentCollisionTestStruct& test)
{
    const int all_objects = test.CollisionType;
    if (!Get_Flag(FLAG_COLLIDABLE) && all_objects == 0) return false;
    if (Has_Collidable_Sub_Objects() || all_objects != 1) {
        bool hit = false;
        for (SubObject& record : m_subObjects) hit = record.m_object->Cast_Ray(test) || hit;
        return hit;
    }
    Matrix3D inverse;
    Get_Transform().Invert(&inverse);
    const LineSegClass local(inverse.Transform_Vector(test.LineSeg.P0), inverse.Transform_Vector(test.LineSeg.P1));
    if (test.Result == nullptr || !Collide_Segment_Box(local, m_objBounds, test.Result)) return false;
    if (test.Result->ComputeContact) test.Result->ContactPoint = m_transform.Transform_Vector(test.Result->ContactPoint);
    test.Result->Normal = m_transform.Rotate_Vector(test.Result->Normal);
    test.CollidedObject = this;
    return true;
}
