// Raw animations: one key per frame per track, or one key for a constant track.

#include "tvGraphics/tvAnim.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "tvGraphics/tvModelLoadContext.h"

#include <strings.h>

namespace {

// Key a and b of a track blended, when it holds one key per frame; else its first key;
// else the neutral value.
template <class T, class BLEND>
T Sample_Track(const std::vector<T>& keys, int frame_count, const tvAnimFrameStruct& frames, const T& neutral,
               BLEND blend)
{
    if (keys.empty()) return neutral;
    if (static_cast<int>(keys.size()) != frame_count) return keys[0];
    return blend(keys[static_cast<size_t>(frames.A)], keys[static_cast<size_t>(frames.B)], frames.T);
}

Vector3 Lerp_Vector(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }

QuaternionClass Blend(const QuaternionClass& a, const QuaternionClass& b, float t)
{
    QuaternionClass out;
    tvAnim_Blend_Rotation(a, b, t, &out);
    return out;
}

const Vector3         ZERO_VECTOR(0.0f, 0.0f, 0.0f);
const Vector3         UNIT_SCALE(1.0f, 1.0f, 1.0f);
const QuaternionClass IDENTITY_ROTATION(0.0f, 0.0f, 0.0f, 1.0f);

// chunk length / 12 records of three floats.
void Read_Vector_Keys(ChunkReaderClass& cload, std::vector<Vector3>& keys)
{
    const int count = cload.Cur_Chunk_Length() / 12;
    keys.clear();
    keys.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        float values[3];
        if (!cload.Read(values, 12)) break;
        keys.emplace_back(values[0], values[1], values[2]);
    }
}

} // namespace

void tvRawAnim::Init(int frame_count, float frame_rate, int joint_count)
{
    FrameCount = frame_count < 0 ? 0 : frame_count;
    FrameRate = frame_rate;
    JointData.assign(static_cast<size_t>(joint_count < 0 ? 0 : joint_count), RawJointAnim());
}

bool tvRawAnim::Load(ChunkReaderClass& cload, tvModelLoadContext* context)
{
    Name = context != nullptr ? context->Get_Name() : "";
    int32_t frame_count = 0;
    float   frame_rate = 0.0f;
    int32_t joint_count = 0;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_RAWANIM_VARS);
        while (cload.Open_Micro_Chunk()) {
            switch (cload.Cur_Micro_Chunk_ID()) {
            case 1: cload.Read(&frame_count, 4); break;
            case 2: cload.Read(&frame_rate, 4); break;
            case 3: cload.Read(&joint_count, 4); break;
            default: break;
            }
            cload.Close_Micro_Chunk();
        }
        cload.Close_Chunk();
    }
    if (joint_count < 0 || joint_count > MAX_ANIM_JOINTS) {
        Debug_Printf("Animation %s: joint count %d is refused\r\n", Name.c_str(), joint_count);
        joint_count = 0;
    }
    Init(frame_count, frame_rate, joint_count);
    for (RawJointAnim& joint : JointData) {
        if (!cload.Open_Chunk()) break;
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_RAWANIM_JOINTDATA);
        Load_Joint(cload, joint);
        cload.Close_Chunk();
    }
    return true;
}

void tvRawAnim::Load_Joint(ChunkReaderClass& cload, RawJointAnim& joint)
{
    while (cload.Open_Chunk()) {
        switch (cload.Cur_Chunk_ID()) {
        case TV_CHUNK_RAWANIM_JOINTINFO:
            while (cload.Open_Micro_Chunk()) {
                if (cload.Cur_Micro_Chunk_ID() == 4) {
                    std::string text;
                    cload.Read_String(text);
                    joint.Name = text;
                } else if (cload.Cur_Micro_Chunk_ID() == 5) {
                    cload.Read(&joint.JointValue, 4);
                }
                cload.Close_Micro_Chunk();
            }
            break;
        case TV_CHUNK_RAWANIM_TRANSLATIONS: Read_Vector_Keys(cload, joint.Translations); break;
        case TV_CHUNK_RAWANIM_SCALES: Read_Vector_Keys(cload, joint.Scales); break;
        case TV_CHUNK_RAWANIM_ROTATIONS: {
            const int count = cload.Cur_Chunk_Length() / 16;
            joint.Rotations.clear();
            joint.Rotations.reserve(static_cast<size_t>(count));
            for (int i = 0; i < count; ++i) {
                float q[4];
                if (!cload.Read(q, 16)) break;
                joint.Rotations.emplace_back(q[0], q[1], q[2], q[3]);
            }
            break;
        }
        case TV_CHUNK_RAWANIM_VISIBILITY: tvAnim_Read_Bits(cload, FrameCount, joint.Visibility, Name.c_str()); break;
        case TV_CHUNK_RAWANIM_BITS2: tvAnim_Read_Bits(cload, FrameCount, joint.Bits2, Name.c_str()); break;
        default: break;
        }
        cload.Close_Chunk();
    }
}

bool tvRawAnim::Valid_Joint(int joint_index) const
{
    QV_ASSERT(joint_index >= 0);
    QV_ASSERT(joint_index < static_cast<int>(JointData.size()));
    return joint_index >= 0 && joint_index < static_cast<int>(JointData.size());
}

const char* tvRawAnim::Get_Joint_Name(int joint) const
{
    if (joint < 0 || joint >= static_cast<int>(JointData.size())) return nullptr;
    return JointData[static_cast<size_t>(joint)].Name.c_str();
}

int tvRawAnim::Find_Joint(const char* name) const
{
    if (name == nullptr) return -1;
    for (size_t i = 0; i < JointData.size(); ++i) {
        if (strcasecmp(JointData[i].Name.c_str(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

int tvRawAnim::Evaluate_All(float frame, Matrix3D* out) const
{
    const int count = Get_Joint_Count();
    for (int j = 0; j < count; ++j) Get_Joint_Transform(j, frame, &out[j]);
    return count;
}

void tvRawAnim::Get_Joint_Transform(int joint_index, float frame, Matrix3D* out) const
{
    if (!Valid_Joint(joint_index) || out == nullptr) return;
    const RawJointAnim&     joint = JointData[static_cast<size_t>(joint_index)];
    const tvAnimFrameStruct frames = tvAnim_Select_Frames(frame, FrameCount);
    const QuaternionClass   q = Sample_Track(joint.Rotations, FrameCount, frames, IDENTITY_ROTATION, Blend);
    const Vector3           pos = Sample_Track(joint.Translations, FrameCount, frames, ZERO_VECTOR, Lerp_Vector);
    const Vector3           scale = Sample_Track(joint.Scales, FrameCount, frames, UNIT_SCALE, Lerp_Vector);
    tvAnim_Make_Transform(q, pos, out);
    for (int row = 0; row < 3; ++row) {
        (*out)[row].X *= scale.X;
        (*out)[row].Y *= scale.Y;
        (*out)[row].Z *= scale.Z;
    }
}

void tvRawAnim::Get_Joint_Rotation_Translation(int joint_index, float frame, QuaternionClass* set_q,
                                               Vector3* set_pos) const
{
    QV_ASSERT(set_q != NULL);
    QV_ASSERT(set_pos != NULL);
    if (set_q == nullptr || set_pos == nullptr) return;
    if (!Valid_Joint(joint_index)) {
        *set_q = IDENTITY_ROTATION;
        *set_pos = ZERO_VECTOR;
        return;
    }
    const RawJointAnim&     joint = JointData[static_cast<size_t>(joint_index)];
    const tvAnimFrameStruct frames = tvAnim_Select_Frames(frame, FrameCount);
    *set_q = Sample_Track(joint.Rotations, FrameCount, frames, IDENTITY_ROTATION, Blend);
    *set_pos = Sample_Track(joint.Translations, FrameCount, frames, ZERO_VECTOR, Lerp_Vector);
}

bool tvRawAnim::Is_Joint_Visible(int joint_index, float frame) const
{
    if (!Valid_Joint(joint_index)) return true;
    const BitArrayClass& bits = JointData[static_cast<size_t>(joint_index)].Visibility;
    if (bits.Get_Bit_Count() == 0) return true;
    return bits.Is_Set(tvAnim_Frame_Index(frame, FrameCount));
}
