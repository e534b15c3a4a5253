// Game object checksum and debug text dump.

#include "RTS/GameObjectDebug.h"

#include "RTS/DataPacks/FleetDataPack.h"
#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/PlanetaryDataPack.h"
#include "RTS/DataPacks/ProjectileDataPack.h"
#include "RTS/DataPacks/TacticalCombatantDataPack.h"
#include "RTS/GameModeManager.h"
#include "RTS/GameObject.h"
#include "ROZuv/CRC.h"
#include "ROZuv/DatabaseUIntConversion.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

bool DeepSyncEnabled = false;
bool DeepSyncAgreedByAllPlayers = false;

bool Is_Deep_Sync_Game_Wide()
{
    if (!DeepSyncEnabled) return false;
    return !GameModeManager.Is_Multiplayer_Mode() || DeepSyncAgreedByAllPlayers;
}

uint32_t Checksum_Float_Bits(float value)
{
    if (std::isnan(value)) return 0x7FC00000u;
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// ---------------------------------------------------------------------------------
// The checksum: the raw CRC-32 step (no complement) from seed 0 over four bytes per
// value, lowest byte first.

uint32_t GameObjectClass::Compute_CRC()
{
    uint32_t crc = 0;
    const float values[6] = {Position.X, Position.Y, Position.Z, Facing.X, Facing.Y, Facing.Z};
    for (float value : values) {
        crc = CRC32_Update_Int(static_cast<int>(Checksum_Float_Bits(value)), crc);
    }
    if (Health != 0.0f) {
        crc = CRC32_Update_Int(static_cast<int>(Checksum_Float_Bits(Health)), crc);
    }
    if (LocomotorData != nullptr && Is_Deep_Sync_Game_Wide()) {
        crc = CRC32_Update_Int(static_cast<int>(LocomotorData->Compute_CRC()), crc);
    }
    CRC = crc;
    return crc;
}

// ---------------------------------------------------------------------------------
// The text dump.

namespace {

constexpr int LINE_BUFFER_SIZE = 1024;
constexpr int LABEL_WIDTH = 29;

uint32_t Bits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Appends whole pieces to the caller's buffer while they fit.
class DumpWriter
{
public:
    DumpWriter(char* buffer, int space) : Buffer(buffer), Space(space) {}

    int Get_Appended() const { return Appended; }

    // Appends text when its length is strictly below the space left.
    void Append(const char* text)
    {
        const int length = static_cast<int>(std::strlen(text));
        if (Buffer == nullptr || length >= Space - Appended) return;
        std::memcpy(Buffer + Appended, text, static_cast<size_t>(length) + 1);
        Appended += length;
    }
    // One formatted line, at most LINE_BUFFER_SIZE - 1 characters.
    void Line(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        char line[LINE_BUFFER_SIZE];
        va_list args;
        va_start(args, format);
        std::vsnprintf(line, sizeof(line), format, args);
        va_end(args);
        Append(line);
    }

    // Label lines: the label right-aligned in 29 characters (a longer label keeps its
    // last 29), ": ", the value.
    void Int(const char* label, int value)      { Line("%s: %d\r\n", Field(label).c_str(), value); }
    void Float(const char* label, float value)  { Line("%s: %f (%08X)\r\n", Field(label).c_str(), value, Bits(value)); }
    void Bool(const char* label, bool value)
    {
        unsigned char byte = 0;
        std::memcpy(&byte, &value, 1);
        Line("%s: %s\r\n", Field(label).c_str(), byte == 1 ? "true" : "false");
    }
    void Pointer(const char* label, const void* value) { Line("%s: %s\r\n", Field(label).c_str(), value != nullptr ? "Pointer" : "NULL"); }
    void Text(const char* label, const char* value) { Line("%s: %s\r\n", Field(label).c_str(), value); }
    void Vector(const char* label, const Vector3& v)
    {
        Line("%s: %f, %f, %f   (%08X, %08X, %08X)\r\n", Field(label).c_str(), v.X, v.Y, v.Z, Bits(v.X), Bits(v.Y), Bits(v.Z));
    }
    void Matrix(const char* label, const Matrix3D& m)
    {
        std::string rows;
        for (int r = 0; r < 3; ++r) {
            char line[LINE_BUFFER_SIZE];
            const Vector4& row = m[r];
            std::snprintf(line, sizeof(line), "%s: %f, %f, %f, %f   (%08X, %08X, %08X, %08X)\r\n",
                          r == 0 ? Field(label).c_str() : std::string(LABEL_WIDTH, ' ').c_str(), row.X, row.Y, row.Z,
                          row.W, Bits(row.X), Bits(row.Y), Bits(row.Z), Bits(row.W));
            rows += line;
        }
        Append(rows.c_str());
    }

private:
    static std::string Field(const char* label)
    {
        const size_t length = std::strlen(label);
        if (length >= LABEL_WIDTH) return std::string(label + (length - LABEL_WIDTH));
        return std::string(LABEL_WIDTH - length, ' ') + label;
    }

    char* Buffer;
    int   Space;
    int   Appended = 0;
};

const char* Move_State_Name(int32_t state, std::string& storage)
{
    DatabaseUIntConversionClass* converter = DatabaseUIntConversionClass::Find_Converter("LocomotorStateType");
    if (converter != nullptr) {
        storage = converter->UInt_To_String(static_cast<uint64_t>(static_cast<uint32_t>(state)));
    } else {
        storage = std::to_string(state);
    }
    return storage.c_str();
}

void Write_Projectile(DumpWriter& out, const ProjectileDataPackClass& p)
{
    out.Append("   Projectile Data :\r\n");
    out.Pointer("OriginalTargetObject", p.OriginalTargetObject);
    out.Int("OriginalTargetObjectHardPointIndex", p.OriginalTargetObjectHardPointIndex);
    out.Pointer("MissileTargetObject", p.MissileTargetObject);
    out.Int("MissileTargetObjectHardPointIndex", p.MissileTargetObjectHardPointIndex);
    out.Int("WhoFiredMe", p.WhoFiredMe);
    out.Vector("MissileTargetInaccuracyOffset", p.MissileTargetInaccuracyOffset);
    out.Float("RocketDistanceAlongSpline", p.RocketDistanceAlongSpline);
    out.Vector("FireAtPosition", p.FireAtPosition);
    out.Float("DamageAmount", p.DamageAmount);
    out.Bool("PathRedirectedForMissileShield", p.PathRedirectedForMissileShield);
    out.Float("RocketMaxFlightDistance", p.RocketMaxFlightDistance);
    out.Float("MaxTravelDistance", p.MaxTravelDistance);
    out.Float("DistanceTravelled", p.DistanceTravelled);
    out.Vector("LastKnownVelocity", p.LastKnownVelocity);
    out.Int("MuzzleDelayExpires", p.MuzzleDelayExpires);
    out.Vector("InitialFacing", p.InitialFacing);
    out.Int("CreationFrame", p.CreationFrame);
    out.Int("DamageTypeNameCRC", p.DamageTypeNameCRC);
    out.Float("Speed", p.Speed);
    out.Float("BombFallRate", p.BombFallRate);
}

void Write_Combatant(DumpWriter& out, const TacticalCombatantDataPackClass& c)
{
    out.Text("TargetAttackObjectName", c.TargetAttackObjectName.c_str());
    out.Int("TargetingState", c.TargetingState);
    out.Int("NextScanForTargetsFrame", c.NextScanForTargetsFrame);
    out.Int("ProjectileRechargeCountdownFrames", c.ProjectileRechargeCountdownFrames);
    out.Int("ProjectilePulseCountdown", c.ProjectilePulseCountdown);
    out.Int("LastWeaponBehaviorServiceFrame", c.LastWeaponBehaviorServiceFrame);
    out.Bool("DirectUserAttackCommand", c.DirectUserAttackCommand);
    out.Bool("PursueTargetObject", c.PursueTargetObject);
    out.Bool("SpaceObjectHasTurnedForTargeting", c.SpaceObjectHasTurnedForTargeting);
    out.Float("TargetingStickinessTimeThreshold", c.TargetingStickinessTimeThreshold);
}

// The galactic path as one line; planet indices that would overflow the line buffer are
// left out, so the line always ends properly.
void Write_Galactic_Path(DumpWriter& out, const std::vector<int32_t>& path)
{
    std::string line = "               Galactic Path : ";
    for (size_t i = 0; i < path.size(); ++i) {
        char piece[32];
        std::snprintf(piece, sizeof(piece), "%s%d", i == 0 ? "" : ", ", path[i]);
        if (line.size() + std::strlen(piece) + 2 >= static_cast<size_t>(LINE_BUFFER_SIZE)) break;
        line += piece;
    }
    line += "\r\n";
    out.Append(line.c_str());
}

void Write_Locomotor(DumpWriter& out, LocomotorDataPackClass& l, const GameObjectTypeClass* type)
{
    out.Append("   Locomotor Data :\r\n");
    out.Line("               Loco data CRC : %08X\r\n", l.Compute_CRC());
    out.Line("            Desired Position : %f, %f, %f\r\n", l.DesiredPosition.X, l.DesiredPosition.Y, l.DesiredPosition.Z);
    out.Line("                    Velocity : %f, %f, %f\r\n", l.Velocity.X, l.Velocity.Y, l.Velocity.Z);
    out.Line("                    Velocity : %08X, %08X, %08X\r\n", Bits(l.Velocity.X), Bits(l.Velocity.Y), Bits(l.Velocity.Z));
    out.Line("              Desired Facing : %f, %f, %f\r\n", l.DesiredFacing.X, l.DesiredFacing.Y, l.DesiredFacing.Z);
    out.Line("                Desired Roll : %f\r\n", l.DesiredRoll);
    std::string state;
    out.Line("                  Move State : %s\r\n", Move_State_Name(l.MoveState, state));
    out.Line("                    Throttle : %f %%\r\n", l.Throttle * 100.0f);
    out.Line("               Lateral Brake : %f\r\n", l.LateralBrake);
    const float max_speed = type != nullptr ? type->Get_Max_Speed() : 0.0f;
    const float min_speed = type != nullptr ? type->Get_Min_Speed() : 0.0f;
    out.Line("                   Max Speed : %f, (%08X)\r\n", max_speed, Bits(max_speed));
    out.Line("                   Min Speed : %f, (%08X)\r\n", min_speed, Bits(min_speed));
    for (int j = 0; j < l.Get_Path_Stack_Size(); ++j) {
        PositionalPathClass* path = l.Get_Path_Tracker(j)->Get_Path();
        out.Line("                  Path%d Type : %d\r\n", j, path->Get_Type());
        out.Line("           Path%d CollisionID : %d\r\n", j, path->Get_Collision_ID());
        std::vector<Vector3>& nodes = path->Get_Nodes();
        if (!nodes.empty()) {
            const int n = static_cast<int>(nodes.size()) - 1;
            const Vector3& pos = nodes.back();
            out.Line("                   Node%d Pos : %f, %f, %f\r\n", n, pos.X, pos.Y, pos.Z);
            out.Line("                   Node%d Pos : %08X, %08X, %08X\r\n", n, Bits(pos.X), Bits(pos.Y), Bits(pos.Z));
            // Path nodes carry no facing of their own yet.
            const Vector3 face(true);
            out.Line("                  Node%d Face : %f, %f, %f\r\n", n, face.X, face.Y, face.Z);
            out.Line("                  Node%d Face : %08X, %08X, %08X\r\n", n, Bits(face.X), Bits(face.Y), Bits(face.Z));
        }
    }
    Write_Galactic_Path(out, l.GalacticPath);
    out.Int("MoveDelay", l.MoveDelay);
    out.Float("Lift", l.Lift);
    out.Int("PathfindCoordinateIndex", l.PathfindCoordinateIndex);
    out.Bool("EnginesOnline", l.EnginesOnline);
    out.Bool("EnginesPermanentlyDisabled", l.EnginesPermanentlyDisabled);
    out.Int("EngineReactivateFrame", l.EngineReactivateFrame);
    out.Float("WalkROT", l.WalkROT);
    out.Float("WalkSpeed", l.WalkSpeed);
    out.Vector("BaseOffset", l.BaseOffset);
    out.Vector("FormationStagePoint", l.FormationStagePoint);
    out.Vector("JiggleOffset", l.JiggleOffset);
    out.Float("ForwardDeviance", l.ForwardDeviance);
    out.Float("FormationSpeed", l.FormationSpeed);
    out.Float("FormationYOffsetCoefficient", l.FormationYOffsetCoefficient);
    out.Bool("StartedFormationMove", l.StartedFormationMove);
    out.Bool("IsFlipping", l.IsFlipping);
    out.Float("FacingLookAheadFrames", l.FacingLookAheadFrames);
    out.Float("CurrentRoll", l.CurrentRoll);
    out.Float("LateralVelocity", l.LateralVelocity);
    out.Bool("IsSuspended", l.IsSuspended);
    out.Int("CurrentOffsetIndex", l.CurrentOffsetIndex);
    out.Float("DesiredRoll", l.DesiredRoll);
    out.Vector("DesiredPosForTurn", l.DesiredPosForTurn);
    out.Vector("BasePosition", l.BasePosition);
    out.Vector("BaseFacing", l.BaseFacing);
    out.Vector("InterpolatedPosition", l.InterpolatedPosition);
    out.Vector("InterpolatedFacing", l.InterpolatedFacing);
    out.Matrix("MatrixPrev", l.MatrixPrev);
    out.Matrix("MatrixBeforePrev", l.MatrixBeforePrev);
}

void Write_Planet(DumpWriter& out, const PlanetaryDataPackClass& p)
{
    out.Append("   Planet Data :\r\n");
    out.Line("                  Allegiance : %f, %f\r\n", p.CurrentAllegiance, p.TargetAllegiance);
    out.Line("             Fleets in orbit : %d\r\n", static_cast<int>(p.OrbitingFleets.size()));
    out.Line("           Landed transports : %d\r\n", static_cast<int>(p.LandedTransports.size()));
    out.Line("                    Starbase : %d\r\n", p.StarBaseLevel);
    out.Line("                 Ground base : %d\r\n", p.GroundBaseLevel);
}

void Write_Fleet(DumpWriter& out, const FleetDataPackClass& f)
{
    out.Append("   Fleet Data :\r\n");
    out.Line("                  Size : %d\r\n", f.Get_Member_Count());
    out.Line("                 Speed : %f\r\n", f.Get_Speed());
}

} // namespace

int Write_Object_Debug_Text(GameObjectClass* object, char* buffer, int space, int* appended)
{
    DumpWriter out(buffer, space);
    if (object != nullptr) {
        out.Append(("\r\n" + std::string(87, '-') + "\r\n").c_str());
        const GameObjectTypeClass* type = object->Get_Type();
        const Vector3& pos = object->Get_Position();
        const Vector3& facing = object->Get_Facing();
        out.Line("                   Object ID : %d\r\n", static_cast<int>(object->Get_ID()));
        out.Line("                        Type : %s\r\n", type != nullptr ? type->Get_Name().c_str() : "");
        out.Line("                         CRC : %08X\r\n", object->Get_CRC());
        out.Line("                       Owner : %d\r\n", object->Get_Owner());
        out.Line("                    Position : %f, %f, %f\r\n", pos.X, pos.Y, pos.Z);
        out.Line("                    Position : %08X, %08X, %08X\r\n", Bits(pos.X), Bits(pos.Y), Bits(pos.Z));
        out.Line("                      Facing : %f, %f, %f\r\n", facing.X, facing.Y, facing.Z);

        out.Pointer("ParentContainerObject", object->Get_Parent_Container_Object());
        out.Int("NumServicedBehaviors", object->Get_Num_Serviced_Behaviors());
        out.Bool("Serviced", object->Is_Serviced());
        out.Pointer("AttachParentObject", object->Get_Attach_Parent_Object());
        out.Int("AttachBoneIndex", object->Get_Attach_Bone_Index());
        out.Float("Health", object->Get_Health());

        out.Append("                   Behaviors : ");
        for (int i = 0; i < object->Get_Behavior_Count(); ++i) {
            if (i > 0) out.Append(", ");
            BehaviorClass* behavior = object->Get_Behavior_At(i);
            if (behavior != nullptr) out.Append(behavior->Get_Class_Name());
        }
        out.Append("\r\n");

        if (object->Get_Projectile_Data() != nullptr) Write_Projectile(out, *object->Get_Projectile_Data());
        if (object->Get_Tactical_Combatant_Data() != nullptr) Write_Combatant(out, *object->Get_Tactical_Combatant_Data());
        if (object->Get_Locomotor_Data() != nullptr) Write_Locomotor(out, *object->Get_Locomotor_Data(), type);
        if (object->Get_Planetary_Data() != nullptr) Write_Planet(out, *object->Get_Planetary_Data());
        if (object->Get_Fleet_Data() != nullptr) Write_Fleet(out, *object->Get_Fleet_Data());
    }
    if (appended != nullptr) *appended = out.Get_Appended();
    return out.Get_Appended();
}
