#pragma once
// Skeletons: the bone hierarchy of a hierarchical model.
//
// tvSkeletonConstants holds what never changes after loading (names, parents, rest
// transforms, inverse bind pose) and is shared by every copy of a model; tvSkeleton
// holds one instance's pose: a world transform per bone, skin matrices, flags, user
// transforms and the overlay animation. Posing walks bones 1 .. count - 1 in index
// order; every bone's parent lies below its own index, so one pass poses the whole
// tree. Bone 0 is the root and carries the model's own world transform. Animation
// joint j drives bone j + 1.
//
// Model files are outside input: a skeleton has 1 to 255 bones (the skin matrices
// are indexed by a byte), a missing bone refuses the whole skeleton, and a parent
// that is not below its own index is hung on the root with a log line, so no pose
// can loop or read outside the arrays.
//
// Billboard bones turn toward the camera or the sun while a model is drawn. That
// orientation is kept apart from the bone transforms: game code (hard points,
// turrets) reads the posed transforms, and what the renderer last looked through
// never changes them. Render thread only; nothing locks.

#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/SmartPtr.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class tvAnim;
class tvModelLoadContext;

enum
{
    TV_CHUNK_SKELETON = 0x200,
    TV_CHUNK_SKELETONHEADER = 0x201,
    TV_CHUNK_BONE = 0x202,
    TV_CHUNK_BONENAME = 0x203,
    TV_CHUNK_BONEDATA_V1 = 0x204,
    TV_CHUNK_BONEDATA_V2 = 0x205,
    TV_CHUNK_BONEDATA = 0x206,
};

enum
{
    BILLBOARD_NONE = 0,
    BILLBOARD_VIEW_PLANE = 1,
    BILLBOARD_FACE_CAMERA = 2,
    BILLBOARD_Z_AXIS_VIEW = 3,
    BILLBOARD_Z_AXIS_SCENE_DIRECTION = 4,
    BILLBOARD_Z_AXIS_SCENE_WIND = 5,
    BILLBOARD_SUN_GLOW = 6,
    BILLBOARD_SUN = 7,
};

// The skin matrices are addressed by a byte of the vertex: at most 255 bones.
constexpr int MAX_SKELETON_BONES = 255;

class tvSkeletonConstants : public RefCountClass
{
public:
    void Resize(int count);

    int                   BillboardBoneCount = 0;   // bones whose billboard mode is not 0
    std::vector<std::string> BoneNames;
    std::vector<int16_t>  ParentIndices;            // -1 for the root
    std::vector<float>    BoneLengths;              // length of the rest translation as read
    std::vector<Matrix3D> RestTransforms;           // relative to the parent
    std::vector<Matrix3D> InverseBindPose;          // identity for bone 0
};

// What a billboard bone turns toward: the camera's world transform, whether that
// camera is a shadow camera (billboards then stay as posed), the scene's billboard
// axis and wind, and the direction of the key light.
struct tvBillboardViewStruct
{
    Matrix3D Camera{true};
    bool     Is_Shadow_Camera = false;
    Vector3  Scene_Axis{1.0f, 0.0f, 0.0f};
    Vector3  Scene_Wind{0.0f, 0.0f, 0.0f};
    Vector3  Sun_Direction{0.0f, 0.0f, 1.0f};
};

class tvSkeleton
{
public:
    // Bone flag bits.
    enum
    {
        FLAG_VISIBLE_DEFAULT = 0x01,
        FLAG_USER_TRANSFORM = 0x02,
        FLAG_VISIBLE = 0x04,
        BILLBOARD_SHIFT = 3,
        BILLBOARD_MASK = 0x78,
    };

    tvSkeleton();
    tvSkeleton(const tvSkeleton& other);   // shares the constants and the overlay
    tvSkeleton& operator=(const tvSkeleton&) = delete;
    ~tvSkeleton();

    // Reads the body of a chunk 0x200. False (with a log line) for a bone count outside
    // 1..255 or a missing bone; the caller then drops the skeleton.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);

    int         Get_Bone_Count() const { return BoneCount; }
    int         Find_Bone(const char* name) const;        // ignoring case; -1 when none
    // Out-of-range indices: null name, parent -1, the identity, not visible, mode 0.
    const char* Get_Bone_Name(int index) const;
    int         Get_Bone_Parent(int index) const;
    const Matrix3D& Get_Bone_Transform(int index) const;
    const Matrix3D& Get_Skin_Matrix(int index) const;
    bool        Is_Bone_Visible(int index) const;
    int         Get_Billboard_Mode(int index) const;
    float       Get_Bone_Length(int index) const;
    const Matrix3D& Get_Rest_Transform(int index) const;
    // Where the renderer draws the bone: its billboard orientation when the last
    // billboard pass turned it, else its posed transform.
    const Matrix3D& Get_Render_Transform(int index) const;
    const tvSkeletonConstants* Get_Constants() const { return Constants.Get(); }

    void Enable_User_Transform(int index, bool on);
    bool Is_User_Transform_Enabled(int index) const;
    void Set_User_Transform(int index, const Matrix3D& transform);
    const Matrix3D& Get_User_Transform(int index) const;

    void Compute_Bind_Pose();
    void Pose_Rest(const Matrix3D& root);
    void Pose_Anim(const Matrix3D& root, const tvAnim* anim, float frame);
    void Pose_Blend(const Matrix3D& root, const tvAnim* anim_a, float frame_a, const tvAnim* anim_b, float frame_b,
                    float weight);
    void Set_Overlay_Anim(tvAnim* anim, float frame);
    tvAnim* Get_Overlay_Anim() const { return OverlayAnim.Get(); }

    // Orients one billboard bone for the view; true when it counts as updated.
    bool Update_Billboard_Bone(int index, const tvBillboardViewStruct& view);
    // Every billboard bone in index order; how many were updated.
    int  Update_Billboard_Bones(const tvBillboardViewStruct& view);

    // Appends a bone named "unnamed" under no parent; its index.
    int  Add_Bone();

private:
    bool Valid(int index) const { return index >= 0 && index < BoneCount; }
    void Resize(int count);
    int  Pose_Parent(int index) const;
    bool Load_Bone(ChunkReaderClass& cload, int index);
    void Finish_Bone(int index);
    void Apply_Overlay(int bone, const Matrix3D& parent, bool exempt_check);

    SmartPtr<tvSkeletonConstants> Constants;
    int                   BoneCount = 0;
    std::vector<uint8_t>  Flags;
    std::vector<Matrix3D> BoneTransforms;       // world space after the last pose
    std::vector<Matrix3D> SkinMatrices;         // bone transform x inverse bind pose
    std::vector<Matrix3D> UserTransforms;       // applied in the bone's frame when enabled
    std::vector<Matrix3D> BillboardTransforms;  // the last billboard pass's orientation
    std::vector<uint8_t>  BillboardValid;       // set by the billboard pass, cleared by a pose
    SmartPtr<tvAnim>      OverlayAnim;
    float                 OverlayFrame = 0.0f;
};

// The billboard orientations (exposed for tests): each keeps m's translation and the
// uniform scale measured on its Z column.
void Orient_Y_Axis(Matrix3D& m, const Vector3& dir, const Vector3& up);
void Billboard_Align_To_View(Matrix3D& m, const Matrix3D& camera);
void Billboard_Toward_Point(Matrix3D& m, const Matrix3D& camera);
void Billboard_Around_Z_Axis(Matrix3D& m, const Vector3& toward);
