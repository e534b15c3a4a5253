#pragma once
// The base of everything the engine places in a scene, culls and draws: meshes,
// hierarchical models, particles, lights, lens flares, lines and the scenes
// themselves.
//
// A renderable owns a world transform (with an optional local offset applied after
// it), cached world bounds, 17 render-flag bits, a render-mode mask, a collision mask,
// an alternate index and a pointer to its parent (the scene or model holding it; no
// reference). It is counted: every list holding it holds a reference. Scenes file it
// in their cull systems through its CullObjectClass part and keep that entry up to
// date when the transform changes; it must leave every cull system before it dies.
//
// World bounds are recomputed lazily (Bounds_Dirty). A model whose object-space box
// is not finite (a broken file) is reported and bounded by an empty box at its
// origin instead, so no NaN or infinity ever reaches a cull tree.
//
// Main (render) thread only.

#include "ROZuv/MultiList.h"
#include "ROZuv/QVMath/AABox.h"
#include "ROZuv/QVMath/CullSystem.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/RefCount.h"
#include "ROZuv/RuntimeType.h"

#include <cstdint>

class tvRenderContext;
class tvScene;
struct LineSegmentCollisionTestStruct;

class tvRenderable : public RefCountClass, public MultiLinkedListMember, public CullObjectClass
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvRenderable", no parent

    // Render-flag bits, in bit order.
    enum
    {
        FLAG_HIDDEN = 0, FLAG_BONE_HIDDEN, FLAG_LOD_HIDDEN, FLAG_ALT_HIDDEN, FLAG_BOUNDS_DIRTY, FLAG_POSE_DIRTY,
        FLAG_IS_SCENE, FLAG_COLLIDABLE, FLAG_CASTS_SHADOW, FLAG_HAS_LOCAL_OFFSET, FLAG_HAS_BOUNDS_OVERRIDE,
        FLAG_IS_SKINNED, FLAG_PLANAR_LIGHT_DISTANCE, FLAG_ALT_MARKED, FLAG_NON_OCCLUDING, FLAG_COUNTED,
        FLAG_FAR_OBJECT, FLAG_COUNT
    };

    tvRenderable();
    // Copies flags (then marks the bounds dirty), masks, transforms, bounds and the
    // alternate index; no parent, lists or cull links.
    tvRenderable(const tvRenderable& other);
    tvRenderable& operator=(const tvRenderable&) = delete;
    ~tvRenderable() override;

    // --- Virtual interface --------------------------------------------------------
    virtual const RuntimeTypeStruct* Get_Runtime_Type() const { return &RuntimeType; }
    virtual tvRenderable*   Clone() const = 0;
    virtual const char*     Get_Name() const = 0;
    virtual void            Render_Think(float seconds) { (void)seconds; }
    virtual void            Submit_Render_Tasks(tvRenderContext& context) { (void)context; }
    // Draws; the simple render task calls it.
    virtual void            Render(tvRenderContext& context) { (void)context; }
    virtual void            Get_Obj_Space_Bounds(AABoxClass& box) const = 0;
    // World = transform x local offset (when set); refiles the cull entries when the
    // parent is a scene.
    virtual void            Set_Transform(const Matrix3D& transform);
    // Validates the parent first.
    virtual const Matrix3D& Get_Transform();
    virtual void            On_Added_To_Scene(tvScene* scene) { (void)scene; }
    virtual void            On_Removed_From_Scene(tvScene* scene) { (void)scene; }
    virtual void            Validate_Transform();
    virtual bool            Cast_Ray(LineSegmentCollisionTestStruct& test) { (void)test; return false; }
    virtual void            Set_Non_Occluding(bool on) { Set_Flag(FLAG_NON_OCCLUDING, on); }

    // CullObjectClass: the world bounds, brought up to date.
    const AABoxClass& Get_Cull_Box() const override;

    // --- Visibility ---------------------------------------------------------------
    void Set_Hidden(bool hidden) { Set_Flag(FLAG_HIDDEN, hidden); }
    bool Is_Hidden() const { return Get_Flag(FLAG_HIDDEN); }
    bool Is_Bone_Hidden();                 // validates the parent first
    bool Is_Render_Suppressed();           // bone, plain, level-of-detail or alternate hidden
    bool Should_Render(tvRenderContext& context) { (void)context; return !Is_Render_Suppressed(); }
    bool Is_Rendered_In_Mode(int mode) const { return (static_cast<uint32_t>(mode) & m_renderModeMask) == static_cast<uint32_t>(mode); }

    // --- Flags ----------------------------------------------------------------------
    bool Get_Flag(int bit) const { return (m_flags >> bit) & 1u; }
    void Set_Flag(int bit, bool on) { m_flags = on ? (m_flags | (1u << bit)) : (m_flags & ~(1u << bit)); }
    uint32_t Get_Flags() const { return m_flags; }
    bool Is_Far_Object() const { return Get_Flag(FLAG_FAR_OBJECT); }
    bool Is_Non_Occluding() const { return Get_Flag(FLAG_NON_OCCLUDING); }
    bool Is_Scene_Flag() const { return Get_Flag(FLAG_IS_SCENE); }
    bool Casts_Shadow() const { return Get_Flag(FLAG_CASTS_SHADOW); }
    void Set_Casts_Shadow(bool on) { Set_Flag(FLAG_CASTS_SHADOW, on); }
    void Set_Counted(bool on) { Set_Flag(FLAG_COUNTED, on); }
    void Set_Far_Object(bool on) { Set_Flag(FLAG_FAR_OBJECT, on); }
    void Set_Bone_Hidden(bool on) { Set_Flag(FLAG_BONE_HIDDEN, on); }
    void Set_Lod_Hidden(bool on) { Set_Flag(FLAG_LOD_HIDDEN, on); }
    void Set_Alt_Hidden(bool on) { Set_Flag(FLAG_ALT_HIDDEN, on); }
    void Set_Pose_Dirty(bool on) { Set_Flag(FLAG_POSE_DIRTY, on); }
    void Set_Collidable(bool on) { Set_Flag(FLAG_COLLIDABLE, on); }
    void Set_Alt_Marked(bool on) { Set_Flag(FLAG_ALT_MARKED, on); }

    // --- Transforms and bounds -------------------------------------------------------
    const Matrix3D& Get_Local_Offset() const { return m_localOffset; }
    void            Set_Local_Offset(const Matrix3D& offset);
    void            Clear_Local_Offset();
    // Brings the cached world bounds up to date; copies them out when asked.
    void            Get_World_Bounds(AABoxClass* out = nullptr);

    // --- Hierarchy -------------------------------------------------------------------
    tvRenderable* Get_Parent() const { return m_parent; }
    void          Set_Parent(tvRenderable* parent) { m_parent = parent; }   // no reference
    tvScene*      Get_Scene() const;
    tvRenderable* Get_Top_Renderable();

    // The number after the first "_ALT" of a name; -1 without one.
    static int Get_Alt_Index_From_Name(const char* name);

    uint32_t Get_Render_Mode_Mask() const { return m_renderModeMask; }
    void     Set_Render_Mode_Mask(uint32_t mask) { m_renderModeMask = mask; }
    int      Get_Collision_Mask() const { return m_collisionMask; }
    void     Set_Collision_Mask(int mask) { m_collisionMask = mask; }
    int      Get_Alt_Index() const { return m_altIndex; }
    void     Set_Alt_Index(int index) { m_altIndex = index; }

protected:
    Matrix3D   m_transform;        // object to world
    AABoxClass m_worldBounds;      // valid while Bounds_Dirty is clear

private:
    void Refile_Cull_Links();

    uint32_t      m_flags;            // the 17 render-flag bits
    uint32_t      m_renderModeMask;   // drawn in mode m when (m & mask) == m
    Matrix3D      m_localOffset;      // applied after the transform while Has_Local_Offset
    tvRenderable* m_parent;           // scene or model holding this one; no reference
    int           m_collisionMask;
    int           m_altIndex;         // model alternate; -1 belongs to all
};
