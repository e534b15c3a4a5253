#pragma once
// The movement state of one moving object: where it steers and how it faces, speed
// and throttle values, the stack of paths it follows, its place in a formation, its
// engine state, a fleet's galactic route, and values each locomotor kind keeps
// between frames. The pack holds no steering logic: it stores the values, keeps the
// path stack consistent, times the engines, and saves and loads everything.
//
// Lock-step state: every change happens in the simulation on the main thread, times
// are logic frames (never the wall clock), and seconds become frames through the
// shared helper.
//
// Path stack: bottom first, the last entry is the top. While LockCollisionID is set,
// only trackers of that collision go on top; route trackers (collision id 0) go below
// the lowest tracker of the locked collision, and trackers of other collisions are
// refused.

#include "RTS/DataPacks/BaseDataPack.h"
#include "RTS/FrameCountdownTimer.h"
#include "RTS/LocomotorPathEntry.h"
#include "ROZuv/QVMath/Matrix3D.h"
#include "ROZuv/QVMath/Vector3.h"

#include <cstdint>
#include <vector>

class GameObjectClass;
class FormationClass;

class LocomotorDataPackClass final : public BaseDataPackClass
{
public:
    // next_object_id and the two constants are the game-mode manager's next object id and
    // the game constants FramesPerCollisionCheck and IdleMovementFrames.
    LocomotorDataPackClass(uint32_t next_object_id = 0, int frames_per_collision_check = 1,
                           float idle_movement_frames = 0.0f);
    ~LocomotorDataPackClass() = default;

    bool Save(ChunkWriterClass* writer) override;
    bool Load(ChunkReaderClass* reader, bool flag) override;
    // Checksum of the movement state (a fixed list of members, in a fixed order).
    uint32_t Compute_CRC() const;

    // ---- Path stack ----
    int  Get_Path_Stack_Size() const { return static_cast<int>(PathStack.size()); }
    LocomotorPathEntryClass* Get_Path_Tracker(int index);
    LocomotorPathEntryClass* Get_Top_Path_Tracker();
    LocomotorPathEntryClass* Get_Second_Path_Tracker();
    LocomotorPathEntryClass* Find_Path_Tracker_By_Type(int32_t type);
    LocomotorPathEntryClass* Find_Path_Tracker_By_ID(int32_t collision_id);
    bool Has_Path_Tracker_With_ID(int32_t collision_id) const;
    bool Has_Flagged_Path_Tracker() const;
    // Null when refused (another collision while one is locked).
    LocomotorPathEntryClass* Push_Path_Tracker(const LocomotorPathEntryClass& tracker, GameObjectClass* object);
    void Pop_Path_Tracker(GameObjectClass* object);
    void Clear_Path_Stack(GameObjectClass* object, int32_t collision_id);
    void Remove_Collision_Path_Trackers();

    // ---- Formation ----
    FormationClass* Get_Formation() const { return Formation; }
    Vector3 Get_Offset(int index) const;
    Vector3 Get_Current_Offset() const;
    Vector3 Rotate_Offset(const Vector3& offset) const;
    void    Adjust_Last_Offset_X(float delta);
    void    Reset_Formation_Values();
    std::vector<Vector3>& Get_Formation_Offsets() { return FormationOffsets; }

    // ---- Engines and state ----
    void Set_Move_State(int32_t state) { MoveState = state; }
    void Disable_Engines(bool permanently, float seconds);
    void Enable_Engines();
    // True exactly in the call where disabled engines come back.
    bool Update_Engines();
    void Set_Suspended(bool suspended);
    void Set_Facing_Look_Ahead_Frames(float value) { FacingLookAheadFrames = value; }
    float Get_Walk_Speed() const { return WalkSpeed; }

    // Members, in declaration order (the users of each are the locomotor kinds).
    Vector3  DesiredPosition{0.0f, 0.0f, 0.0f};
    Vector3  Velocity{0.0f, 0.0f, 0.0f};
    Vector3  DesiredPosForTurn{0.0f, 0.0f, 0.0f};
    Vector3  SpaceAuxPosition{0.0f, 0.0f, 0.0f};
    Vector3  DesiredFacing{0.0f, 0.0f, 0.0f};
    float    DesiredRoll = 0.0f;
    int32_t  MoveState = 0;
    int32_t  SpaceAuxState = 0;
    int32_t  StarshipAuxState = 9;
    float    Throttle = 0.0f;
    float    LateralBrake = 0.0f;
    int32_t  MoveDelay = 0;
    float    Lift = 0.0f;
    std::vector<Vector3> AuxPositionList;
    int32_t  PathfindCoordinateIndex = 0;
    bool     AuxFlag1 = false;
    bool     AuxFlag2 = false;
    Vector3  BasePosition{0.0f, 0.0f, 0.0f};
    Vector3  BaseFacing{0.0f, 0.0f, 0.0f};
    Vector3  InterpolatedPosition{0.0f, 0.0f, 0.0f};
    Vector3  InterpolatedFacing{0.0f, 0.0f, 0.0f};
    std::vector<int32_t> GalacticPath;
    bool     EnginesOnline = true;
    bool     EnginesPermanentlyDisabled = false;
    int32_t  EngineReactivateFrame = -1;
    Vector3  TeamAuxPosition{0.0f, 0.0f, 0.0f};
    int32_t  TeamAuxValue = 0;
    float    WalkROT = 0.0f;
    float    WalkSpeed = 0.0f;
    float    TargetWalkSpeed = 0.0f;
    float    WalkAuxValue = 0.0f;
    std::vector<Vector3> FormationOffsets;
    int32_t  CurrentOffsetIndex = 0;
    Vector3  BaseOffset{0.0f, 0.0f, 0.0f};
    Vector3  FormationStagePoint{0.0f, 0.0f, 0.0f};
    Vector3  JiggleOffset{0.0f, 0.0f, 0.0f};
    std::vector<LocomotorPathEntryClass> PathStack;   // bottom first
    float    FormationRotation = 0.0f;
    float    ForwardDeviance = 0.0f;
    float    FormationSpeed = 0.0f;
    float    FormationYOffsetCoefficient = 0.0f;
    bool     StartedFormationMove = false;
    Matrix3D MatrixPrev{true};
    Matrix3D MatrixBeforePrev{true};
    int32_t  FighterCell[2] = {-1, -1};
    int32_t  FormationCell[2] = {-1, -1};
    bool     IsFlipping = false;
    FrameCountdownTimerClass ChaseTimer;
    GameObjectClass* ChaseObject = nullptr;    // not owned
    float    FacingLookAheadFrames = 0.0f;
    FormationClass* Formation = nullptr;       // not owned
    float    CurrentRoll = 0.0f;
    float    LateralVelocity = 0.0f;
    int32_t  LockCollisionID = 0;
    int32_t  SavedAnimType = -1;
    int32_t  SavedAnimLoop = -1;
    int32_t  SavedAnimIndex = 0;
    float    SavedAnimFrame = 0.0f;
    float    SavedAnimSpeed = 1.0f;
    bool     IsSuspended = false;
    int32_t  SuspendFrame = 0;
    Vector3  WalkAuxPosition{0.0f, 0.0f, 0.0f};
    uint8_t  CollisionCheckCountdown = 0;
    uint8_t  ApproximationRebuildCountdown = 0;
    bool     AuxFlag3 = true;
    GameObjectClass* CircleObject = nullptr;   // not owned
    float    CircleMinRadius = 0.0f;
    float    CircleMaxRadius = 0.0f;
    int32_t  LastPathChangeFrame = 0;
    bool     ApproximationReachesEnd = false;
    bool     JetPackAuxFlag = false;
    bool     IsMoveAnimationOverridden = false;
    int32_t  MoveAnimationOverrideType = -1;
    int32_t  MoveAnimationOverrideIndex = 0xFFFF;
    float    MoveAnimationOverrideSpeed = 1.0f;
    bool     IsMaxMoveSpeedOverridden = false;
    float    MaxMoveSpeedOverride = 0.0f;
    bool     HasTeamAuxPosition = false;
    int32_t  WalkAuxState = 0;
    int32_t  IdleMovementFrames = 0;
    bool     IsWalkMoving = false;
    bool     IsWalkStopped = false;
    bool     WalkAuxFlag = false;
    bool     SpaceAuxFlag = false;
    int32_t  FighterAuxValue = 0;
    float    WalkAuxFloat = 0.0f;

private:
    struct FieldStruct
    {
        int   ID;
        void* Address;
        int   Size;
        bool  Counts;   // a failed read makes Load false
        bool  IsBool;   // one byte read as false or true
    };
    // The plain micro-chunk fields of chunk 1, in writing order.
    std::vector<FieldStruct> Fields();
    void Update_Tracking(GameObjectClass* object);
    void Stamp_Path_Change();
};
