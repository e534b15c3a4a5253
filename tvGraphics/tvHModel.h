#pragma once
// The hierarchical model: a renderable that owns a skeleton instance and a list of
// sub-objects (meshes, lights, emitters, further models), each hung on one bone.
//
// Every unit, building and prop is a model read from a model file and copied by the
// asset manager; game code only holds copies. A model poses its skeleton from zero,
// one or two animations (at most once per change: Pose_Dirty), places its sub-objects
// on their bones, chooses which level-of-detail meshes and which alternate appearances
// show, and when a scene asks it to queue render tasks pushes its skeleton, light
// scale, extra passes and model lights on the render context around its sub-objects.
//
// Model files are outside input: sub-object records whose renderable number or bone
// does not exist are skipped, proxies that name no file inside the data folders or
// whose bone does not exist are left out, a model without a skeleton gets a one-bone
// one, and a file's skeleton goes to one model only.
//
// Main (render) thread; a model being loaded is only seen by the loading thread.

#include "tvGraphics/tvRenderable.h"

#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/QVMath/Vector4.h"
#include "ROZuv/SmartPtr.h"

#include <memory>
#include <vector>

class ChunkReaderClass;
class tvAnim;
class tvExtraRenderPass;
class tvModelLoadContext;
class tvSkeleton;

enum
{
    TV_CHUNK_HMODEL = 0x600,
    TV_CHUNK_HMODEL_VARS = 0x601,
    TV_CHUNK_HMODEL_SUBOBJECT = 0x602,
    TV_CHUNK_HMODEL_PROXYOBJECT = 0x603,
};

class tvHModel : public tvRenderable
{
public:
    static const RuntimeTypeStruct RuntimeType;   // "tvHModel", parent tvRenderable

    struct SubObject
    {
        int                    m_boneIndex = 0;
        SmartPtr<tvRenderable> m_object;
    };

    typedef void (*PreRenderCallback)(tvRenderContext& context, tvHModel* model);

    tvHModel();
    tvHModel(const tvHModel& other);
    ~tvHModel() override;

    // Reads the body of a chunk 0x600 with the file's load context. True.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);

    // --- Renderable -------------------------------------------------------------------
    const RuntimeTypeStruct* Get_Runtime_Type() const override { return &RuntimeType; }
    tvRenderable* Clone() const override { return new tvHModel(*this); }
    const char*   Get_Name() const override { return m_name.c_str(); }
    void          Submit_Render_Tasks(tvRenderContext& context) override;
    void          Get_Obj_Space_Bounds(AABoxClass& box) const override { box = m_objBounds; }
    void          Set_Transform(const Matrix3D& transform) override;
    void          On_Added_To_Scene(tvScene* scene) override;
    void          On_Removed_From_Scene(tvScene* scene) override;
    void          Validate_Transform() override;
    bool          Cast_Ray(LineSegmentCollisionTestStruct& test) override;
    void          Set_Non_Occluding(bool on) override;
    void          Set_Name(const std::string& name) { m_name = name; }

    // --- Animation ----------------------------------------------------------------------
    void Set_Animation(tvAnim* anim, float frame);
    void Set_Blended_Animation(tvAnim* anim_a, float frame_a, tvAnim* anim_b, float frame_b, float weight);
    void Set_Overlay_Animation(tvAnim* anim, float frame);
    int  Get_Animation_Mode() const { return m_animMode; }
    bool Fits(const tvAnim* anim) const;

    // --- Bones --------------------------------------------------------------------------
    int         Find_Bone(const char* name) const;
    bool        Get_Bone_Transform(int index, Matrix3D* out);
    const char* Get_Bone_Name(int index) const;
    int         Get_Bone_Count() const;
    void        Enable_Bone_User_Transform(int index, bool on);
    bool        Is_Bone_User_Transform_Enabled(int index) const;
    const Matrix3D& Get_Bone_User_Transform(int index) const;
    void        Set_Bone_User_Transform(int index, const Matrix3D& transform);
    tvSkeleton* Get_Skeleton() const { return m_skeleton.get(); }

    // --- Sub-objects ----------------------------------------------------------------------
    int           Get_Sub_Object_Count() const { return static_cast<int>(m_subObjects.size()); }
    tvRenderable* Get_Sub_Object(int index) const;
    int           Get_Sub_Object_Bone(int index) const;
    int           Find_Sub_Object(const char* name) const;
    int           Find_Sub_Objects(const char* text, std::vector<int>& out) const;
    void          Add_Sub_Object(tvRenderable* object, int bone_index);
    bool          Remove_Sub_Object_By_Index(int index, bool recompute);
    bool          Remove_Sub_Object(tvRenderable* object);
    bool          Is_Sub_Object_Below_Bone(int sub_object, int bone_index) const;
    tvRenderable* Get_Sub_Object_On_Parent_Bone(int bone_index) const;
    int           Get_Max_Alternate_Index() const;

    // --- Bounds ---------------------------------------------------------------------------
    void Set_Bounds_Override(const Vector3& minimum, const Vector3& maximum);
    void Clear_Bounds_Override();
    void Get_Collision_Bounds(AABoxClass& out) const { out = m_collisionBounds; }
    void Recompute_Bounds();
    bool Has_Collidable_Sub_Objects() const;

    // --- Rendering, level of detail and alternates --------------------------------------------
    void      Set_Light_Scale(const Vector4& scale) { m_lightScale = scale; }
    const Vector4& Get_Light_Scale() const { return m_lightScale; }
    void      Set_Pre_Render_Callback(PreRenderCallback callback) { m_preRender = callback; }
    void      Add_Extra_Render_Pass(tvExtraRenderPass* pass);
    const std::vector<SmartPtr<tvExtraRenderPass>>& Get_Extra_Render_Passes() const { return m_extraPasses; }
    tvHModel* Set_Alternate_Index(int index) { Set_Alt_Index(index); return this; }
    void      Update_Lod_And_Alternates(bool hide_marked);
    void      Hide_Marked_Alternates() { Update_Lod_And_Alternates(true); }
    void      Update_Screen_Size(tvRenderContext& context);
    void      Update_Billboard_Sub_Objects(tvRenderContext& context);
    float     Get_Screen_Size_Factor() const { return m_screenSize; }
    void      Set_Screen_Size_Factor(float factor) { m_screenSize = factor; }
    void      Set_Dynamic_Lod_Allowed(bool allowed) { m_dynamicLod = allowed; }

    // Engine-wide level-of-detail settings (the mesh-detail setting and the console).
    static void  Set_Dynamic_Lod_Enabled(bool on);
    static bool  Is_Dynamic_Lod_Enabled();
    static void  Set_Global_Lod(float lod);
    static float Get_Global_Lod();

private:
    int  Visibility_Bone(const SubObject& record) const;
    void Place_Sub_Objects();

    std::string                 m_name;
    std::unique_ptr<tvSkeleton> m_skeleton;
    std::vector<SubObject>      m_subObjects;
    AABoxClass                  m_objBounds;
    AABoxClass                  m_collisionBounds;
    Vector4                     m_lightScale{1.0f, 1.0f, 1.0f, 1.0f};
    PreRenderCallback           m_preRender = nullptr;
    Vector3                     m_overrideMin{0.0f, 0.0f, 0.0f};
    Vector3                     m_overrideMax{0.0f, 0.0f, 0.0f};
    int                         m_animMode = 0;
    SmartPtr<tvAnim>            m_animA;
    float                       m_frameA = 0.0f;
    SmartPtr<tvAnim>            m_animB;
    float                       m_frameB = 0.0f;
    float                       m_blendWeight = 0.0f;
    bool                        m_dynamicLod = true;
    float                       m_screenSize = 1.0f;
    float                       m_lodScale = 1.0f;
    float                       m_lastDetail = -1.0f;
    int                         m_lastAlternate = -2;
    std::vector<SmartPtr<tvExtraRenderPass>> m_extraPasses;
};
