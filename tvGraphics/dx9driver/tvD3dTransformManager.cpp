#include "tvGraphics/dx9driver/tvD3dTransformManager.h"

#include "tvGraphics/dx9driver/tvD3dDevManager.h"
#include "tvGraphics/dx9driver/tvD3dLightManager.h"
#include "tvGraphics/dx9driver/tvD3dPrimVB.h"
#include "tvGraphics/FrameStatistics.h"
#include "tvGraphics/dx9driver/tvD3dVertexTypes.h"

#include "tvGraphics/tvCamera.h"
#include "tvGraphics/tvSkeleton.h"
#include "ROZuv/Assert.h"
#include "ROZuv/DynamicVector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

namespace
{
std::unique_ptr<tvCamera> Current_Camera;   // the copy made current last
}  // namespace

void To_D3D_Matrix(D3DMATRIX* out, const Matrix3D& m)
{
    if (out == nullptr) {
        Assert_Failed("out != NULL", __FILE__, __LINE__);
        return;
    }
    for (int i = 0; i < 3; ++i) {
        out->m[i][0] = m[0][i];
        out->m[i][1] = m[1][i];
        out->m[i][2] = m[2][i];
        out->m[i][3] = 0.0f;
    }
    out->m[3][0] = m[0][3];
    out->m[3][1] = m[1][3];
    out->m[3][2] = m[2][3];
    out->m[3][3] = 1.0f;
}

D3DMATRIX tvD3dTransformManager::Identity()
{
    D3DMATRIX m{};
    for (int i = 0; i < 4; ++i) m.m[i][i] = 1.0f;
    return m;
}

D3DMATRIX tvD3dTransformManager::Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
    return out;
}

D3DMATRIX tvD3dTransformManager::Transpose(const D3DMATRIX& m)
{
    D3DMATRIX out{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = m.m[c][r];
    return out;
}

bool tvD3dTransformManager::Inverse(const D3DMATRIX& m, D3DMATRIX& out)
{
    // Gauss-Jordan with partial pivoting, in double for the intermediate sums.
    double a[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 8; ++c) a[r][c] = c < 4 ? m.m[r][c] : (c - 4 == r ? 1.0 : 0.0);
    for (int col = 0; col < 4; ++col) {
        int pivot = col;
        for (int r = col + 1; r < 4; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (std::fabs(a[pivot][col]) < 1e-30) {
            out = Identity();
            return false;
        }
        if (pivot != col) std::swap(a[pivot], a[col]);
        double inv = 1.0 / a[col][col];
        for (int c = 0; c < 8; ++c) a[col][c] *= inv;
        for (int r = 0; r < 4; ++r) {
            if (r == col) continue;
            double f = a[r][col];
            for (int c = 0; c < 8; ++c) a[r][c] -= f * a[col][c];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[r][c] = static_cast<float>(a[r][c + 4]);
    return true;
}

void tvD3dTransformManager::Reset()
{
    Current_Camera.reset();
    _World = _View = _Projection = Identity();
    _WorldTransform.Make_Identity();
    for (int i = 0; i < TEXTURE_STAGES; ++i) {
        _TextureModes[i] = 0;
        _TextureTransforms[i].Make_Identity();
        _TextureMatrices[i] = Identity();
    }
    _CameraPosition = Vector4(0, 0, 0, 1);
    _Mirrored = false;
    _Dirty = ALL;
}

void tvD3dTransformManager::Set_View_Projection(const D3DMATRIX& view, const D3DMATRIX& projection)
{
    _View = view;
    _Projection = projection;
    D3DMATRIX inverse;
    Inverse(view, inverse);
    _CameraPosition = Vector4(inverse.m[3][0], inverse.m[3][1], inverse.m[3][2], 1);
    const auto& v = view.m;
    float det = v[0][0] * (v[1][1] * v[2][2] - v[1][2] * v[2][1]) - v[0][1] * (v[1][0] * v[2][2] - v[1][2] * v[2][0]) +
                v[0][2] * (v[1][0] * v[2][1] - v[1][1] * v[2][0]);
    _Mirrored = det < 0.0f;
    _Dirty |= DEVICE_VIEW_PROJECTION | INVERSE_VIEW | WORLD_VIEW | WORLD_VIEW_PROJECTION | INVERSE_WORLD_VIEW |
              VIEW_PROJECTION | OBJECT_CAMERA;
    tvD3dLightManager::Invalidate_View_Lights();
}

void tvD3dTransformManager::Set_World_Transform(const Matrix3D& transform)
{
    _WorldTransform = transform;
    D3DMATRIX world;
    To_D3D_Matrix(&world, transform);
    Set_World_Matrix(world);
}

void tvD3dTransformManager::Set_Texture_Transform(int stage, int mode, const Matrix3D* transform)
{
    QV_ASSERT((stage >= 0) && (stage < TEXTURE_STAGES));
    if (stage < 0 || stage >= TEXTURE_STAGES) return;
    _TextureTransforms[stage] = transform != nullptr ? *transform : Matrix3D(true);
    D3DMATRIX& matrix = _TextureMatrices[stage];
    To_D3D_Matrix(&matrix, _TextureTransforms[stage]);
    _TextureModes[stage] = mode;
    const uint32_t unit = static_cast<uint32_t>(stage);
    if (mode == 0) {
        tvD3dDevManager::Set_Texture_Stage_State(unit, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        tvD3dDevManager::Set_Texture_Stage_State(unit, D3DTSS_TEXCOORDINDEX, unit);
    } else if (mode == 1) {
        tvD3dDevManager::Set_Texture_Stage_State(unit, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        tvD3dDevManager::Set_Texture_Stage_State(unit, D3DTSS_TEXCOORDINDEX, unit);
        // Two-component coordinates are (u, v, 1): the translation belongs in row 3.
        matrix.m[2][0] = matrix.m[3][0];
        matrix.m[2][1] = matrix.m[3][1];
        matrix.m[3][0] = matrix.m[3][1] = 0.0f;
    }
    tvD3dDevManager::Set_Transform(static_cast<D3DTRANSFORMSTATETYPE>(D3DTS_TEXTURE0 + unit), matrix);
}

const D3DMATRIX& tvD3dTransformManager::Get_Texture_Matrix(int stage)
{
    return _TextureMatrices[stage < 0 ? 0 : (stage >= TEXTURE_STAGES ? TEXTURE_STAGES - 1 : stage)];
}

void tvD3dTransformManager::Set_World_Matrix(const D3DMATRIX& world)
{
    _World = world;
    _Dirty |= DEVICE_WORLD | INVERSE_WORLD | WORLD_INVERSE_TRANSPOSE | WORLD_VIEW | WORLD_VIEW_PROJECTION |
              INVERSE_WORLD_VIEW | OBJECT_CAMERA;
    tvD3dLightManager::Invalidate_Object_Lights();
}

void tvD3dTransformManager::Apply_Transforms(bool unconditional)
{
    if (Take(DEVICE_VIEW_PROJECTION) || unconditional) {
        tvD3dDevManager::Set_Transform(D3DTS_PROJECTION, _Projection);
        tvD3dDevManager::Set_Transform(D3DTS_VIEW, _View);
    }
    if (Take(DEVICE_WORLD) || unconditional) tvD3dDevManager::Set_Transform(D3DTS_WORLD, _World);
}

const D3DMATRIX& tvD3dTransformManager::Get_Inverse_View_Matrix()
{
    if (Take(INVERSE_VIEW)) Inverse(_View, _InverseView);
    return _InverseView;
}

const D3DMATRIX& tvD3dTransformManager::Get_View_Projection_Matrix()
{
    if (Take(VIEW_PROJECTION)) _ViewProjection = Multiply(_View, _Projection);
    return _ViewProjection;
}

const D3DMATRIX& tvD3dTransformManager::Get_Inverse_World_Matrix()
{
    if (Take(INVERSE_WORLD)) Inverse(_World, _InverseWorld);
    return _InverseWorld;
}

const D3DMATRIX& tvD3dTransformManager::Get_World_Inverse_Transpose_Matrix()
{
    if (Take(WORLD_INVERSE_TRANSPOSE)) _WorldInverseTranspose = Transpose(Get_Inverse_World_Matrix());
    return _WorldInverseTranspose;
}

const D3DMATRIX& tvD3dTransformManager::Get_World_View_Matrix()
{
    if (Take(WORLD_VIEW)) _WorldView = Multiply(_World, _View);
    return _WorldView;
}

const D3DMATRIX& tvD3dTransformManager::Get_World_View_Projection_Matrix()
{
    if (Take(WORLD_VIEW_PROJECTION)) _WorldViewProjection = Multiply(Get_World_View_Matrix(), _Projection);
    return _WorldViewProjection;
}

const D3DMATRIX& tvD3dTransformManager::Get_Inverse_World_View_Matrix()
{
    if (Take(INVERSE_WORLD_VIEW)) Inverse(Get_World_View_Matrix(), _InverseWorldView);
    return _InverseWorldView;
}

const Vector4& tvD3dTransformManager::Get_Camera_Position() { return _CameraPosition; }

const Vector4& tvD3dTransformManager::Get_Object_Camera_Position()
{
    if (Take(OBJECT_CAMERA)) {
        const D3DMATRIX& m = Get_Inverse_World_Matrix();
        const Vector4& p = _CameraPosition;
        _ObjectCameraPosition = Vector4(p.X * m.m[0][0] + p.Y * m.m[1][0] + p.Z * m.m[2][0] + m.m[3][0],
                                        p.X * m.m[0][1] + p.Y * m.m[1][1] + p.Z * m.m[2][1] + m.m[3][1],
                                        p.X * m.m[0][2] + p.Y * m.m[1][2] + p.Z * m.m[2][2] + m.m[3][2], 1);
    }
    return _ObjectCameraPosition;
}

// --- Skinning ------------------------------------------------------------------------

namespace
{
// The palette block: 256 device matrices in one 16-byte aligned block (0x4000 bytes),
// made at program start as identities and freed at exit.
struct PaletteBlock
{
    PaletteBlock()
    {
        Matrices = static_cast<D3DMATRIX*>(std::aligned_alloc(16, sizeof(D3DMATRIX) * tvD3dTransformManager::MAX_SKIN_MATRICES));
        for (int i = 0; i < tvD3dTransformManager::MAX_SKIN_MATRICES; ++i) Matrices[i] = tvD3dTransformManager::Identity();
    }
    ~PaletteBlock() { std::free(Matrices); }
    D3DMATRIX* Matrices = nullptr;
};
PaletteBlock Palette_Block;
const D3DMATRIX Identity_Matrix = tvD3dTransformManager::Identity();
}  // namespace

D3DMATRIX*       tvD3dTransformManager::_Palette = Palette_Block.Matrices;
const D3DMATRIX* tvD3dTransformManager::_PalettePointers[MAX_SKIN_MATRICES] = {
#define QV_IDENTITY_4 &Identity_Matrix, &Identity_Matrix, &Identity_Matrix, &Identity_Matrix
#define QV_IDENTITY_32 QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4, QV_IDENTITY_4
    QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32, QV_IDENTITY_32,
#undef QV_IDENTITY_32
#undef QV_IDENTITY_4
};

void tvD3dTransformManager::Set_Skeleton(const tvSkeleton* skeleton)
{
    _Skeleton = skeleton;
    _PaletteDirty = true;
}

void tvD3dTransformManager::Set_Bone_Table(const DynamicVectorClass<int>* table)
{
    _BoneTable = table;
    _BoneTableSet = true;
}

const D3DMATRIX* const* tvD3dTransformManager::Get_Skin_Matrix_Pointers(int count)
{
    QV_ASSERT(count <= MAX_SKIN_MATRICES);
    int skel_count = _Skeleton != nullptr ? _Skeleton->Get_Bone_Count() : 0;
    QV_ASSERT(skel_count < MAX_SKIN_MATRICES);
    if (skel_count > MAX_SKIN_MATRICES) skel_count = MAX_SKIN_MATRICES;
    if (_PaletteDirty && _Skeleton != nullptr) {
        for (int i = 0; i < skel_count; ++i) To_D3D_Matrix(&_Palette[i], _Skeleton->Get_Skin_Matrix(i));
        _PaletteDirty = false;
    }
    if (_BoneTableSet && _BoneTable != nullptr) {
        // A bone map naming a bone the skeleton lacks gets the identity, never a
        // palette entry left from another skeleton or one past the block.
        const int entries = std::min(_BoneTable->Count(), static_cast<int>(MAX_SKIN_MATRICES));
        for (int j = 0; j < entries; ++j) {
            const int bone = (*_BoneTable)[j];
            _PalettePointers[j] = bone >= 0 && bone < skel_count ? &_Palette[bone] : &Identity_Matrix;
        }
    } else {
        for (int i = 0; i < skel_count; ++i) _PalettePointers[i] = &_Palette[i];
    }
    return _PalettePointers;
}

const Matrix3D* tvD3dTransformManager::Get_Skin_Matrices(int transform_count, int* number)
{
    QV_ASSERT(transform_count <= MAX_SKIN_MATRICES);
    static Matrix3D* matrices = new Matrix3D[MAX_SKIN_MATRICES];
    if (_BoneTable == nullptr) {
        Assert_Failed("m_boneTable != NULL", __FILE__, __LINE__);
        if (number != nullptr) *number = 0;
        return matrices;
    }
    const int skel_count = _Skeleton != nullptr ? _Skeleton->Get_Bone_Count() : 0;
    const int entries = std::min(_BoneTable->Count(), static_cast<int>(MAX_SKIN_MATRICES));
    for (int j = 0; j < entries; ++j) {
        const int bone = (*_BoneTable)[j];
        if (bone >= 0 && bone < skel_count) matrices[j] = _Skeleton->Get_Skin_Matrix(bone);
        else matrices[j].Make_Identity();
    }
    if (number != nullptr) *number = entries;
    return matrices;
}

// --- CPU skinning --------------------------------------------------------------------

void tvCpuSkinData::Build(const void* vertex_data, int vertex_count, int vertex_type)
{
    const int stride = Get_Vertex_Type_Size(vertex_type);
    const bool usable = vertex_data != nullptr && vertex_count > 0 && stride > 0;
    m_count = usable ? vertex_count : 0;
    const size_t n = static_cast<size_t>(m_count);
    m_positions.assign(n * 3, 0.0f);
    m_normals.assign(n * 3, 0.0f);
    m_uvs.assign(n * 2, 0.0f);
    m_bones.assign(n, 0);
    const uint8_t* vertex = static_cast<const uint8_t*>(vertex_data);
    for (size_t i = 0; i < n; ++i, vertex += stride) {
        tvD3dMasterVertex master{};
        Convert_To_Master(vertex_type, &master, vertex);
        for (int k = 0; k < 3; ++k) {
            m_positions[i * 3 + k] = master.Position[k];
            m_normals[i * 3 + k] = master.Normal[k];
        }
        m_uvs[i * 2] = master.UV[0][0];
        m_uvs[i * 2 + 1] = master.UV[0][1];
        m_bones[i] = static_cast<uint8_t>(master.BoneIndex[0] & 0xFF);
    }
}

void tvCpuSkinData::Skin(SkinnedVertex* out) const
{
    const D3DMATRIX* const* palette = tvD3dTransformManager::Get_Skin_Matrix_Pointers(0);
    for (size_t i = 0; i < static_cast<size_t>(m_count); ++i) {
        const auto& m = palette[m_bones[i]]->m;
        const float* p = &m_positions[i * 3];
        const float* n = &m_normals[i * 3];
        SkinnedVertex& v = out[i];
        for (int c = 0; c < 3; ++c) {
            v.Position[c] = p[0] * m[0][c] + p[1] * m[1][c] + p[2] * m[2][c] + m[3][c];
            v.Normal[c] = n[0] * m[0][c] + n[1] * m[1][c] + n[2] * m[2][c];
        }
        v.UV[0] = m_uvs[i * 2];
        v.UV[1] = m_uvs[i * 2 + 1];
    }
}

// --- Camera -----------------------------------------------------------------------------

namespace
{
// v x m for a row vector.
void Transform_Row(const float v[4], const D3DMATRIX& m, float out[4])
{
    for (int c = 0; c < 4; ++c) out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c] + v[3] * m.m[3][c];
}
}  // namespace

D3DMATRIX tvD3dTransformManager::Camera_Projection(const tvCamera& camera)
{
    float n = 0.0f, f = 0.0f;
    camera.Get_Clip_Planes(&n, &f);
    const float offset = camera.Get_Depth_Offset() * n;
    n -= offset;
    f -= offset;
    D3DMATRIX p{};
    if (camera.Get_Projection_Type() == tvCamera::PROJECTION_PERSPECTIVE) {
        // Right-handed, the vertical field of view from the horizontal one and the aspect.
        const float aspect = camera.Get_Aspect();
        const float vertical = 2.0f * std::atan(std::tan(camera.Get_Fov() / 2.0f) / aspect);
        const float y_scale = 1.0f / std::tan(vertical / 2.0f);
        p.m[0][0] = y_scale / aspect;
        p.m[1][1] = y_scale;
        p.m[2][2] = f / (n - f);
        p.m[2][3] = -1.0f;
        p.m[3][2] = n * f / (n - f);
        if (camera.Is_Clip_Plane_Enabled()) Apply_Oblique_Clip(camera, p);
    } else if (camera.Get_Projection_Type() == tvCamera::PROJECTION_ORTHOGRAPHIC) {
        // Right-handed and off centre: a shadow camera's volume is rarely centred.
        float l, r, b, t;
        camera.Get_Ortho_Volume(&l, &r, &b, &t);
        p.m[0][0] = 2.0f / (r - l);
        p.m[1][1] = 2.0f / (t - b);
        p.m[2][2] = 1.0f / (n - f);
        p.m[3][0] = (l + r) / (l - r);
        p.m[3][1] = (t + b) / (b - t);
        p.m[3][2] = n / (n - f);
        p.m[3][3] = 1.0f;
    } else {
        return _Projection;   // other kinds keep the projection they found
    }
    return p;
}

// Clip space's depth becomes the distance to the camera's clip plane, so the near plane
// clips what lies on the plane's far side.
void tvD3dTransformManager::Apply_Oblique_Clip(const tvCamera& camera, D3DMATRIX& projection)
{
    D3DMATRIX view;
    To_D3D_Matrix(&view, camera.Get_View_Transform());
    D3DMATRIX inverse;
    Inverse(Multiply(view, projection), inverse);
    const D3DMATRIX m = Transpose(inverse);
    const PlaneClass& plane = camera.Get_Clip_Plane();
    const float a = plane.Normal.X, b = plane.Normal.Y, c = plane.Normal.Z, d = plane.D;
    float v[4];
    const float front[4] = { a, b, c, -d };
    Transform_Row(front, m, v);
    if (v[3] > 0.0f) {
        const float back[4] = { -a, -b, -c, d };
        Transform_Row(back, m, v);
    }
    D3DMATRIX n = Identity();
    for (int r = 0; r < 4; ++r) n.m[r][2] = v[r];
    projection = Multiply(projection, n);
}

void tvD3dTransformManager::Set_Camera(const tvCamera& camera)
{
    if (Current_Camera.get() != &camera) Current_Camera = std::make_unique<tvCamera>(camera);
    D3DMATRIX view;
    To_D3D_Matrix(&view, camera.Get_View_Transform());
    Set_View_Projection(view, Camera_Projection(camera));
    // The camera's own transform decides the mirror test and the position.
    const Matrix3D& t = camera.Get_Transform();
    const float det = t[0][0] * (t[1][1] * t[2][2] - t[1][2] * t[2][1]) - t[0][1] * (t[1][0] * t[2][2] - t[1][2] * t[2][0]) +
                      t[0][2] * (t[1][0] * t[2][1] - t[1][1] * t[2][0]);
    _Mirrored = det < 0.0f;
    _CameraPosition = Vector4(t[0][3], t[1][3], t[2][3], 1.0f);

    int width = 0, height = 0;
    tvD3dDevManager::Get_Target_Size(&width, &height);
    Vector2 low, high;
    camera.Get_Viewport(&low, &high);
    D3DVIEWPORT9 viewport;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const int x = static_cast<int>(low.X * w), y = static_cast<int>(low.Y * h);
    viewport.X = static_cast<uint32_t>(std::max(0, x));
    viewport.Y = static_cast<uint32_t>(std::max(0, y));
    viewport.Width = static_cast<uint32_t>(std::max(0, static_cast<int>(high.X * w) - x));
    viewport.Height = static_cast<uint32_t>(std::max(0, static_cast<int>(high.Y * h) - y));
    tvD3dDevManager::Set_Viewport(viewport);
    tvD3dDevManager::Apply_Cull_Mode();
}

const tvCamera* tvD3dTransformManager::Get_Camera() { return Current_Camera.get(); }

namespace
{
tvD3dPrimVB* Skin_Vertex_Buffer = nullptr;
}  // namespace

tvD3dPrimVB* tvD3dTransformManager::Get_Skin_Vertex_Buffer()
{
    if (Skin_Vertex_Buffer == nullptr) Skin_Vertex_Buffer = new tvD3dPrimVB(tvCpuSkinData::SKINNED_FVF);
    return Skin_Vertex_Buffer;
}

void tvD3dTransformManager::Discard_Skin_Vertex_Buffer()
{
    if (Skin_Vertex_Buffer != nullptr) Skin_Vertex_Buffer->Set_Discard();
}

void tvD3dTransformManager::Release_Skin_Vertex_Buffer()
{
    delete Skin_Vertex_Buffer;
    Skin_Vertex_Buffer = nullptr;
}

void tvCpuSkinData::Render(GraphicsBufferClass* index_buffer, int triangle_count) const
{
    if (m_count <= 0) return;
    tvD3dPrimVB* buffer = tvD3dTransformManager::Get_Skin_Vertex_Buffer();
    void* data = buffer->Lock(m_count);
    if (data == nullptr) return;
    Skin(static_cast<SkinnedVertex*>(data));
    buffer->Unlock();
    buffer->Draw_Indexed(TVPRIM_TRIANGLE_LIST, index_buffer, triangle_count, true);
    FrameStatisticsClass::Add(FrameStatisticsClass::SOFTWARE_SKINNED, static_cast<float>(m_count));
}
