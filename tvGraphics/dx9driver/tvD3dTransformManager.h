#pragma once
// The transforms of the draw in progress: view and projection of the current camera,
// the world transform of the object being drawn, the texture-stage transforms, the
// skin matrices of the current skeleton, and everything derived from them (inverses,
// products, the camera position in world and object space).
//
// Effects ask for many derived matrices per draw while the transforms change once
// per object, so derived values are computed lazily behind dirty flags. Matrices are
// row-vector matrices (p' = p x M). Device thread only.

#include "platform/GraphicsTypes.h"
#include "ROZuv/DynamicVectorFwd.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector4.h"

#include <cstdint>
#include <vector>

// The device matrix of a Matrix3D (3 × 4, column vectors): its transpose completed
// with (0, 0, 0, 1). A null out is reported and left alone.
void To_D3D_Matrix(D3DMATRIX* out, const Matrix3D& m);

class GraphicsBufferClass;
class tvCamera;
class tvD3dPrimVB;
class tvSkeleton;

class tvD3dTransformManager
{
public:
    enum { MAX_SKIN_MATRICES = 256, TEXTURE_STAGES = 8 };

    // Makes a copy of the camera current: its view, its projection (depth offset
    // applied, oblique near plane when its clip plane is on; orthographic volumes keep
    // their centre), the viewport from its rectangle on the current target, and the
    // default cull mode (counter-clockwise for a mirrored camera).
    static void            Set_Camera(const tvCamera& camera);
    static const tvCamera* Get_Camera();   // null before the first
    // The camera's matrices; the camera position and mirror test follow from the view.
    static void Set_View_Projection(const D3DMATRIX& view, const D3DMATRIX& projection);
    // The projection a camera gives (depth offset, field of view, volume, clip plane).
    static D3DMATRIX Camera_Projection(const tvCamera& camera);
    // The object being drawn; the device matrix follows from the transform.
    static void            Set_World_Transform(const Matrix3D& transform);
    static const Matrix3D& Get_World_Transform() { return _WorldTransform; }
    static void            Set_World_Matrix(const D3DMATRIX& world);
    // A texture stage's coordinate transform (identity for null). Mode 0 switches the
    // stage's transform off, mode 1 applies it to two-component coordinates (the
    // translation moves to the third row), other modes leave the stage states alone.
    // A stage outside 0..7 is reported and refused.
    static void             Set_Texture_Transform(int stage, int mode, const Matrix3D* transform);
    static const D3DMATRIX& Get_Texture_Matrix(int stage);   // what the stage was given

    // Skinning. The skeleton is the one being drawn (null for none); the bone table is
    // the current mesh's bone map (palette index per mesh bone, null for none). Both
    // are borrowed: the callers keep them alive while they draw.
    static void Set_Skeleton(const tvSkeleton* skeleton);
    static void Set_Bone_Table(const DynamicVectorClass<int>* table);
    // The palette as device matrices, one pointer per mesh bone through the bone table
    // (per skeleton bone without one). Bone-map entries outside the skeleton point at
    // the identity. The count only serves the limit check.
    static const D3DMATRIX* const* Get_Skin_Matrix_Pointers(int count);
    // The bone table's skin matrices packed as Matrix3D (for batched drawing): at most
    // MAX_SKIN_MATRICES, their number in *number. Valid until the next call.
    static const Matrix3D* Get_Skin_Matrices(int count, int* number);
    // The software-skinning buffer (vertices of position, normal and one coordinate
    // pair), made at its first request. The renderer discards it each frame and
    // releases it with its other dynamic buffers when the device goes.
    static tvD3dPrimVB* Get_Skin_Vertex_Buffer();
    static void         Discard_Skin_Vertex_Buffer();
    static void         Release_Skin_Vertex_Buffer();
    // Pushes projection, view and world to the device where stale (all when
    // unconditional), for fixed-function techniques.
    static void Apply_Transforms(bool unconditional);
    static void Reset();   // identity everywhere, everything stale

    static const D3DMATRIX& Get_World_Matrix() { return _World; }
    static const D3DMATRIX& Get_View_Matrix() { return _View; }
    static const D3DMATRIX& Get_Projection_Matrix() { return _Projection; }
    static const D3DMATRIX& Get_Inverse_View_Matrix();
    static const D3DMATRIX& Get_View_Projection_Matrix();
    static const D3DMATRIX& Get_Inverse_World_Matrix();
    static const D3DMATRIX& Get_World_Inverse_Transpose_Matrix();
    static const D3DMATRIX& Get_World_View_Matrix();
    static const D3DMATRIX& Get_World_View_Projection_Matrix();
    static const D3DMATRIX& Get_Inverse_World_View_Matrix();
    static const Vector4&   Get_Camera_Position();          // world space, w = 1
    static const Vector4&   Get_Object_Camera_Position();   // the same point in object space
    static bool             Is_Mirrored() { return _Mirrored; }

    // Matrix helpers (row-vector convention).
    static D3DMATRIX Identity();
    static D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b);   // a then b
    static D3DMATRIX Transpose(const D3DMATRIX& m);
    // The inverse; a singular matrix gives the identity (and false).
    static bool      Inverse(const D3DMATRIX& m, D3DMATRIX& out);

private:
    enum DirtyBits
    {
        DEVICE_VIEW_PROJECTION = 1 << 0, DEVICE_WORLD = 1 << 1, INVERSE_VIEW = 1 << 2, INVERSE_WORLD = 1 << 3,
        WORLD_INVERSE_TRANSPOSE = 1 << 4, WORLD_VIEW = 1 << 5, WORLD_VIEW_PROJECTION = 1 << 6,
        INVERSE_WORLD_VIEW = 1 << 7, VIEW_PROJECTION = 1 << 8, OBJECT_CAMERA = 1 << 9, ALL = (1 << 10) - 1,
    };
    static void Apply_Oblique_Clip(const tvCamera& camera, D3DMATRIX& projection);
    static bool Take(unsigned bit) { bool stale = (_Dirty & bit) != 0; _Dirty &= ~bit; return stale; }

    static inline unsigned  _Dirty = ALL;
    static inline D3DMATRIX _World = Identity(), _View = Identity(), _Projection = Identity();
    static inline D3DMATRIX _InverseView = Identity(), _ViewProjection = Identity(), _InverseWorld = Identity();
    static inline D3DMATRIX _WorldInverseTranspose = Identity(), _WorldView = Identity();
    static inline D3DMATRIX _WorldViewProjection = Identity(), _InverseWorldView = Identity();
    static inline Vector4   _CameraPosition{ 0, 0, 0, 1 }, _ObjectCameraPosition{ 0, 0, 0, 1 };
    static inline bool      _Mirrored = false;
    static inline Matrix3D  _WorldTransform{ true };
    static inline int       _TextureModes[TEXTURE_STAGES] = {};
    static inline Matrix3D  _TextureTransforms[TEXTURE_STAGES] = { Matrix3D(true), Matrix3D(true), Matrix3D(true), Matrix3D(true),
                                                                   Matrix3D(true), Matrix3D(true), Matrix3D(true), Matrix3D(true) };
    static inline D3DMATRIX _TextureMatrices[TEXTURE_STAGES] = { Identity(), Identity(), Identity(), Identity(),
                                                                 Identity(), Identity(), Identity(), Identity() };
    static inline const tvSkeleton*              _Skeleton = nullptr;
    static inline const DynamicVectorClass<int>* _BoneTable = nullptr;
    static inline bool      _PaletteDirty = true;
    static inline bool      _BoneTableSet = true;
    static D3DMATRIX*       _Palette;                         // MAX_SKIN_MATRICES, 16-byte aligned
    static const D3DMATRIX* _PalettePointers[MAX_SKIN_MATRICES];
};

// The CPU-skinning cache of a mesh whose effect skins on the CPU: the mesh's vertices
// reduced to position, normal, first coordinate pair and bone, built once from the
// vertex data, then moved by the current skin palette at every draw.
class tvCpuSkinData
{
public:
    // One skinned vertex as the software-skinning buffer holds it (position, normal,
    // one coordinate pair).
    struct SkinnedVertex { float Position[3]; float Normal[3]; float UV[2]; };
    static constexpr uint32_t SKINNED_FVF = 0x112;
    static_assert(sizeof(SkinnedVertex) == 32, "the software-skinning buffer holds 32-byte vertices");

    // Reads count vertices of the given vertex type (its stride apart). A null or
    // empty source, or an unknown type, leaves the cache empty.
    void Build(const void* vertex_data, int vertex_count, int vertex_type);
    int  Get_Vertex_Count() const { return m_count; }
    // Writes every vertex moved by the palette entry of its bone (the pointer table of
    // the current skeleton and bone map): position as a point, normal by the upper
    // 3 x 3 (not normalised).
    void Skin(SkinnedVertex* out) const;
    // Skins into the software-skinning buffer and draws the mesh's triangle list from
    // it; the vertices count as software-skinned in the frame statistics.
    void Render(GraphicsBufferClass* index_buffer, int triangle_count) const;

private:
    int                  m_count = 0;
    std::vector<float>   m_positions;   // 3 per vertex
    std::vector<float>   m_normals;     // 3 per vertex
    std::vector<float>   m_uvs;         // 2 per vertex
    std::vector<uint8_t> m_bones;       // low 8 bits of the first bone index
};
