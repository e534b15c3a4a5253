#pragma once
// Animations: for every joint of a skeleton and any fractional frame position, a
// rotation, a translation (the raw format also a scale) and a visibility bit.
//
// tvAnim is the interface the skeleton samples; tvRawAnim keeps full-precision keys
// (model-file chunk 0x300), tvQuantizedAnim 16-bit packed frames (chunk 0x1000).
// Joint j drives bone j + 1 of a skeleton. Frame positions are in frames; the last
// frame equals the first, so a looping position wraps with period frame count - 1.
//
// Model files are outside input: a track that is empty or whose length is not the
// frame count gives a constant (its first key, or the neutral value when it has
// none), a quantised address that does not fit its frame block makes its channel
// constant, and a rotation of zero length is the identity. Loading only reads within
// its chunk and allocates what the chunk's bytes can fill. An animation never changes
// after its load; evaluation only reads, so any thread may sample it.
//
// Counted (RefCountClass): the asset manager, models and skeleton overlays hold it.

#include "ROZuv/DynamicVector.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Quaternion.h"
#include "ROZuv/QVMath/Vector3.h"
#include "ROZuv/RefCount.h"

#include <cstdint>
#include <string>
#include <vector>

class ChunkReaderClass;
class tvModelLoadContext;

enum
{
    TV_CHUNK_RAWANIM = 0x300,
    TV_CHUNK_RAWANIM_VARS = 0x301,
    TV_CHUNK_RAWANIM_JOINTDATA = 0x302,
    TV_CHUNK_RAWANIM_JOINTINFO = 0x303,
    TV_CHUNK_RAWANIM_TRANSLATIONS = 0x304,
    TV_CHUNK_RAWANIM_SCALES = 0x305,
    TV_CHUNK_RAWANIM_ROTATIONS = 0x306,
    TV_CHUNK_RAWANIM_VISIBILITY = 0x309,
    TV_CHUNK_RAWANIM_BITS2 = 0x30A,

    TV_CHUNK_QUANTANIM = 0x1000,
    TV_CHUNK_QUANTANIM_VARS = 0x1001,
    TV_CHUNK_QUANTANIM_JOINT = 0x1002,
    TV_CHUNK_QUANTANIM_JOINTINFO = 0x1003,
    TV_CHUNK_QUANTANIM_OLD_TRANSLATIONS = 0x1004,
    TV_CHUNK_QUANTANIM_OLD_SCALES = 0x1005,
    TV_CHUNK_QUANTANIM_OLD_ROTATIONS = 0x1006,
    TV_CHUNK_QUANTANIM_VISIBILITY = 0x1007,
    TV_CHUNK_QUANTANIM_BITS2 = 0x1008,
    TV_CHUNK_QUANTANIM_ROT_FRAMES = 0x1009,
    TV_CHUNK_QUANTANIM_TRANS_FRAMES = 0x100A,
    TV_CHUNK_QUANTANIM_SCALE_FRAMES = 0x100B,
};

// A skeleton has at most 255 bones, bone 0 has no joint: more joints fit no skeleton.
constexpr int MAX_ANIM_JOINTS = 254;
// The address that marks a quantised channel as not animated.
constexpr uint16_t QUANT_ADDRESS_NONE = 0xFFFF;

// The two frames a position samples and the blend factor between them.
struct tvAnimFrameStruct
{
    int   A = 0;
    int   B = 0;
    float T = 0.0f;
};

// Frame selection of both formats (frame count n): n < 2 samples frame 0; else a and
// b are the wrapped frame and the one after it, t the fractional part. A position
// that is not finite samples frame 0.
tvAnimFrameStruct tvAnim_Select_Frames(float frame, int frame_count);
// The frame a position shows (0 when n < 2).
int tvAnim_Frame_Index(float frame, int frame_count);

class tvAnim : public RefCountClass
{
public:
    virtual ~tvAnim() = default;

    virtual const char* Get_Name() const = 0;
    virtual int         Get_Frame_Count() const = 0;
    virtual int         Get_Last_Frame() const { return Get_Frame_Count() - 1; }
    virtual float       Get_Frame_Rate() const = 0;
    virtual int         Get_Joint_Count() const = 0;
    virtual const char* Get_Joint_Name(int joint) const = 0;       // null outside the joints
    virtual int         Find_Joint(const char* name) const = 0;    // ignoring case; -1 when none
    // One transform per joint into out (room for Get_Joint_Count entries); the count.
    virtual int         Evaluate_All(float frame, Matrix3D* out) const = 0;
    // A joint outside the joints is reported and out is left as it was.
    virtual void        Get_Joint_Transform(int joint, float frame, Matrix3D* out) const = 0;
    // A joint outside the joints is reported; the outputs become the identity and 0.
    virtual void        Get_Joint_Rotation_Translation(int joint, float frame, QuaternionClass* set_q,
                                                       Vector3* set_pos) const = 0;
    virtual bool        Is_Joint_Visible(int joint, float frame) const = 0;   // true outside the joints
    virtual bool        Is_Joint_Overlay_Exempt(int joint) const = 0;
};

// Full-precision keys per joint.
class tvRawAnim : public tvAnim
{
public:
    struct RawJointAnim
    {
        std::string                  Name;
        int32_t                      JointValue = 0;
        std::vector<Vector3>         Translations;   // frame count keys, or one for a constant
        std::vector<Vector3>         Scales;
        std::vector<QuaternionClass> Rotations;
        BitArrayClass                Visibility;     // frame count bits, or empty: always visible
        BitArrayClass                Bits2;          // kept, not evaluated
    };

    // Reads the body of a chunk 0x300; the name comes from the context. True.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);

    // Building in memory (tests and tools): the header and joints as given.
    void Set_Name(const std::string& name) { Name = name; }
    void Init(int frame_count, float frame_rate, int joint_count);
    RawJointAnim& Get_Joint_Data(int joint) { return JointData[static_cast<size_t>(joint)]; }

    const char* Get_Name() const override { return Name.c_str(); }
    int         Get_Frame_Count() const override { return FrameCount; }
    float       Get_Frame_Rate() const override { return FrameRate; }
    int         Get_Joint_Count() const override { return static_cast<int>(JointData.size()); }
    const char* Get_Joint_Name(int joint) const override;
    int         Find_Joint(const char* name) const override;
    int         Evaluate_All(float frame, Matrix3D* out) const override;
    void        Get_Joint_Transform(int joint, float frame, Matrix3D* out) const override;
    void        Get_Joint_Rotation_Translation(int joint, float frame, QuaternionClass* set_q,
                                               Vector3* set_pos) const override;
    bool        Is_Joint_Visible(int joint, float frame) const override;
    bool        Is_Joint_Overlay_Exempt(int) const override { return false; }

private:
    bool Valid_Joint(int joint_index) const;
    void Load_Joint(ChunkReaderClass& cload, RawJointAnim& joint);

    std::string               Name;
    int32_t                   FrameCount = 0;
    float                     FrameRate = 0.0f;
    std::vector<RawJointAnim> JointData;
};

// 16-bit packed frames: every frame's values of all animated joints in one block.
class tvQuantizedAnim : public tvAnim
{
public:
    struct QuantJointAnim
    {
        std::string   Name;
        int32_t       JointValue = 0;
        int32_t       Flags = 0;                        // bit 0: exempt from overlays
        Vector3       TransOffset{0.0f, 0.0f, 0.0f};
        Vector3       TransMultiplier{1.0f, 1.0f, 1.0f};
        uint16_t      TransAddress = QUANT_ADDRESS_NONE;
        Vector3       ScaleOffset{0.0f, 0.0f, 0.0f};
        Vector3       ScaleMultiplier{1.0f, 1.0f, 1.0f};
        uint16_t      ScaleAddress = QUANT_ADDRESS_NONE;
        int16_t       ConstantRotation[4] = {0, 0, 0, 0};
        uint16_t      RotAddress = QUANT_ADDRESS_NONE;
        BitArrayClass Visibility;
        BitArrayClass Bits2;
    };

    // Reads the body of a chunk 0x1000, packing the older per-joint layout. True.
    bool Load(ChunkReaderClass& cload, tvModelLoadContext* context);

    const char* Get_Name() const override { return Name.c_str(); }
    int         Get_Frame_Count() const override { return FrameCount; }
    float       Get_Frame_Rate() const override { return FrameRate; }
    int         Get_Joint_Count() const override { return static_cast<int>(JointData.size()); }
    const char* Get_Joint_Name(int joint) const override;
    int         Find_Joint(const char* name) const override;
    int         Evaluate_All(float frame, Matrix3D* out) const override;
    void        Get_Joint_Transform(int joint, float frame, Matrix3D* out) const override;
    void        Get_Joint_Rotation_Translation(int joint, float frame, QuaternionClass* set_q,
                                               Vector3* set_pos) const override;
    bool        Is_Joint_Visible(int joint, float frame) const override;
    bool        Is_Joint_Overlay_Exempt(int joint) const override;

    const QuantJointAnim& Get_Joint_Data(int joint) const { return JointData[static_cast<size_t>(joint)]; }
    int Get_Rot_Frame_Size() const { return RotFrameSize; }
    int Get_Trans_Frame_Size() const { return TransFrameSize; }
    int Get_Scale_Frame_Size() const { return ScaleFrameSize; }

    // The per-joint values of the older layout while a load packs them. Each load
    // keeps its own, so loads on different threads share nothing.
    struct TempJointData
    {
        std::vector<uint16_t> Trans;
        std::vector<uint8_t>  Scale;
        std::vector<int16_t>  Rot;
    };

private:
    bool Valid_Joint(int joint_index) const;
    void Load_Vars(ChunkReaderClass& cload);
    void Load_Joint(ChunkReaderClass& cload, int joint, std::vector<TempJointData>& temp);
    void Pack(std::vector<TempJointData>& temp);
    void Check_Addresses();
    void Decode(const QuantJointAnim& joint, int frame, QuaternionClass* q, Vector3* pos) const;

    std::string                 Name;
    int32_t                     FrameCount = 0;
    float                       FrameRate = 0.0f;
    std::vector<QuantJointAnim> JointData;
    std::vector<int16_t>        RotFrames;
    std::vector<uint16_t>       TransFrames;
    std::vector<uint8_t>        ScaleFrames;
    int32_t                     RotFrameSize = 0;
    int32_t                     TransFrameSize = 0;
    int32_t                     ScaleFrameSize = 0;
};

// Shared by both formats and the skeleton's blend: the rotation matrix of q (identity
// for a quaternion of zero or non-finite length) with pos as translation.
void tvAnim_Make_Transform(const QuaternionClass& q, const Vector3& pos, Matrix3D* out);
// The normalised linear blend along the shorter arc; two opposite or zero inputs
// give the identity rather than a division by zero.
void tvAnim_Blend_Rotation(const QuaternionClass& a, const QuaternionClass& b, float t, QuaternionClass* out);
// Reads the visibility bits of a chunk: kept when the chunk holds exactly the bytes
// of frame_count bits, else left empty (always visible) with a log line.
void tvAnim_Read_Bits(ChunkReaderClass& cload, int frame_count, BitArrayClass& bits, const char* anim_name);
