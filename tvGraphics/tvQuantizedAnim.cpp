// Quantised animations: rotations as int16 (scaled by 1/32767), translations as uint16
// scaled and offset per joint; every frame's values of all animated joints in one
// block. Files of the older layout carry the values per joint and are packed at load.

#include "tvGraphics/tvAnim.h"

#include "ROZuv/Assert.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"
#include "tvGraphics/tvModelLoadContext.h"

#include <strings.h>

namespace {

// The float nearest 1/32767.
constexpr float ROTATION_SCALE = 3.0518509e-05f;

template <class T>
void Read_Values(ChunkReaderClass& cload, std::vector<T>& values)
{
    const int count = cload.Cur_Chunk_Length() / static_cast<int>(sizeof(T));
    values.assign(static_cast<size_t>(count), T());
    if (count > 0 && !cload.Read(values.data(), count * static_cast<int>(sizeof(T)))) values.clear();
}

void Read_Vector(ChunkReaderClass& cload, Vector3& out)
{
    float values[3];
    if (cload.Cur_Micro_Chunk_Length() == 12 && cload.Read(values, 12)) out.Set(values[0], values[1], values[2]);
}

void Read_Address(ChunkReaderClass& cload, uint16_t& out)
{
    if (cload.Cur_Micro_Chunk_Length() == 2) cload.Read(&out, 2);
}

// Whether a frames array holds frame_size values for each of the frames and an address
// leaves room for width values inside a frame.
bool Address_Fits(uint16_t address, int width, int frame_size, size_t array_size, int frames)
{
    if (address == QUANT_ADDRESS_NONE) return true;
    return static_cast<int>(address) + width <= frame_size
           && array_size >= static_cast<size_t>(frame_size) * static_cast<size_t>(frames);
}

} // namespace

bool tvQuantizedAnim::Load(ChunkReaderClass& cload, tvModelLoadContext* context)
{
    Name = context != nullptr ? context->Get_Name() : "";
    Load_Vars(cload);
    std::vector<TempJointData> temp(JointData.size());
    int next_joint = 0;
    while (cload.Open_Chunk()) {
        switch (cload.Cur_Chunk_ID()) {
        case TV_CHUNK_QUANTANIM_JOINT:
            QV_ASSERT(next_joint < (int)temp.size());
            if (next_joint < static_cast<int>(temp.size())) Load_Joint(cload, next_joint, temp);
            ++next_joint;
            break;
        case TV_CHUNK_QUANTANIM_ROT_FRAMES: Read_Values(cload, RotFrames); break;
        case TV_CHUNK_QUANTANIM_TRANS_FRAMES: Read_Values(cload, TransFrames); break;
        case TV_CHUNK_QUANTANIM_SCALE_FRAMES: Read_Values(cload, ScaleFrames); break;
        default: break;
        }
        cload.Close_Chunk();
    }
    bool any_temp = false;
    for (const TempJointData& data : temp) {
        any_temp = any_temp || !data.Trans.empty() || !data.Scale.empty() || !data.Rot.empty();
    }
    if (any_temp) Pack(temp);
    Check_Addresses();
    return true;
}

void tvQuantizedAnim::Load_Vars(ChunkReaderClass& cload)
{
    int32_t joint_count = 0;
    if (cload.Open_Chunk()) {
        QV_ASSERT(cload.Cur_Chunk_ID() == TV_CHUNK_QUANTANIM_VARS);
        while (cload.Open_Micro_Chunk()) {
            switch (cload.Cur_Micro_Chunk_ID()) {
            case 1: cload.Read(&FrameCount, 4); break;
            case 2: cload.Read(&FrameRate, 4); break;
            case 3: cload.Read(&joint_count, 4); break;
            case 11: cload.Read(&RotFrameSize, 4); break;
            case 12: cload.Read(&TransFrameSize, 4); break;
            case 13: cload.Read(&ScaleFrameSize, 4); break;
            default: break;
            }
            cload.Close_Micro_Chunk();
        }
        cload.Close_Chunk();
    }
    if (FrameCount < 0) FrameCount = 0;
    if (RotFrameSize < 0) RotFrameSize = 0;
    if (TransFrameSize < 0) TransFrameSize = 0;
    if (ScaleFrameSize < 0) ScaleFrameSize = 0;
    if (joint_count < 0 || joint_count > MAX_ANIM_JOINTS) {
        Debug_Printf("Animation %s: joint count %d is refused\r\n", Name.c_str(), joint_count);
        joint_count = 0;
    }
    JointData.assign(static_cast<size_t>(joint_count), QuantJointAnim());
}

void tvQuantizedAnim::Load_Joint(ChunkReaderClass& cload, int joint_index, std::vector<TempJointData>& temp)
{
    QuantJointAnim& joint = JointData[static_cast<size_t>(joint_index)];
    TempJointData&  data = temp[static_cast<size_t>(joint_index)];
    data = TempJointData();
    const size_t framecount = static_cast<size_t>(FrameCount);
    while (cload.Open_Chunk()) {
        switch (cload.Cur_Chunk_ID()) {
        case TV_CHUNK_QUANTANIM_JOINTINFO:
            while (cload.Open_Micro_Chunk()) {
                switch (cload.Cur_Micro_Chunk_ID()) {
                case 4: cload.Read_String(joint.Name); break;
                case 5: cload.Read(&joint.JointValue, 4); break;
                case 6: Read_Vector(cload, joint.TransOffset); break;
                case 7: Read_Vector(cload, joint.TransMultiplier); break;
                case 8: Read_Vector(cload, joint.ScaleOffset); break;
                case 9: Read_Vector(cload, joint.ScaleMultiplier); break;
                case 10: cload.Read(&joint.Flags, 4); break;
                case 14: Read_Address(cload, joint.TransAddress); break;
                case 15: Read_Address(cload, joint.ScaleAddress); break;
                case 16: Read_Address(cload, joint.RotAddress); break;
                case 17:
                    if (cload.Cur_Micro_Chunk_Length() == 8) cload.Read(joint.ConstantRotation, 8);
                    break;
                default: break;
                }
                cload.Close_Micro_Chunk();
            }
            break;
        case TV_CHUNK_QUANTANIM_OLD_TRANSLATIONS: {
            Read_Values(cload, data.Trans);
            const size_t count = data.Trans.size();
            QV_ASSERT(count == framecount*3);
            if (count != framecount * 3) data.Trans.clear();
            break;
        }
        case TV_CHUNK_QUANTANIM_OLD_SCALES: {
            Read_Values(cload, data.Scale);
            const size_t count = data.Scale.size();
            QV_ASSERT(count == framecount*3);
            if (count != framecount * 3) data.Scale.clear();
            break;
        }
        case TV_CHUNK_QUANTANIM_OLD_ROTATIONS: {
            Read_Values(cload, data.Rot);
            const size_t count = data.Rot.size();
            QV_ASSERT((count == 4)||(count == framecount * 4));
            if (count != 4 && count != framecount * 4) data.Rot.clear();
            break;
        }
        case TV_CHUNK_QUANTANIM_VISIBILITY: tvAnim_Read_Bits(cload, FrameCount, joint.Visibility, Name.c_str()); break;
        case TV_CHUNK_QUANTANIM_BITS2: tvAnim_Read_Bits(cload, FrameCount, joint.Bits2, Name.c_str()); break;
        default: break;
        }
        cload.Close_Chunk();
    }
}

// Packs the older per-joint values into frame blocks. The sizes were checked when the
// values were read (3 or 4 per frame, or one rotation), so every copy stays inside.
void tvQuantizedAnim::Pack(std::vector<TempJointData>& temp)
{
    int trans_size = 0;
    int rot_size = 0;
    int scale_size = 0;
    for (size_t j = 0; j < JointData.size(); ++j) {
        QuantJointAnim&      joint = JointData[j];
        const TempJointData& data = temp[j];
        joint.TransAddress = QUANT_ADDRESS_NONE;
        joint.RotAddress = QUANT_ADDRESS_NONE;
        joint.ScaleAddress = QUANT_ADDRESS_NONE;
        if (data.Trans.size() > 3) { joint.TransAddress = static_cast<uint16_t>(trans_size); trans_size += 3; }
        if (data.Rot.size() > 4) { joint.RotAddress = static_cast<uint16_t>(rot_size); rot_size += 4; }
        if (data.Scale.size() > 3) { joint.ScaleAddress = static_cast<uint16_t>(scale_size); scale_size += 3; }
        if (data.Rot.size() >= 4) {
            for (int i = 0; i < 4; ++i) joint.ConstantRotation[i] = data.Rot[static_cast<size_t>(i)];
        }
    }
    TransFrameSize = trans_size;
    RotFrameSize = rot_size;
    ScaleFrameSize = scale_size;
    const size_t frames = static_cast<size_t>(FrameCount);
    TransFrames.assign(static_cast<size_t>(trans_size) * frames, 0);
    RotFrames.assign(static_cast<size_t>(rot_size) * frames, 0);
    ScaleFrames.assign(static_cast<size_t>(scale_size) * frames, 0);
    for (size_t f = 0; f < frames; ++f) {
        for (size_t j = 0; j < JointData.size(); ++j) {
            const QuantJointAnim& joint = JointData[j];
            const TempJointData&  data = temp[j];
            for (size_t k = 0; k < 3; ++k) {
                if (joint.TransAddress != QUANT_ADDRESS_NONE) {
                    TransFrames[f * static_cast<size_t>(trans_size) + joint.TransAddress + k] = data.Trans[f * 3 + k];
                }
                if (joint.ScaleAddress != QUANT_ADDRESS_NONE) {
                    ScaleFrames[f * static_cast<size_t>(scale_size) + joint.ScaleAddress + k] = data.Scale[f * 3 + k];
                }
            }
            for (size_t k = 0; k < 4 && joint.RotAddress != QUANT_ADDRESS_NONE; ++k) {
                RotFrames[f * static_cast<size_t>(rot_size) + joint.RotAddress + k] = data.Rot[f * 4 + k];
            }
        }
    }
    temp.clear();
}

// An address whose values the frame blocks do not hold makes its channel constant.
void tvQuantizedAnim::Check_Addresses()
{
    const int frames = FrameCount < 1 ? 1 : FrameCount;
    for (QuantJointAnim& joint : JointData) {
        if (!Address_Fits(joint.RotAddress, 4, RotFrameSize, RotFrames.size(), frames)) {
            Debug_Printf("Animation %s: joint %s has a rotation address outside its frames\r\n", Name.c_str(),
                         joint.Name.c_str());
            joint.RotAddress = QUANT_ADDRESS_NONE;
        }
        if (!Address_Fits(joint.TransAddress, 3, TransFrameSize, TransFrames.size(), frames)) {
            Debug_Printf("Animation %s: joint %s has a translation address outside its frames\r\n", Name.c_str(),
                         joint.Name.c_str());
            joint.TransAddress = QUANT_ADDRESS_NONE;
        }
        if (!Address_Fits(joint.ScaleAddress, 3, ScaleFrameSize, ScaleFrames.size(), frames)) {
            joint.ScaleAddress = QUANT_ADDRESS_NONE;
        }
    }
}

void tvQuantizedAnim::Decode(const QuantJointAnim& joint, int frame, QuaternionClass* q, Vector3* pos) const
{
    float rotation[4];
    if (joint.RotAddress == QUANT_ADDRESS_NONE) {
        for (int i = 0; i < 4; ++i) rotation[i] = static_cast<float>(joint.ConstantRotation[i]) * ROTATION_SCALE;
    } else {
        const int16_t* values = &RotFrames[static_cast<size_t>(frame) * static_cast<size_t>(RotFrameSize) + joint.RotAddress];
        for (int i = 0; i < 4; ++i) rotation[i] = static_cast<float>(values[i]) * ROTATION_SCALE;
    }
    q->Set(rotation[0], rotation[1], rotation[2], rotation[3]);
    if (joint.TransAddress == QUANT_ADDRESS_NONE) {
        *pos = joint.TransOffset;
        return;
    }
    const uint16_t* values =
        &TransFrames[static_cast<size_t>(frame) * static_cast<size_t>(TransFrameSize) + joint.TransAddress];
    for (int k = 0; k < 3; ++k) {
        (*pos)[k] = static_cast<float>(values[k]) * joint.TransMultiplier[k] + joint.TransOffset[k];
    }
}

bool tvQuantizedAnim::Valid_Joint(int joint_index) const
{
    QV_ASSERT(joint_index >= 0);
    QV_ASSERT(joint_index < (int)JointData.size());
    return joint_index >= 0 && joint_index < static_cast<int>(JointData.size());
}

const char* tvQuantizedAnim::Get_Joint_Name(int joint) const
{
    if (joint < 0 || joint >= static_cast<int>(JointData.size())) return nullptr;
    return JointData[static_cast<size_t>(joint)].Name.c_str();
}

int tvQuantizedAnim::Find_Joint(const char* name) const
{
    if (name == nullptr) return -1;
    for (size_t i = 0; i < JointData.size(); ++i) {
        if (strcasecmp(JointData[i].Name.c_str(), name) == 0) return static_cast<int>(i);
    }
    return -1;
}

int tvQuantizedAnim::Evaluate_All(float frame, Matrix3D* out) const
{
    const int count = Get_Joint_Count();
    for (int j = 0; j < count; ++j) Get_Joint_Transform(j, frame, &out[j]);
    return count;
}

void tvQuantizedAnim::Get_Joint_Rotation_Translation(int joint_index, float frame, QuaternionClass* set_q,
                                                     Vector3* set_pos) const
{
    QV_ASSERT(set_q != NULL);
    QV_ASSERT(set_pos != NULL);
    if (set_q == nullptr || set_pos == nullptr) return;
    if (!Valid_Joint(joint_index)) {
        set_q->Set(0.0f, 0.0f, 0.0f, 1.0f);
        set_pos->Set(0.0f, 0.0f, 0.0f);
        return;
    }
    tvAnimFrameStruct frames = tvAnim_Select_Frames(frame, FrameCount);
    if (frames.A + 1 == FrameCount) frames.A = 0;   // exactly the last frame, which equals the first
    const QuantJointAnim& joint = JointData[static_cast<size_t>(joint_index)];
    QuaternionClass q_a, q_b;
    Vector3         pos_a, pos_b;
    Decode(joint, frames.A, &q_a, &pos_a);
    Decode(joint, frames.B, &q_b, &pos_b);
    tvAnim_Blend_Rotation(q_a, q_b, frames.T, set_q);
    *set_pos = pos_a + (pos_b - pos_a) * frames.T;
}

void tvQuantizedAnim::Get_Joint_Transform(int joint_index, float frame, Matrix3D* out) const
{
    if (out == nullptr) return;
    if (joint_index < 0 || joint_index >= static_cast<int>(JointData.size())) {
        Warning_Message_Popup("Error: Possibly obsolete Tavrin asset in your runtime art directory - it may need to be cleaned.");
        return;
    }
    QuaternionClass q;
    Vector3         pos;
    Get_Joint_Rotation_Translation(joint_index, frame, &q, &pos);
    tvAnim_Make_Transform(q, pos, out);
}

bool tvQuantizedAnim::Is_Joint_Visible(int joint_index, float frame) const
{
    if (joint_index < 0 || joint_index >= static_cast<int>(JointData.size())) {
        Debug_Printf("Code requested joint index out of range!  Anim: %s, Joint Count: %d, Joint Requested: %d\r\n",
                     Name.c_str(), Get_Joint_Count(), joint_index);
        return true;
    }
    const BitArrayClass& bits = JointData[static_cast<size_t>(joint_index)].Visibility;
    if (bits.Get_Bit_Count() == 0) return true;
    return bits.Is_Set(tvAnim_Frame_Index(frame, FrameCount));
}

bool tvQuantizedAnim::Is_Joint_Overlay_Exempt(int joint_index) const
{
    if (joint_index < 0 || joint_index >= static_cast<int>(JointData.size())) return false;
    return (JointData[static_cast<size_t>(joint_index)].Flags & 1) != 0;
}
