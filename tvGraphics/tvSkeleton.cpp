// Skeletons: loading, posing from animations and billboard orientation.

#include "tvGraphics/tvSkeleton.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/tvAnim.h"

#include <cstring>
#include <strings.h>
#include <vector>

namespace {

const Matrix3D IDENTITY(true);

Matrix3D Product(const Matrix3D& a, const Matrix3D& b)
{
    Matrix3D result;
    Matrix3D::Multiply(a, b, &result);
    return result;
}

// The scratch transforms of one pose. Each thread has its own, so posing on a worker
// never meets the render thread's buffer; the storage is kept from pose to pose.
std::vector<Matrix3D>& Scratch()
{
    thread_local std::vector<Matrix3D> scratch;
    return scratch;
}

// Bone data chunk sizes by version.
int Bone_Data_Size(uint32_t id)
{
    switch (id) {
    case TV_CHUNK_BONEDATA_V1: return 52;
    case TV_CHUNK_BONEDATA_V2: return 56;
    default: return 60;
    }
}

bool Fits(const tvAnim* anim, int bone_count)
{
    return anim != nullptr && anim->Get_Joint_Count() + 1 == bone_count;
}

void Set_Column(Matrix3D& m, int column, const Vector3& v)
{
    m[0][column] = v.X;
    m[1][column] = v.Y;
    m[2][column] = v.Z;
}

Vector3 Column(const Matrix3D& m, int column) { return Vector3(m[0][column], m[1][column], m[2][column]); }

Vector3 Normalized(Vector3 v)
{
    v.Normalize();
    return v;
}

} // namespace

void tvSkeletonConstants::Resize(int count)
{
    const size_t size = static_cast<size_t>(count);
    BoneNames.resize(size);
    ParentIndices.resize(size, -1);
    BoneLengths.resize(size, 0.0f);
    RestTransforms.resize(size, IDENTITY);
    InverseBindPose.resize(size, IDENTITY);
}

tvSkeleton::tvSkeleton() = default;

tvSkeleton::tvSkeleton(const tvSkeleton& other)
    : Constants(other.Constants), BoneCount(other.BoneCount), Flags(other.Flags),
      BoneTransforms(other.BoneTransforms), SkinMatrices(other.SkinMatrices), UserTransforms(other.UserTransforms),
      BillboardTransforms(other.BoneTransforms), BillboardValid(static_cast<size_t>(other.BoneCount), 0),
      OverlayAnim(other.OverlayAnim), OverlayFrame(other.OverlayFrame)
{
}

tvSkeleton::~tvSkeleton() = default;

void tvSkeleton::Resize(int count)
{
    const size_t size = static_cast<size_t>(count);
    BoneCount = count;
    Flags.resize(size, 0);
    BoneTransforms.resize(size, IDENTITY);
    SkinMatrices.resize(size, IDENTITY);
    UserTransforms.resize(size, IDENTITY);
    BillboardTransforms.resize(size, IDENTITY);
    BillboardValid.resize(size, 0);
}

bool tvSkeleton::Load(ChunkReaderClass& cload, tvModelLoadContext* /*context*/)
{
    int32_t bone_count = 0;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_SKELETONHEADER);
        cload.Read(&bone_count, 4);
        cload.Close_Chunk();
    }
    if (bone_count < 1 || bone_count > MAX_SKELETON_BONES) {
        Debug_Printf("Skeleton: a bone count of %d is refused\r\n", bone_count);
        return false;
    }
    Constants = new tvSkeletonConstants;
    Constants->Resize(bone_count);
    Flags.assign(static_cast<size_t>(bone_count), 0);
    Resize(bone_count);
    for (int i = 0; i < bone_count; ++i) {
        if (!Load_Bone(cload, i)) {
            Debug_Printf("Skeleton: bone %d of %d is missing or cut short; the skeleton is refused\r\n", i, bone_count);
            Constants = nullptr;
            Resize(0);
            return false;
        }
    }
    Compute_Bind_Pose();
    for (int i = 1; i < BoneCount; ++i) BoneTransforms[static_cast<size_t>(i)].Invert(&Constants->InverseBindPose[static_cast<size_t>(i)]);
    Constants->BillboardBoneCount = 0;
    for (int i = 0; i < BoneCount; ++i) {
        if (Get_Billboard_Mode(i) != BILLBOARD_NONE) ++Constants->BillboardBoneCount;
    }
    return true;
}

bool tvSkeleton::Load_Bone(ChunkReaderClass& cload, int index)
{
    if (!cload.Open_Chunk()) return false;
    QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_BONE);
    bool complete = false;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_BONENAME);
        std::string name(static_cast<size_t>(cload.Cur_Chunk_Length()), '\0');
        if (!name.empty()) cload.Read(name.data(), static_cast<int>(name.size()));
        name.resize(std::strlen(name.c_str()));
        Constants->BoneNames[static_cast<size_t>(index)] = name;
        cload.Close_Chunk();
        if (cload.Open_Chunk()) {
            const uint32_t id = cload.Cur_Chunk_ID();
            if (id != TV_CHUNK_BONEDATA_V1 && id != TV_CHUNK_BONEDATA_V2) {
                QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_BONEDATA);
            }
            unsigned char bytes[60] = {};
            const int size = Bone_Data_Size(id);
            complete = cload.Read(bytes, size);
            if (complete) {
                int32_t parent = 0, visible = 1, mode = 0;
                std::memcpy(&parent, bytes, 4);
                int matrix_at = 4;
                if (id == TV_CHUNK_BONEDATA_V2) {
                    std::memcpy(&visible, bytes + 4, 4);
                    matrix_at = 8;
                } else if (id != TV_CHUNK_BONEDATA_V1) {
                    std::memcpy(&visible, bytes + 4, 4);
                    std::memcpy(&mode, bytes + 8, 4);
                    matrix_at = 12;
                }
                float values[12];
                std::memcpy(values, bytes + matrix_at, sizeof(values));
                Matrix3D& rest = Constants->RestTransforms[static_cast<size_t>(index)];
                rest.Set(values[0], values[1], values[2], values[3], values[4], values[5], values[6], values[7],
                         values[8], values[9], values[10], values[11]);
                if (index == 0) {
                    parent = -1;
                } else if (parent < 0 || parent >= index) {
                    Debug_Printf("Skeleton: bone %s has parent %d, not below its own index %d; hung on the root\r\n",
                                 name.c_str(), parent, index);
                    parent = 0;
                }
                Constants->ParentIndices[static_cast<size_t>(index)] = static_cast<int16_t>(parent);
                Flags[static_cast<size_t>(index)] = static_cast<uint8_t>((visible != 0 ? FLAG_VISIBLE_DEFAULT : 0)
                                                                         | ((mode & 0x0F) << BILLBOARD_SHIFT));
                Finish_Bone(index);
            }
            cload.Close_Chunk();
        }
    }
    cload.Close_Chunk();
    return complete;
}

// Bone length from the rest translation; sun billboards then lose their translation,
// since the pose places them from the camera and the light.
void tvSkeleton::Finish_Bone(int index)
{
    const size_t i = static_cast<size_t>(index);
    Matrix3D&    rest = Constants->RestTransforms[i];
    Constants->BoneLengths[i] = rest.Get_Translation().Length();
    const int mode = Get_Billboard_Mode(index);
    if (mode == BILLBOARD_SUN_GLOW || mode == BILLBOARD_SUN) rest.Set_Translation(Vector3(0.0f, 0.0f, 0.0f));
    Constants->InverseBindPose[i] = IDENTITY;
    BoneTransforms[i] = IDENTITY;
    SkinMatrices[i] = IDENTITY;
    UserTransforms[i] = IDENTITY;
}

int tvSkeleton::Find_Bone(const char* name) const
{
    if (name == nullptr || !Constants) return -1;
    for (int i = 0; i < BoneCount; ++i) {
        if (strcasecmp(Constants->BoneNames[static_cast<size_t>(i)].c_str(), name) == 0) return i;
    }
    return -1;
}

const char* tvSkeleton::Get_Bone_Name(int index) const
{
    return Valid(index) ? Constants->BoneNames[static_cast<size_t>(index)].c_str() : nullptr;
}

int tvSkeleton::Get_Bone_Parent(int index) const
{
    return Valid(index) ? Constants->ParentIndices[static_cast<size_t>(index)] : -1;
}

// The bone a pose builds on: the parent, which loading keeps below the bone's own index.
int tvSkeleton::Pose_Parent(int index) const
{
    const int parent = Get_Bone_Parent(index);
    return parent >= 0 && parent < index ? parent : 0;
}

const Matrix3D& tvSkeleton::Get_Bone_Transform(int index) const
{
    return Valid(index) ? BoneTransforms[static_cast<size_t>(index)] : IDENTITY;
}

const Matrix3D& tvSkeleton::Get_Skin_Matrix(int index) const
{
    return Valid(index) ? SkinMatrices[static_cast<size_t>(index)] : IDENTITY;
}

const Matrix3D& tvSkeleton::Get_Render_Transform(int index) const
{
    if (!Valid(index)) return IDENTITY;
    const size_t i = static_cast<size_t>(index);
    return BillboardValid[i] != 0 ? BillboardTransforms[i] : BoneTransforms[i];
}

const Matrix3D& tvSkeleton::Get_Rest_Transform(int index) const
{
    return Valid(index) ? Constants->RestTransforms[static_cast<size_t>(index)] : IDENTITY;
}

bool tvSkeleton::Is_Bone_Visible(int index) const
{
    return Valid(index) && (Flags[static_cast<size_t>(index)] & FLAG_VISIBLE) != 0;
}

int tvSkeleton::Get_Billboard_Mode(int index) const
{
    return Valid(index) ? (Flags[static_cast<size_t>(index)] & BILLBOARD_MASK) >> BILLBOARD_SHIFT : BILLBOARD_NONE;
}

float tvSkeleton::Get_Bone_Length(int index) const
{
    return Valid(index) ? Constants->BoneLengths[static_cast<size_t>(index)] : 0.0f;
}

void tvSkeleton::Enable_User_Transform(int index, bool on)
{
    if (!Valid(index)) return;
    uint8_t& flags = Flags[static_cast<size_t>(index)];
    flags = static_cast<uint8_t>(on ? (flags | FLAG_USER_TRANSFORM) : (flags & ~FLAG_USER_TRANSFORM));
}

bool tvSkeleton::Is_User_Transform_Enabled(int index) const
{
    return Valid(index) && (Flags[static_cast<size_t>(index)] & FLAG_USER_TRANSFORM) != 0;
}

void tvSkeleton::Set_User_Transform(int index, const Matrix3D& transform)
{
    if (Valid(index)) UserTransforms[static_cast<size_t>(index)] = transform;
}

const Matrix3D& tvSkeleton::Get_User_Transform(int index) const
{
    return Valid(index) ? UserTransforms[static_cast<size_t>(index)] : IDENTITY;
}

void tvSkeleton::Compute_Bind_Pose()
{
    if (BoneCount > 0) BoneTransforms[0] = IDENTITY;
    for (int i = 1; i < BoneCount; ++i) {
        const size_t b = static_cast<size_t>(i);
        BoneTransforms[b] = Product(BoneTransforms[static_cast<size_t>(Pose_Parent(i))], Constants->RestTransforms[b]);
        SkinMatrices[b] = Product(BoneTransforms[b], Constants->InverseBindPose[b]);
        Flags[b] = static_cast<uint8_t>((Flags[b] & ~FLAG_VISIBLE) | ((Flags[b] & FLAG_VISIBLE_DEFAULT) ? FLAG_VISIBLE : 0));
        BillboardValid[b] = 0;
    }
    FrameStatisticsClass::Add(FrameStatisticsClass::SKELETON_BONES, static_cast<float>(BoneCount));
}

// The overlay's joint on top of the bone; an exempt joint stays with the main
// animation (only when asked to look, as Pose_Rest has no main animation).
void tvSkeleton::Apply_Overlay(int bone, const Matrix3D& parent, bool exempt_check)
{
    const tvAnim* overlay = OverlayAnim.Get();
    const int     joint = bone - 1;
    if (exempt_check && overlay->Is_Joint_Overlay_Exempt(joint)) return;
    const size_t b = static_cast<size_t>(bone);
    Matrix3D local(true);
    overlay->Get_Joint_Transform(joint, OverlayFrame, &local);
    BoneTransforms[b] = Product(parent, local);
    const bool visible = overlay->Is_Joint_Visible(joint, OverlayFrame);
    const bool default_visible = (Flags[b] & FLAG_VISIBLE_DEFAULT) != 0;
    if (!exempt_check || visible != default_visible) {
        Flags[b] = static_cast<uint8_t>((Flags[b] & ~FLAG_VISIBLE) | (visible ? FLAG_VISIBLE : 0));
    }
}

void tvSkeleton::Pose_Rest(const Matrix3D& root)
{
    Pose_Anim(root, nullptr, 0.0f);
}

void tvSkeleton::Pose_Anim(const Matrix3D& root, const tvAnim* anim, float frame)
{
    if (BoneCount <= 0) return;
    const bool use_anim = Fits(anim, BoneCount);
    const bool use_overlay = Fits(OverlayAnim.Get(), BoneCount);
    std::vector<Matrix3D>& scratch = Scratch();
    if (use_anim) {
        scratch.resize(static_cast<size_t>(BoneCount));
        anim->Evaluate_All(frame, scratch.data());
    }
    BoneTransforms[0] = root;
    for (int i = 1; i < BoneCount; ++i) {
        const size_t    b = static_cast<size_t>(i);
        const Matrix3D  parent = BoneTransforms[static_cast<size_t>(Pose_Parent(i))];
        const int       mode = Get_Billboard_Mode(i);
        bool            visible;
        if (!use_anim) {
            BoneTransforms[b] = Product(parent, Constants->RestTransforms[b]);
            visible = (Flags[b] & FLAG_VISIBLE_DEFAULT) != 0;
        } else {
            BoneTransforms[b] = (mode == BILLBOARD_SUN_GLOW || mode == BILLBOARD_SUN) ? parent : Product(parent, scratch[b - 1]);
            visible = anim->Is_Joint_Visible(i - 1, frame);
        }
        Flags[b] = static_cast<uint8_t>((Flags[b] & ~FLAG_VISIBLE) | (visible ? FLAG_VISIBLE : 0));
        if (use_overlay) Apply_Overlay(i, parent, use_anim);
        if (Flags[b] & FLAG_USER_TRANSFORM) BoneTransforms[b] = Product(BoneTransforms[b], UserTransforms[b]);
        SkinMatrices[b] = Product(BoneTransforms[b], Constants->InverseBindPose[b]);
        BillboardValid[b] = 0;
    }
    BillboardValid[0] = 0;
    FrameStatisticsClass::Add(FrameStatisticsClass::SKELETON_BONES, static_cast<float>(BoneCount));
}

void tvSkeleton::Pose_Blend(const Matrix3D& root, const tvAnim* anim_a, float frame_a, const tvAnim* anim_b,
                            float frame_b, float weight)
{
    if (BoneCount <= 0) return;
    if (!Fits(anim_a, BoneCount) || !Fits(anim_b, BoneCount)) {
        Pose_Anim(root, Fits(anim_a, BoneCount) ? anim_a : anim_b, Fits(anim_a, BoneCount) ? frame_a : frame_b);
        return;
    }
    const bool use_overlay = Fits(OverlayAnim.Get(), BoneCount);
    BoneTransforms[0] = root;
    for (int i = 1; i < BoneCount; ++i) {
        const size_t   b = static_cast<size_t>(i);
        const int      joint = i - 1;
        const Matrix3D parent = BoneTransforms[static_cast<size_t>(Pose_Parent(i))];
        const int      mode = Get_Billboard_Mode(i);
        if (mode == BILLBOARD_SUN_GLOW || mode == BILLBOARD_SUN) {
            BoneTransforms[b] = parent;
        } else {
            QuaternionClass q_a, q_b, q;
            Vector3         p_a, p_b;
            anim_a->Get_Joint_Rotation_Translation(joint, frame_a, &q_a, &p_a);
            anim_b->Get_Joint_Rotation_Translation(joint, frame_b, &q_b, &p_b);
            tvAnim_Blend_Rotation(q_a, q_b, weight, &q);
            Matrix3D local;
            tvAnim_Make_Transform(q, p_a + (p_b - p_a) * weight, &local);
            BoneTransforms[b] = Product(parent, local);
        }
        const bool visible = anim_a->Is_Joint_Visible(joint, frame_a) || anim_b->Is_Joint_Visible(joint, frame_b);
        Flags[b] = static_cast<uint8_t>((Flags[b] & ~FLAG_VISIBLE) | (visible ? FLAG_VISIBLE : 0));
        if (use_overlay) Apply_Overlay(i, parent, true);
        if (Flags[b] & FLAG_USER_TRANSFORM) BoneTransforms[b] = Product(BoneTransforms[b], UserTransforms[b]);
        SkinMatrices[b] = Product(BoneTransforms[b], Constants->InverseBindPose[b]);
        BillboardValid[b] = 0;
    }
    BillboardValid[0] = 0;
    FrameStatisticsClass::Add(FrameStatisticsClass::SKELETON_BONES, static_cast<float>(BoneCount));
}

void tvSkeleton::Set_Overlay_Anim(tvAnim* anim, float frame)
{
    OverlayAnim = anim;
    OverlayFrame = frame;
}

int tvSkeleton::Add_Bone()
{
    if (BoneCount >= MAX_SKELETON_BONES) return -1;
    if (!Constants) {
        Constants = new tvSkeletonConstants;
    } else if (Constants->Get_Reference_Count() > 1) {
        // Copies share the constants: this instance takes its own before it grows.
        tvSkeletonConstants* own = new tvSkeletonConstants(*Constants);
        Constants = own;
    }
    const int index = BoneCount;
    Constants->Resize(index + 1);
    Constants->BoneNames[static_cast<size_t>(index)] = "unnamed";
    Resize(index + 1);
    Flags[static_cast<size_t>(index)] = FLAG_VISIBLE_DEFAULT | FLAG_VISIBLE;
    return index;
}

// ---------------------------------------------------------------------------------
// Billboards.

void Orient_Y_Axis(Matrix3D& m, const Vector3& dir, const Vector3& up)
{
    const float   s = Column(m, 2).Length();
    const Vector3 y = Normalized(dir);
    const Vector3 x = Normalized(Vector3::Cross_Product(up, dir));
    const Vector3 z = Normalized(Vector3::Cross_Product(dir, x));
    Set_Column(m, 0, x * s);
    Set_Column(m, 1, y * s);
    Set_Column(m, 2, z * s);
}

void Billboard_Align_To_View(Matrix3D& m, const Matrix3D& camera)
{
    Orient_Y_Axis(m, Column(camera, 2), Column(camera, 1));
}

void Billboard_Toward_Point(Matrix3D& m, const Matrix3D& camera)
{
    Orient_Y_Axis(m, camera.Get_Translation() - m.Get_Translation(), Column(camera, 1));
}

void Billboard_Around_Z_Axis(Matrix3D& m, const Vector3& toward)
{
    const Vector3 z_column = Column(m, 2);
    const float   s = z_column.Length();
    const Vector3 z = Normalized(z_column);
    const Vector3 x = Normalized(Vector3::Cross_Product(z_column, toward));
    const Vector3 y = Normalized(Vector3::Cross_Product(z_column, x));
    Set_Column(m, 0, x * s);
    Set_Column(m, 1, y * s);
    Set_Column(m, 2, z * s);
}

bool tvSkeleton::Update_Billboard_Bone(int index, const tvBillboardViewStruct& view)
{
    const int mode = Get_Billboard_Mode(index);
    if (mode == BILLBOARD_NONE || view.Is_Shadow_Camera) return false;
    const size_t b = static_cast<size_t>(index);
    Matrix3D     m = BoneTransforms[b];
    const float  length = Constants->BoneLengths[b];
    switch (mode) {
    case BILLBOARD_VIEW_PLANE: Billboard_Align_To_View(m, view.Camera); break;
    case BILLBOARD_FACE_CAMERA: Billboard_Toward_Point(m, view.Camera); break;
    case BILLBOARD_Z_AXIS_VIEW: Billboard_Around_Z_Axis(m, Column(view.Camera, 2)); break;
    case BILLBOARD_Z_AXIS_SCENE_DIRECTION: Billboard_Around_Z_Axis(m, view.Scene_Axis); break;
    case BILLBOARD_Z_AXIS_SCENE_WIND: Billboard_Around_Z_Axis(m, view.Scene_Wind); break;
    case BILLBOARD_SUN_GLOW: {
        const int parent = Get_Bone_Parent(index);
        Vector3   p = parent >= 0 ? BoneTransforms[static_cast<size_t>(parent)].Get_Translation() : m.Get_Translation();
        m.Set_Translation(p);
        Billboard_Toward_Point(m, view.Camera);
        Vector3 light = Normalized(view.Sun_Direction);
        Vector3 y = Column(m, 1);
        const float k = y.Length();
        y.Normalize();
        light = light - y * Vector3::Dot_Product(light, y);
        p = p + light * (k * length);
        m.Set_Translation(p);
        break;
    }
    case BILLBOARD_SUN:
        m.Set_Translation(view.Camera.Get_Translation() + view.Sun_Direction * length);
        Billboard_Toward_Point(m, view.Camera);
        break;
    default: return true;   // modes 8-15 have no orientation
    }
    BillboardTransforms[b] = m;
    BillboardValid[b] = 1;
    return true;
}

int tvSkeleton::Update_Billboard_Bones(const tvBillboardViewStruct& view)
{
    if (!Constants || Constants->BillboardBoneCount == 0) return 0;
    int updated = 0;
    for (int i = 0; i < BoneCount; ++i) {
        if (Get_Billboard_Mode(i) != BILLBOARD_NONE && Update_Billboard_Bone(i, view)) ++updated;
    }
    return updated;
}
