#include "RTS/DataPacks/LocomotorDataPack.h"

#include "RTS/FrameSynchronizer.h"
#include "RTS/GameModeManager.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/SaveLoad.h"
#include "ROZuv/SaveLoadTemplates.h"

#include <algorithm>
#include <cmath>

static_assert(sizeof(Vector3) == 12, "a Vector3 is saved as its three floats");
static_assert(sizeof(Matrix3D) == 48, "a Matrix3D is saved as its three rows of four floats");

namespace {

enum
{
    LOCO_LISTS_CHUNK = 0,
    LOCO_VALUES_CHUNK = 1,
    LOCO_AUX_POSITIONS_CHUNK = 2,
    LOCO_GALACTIC_PATH_CHUNK = 3,
    LOCO_PATH_STACK_CHUNK = 4,
    LOCO_PATH_TRACKER_CHUNK = 5,
    LOCO_FORMATION_OFFSETS_CHUNK = 6,
    LOCO_APPROXIMATION_CHUNK = 7,
    LOCO_LIST_ELEMENT_MICRO_CHUNK = 3,
    LOCO_FORMATION_OFFSET_MICRO_CHUNK = 20,
    LOCO_CHASE_OBJECT_MICRO_CHUNK = 40,
    LOCO_FORMATION_MICRO_CHUNK = 41,
    LOCO_CHASE_TIMER_MICRO_CHUNK = 83,
    LOCO_CIRCLE_OBJECT_MICRO_CHUNK = 58,
};

// The tracker's own saved form: chunk 0 (node index, scalar), chunk 1 (its path's type,
// collision id and flag).
bool Save_Tracker(ChunkWriterClass& writer, const LocomotorPathEntryClass& tracker)
{
    const PositionalPathClass* path = tracker.Get_Path();
    bool ok = writer.Begin_Chunk(0);
    ok = Write_Micro_Chunk_Value(writer, 0, tracker.Get_Node_Index()) && ok;
    ok = Write_Micro_Chunk_Value(writer, 3, tracker.Get_Scalar()) && ok;
    ok = writer.End_Chunk() && ok;
    ok = writer.Begin_Chunk(1) && ok;
    ok = Write_Micro_Chunk_Value(writer, 0, path->Get_Type()) && ok;
    ok = Write_Micro_Chunk_Value(writer, 1, path->Get_Collision_ID()) && ok;
    ok = Write_Micro_Chunk_Value(writer, 2, path->Is_Flagged()) && ok;
    ok = writer.End_Chunk() && ok;
    return ok;
}

bool Load_Tracker(ChunkReaderClass& reader, LocomotorPathEntryClass& tracker)
{
    bool ok = true;
    while (reader.Open_Chunk()) {
        const uint32_t id = reader.Cur_Chunk_ID();
        while (reader.Open_Micro_Chunk()) {
            int32_t number = 0;
            float scalar = 0.0f;
            bool flag = false;
            const int micro = reader.Cur_Micro_Chunk_ID();
            if (id == 0 && micro == 0 && (ok = Read_Micro_Chunk_Value(reader, number) && ok)) tracker.Set_Node_Index(number);
            if (id == 0 && micro == 3 && (ok = Read_Micro_Chunk_Value(reader, scalar) && ok)) tracker.Set_Scalar(scalar);
            if (id == 1 && micro == 0 && (ok = Read_Micro_Chunk_Value(reader, number) && ok)) tracker.Get_Path()->Set_Type(number);
            if (id == 1 && micro == 1 && (ok = Read_Micro_Chunk_Value(reader, number) && ok)) tracker.Get_Path()->Set_Collision_ID(number);
            if (id == 1 && micro == 2 && (ok = Read_Micro_Chunk_Value(reader, flag) && ok)) tracker.Get_Path()->Set_Flagged(flag);
            reader.Close_Micro_Chunk();
        }
        reader.Close_Chunk();
    }
    return ok;
}

int Current_Logic_Frame()
{
    return FrameSynchronizer.Get_Current_Frame();
}

}   // namespace

LocomotorDataPackClass::LocomotorDataPackClass(uint32_t next_object_id, int frames_per_collision_check,
                                               float idle_movement_frames)
{
    const uint32_t period = frames_per_collision_check > 0 ? static_cast<uint32_t>(frames_per_collision_check) : 1u;
    CollisionCheckCountdown = static_cast<uint8_t>(next_object_id % period);
    ApproximationRebuildCountdown = CollisionCheckCountdown;
    IdleMovementFrames = static_cast<int32_t>(idle_movement_frames);
    LastPathChangeFrame = Current_Logic_Frame();
}

// ---- Path stack ------------------------------------------------------------------------

LocomotorPathEntryClass* LocomotorDataPackClass::Get_Path_Tracker(int index)
{
    if (index < 0 || index >= Get_Path_Stack_Size()) return nullptr;
    return &PathStack[static_cast<size_t>(index)];
}

LocomotorPathEntryClass* LocomotorDataPackClass::Get_Top_Path_Tracker()
{
    return PathStack.empty() ? nullptr : &PathStack.back();
}

LocomotorPathEntryClass* LocomotorDataPackClass::Get_Second_Path_Tracker()
{
    return PathStack.size() < 2 ? nullptr : &PathStack[PathStack.size() - 2];
}

LocomotorPathEntryClass* LocomotorDataPackClass::Find_Path_Tracker_By_Type(int32_t type)
{
    for (size_t index = PathStack.size(); index-- > 0;) {
        if (PathStack[index].Get_Path()->Get_Type() == type) return &PathStack[index];
    }
    return nullptr;
}

LocomotorPathEntryClass* LocomotorDataPackClass::Find_Path_Tracker_By_ID(int32_t collision_id)
{
    for (size_t index = PathStack.size(); index-- > 0;) {
        if (PathStack[index].Get_Path()->Get_Collision_ID() == collision_id) return &PathStack[index];
    }
    return nullptr;
}

bool LocomotorDataPackClass::Has_Path_Tracker_With_ID(int32_t collision_id) const
{
    if (collision_id == 0) return !PathStack.empty();
    return std::any_of(PathStack.begin(), PathStack.end(), [collision_id](const LocomotorPathEntryClass& tracker) {
        return tracker.Get_Path()->Get_Collision_ID() == collision_id;
    });
}

bool LocomotorDataPackClass::Has_Flagged_Path_Tracker() const
{
    return std::any_of(PathStack.begin(), PathStack.end(),
                       [](const LocomotorPathEntryClass& tracker) { return tracker.Get_Path()->Is_Flagged(); });
}

void LocomotorDataPackClass::Update_Tracking(GameObjectClass* object)
{
    FacingLookAheadFrames = 0.0f;
    (void)object;   // the tracking system is told once objects and their game modes exist
}

void LocomotorDataPackClass::Stamp_Path_Change()
{
    LastPathChangeFrame = Current_Logic_Frame();
}

LocomotorPathEntryClass* LocomotorDataPackClass::Push_Path_Tracker(const LocomotorPathEntryClass& tracker,
                                                                   GameObjectClass* object)
{
    const int32_t id = tracker.Get_Path()->Get_Collision_ID();
    if (LockCollisionID != 0 && id != LockCollisionID) {
        if (id != 0) return nullptr;
        // A route tracker goes directly below the lowest tracker of the locked collision.
        for (size_t index = 0; index < PathStack.size(); ++index) {
            if (PathStack[index].Get_Path()->Get_Collision_ID() == LockCollisionID) {
                return &*PathStack.insert(PathStack.begin() + static_cast<long>(index), tracker);
            }
        }
        PathStack.push_back(tracker);
        return &PathStack.back();
    }
    PathStack.push_back(tracker);
    ApproximationRebuildCountdown = 0;
    Update_Tracking(object);
    Stamp_Path_Change();
    FacingLookAheadFrames = 0.0f;
    return &PathStack.back();
}

void LocomotorDataPackClass::Pop_Path_Tracker(GameObjectClass* object)
{
    if (PathStack.empty()) return;
    PathStack.pop_back();
    Update_Tracking(object);
    Stamp_Path_Change();
}

void LocomotorDataPackClass::Clear_Path_Stack(GameObjectClass* object, int32_t collision_id)
{
    if (collision_id != 0 || LockCollisionID == 0) {
        PathStack.clear();
    } else {
        size_t keep_from = PathStack.size();
        for (size_t index = 0; index < PathStack.size(); ++index) {
            if (PathStack[index].Get_Path()->Get_Collision_ID() == LockCollisionID) {
                keep_from = index;
                break;
            }
        }
        PathStack.erase(PathStack.begin(), PathStack.begin() + static_cast<long>(keep_from));
    }
    if (object != nullptr) {
        Update_Tracking(object);
        Stamp_Path_Change();
    }
}

void LocomotorDataPackClass::Remove_Collision_Path_Trackers()
{
    if (PathStack.empty()) return;
    PathStack.erase(std::remove_if(PathStack.begin(), PathStack.end(),
                                   [](const LocomotorPathEntryClass& tracker) {
                                       return tracker.Get_Path()->Get_Collision_ID() != 0;
                                   }),
                    PathStack.end());
    Stamp_Path_Change();
}

// ---- Formation -------------------------------------------------------------------------

Vector3 LocomotorDataPackClass::Rotate_Offset(const Vector3& offset) const
{
    Matrix3D rotation(true);
    rotation.Rotate_Z(FormationRotation);
    return rotation.Rotate_Vector(offset);
}

Vector3 LocomotorDataPackClass::Get_Offset(int index) const
{
    if (index < 0 || index >= static_cast<int>(FormationOffsets.size())) return Vector3(0.0f, 0.0f, 0.0f);
    return Rotate_Offset(FormationOffsets[static_cast<size_t>(index)]);
}

Vector3 LocomotorDataPackClass::Get_Current_Offset() const
{
    const bool inside = CurrentOffsetIndex >= 0 && CurrentOffsetIndex < static_cast<int>(FormationOffsets.size());
    return Rotate_Offset(inside ? FormationOffsets[static_cast<size_t>(CurrentOffsetIndex)] : BaseOffset);
}

void LocomotorDataPackClass::Adjust_Last_Offset_X(float delta)
{
    if (!FormationOffsets.empty()) FormationOffsets.back().X += delta;
}

void LocomotorDataPackClass::Reset_Formation_Values()
{
    FormationRotation = 0.0f;
    ForwardDeviance = 0.0f;
    FormationSpeed = 0.0f;
}

// ---- Engines ---------------------------------------------------------------------------

void LocomotorDataPackClass::Disable_Engines(bool permanently, float seconds)
{
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode == nullptr) {
        Assert_Failed("current_game_mode == NULL", __FILE__, __LINE__);
        return;
    }
    if (!EnginesOnline && EngineReactivateFrame < 0) return;
    if (EnginesPermanentlyDisabled) {
        if (EnginesOnline) Assert_Failed("EnginesOnline == false", __FILE__, __LINE__);
        return;
    }
    if (permanently) {
        EnginesOnline = false;
        EnginesPermanentlyDisabled = true;
        EngineReactivateFrame = -1;
    } else if (seconds < 0.0f) {
        EnginesOnline = false;
        EngineReactivateFrame = -1;
    } else {
        const int32_t frame = mode->Get_Current_Frame() + Seconds_To_Frames(seconds, FrameRoundingType::TRUNCATE);
        EngineReactivateFrame = std::max(frame, EngineReactivateFrame);
        EnginesOnline = false;
        EnginesPermanentlyDisabled = false;
    }
}

void LocomotorDataPackClass::Enable_Engines()
{
    EnginesOnline = true;
    EnginesPermanentlyDisabled = false;
    EngineReactivateFrame = -1;
}

bool LocomotorDataPackClass::Update_Engines()
{
    GameModeClass* mode = GameModeManager.Get_Active_Mode();
    if (mode == nullptr) {
        Assert_Failed("current_game_mode == NULL", __FILE__, __LINE__);
        return false;
    }
    if (EnginesOnline) {
        if (EngineReactivateFrame >= 0) {
            Assert_Failed("EngineReactivateFrame >= 0", __FILE__, __LINE__);
            EngineReactivateFrame = -1;
        }
        return false;
    }
    if (EnginesPermanentlyDisabled) return false;
    if (EngineReactivateFrame >= 0 && mode->Get_Current_Frame() >= EngineReactivateFrame) {
        EnginesOnline = true;
        EngineReactivateFrame = -1;
        return true;
    }
    return false;
}

void LocomotorDataPackClass::Set_Suspended(bool suspended)
{
    IsSuspended = suspended;
    if (suspended) SuspendFrame = Current_Logic_Frame();
}

// ---- Checksum ------------------------------------------------------------------------

namespace {

// A 32-bit value (a float by its bits): four raw table steps, lowest byte first.
uint32_t Fold(uint32_t crc, const void* value)
{
    int bits = 0;
    std::memcpy(&bits, value, 4);
    return CRC32_Update_Int(bits, crc);
}
// A one-byte value: the byte form of the CRC routine (complemented around one step).
uint32_t Fold_Byte(uint32_t crc, bool value)
{
    return ~CRC32_Update_Byte(static_cast<uint8_t>(value ? 1 : 0), ~crc);
}
uint32_t Fold_Vector(uint32_t crc, const Vector3& v)
{
    crc = Fold(crc, &v.X);
    crc = Fold(crc, &v.Y);
    return Fold(crc, &v.Z);
}
uint32_t Fold_Matrix(uint32_t crc, const Matrix3D& m)
{
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            const float value = m[row][column];
            crc = Fold(crc, &value);
        }
    }
    return crc;
}
// The tracker's own checksum: its values and its path's.
uint32_t Tracker_CRC(const LocomotorPathEntryClass& tracker)
{
    uint32_t crc = 0;
    const int32_t node = tracker.Get_Node_Index();
    const float scalar = tracker.Get_Scalar();
    const int32_t type = tracker.Get_Path()->Get_Type();
    const int32_t id = tracker.Get_Path()->Get_Collision_ID();
    crc = Fold(crc, &node);
    crc = Fold(crc, &scalar);
    crc = Fold(crc, &type);
    crc = Fold(crc, &id);
    return Fold_Byte(crc, tracker.Get_Path()->Is_Flagged());
}

}   // namespace

uint32_t LocomotorDataPackClass::Compute_CRC() const
{
    uint32_t crc = 0;
    crc = Fold_Vector(crc, DesiredPosition);
    crc = Fold_Vector(crc, Velocity);
    crc = Fold_Vector(crc, DesiredPosForTurn);
    crc = Fold_Vector(crc, DesiredFacing);
    crc = Fold(crc, &DesiredRoll);
    crc = Fold(crc, &MoveState);
    crc = Fold(crc, &Throttle);
    crc = Fold(crc, &LateralBrake);
    crc = Fold(crc, &MoveDelay);
    crc = Fold(crc, &Lift);
    for (const Vector3& position : AuxPositionList) crc = Fold_Vector(crc, position);
    crc = Fold(crc, &PathfindCoordinateIndex);
    crc = Fold_Byte(crc, AuxFlag1);
    crc = Fold_Byte(crc, AuxFlag2);
    crc = Fold_Vector(crc, BasePosition);
    crc = Fold_Vector(crc, BaseFacing);
    crc = Fold_Vector(crc, InterpolatedPosition);
    crc = Fold_Vector(crc, InterpolatedFacing);
    for (const int32_t& node : GalacticPath) crc = Fold(crc, &node);
    crc = Fold_Byte(crc, EnginesOnline);
    crc = Fold_Byte(crc, EnginesPermanentlyDisabled);
    crc = Fold(crc, &EngineReactivateFrame);
    crc = Fold(crc, &WalkROT);
    for (const Vector3& offset : FormationOffsets) crc = Fold_Vector(crc, offset);
    crc = Fold(crc, &CurrentOffsetIndex);
    crc = Fold_Vector(crc, BaseOffset);
    crc = Fold_Vector(crc, FormationStagePoint);
    crc = Fold_Vector(crc, JiggleOffset);
    for (const LocomotorPathEntryClass& tracker : PathStack) {
        const uint32_t tracker_crc = Tracker_CRC(tracker);
        crc = Fold(crc, &tracker_crc);
    }
    crc = Fold(crc, &ForwardDeviance);
    crc = Fold(crc, &FormationSpeed);
    crc = Fold(crc, &FormationYOffsetCoefficient);
    crc = Fold_Byte(crc, StartedFormationMove);
    crc = Fold_Matrix(crc, MatrixPrev);
    crc = Fold_Matrix(crc, MatrixBeforePrev);
    return crc;
}

// ---- Save and load ---------------------------------------------------------------------

std::vector<LocomotorDataPackClass::FieldStruct> LocomotorDataPackClass::Fields()
{
    auto v = [](int id, Vector3& member) { return FieldStruct{id, &member, 12, true, false}; };
    auto f = [](int id, auto& member) {
        return FieldStruct{id, &member, static_cast<int>(sizeof(member)), false,
                           std::is_same_v<std::remove_reference_t<decltype(member)>, bool>};
    };
    auto m = [](int id, Matrix3D& member) { return FieldStruct{id, &member, 48, true, false}; };
    // Pointers (40, 41, 58) and the timer (83) are written in their places by Save.
    return {
        v(0, DesiredPosition), v(1, Velocity), v(17, DesiredPosForTurn), v(2, DesiredFacing), v(30, SpaceAuxPosition),
        f(3, DesiredRoll), f(4, MoveState), f(29, SpaceAuxState), f(31, StarshipAuxState), f(5, Throttle),
        f(6, LateralBrake), f(9, PathfindCoordinateIndex), f(10, AuxFlag1), f(11, AuxFlag2), f(7, MoveDelay),
        f(8, Lift), v(12, BasePosition), v(13, BaseFacing), v(14, InterpolatedPosition), v(15, InterpolatedFacing),
        f(16, EnginesOnline), f(45, EnginesPermanentlyDisabled), f(42, EngineReactivateFrame),
        v(18, FormationStagePoint), v(19, BaseOffset), f(26, CurrentOffsetIndex), v(21, JiggleOffset),
        f(22, ForwardDeviance), f(23, FormationSpeed), f(77, FormationYOffsetCoefficient),
        f(25, StartedFormationMove), f(27, WalkROT), f(28, WalkSpeed), m(32, MatrixPrev), m(57, MatrixBeforePrev),
        f(33, IsFlipping), f(34, FormationCell[0]), f(35, FormationCell[1]), f(36, FighterCell[0]),
        f(37, FighterCell[1]), f(38, FacingLookAheadFrames),
        FieldStruct{LOCO_CHASE_OBJECT_MICRO_CHUNK, &ChaseObject, 8, true, false},
        FieldStruct{LOCO_CHASE_TIMER_MICRO_CHUNK, &ChaseTimer, 8, true, false},
        FieldStruct{LOCO_FORMATION_MICRO_CHUNK, &Formation, 8, true, false},
        f(43, CurrentRoll), f(44, LateralVelocity), f(46, LockCollisionID), f(52, IsSuspended), f(47, SavedAnimType),
        f(48, SavedAnimLoop), f(49, SavedAnimIndex), f(50, SavedAnimFrame), f(51, SavedAnimSpeed),
        f(53, CollisionCheckCountdown), f(54, TargetWalkSpeed), f(55, WalkAuxValue), f(56, AuxFlag3),
        FieldStruct{LOCO_CIRCLE_OBJECT_MICRO_CHUNK, &CircleObject, 8, true, false},
        f(59, CircleMinRadius), f(60, CircleMaxRadius), f(61, ApproximationReachesEnd), f(62, LastPathChangeFrame),
        f(63, JetPackAuxFlag), f(64, IsMoveAnimationOverridden), f(65, MoveAnimationOverrideType),
        f(66, MoveAnimationOverrideIndex), f(67, MoveAnimationOverrideSpeed), f(68, IsMaxMoveSpeedOverridden),
        f(69, MaxMoveSpeedOverride), f(70, ApproximationRebuildCountdown), f(71, IsWalkMoving), f(73, IsWalkStopped),
        f(72, SuspendFrame), v(74, WalkAuxPosition), v(75, TeamAuxPosition), f(76, FormationRotation),
        f(78, TeamAuxValue), f(79, HasTeamAuxPosition), f(80, SpaceAuxFlag), f(81, IdleMovementFrames),
        f(82, FighterAuxValue), f(84, WalkAuxFlag), f(85, WalkAuxState), f(86, WalkAuxFloat),
    };
}

bool LocomotorDataPackClass::Save(ChunkWriterClass* writer)
{
    if (writer == nullptr) {
        Assert_Failed("writer != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = writer->Begin_Chunk(LOCO_VALUES_CHUNK);
    for (const FieldStruct& field : Fields()) {
        if (field.ID == LOCO_CHASE_TIMER_MICRO_CHUNK) {
            ok = ChaseTimer.Save(*writer, field.ID) && ok;
            continue;
        }
        if (field.ID == LOCO_CHASE_OBJECT_MICRO_CHUNK || field.ID == LOCO_FORMATION_MICRO_CHUNK
            || field.ID == LOCO_CIRCLE_OBJECT_MICRO_CHUNK) {
            const void* pointer = *static_cast<void**>(field.Address);
            if (pointer != nullptr) SaveLoadClass::Request_Pointer_Linkage_Test(__FILE__, __LINE__, pointer);
            const uint64_t value = reinterpret_cast<uintptr_t>(pointer);
            ok = Write_Micro_Chunk_Value(*writer, field.ID, value) && ok;
            continue;
        }
        ok = Write_Micro_Chunk(*writer, field.ID, field.Address, field.Size) && ok;
    }
    ok = writer->End_Chunk() && ok;

    ok = writer->Begin_Chunk(LOCO_LISTS_CHUNK) && ok;
    ok = writer->Begin_Chunk(LOCO_AUX_POSITIONS_CHUNK) && ok;
    for (const Vector3& position : AuxPositionList) {
        ok = Write_Micro_Chunk(*writer, LOCO_LIST_ELEMENT_MICRO_CHUNK, &position, 12) && ok;
    }
    ok = writer->End_Chunk() && ok;
    ok = writer->Begin_Chunk(LOCO_GALACTIC_PATH_CHUNK) && ok;
    for (const int32_t node : GalacticPath) ok = Write_Micro_Chunk_Value(*writer, LOCO_LIST_ELEMENT_MICRO_CHUNK, node) && ok;
    ok = writer->End_Chunk() && ok;
    ok = writer->End_Chunk() && ok;

    ok = writer->Begin_Chunk(LOCO_PATH_STACK_CHUNK) && ok;
    for (const LocomotorPathEntryClass& tracker : PathStack) {
        ok = writer->Begin_Chunk(LOCO_PATH_TRACKER_CHUNK) && ok;
        ok = Save_Tracker(*writer, tracker) && ok;
        ok = writer->End_Chunk() && ok;
    }
    ok = writer->End_Chunk() && ok;

    ok = writer->Begin_Chunk(LOCO_FORMATION_OFFSETS_CHUNK) && ok;
    for (const Vector3& offset : FormationOffsets) {
        ok = Write_Micro_Chunk(*writer, LOCO_FORMATION_OFFSET_MICRO_CHUNK, &offset, 12) && ok;
    }
    ok = writer->End_Chunk() && ok;
    return ok;
}

bool LocomotorDataPackClass::Load(ChunkReaderClass* reader, bool flag)
{
    (void)flag;
    if (reader == nullptr) {
        Assert_Failed("reader != NULL", __FILE__, __LINE__);
        return false;
    }
    bool ok = true;
    const std::vector<FieldStruct> fields = Fields();
    while (reader->Open_Chunk()) {
        switch (reader->Cur_Chunk_ID()) {
        case LOCO_VALUES_CHUNK:
            while (reader->Open_Micro_Chunk()) {
                const int id = reader->Cur_Micro_Chunk_ID();
                auto field = std::find_if(fields.begin(), fields.end(), [id](const FieldStruct& f) { return f.ID == id; });
                if (field == fields.end()) {
                    ok = false;   // an id this pack does not write
                } else if (id == LOCO_CHASE_TIMER_MICRO_CHUNK) {
                    ok = ChaseTimer.Load(*reader) && ok;
                } else {
                    bool read = reader->Cur_Micro_Chunk_Length() == field->Size;
                    unsigned char bytes[48];
                    read = read && reader->Read(bytes, field->Size);
                    if (read) {
                        if (field->IsBool) {
                            *static_cast<bool*>(field->Address) = bytes[0] != 0;
                        } else if (field->Size == 8 && (id == LOCO_CHASE_OBJECT_MICRO_CHUNK || id == LOCO_FORMATION_MICRO_CHUNK
                                                        || id == LOCO_CIRCLE_OBJECT_MICRO_CHUNK)) {
                            uint64_t old_pointer = 0;
                            std::memcpy(&old_pointer, bytes, 8);
                            if (id == LOCO_FORMATION_MICRO_CHUNK) {
                                Formation = nullptr;
                                if (old_pointer != 0) SaveLoadClass::Request_Pointer_Remap(&Formation, old_pointer, __FILE__, __LINE__);
                            } else {
                                GameObjectClass** target = id == LOCO_CHASE_OBJECT_MICRO_CHUNK ? &ChaseObject : &CircleObject;
                                *target = nullptr;
                                if (old_pointer != 0) SaveLoadClass::Request_Pointer_Remap(target, old_pointer, __FILE__, __LINE__);
                            }
                        } else {
                            std::memcpy(field->Address, bytes, static_cast<size_t>(field->Size));
                        }
                    }
                    if (field->Counts) ok = read && ok;
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case LOCO_LISTS_CHUNK:
            while (reader->Open_Chunk()) {
                const uint32_t list = reader->Cur_Chunk_ID();
                if (list == LOCO_AUX_POSITIONS_CHUNK) AuxPositionList.clear();
                if (list == LOCO_GALACTIC_PATH_CHUNK) GalacticPath.clear();
                bool reading = true;
                while (reading && reader->Open_Micro_Chunk()) {
                    if (reader->Cur_Micro_Chunk_ID() == LOCO_LIST_ELEMENT_MICRO_CHUNK) {
                        if (list == LOCO_AUX_POSITIONS_CHUNK) {
                            Vector3 position(0.0f, 0.0f, 0.0f);
                            reading = reader->Cur_Micro_Chunk_Length() == 12 && reader->Read(&position, 12);
                            if (reading) AuxPositionList.push_back(position);
                        } else if (list == LOCO_GALACTIC_PATH_CHUNK) {
                            int32_t node = 0;
                            reading = Read_Micro_Chunk_Value(*reader, node);
                            if (reading) GalacticPath.push_back(node);
                        }
                    }
                    reader->Close_Micro_Chunk();
                }
                reader->Close_Chunk();
            }
            break;
        case LOCO_PATH_STACK_CHUNK:
            Clear_Path_Stack(nullptr, 0);
            while (reader->Open_Chunk()) {
                if (reader->Cur_Chunk_ID() == LOCO_PATH_TRACKER_CHUNK) {
                    LocomotorPathEntryClass tracker;
                    ok = Load_Tracker(*reader, tracker) && ok;
                    PathStack.push_back(tracker);
                }
                reader->Close_Chunk();
            }
            break;
        case LOCO_FORMATION_OFFSETS_CHUNK:
            FormationOffsets.clear();
            while (reader->Open_Micro_Chunk()) {
                if (reader->Cur_Micro_Chunk_ID() == LOCO_FORMATION_OFFSET_MICRO_CHUNK) {
                    Vector3 offset(0.0f, 0.0f, 0.0f);   // a short read appends zeros, never stray bytes
                    if (reader->Cur_Micro_Chunk_Length() == 12) reader->Read(&offset, 12);
                    FormationOffsets.push_back(offset);
                } else {
                    ok = false;
                }
                reader->Close_Micro_Chunk();
            }
            break;
        case LOCO_APPROXIMATION_CHUNK:
            break;   // the position approximation is rebuilt by the collision system
        default:
            ok = false;
            break;
        }
        reader->Close_Chunk();
    }
    return ok;
}
