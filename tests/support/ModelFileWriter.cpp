// Model-file pieces for tests, written through the chunk writer.

#include "ModelFileWriter.h"

#include "ROZuv/RAMFile.h"
#include "ROZuv/File.h"

#include <cstring>

namespace ModelFileWriter {

namespace {

void Micro(ChunkWriterClass& w, int id, const void* data, int size)
{
    w.Begin_Micro_Chunk(id);
    w.Write(data, size);
    w.End_Micro_Chunk();
}

void Micro_Int(ChunkWriterClass& w, int id, int32_t value) { Micro(w, id, &value, 4); }

void Micro_Text(ChunkWriterClass& w, int id, const std::string& text)
{
    Micro(w, id, text.c_str(), static_cast<int>(text.size()) + 1);
}

void Bits(ChunkWriterClass& w, uint32_t id, const std::vector<bool>& bits)
{
    if (bits.empty()) return;
    std::string bytes((bits.size() + 7) / 8, '\0');
    for (size_t f = 0; f < bits.size(); ++f) {
        if (bits[f]) bytes[f / 8] = static_cast<char>(bytes[f / 8] | (1 << (f % 8)));
    }
    w.Begin_Chunk(id);
    w.Write(bytes.data(), static_cast<int>(bytes.size()));
    w.End_Chunk();
}

} // namespace

void Skeleton(ChunkWriterClass& w, const std::vector<BoneLayout>& bones)
{
    w.Begin_Chunk(0x200);
    w.Begin_Chunk(0x201);
    unsigned char header[128] = {};
    const int32_t count = static_cast<int32_t>(bones.size());
    std::memcpy(header, &count, 4);
    w.Write(header, 128);
    w.End_Chunk();
    for (const BoneLayout& bone : bones) {
        w.Begin_Chunk(0x202);
        w.Begin_Chunk(0x203);
        w.Write(bone.Name.c_str(), static_cast<int>(bone.Name.size()) + 1);
        w.End_Chunk();
        w.Begin_Chunk(bone.Version);
        w.Write(&bone.Parent, 4);
        if (bone.Version != 0x204) w.Write(&bone.Visible, 4);
        if (bone.Version == 0x206) w.Write(&bone.Billboard, 4);
        for (int r = 0; r < 3; ++r) {
            const float row[4] = {bone.Rest[r].X, bone.Rest[r].Y, bone.Rest[r].Z, bone.Rest[r].W};
            w.Write(row, 16);
        }
        w.End_Chunk();
        w.End_Chunk();
    }
    w.End_Chunk();
}

void Raw_Anim(ChunkWriterClass& w, int32_t frames, float rate, const std::vector<RawJointLayout>& joints)
{
    w.Begin_Chunk(0x300);
    w.Begin_Chunk(0x301);
    Micro_Int(w, 1, frames);
    Micro(w, 2, &rate, 4);
    Micro_Int(w, 3, static_cast<int32_t>(joints.size()));
    w.End_Chunk();
    for (const RawJointLayout& joint : joints) {
        w.Begin_Chunk(0x302);
        w.Begin_Chunk(0x303);
        Micro_Text(w, 4, joint.Name);
        Micro_Int(w, 5, 0);
        w.End_Chunk();
        const struct { uint32_t Id; const std::vector<Vector3>* Keys; } tracks[] = {
            {0x304, &joint.Translations}, {0x305, &joint.Scales}};
        for (const auto& track : tracks) {
            if (track.Keys->empty()) continue;
            w.Begin_Chunk(track.Id);
            for (const Vector3& key : *track.Keys) w.Write(&key, 12);
            w.End_Chunk();
        }
        if (!joint.Rotations.empty()) {
            w.Begin_Chunk(0x306);
            for (const std::vector<float>& q : joint.Rotations) w.Write(q.data(), 16);
            w.End_Chunk();
        }
        Bits(w, 0x309, joint.Visibility);
        w.End_Chunk();
    }
    w.End_Chunk();
}

void Quantized_Anim(ChunkWriterClass& w, int32_t frames, float rate, const std::vector<QuantJointLayout>& joints,
                    bool older_layout)
{
    // Addresses of the current layout: joints with a value per frame, in order.
    int32_t rot_size = 0, trans_size = 0;
    std::vector<int32_t> rot_address(joints.size(), 0xFFFF), trans_address(joints.size(), 0xFFFF);
    for (size_t j = 0; j < joints.size(); ++j) {
        if (joints[j].Rotations.size() > 1) { rot_address[j] = rot_size; rot_size += 4; }
        if (joints[j].Translations.size() > 1) { trans_address[j] = trans_size; trans_size += 3; }
    }
    w.Begin_Chunk(0x1000);
    w.Begin_Chunk(0x1001);
    Micro_Int(w, 1, frames);
    Micro(w, 2, &rate, 4);
    Micro_Int(w, 3, static_cast<int32_t>(joints.size()));
    Micro_Int(w, 11, older_layout ? 0 : rot_size);
    Micro_Int(w, 12, older_layout ? 0 : trans_size);
    Micro_Int(w, 13, 0);
    w.End_Chunk();
    for (size_t j = 0; j < joints.size(); ++j) {
        const QuantJointLayout& joint = joints[j];
        w.Begin_Chunk(0x1002);
        w.Begin_Chunk(0x1003);
        Micro_Text(w, 4, joint.Name);
        Micro_Int(w, 5, 0);
        Micro(w, 6, &joint.TransOffset, 12);
        Micro(w, 7, &joint.TransMultiplier, 12);
        Micro_Int(w, 10, joint.Flags);
        if (!older_layout) {
            const uint16_t trans = static_cast<uint16_t>(trans_address[j]);
            const uint16_t rot = static_cast<uint16_t>(rot_address[j]);
            Micro(w, 14, &trans, 2);
            Micro(w, 16, &rot, 2);
            Micro(w, 17, joint.ConstantRotation, 8);
        }
        w.End_Chunk();
        if (older_layout) {
            if (!joint.Translations.empty()) {
                w.Begin_Chunk(0x1004);
                for (const auto& t : joint.Translations) w.Write(t.data(), 6);
                w.End_Chunk();
            }
            w.Begin_Chunk(0x1006);
            if (joint.Rotations.empty()) {
                w.Write(joint.ConstantRotation, 8);
            } else {
                for (const auto& q : joint.Rotations) w.Write(q.data(), 8);
            }
            w.End_Chunk();
        }
        Bits(w, 0x1007, joint.Visibility);
        w.End_Chunk();
    }
    if (!older_layout) {
        std::vector<int16_t>  rot_frames(static_cast<size_t>(rot_size * frames));
        std::vector<uint16_t> trans_frames(static_cast<size_t>(trans_size * frames));
        for (int32_t f = 0; f < frames; ++f) {
            for (size_t j = 0; j < joints.size(); ++j) {
                for (int k = 0; k < 4 && rot_address[j] != 0xFFFF; ++k) {
                    rot_frames[static_cast<size_t>(f * rot_size + rot_address[j] + k)] = joints[j].Rotations[static_cast<size_t>(f)][static_cast<size_t>(k)];
                }
                for (int k = 0; k < 3 && trans_address[j] != 0xFFFF; ++k) {
                    trans_frames[static_cast<size_t>(f * trans_size + trans_address[j] + k)] = joints[j].Translations[static_cast<size_t>(f)][static_cast<size_t>(k)];
                }
            }
        }
        w.Begin_Chunk(0x1009);
        if (!rot_frames.empty()) w.Write(rot_frames.data(), static_cast<int>(rot_frames.size() * 2));
        w.End_Chunk();
        w.Begin_Chunk(0x100A);
        if (!trans_frames.empty()) w.Write(trans_frames.data(), static_cast<int>(trans_frames.size() * 2));
        w.End_Chunk();
    }
    w.End_Chunk();
}

void Light(ChunkWriterClass& w, const std::string& name, int32_t kind, const Vector3& colour, float intensity,
           float far_distance, float near_distance, float hotspot, float falloff)
{
    w.Begin_Chunk(0x1300);
    if (!name.empty()) {
        w.Begin_Chunk(0x1301);
        w.Write(name.c_str(), static_cast<int>(name.size()) + 1);
        w.End_Chunk();
    }
    w.Begin_Chunk(0x1302);
    w.Write(&kind, 4);
    w.Write(&colour, 12);
    const float values[5] = {intensity, far_distance, near_distance, hotspot, falloff};
    w.Write(values, 20);
    w.End_Chunk();
    w.End_Chunk();
}

void Model(ChunkWriterClass& w, const std::vector<std::pair<int32_t, int32_t>>& sub_objects,
           const std::vector<ProxyLayout>& proxies)
{
    w.Begin_Chunk(0x600);
    w.Begin_Chunk(0x601);
    Micro_Int(w, 1, static_cast<int32_t>(sub_objects.size()));
    Micro_Int(w, 4, static_cast<int32_t>(proxies.size()));
    w.End_Chunk();
    for (const auto& record : sub_objects) {
        w.Begin_Chunk(0x602);
        if (record.first != -1) Micro_Int(w, 2, record.first);
        if (record.second != -1) Micro_Int(w, 3, record.second);
        w.End_Chunk();
    }
    for (const ProxyLayout& proxy : proxies) {
        w.Begin_Chunk(0x603);
        Micro_Text(w, 5, proxy.Name);
        if (proxy.WithBone) Micro_Int(w, 6, proxy.Bone);
        Micro_Int(w, 7, proxy.Hidden);
        Micro_Int(w, 8, proxy.AltMarked);
        w.End_Chunk();
    }
    w.End_Chunk();
}

void Emitter(ChunkWriterClass& w, const std::string& name, int32_t id)
{
    w.Begin_Chunk(0x900);
    w.Begin_Chunk(0);
    w.Write(name.c_str(), static_cast<int>(name.size()) + 1);
    w.End_Chunk();
    w.Begin_Chunk(1);
    w.Write(&id, 4);
    w.End_Chunk();
    w.End_Chunk();
}

void Unknown(ChunkWriterClass& w, uint32_t id)
{
    w.Begin_Chunk(id);
    w.Write("????", 4);
    w.End_Chunk();
}

std::string Build(const std::function<void(ChunkWriterClass&)>& write)
{
    RAMFileClass file("model.tvo");
    file.Open(FILE_OPEN_GENERIC_WRITE);
    {
        ChunkWriterClass writer(&file);
        write(writer);
    }
    const int size = file.Get_Size();
    std::string bytes(reinterpret_cast<const char*>(file.Get_Contents_Inline()), static_cast<size_t>(size));
    file.Close();
    return bytes;
}

} // namespace ModelFileWriter
