#include "tvGraphics/tvRenderable.h"

#include "tvGraphics/tvScene.h"
#include "ROZuv/Assert.h"
#include "ROZuv/QVMath/QVMath.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

constinit const RuntimeTypeStruct tvRenderable::RuntimeType = { "tvRenderable", nullptr };

tvRenderable::tvRenderable()
    : m_transform(true),
      m_worldBounds(Vector3(0, 0, 0), Vector3(0, 0, 0)),
      m_flags((1u << FLAG_BOUNDS_DIRTY) | (1u << FLAG_CASTS_SHADOW)),
      m_renderModeMask(1),
      m_localOffset(true),
      m_parent(nullptr),
      m_collisionMask(1),
      m_altIndex(-1)
{
}

tvRenderable::tvRenderable(const tvRenderable& other)
    : RefCountClass(other),
      MultiLinkedListMember(other),
      CullObjectClass(),
      m_transform(other.m_transform),
      m_worldBounds(other.m_worldBounds),
      m_flags(other.m_flags | (1u << FLAG_BOUNDS_DIRTY)),
      m_renderModeMask(other.m_renderModeMask),
      m_localOffset(other.m_localOffset),
      m_parent(nullptr),
      m_collisionMask(other.m_collisionMask),
      m_altIndex(other.m_altIndex)
{
}

tvRenderable::~tvRenderable() = default;

void tvRenderable::Set_Transform(const Matrix3D& transform)
{
    if (Get_Flag(FLAG_HAS_LOCAL_OFFSET)) {
        Matrix3D world;   // the argument may be this renderable's own transform
        Matrix3D::Multiply(transform, m_localOffset, &world);
        m_transform = world;
    } else {
        m_transform = transform;
    }
    Set_Flag(FLAG_BOUNDS_DIRTY, true);
    // Sub-objects of a model are not filed: their model is.
    if (m_parent != nullptr && m_parent->Is_Scene_Flag()) {
        Get_World_Bounds();
        Refile_Cull_Links();
    }
}

void tvRenderable::Refile_Cull_Links()
{
    for (CullLinkClass* link = Get_Cull_Link(); link != nullptr; link = link->NextLink) {
        QV_ASSERT(link->Get_Cull_System() != NULL);
        if (link->Get_Cull_System() == nullptr) continue;
        link->Get_Cull_System()->Update_Object(link, m_worldBounds);
    }
}

const Matrix3D& tvRenderable::Get_Transform()
{
    if (m_parent != nullptr) m_parent->Validate_Transform();
    return m_transform;
}

void tvRenderable::Validate_Transform()
{
    if (m_parent != nullptr) m_parent->Validate_Transform();
}

const AABoxClass& tvRenderable::Get_Cull_Box() const
{
    const_cast<tvRenderable*>(this)->Get_World_Bounds();
    return m_worldBounds;
}

void tvRenderable::Get_World_Bounds(AABoxClass* out)
{
    if (m_parent != nullptr) m_parent->Validate_Transform();
    if (Get_Flag(FLAG_BOUNDS_DIRTY)) {
        Get_Obj_Space_Bounds(m_worldBounds);
        QV_ASSERT(m_worldBounds.Is_Valid());
        if (!m_worldBounds.Is_Valid()) m_worldBounds = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0));
        const AABoxClass local = m_worldBounds;
        const Matrix3D& m = Get_Transform();
        m_worldBounds.Center = m.Transform_Vector(local.Center);
        float extent[3] = { 0, 0, 0 };
        const float e[3] = { local.Extent.X, local.Extent.Y, local.Extent.Z };
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) extent[i] += std::fabs(m[i][j] * e[j]);
        }
        m_worldBounds.Extent = Vector3(extent[0], extent[1], extent[2]);
        // A transform that is not finite must not carry its NaN into the cull trees.
        if (!m_worldBounds.Is_Valid()) m_worldBounds = AABoxClass(Vector3(0, 0, 0), Vector3(0, 0, 0));
        Set_Flag(FLAG_BOUNDS_DIRTY, false);
    }
    if (out != nullptr) *out = m_worldBounds;
}

void tvRenderable::Set_Local_Offset(const Matrix3D& offset)
{
    Matrix3D world = Get_Transform();
    if (Get_Flag(FLAG_HAS_LOCAL_OFFSET)) {
        Matrix3D inverse;
        m_localOffset.Invert(&inverse);
        Matrix3D base;
        Matrix3D::Multiply(world, inverse, &base);
        world = base;
    }
    m_localOffset = offset;
    Set_Flag(FLAG_HAS_LOCAL_OFFSET, true);
    Set_Transform(world);
}

void tvRenderable::Clear_Local_Offset()
{
    Set_Local_Offset(Matrix3D(true));
    Set_Flag(FLAG_HAS_LOCAL_OFFSET, false);
}

bool tvRenderable::Is_Bone_Hidden()
{
    if (m_parent != nullptr) m_parent->Validate_Transform();
    return Get_Flag(FLAG_BONE_HIDDEN);
}

bool tvRenderable::Is_Render_Suppressed()
{
    return Is_Bone_Hidden() || Get_Flag(FLAG_HIDDEN) || Get_Flag(FLAG_LOD_HIDDEN) || Get_Flag(FLAG_ALT_HIDDEN);
}

tvScene* tvRenderable::Get_Scene() const
{
    if (m_parent == nullptr) return nullptr;
    if (tvScene* scene = QV_Dynamic_Cast<tvScene>(m_parent)) return scene;
    return m_parent->Get_Scene();
}

tvRenderable* tvRenderable::Get_Top_Renderable()
{
    if (m_parent == nullptr) return nullptr;
    if (QV_Is_Type<tvScene>(m_parent)) return this;
    return m_parent->Get_Top_Renderable();
}

int tvRenderable::Get_Alt_Index_From_Name(const char* name)
{
    if (name == nullptr) return -1;
    const char* alt = std::strstr(name, "_ALT");
    if (alt == nullptr) return -1;
    return std::atoi(alt + 4);
}
