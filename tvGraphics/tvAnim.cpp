// Frame selection, rotation blending and the bits reader that both animation formats
// share.

#include "tvGraphics/tvAnim.h"

#include "ROZuv/ChunkFile.h"
#include "ROZuv/Log.h"

#include <cmath>

namespace {

// Maps x into [0, n - 1] with period n - 1 (the last frame equals the first).
float Wrap(float x, int frame_count)
{
    const float last = static_cast<float>(frame_count - 1);
    if (x > last) return std::fmod(x - last, last);
    if (x < 0.0f) return last - std::fmod(-x, last);
    return x;
}

int Clamp_Frame(float value, int frame_count)
{
    const int index = static_cast<int>(value);
    if (index < 0) return 0;
    if (index > frame_count - 1) return frame_count - 1;
    return index;
}

} // namespace

tvAnimFrameStruct tvAnim_Select_Frames(float frame, int frame_count)
{
    tvAnimFrameStruct result;
    if (frame_count < 2 || !std::isfinite(frame)) return result;
    result.T = frame - std::trunc(frame);
    result.A = Clamp_Frame(Wrap(frame, frame_count), frame_count);
    result.B = Clamp_Frame(Wrap(frame + 1.0f, frame_count), frame_count);
    return result;
}

int tvAnim_Frame_Index(float frame, int frame_count)
{
    if (frame_count < 2 || !std::isfinite(frame)) return 0;
    return Clamp_Frame(Wrap(frame, frame_count), frame_count);
}

void tvAnim_Make_Transform(const QuaternionClass& q, const Vector3& pos, Matrix3D* out)
{
    const float length2 = q.Length2();
    if (!(length2 > 0.0f) || !std::isfinite(length2)) {
        out->Make_Identity();
    } else {
        q.To_Matrix3D(out);
    }
    out->Set_Translation(pos);
}

void tvAnim_Blend_Rotation(const QuaternionClass& a, const QuaternionClass& b, float t, QuaternionClass* out)
{
    QuaternionClass aligned = b;
    aligned.Align_To(a);
    QuaternionClass mixed(a.X + (aligned.X - a.X) * t, a.Y + (aligned.Y - a.Y) * t,
                          a.Z + (aligned.Z - a.Z) * t, a.W + (aligned.W - a.W) * t);
    const float length2 = mixed.Length2();
    if (!(length2 > 0.0f) || !std::isfinite(length2)) {
        out->Set(0.0f, 0.0f, 0.0f, 1.0f);
        return;
    }
    QuaternionClass::Nlerp(a, b, t, out);
}

void tvAnim_Read_Bits(ChunkReaderClass& cload, int frame_count, BitArrayClass& bits, const char* anim_name)
{
    bits.Resize(0);
    const int bytes = BitArrayClass::Get_Byte_Count(frame_count);
    if (bytes <= 0 || cload.Cur_Chunk_Length() != bytes) {
        Debug_Printf("Animation %s: a bit track of %d bytes for %d frames is ignored\r\n", anim_name,
                     cload.Cur_Chunk_Length(), frame_count);
        return;
    }
    bits.Resize(frame_count);
    if (!cload.Read(bits.Get_Bits(), bytes)) bits.Resize(0);
}
