// The locomotor data pack: defaults, engine timing, path-stack rules, formation
// offsets and the save/load round trip.

#include "RTS/DataPacks/LocomotorDataPack.h"

#include "ROZuv/Assert.h"
#include "ROZuv/File.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/SaveLoad.h"
#include "support/ChunkBytes.h"

#include <gtest/gtest.h>

namespace {

class LocomotorDataPackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        GameModeManager.Push_Mode(&Mode);
    }
    void TearDown() override { GameModeManager.Pop_Mode(); }

    static LocomotorPathEntryClass Tracker(int collision_id, int type = 0)
    {
        LocomotorPathEntryClass tracker;
        tracker.Get_Path()->Set_Collision_ID(collision_id);
        tracker.Get_Path()->Set_Type(type);
        return tracker;
    }
    static std::vector<int> Ids(const LocomotorDataPackClass& pack)
    {
        std::vector<int> ids;
        for (const auto& tracker : pack.PathStack) ids.push_back(tracker.Get_Path()->Get_Collision_ID());
        return ids;
    }

    GameModeClass Mode{SUB_GAME_MODE_LAND};
};

TEST_F(LocomotorDataPackTest, Defaults)
{
    FrameSynchronizer.Set_Current_Frame(77);
    LocomotorDataPackClass pack(23, 10, 45.9f);
    EXPECT_TRUE(pack.EnginesOnline);
    EXPECT_EQ(pack.EngineReactivateFrame, -1);
    EXPECT_EQ(pack.StarshipAuxState, 9);
    EXPECT_EQ(pack.SavedAnimType, -1);
    EXPECT_EQ(pack.SavedAnimSpeed, 1.0f);
    EXPECT_EQ(pack.MoveAnimationOverrideIndex, 0xFFFF);
    EXPECT_EQ(pack.MoveAnimationOverrideSpeed, 1.0f);
    EXPECT_TRUE(pack.AuxFlag3);
    EXPECT_EQ(pack.FighterCell[0], -1);
    EXPECT_EQ(pack.FormationCell[1], -1);
    EXPECT_EQ(pack.MatrixPrev[0][0], 1.0f);
    EXPECT_EQ(pack.MatrixBeforePrev[1][0], 0.0f);
    EXPECT_EQ(pack.CollisionCheckCountdown, 3);
    EXPECT_EQ(pack.ApproximationRebuildCountdown, 3);
    EXPECT_EQ(pack.IdleMovementFrames, 45);
    EXPECT_EQ(pack.LastPathChangeFrame, 77);
    FrameSynchronizer.Set_Current_Frame(0);
}

TEST_F(LocomotorDataPackTest, EnginesByFrame)
{
    LocomotorDataPackClass pack;
    Mode.Set_Current_Frame(100);
    pack.Disable_Engines(false, 2.0f);
    EXPECT_EQ(pack.EngineReactivateFrame, 160);
    Mode.Set_Current_Frame(110);
    pack.Disable_Engines(false, 1.0f);
    EXPECT_EQ(pack.EngineReactivateFrame, 160) << "a shorter disable keeps the later frame";
    int came_back = 0;
    for (int frame = 110; frame < 200; ++frame) {
        Mode.Set_Current_Frame(frame);
        if (pack.Update_Engines()) {
            ++came_back;
            EXPECT_EQ(frame, 160);
        }
    }
    EXPECT_EQ(came_back, 1);

    pack.Disable_Engines(true, 5.0f);
    pack.Disable_Engines(false, 1.0f);
    pack.Disable_Engines(false, -1.0f);
    EXPECT_FALSE(pack.EnginesOnline);
    EXPECT_TRUE(pack.EnginesPermanentlyDisabled);
    EXPECT_EQ(pack.EngineReactivateFrame, -1);
    EXPECT_FALSE(pack.Update_Engines());
    pack.Enable_Engines();
    EXPECT_TRUE(pack.EnginesOnline);
    EXPECT_FALSE(pack.EnginesPermanentlyDisabled);

    pack.Disable_Engines(false, -1.0f);
    Mode.Set_Current_Frame(100000);
    EXPECT_FALSE(pack.Update_Engines()) << "off until enabled";

    GameModeManager.Pop_Mode();
    LocomotorDataPackClass no_mode;
    no_mode.Disable_Engines(true, 0.0f);
    EXPECT_TRUE(no_mode.EnginesOnline) << "no game mode: nothing happens";
    GameModeManager.Push_Mode(&Mode);
}

TEST_F(LocomotorDataPackTest, PathStackRules)
{
    LocomotorDataPackClass pack;
    pack.LockCollisionID = 7;
    ASSERT_NE(pack.Push_Path_Tracker(Tracker(7), nullptr), nullptr);
    EXPECT_EQ(pack.Push_Path_Tracker(Tracker(5), nullptr), nullptr) << "another collision is refused";
    ASSERT_NE(pack.Push_Path_Tracker(Tracker(0, 3), nullptr), nullptr);
    EXPECT_EQ(Ids(pack), (std::vector<int>{0, 7})) << "a route goes under the locked collision";
    pack.Push_Path_Tracker(Tracker(7), nullptr);
    EXPECT_EQ(Ids(pack), (std::vector<int>{0, 7, 7}));
    EXPECT_EQ(pack.Find_Path_Tracker_By_Type(3), pack.Get_Path_Tracker(0));
    EXPECT_EQ(pack.Find_Path_Tracker_By_ID(7), pack.Get_Top_Path_Tracker());
    EXPECT_EQ(pack.Get_Second_Path_Tracker(), pack.Get_Path_Tracker(1));
    EXPECT_EQ(pack.Get_Path_Tracker(3), nullptr);

    LocomotorDataPackClass clear;
    clear.PathStack = {Tracker(0), Tracker(7), Tracker(0)};
    clear.LockCollisionID = 7;
    clear.Clear_Path_Stack(nullptr, 0);
    EXPECT_EQ(Ids(clear), (std::vector<int>{7, 0}));
    clear.Clear_Path_Stack(nullptr, 7);
    EXPECT_TRUE(clear.PathStack.empty());
    EXPECT_FALSE(clear.Has_Path_Tracker_With_ID(0));

    FrameSynchronizer.Set_Current_Frame(500);
    LocomotorDataPackClass removal;
    removal.PathStack = {Tracker(0), Tracker(7), Tracker(0)};
    removal.Remove_Collision_Path_Trackers();
    EXPECT_EQ(Ids(removal), (std::vector<int>{0, 0}));
    EXPECT_EQ(removal.LastPathChangeFrame, 500);
    EXPECT_TRUE(removal.Has_Path_Tracker_With_ID(0));
    EXPECT_FALSE(removal.Has_Flagged_Path_Tracker());
    removal.Pop_Path_Tracker(nullptr);
    removal.Pop_Path_Tracker(nullptr);
    removal.Pop_Path_Tracker(nullptr);
    EXPECT_EQ(removal.Get_Top_Path_Tracker(), nullptr);
    FrameSynchronizer.Set_Current_Frame(0);
}

TEST_F(LocomotorDataPackTest, FormationOffsets)
{
    LocomotorDataPackClass pack;
    pack.FormationOffsets = {Vector3(1, 0, 0), Vector3(2, 0, 0)};
    pack.BaseOffset = Vector3(0, 3, 0);
    pack.CurrentOffsetIndex = 2;
    EXPECT_EQ(pack.Get_Current_Offset().Y, 3.0f) << "past the end: the base offset";
    EXPECT_EQ(pack.Get_Offset(5).X, 0.0f);
    pack.Adjust_Last_Offset_X(0.5f);
    EXPECT_EQ(pack.Get_Offset(1).X, 2.5f);
    pack.FormationRotation = 3.14159265f / 2.0f;
    const Vector3 rotated = pack.Get_Offset(0);
    EXPECT_NEAR(rotated.X, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(rotated.Y), 1.0f, 1e-5f);
    pack.Reset_Formation_Values();
    EXPECT_EQ(pack.FormationRotation, 0.0f);
}

TEST_F(LocomotorDataPackTest, SaveLoadRoundTripAndUnknownIds)
{
    LocomotorDataPackClass pack(5, 4, 12.0f);
    pack.DesiredPosition = Vector3(1, 2, 3);
    pack.Velocity = Vector3(-1, 0.5f, 9);
    pack.MoveState = 38;
    pack.Throttle = 0.75f;
    pack.AuxFlag2 = true;
    pack.EngineReactivateFrame = 321;
    pack.EnginesOnline = false;
    pack.FighterCell[1] = 4;
    pack.MatrixPrev[2][3] = 42.0f;
    pack.CollisionCheckCountdown = 200;
    pack.WalkAuxFloat = 6.5f;
    pack.AuxPositionList = {Vector3(4, 5, 6)};
    pack.GalacticPath = {3, 1, 4};
    pack.FormationOffsets = {Vector3(7, 8, 9), Vector3(1, 1, 1)};
    pack.PathStack = {Tracker(0, 2), Tracker(9, 1)};
    pack.PathStack[1].Set_Scalar(2.5f);
    pack.PathStack[1].Get_Path()->Set_Flagged(true);
    pack.ChaseTimer = FrameCountdownTimerClass(100, 300);

    RAMFileClass file;
    {
        ChunkWriterClass writer(&file);
        ASSERT_TRUE(writer.Begin_Chunk(DATA_PACK_LOCOMOTOR_CHUNK));
        EXPECT_TRUE(pack.Save(&writer));
        ASSERT_TRUE(writer.End_Chunk());
    }
    SaveLoadClass::Clear_Pointer_Linkage_Tests();
    file.Close();
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    std::string bytes(size_t(file.Get_Size()), '\0');
    file.Read(bytes.data(), int(bytes.size()));

    auto load = [](const std::string& data, LocomotorDataPackClass& into) {
        RAMFileClass in;
        EXPECT_TRUE(in.Open(FILE_OPEN_GENERIC_WRITE));
        in.Write(data.data(), int(data.size()));
        in.Close();
        EXPECT_TRUE(in.Open(FILE_OPEN_GENERIC_READ));
        ChunkReaderClass reader(&in);
        EXPECT_TRUE(reader.Open_Chunk());
        return into.Load(&reader, false);
    };
    LocomotorDataPackClass loaded;
    EXPECT_TRUE(load(bytes, loaded));
    EXPECT_EQ(loaded.DesiredPosition.Z, 3.0f);
    EXPECT_EQ(loaded.Velocity.Y, 0.5f);
    EXPECT_EQ(loaded.MoveState, 38);
    EXPECT_EQ(loaded.Throttle, 0.75f);
    EXPECT_TRUE(loaded.AuxFlag2);
    EXPECT_FALSE(loaded.EnginesOnline);
    EXPECT_EQ(loaded.EngineReactivateFrame, 321);
    EXPECT_EQ(loaded.FighterCell[1], 4);
    EXPECT_EQ(loaded.MatrixPrev[2][3], 42.0f);
    EXPECT_EQ(loaded.CollisionCheckCountdown, 200);
    EXPECT_EQ(loaded.IdleMovementFrames, 12);
    EXPECT_EQ(loaded.WalkAuxFloat, 6.5f);
    EXPECT_EQ(loaded.AuxPositionList.size(), 1u);
    EXPECT_EQ(loaded.GalacticPath, (std::vector<int32_t>{3, 1, 4}));
    ASSERT_EQ(loaded.FormationOffsets.size(), 2u);
    EXPECT_EQ(loaded.FormationOffsets[0].Y, 8.0f);
    EXPECT_EQ(Ids(loaded), (std::vector<int>{0, 9}));
    EXPECT_EQ(loaded.PathStack[1].Get_Scalar(), 2.5f);
    EXPECT_TRUE(loaded.Has_Flagged_Path_Tracker());
    EXPECT_TRUE(loaded.ChaseTimer == FrameCountdownTimerClass(100, 300));
    EXPECT_EQ(loaded.Compute_CRC(), pack.Compute_CRC());
    loaded.Throttle = 0.5f;
    EXPECT_NE(loaded.Compute_CRC(), pack.Compute_CRC()) << "a checksummed member";
    loaded.Throttle = 0.75f;
    loaded.WalkAuxFloat = 1.0f;
    EXPECT_EQ(loaded.Compute_CRC(), pack.Compute_CRC()) << "a member outside the checksum";

    // An extra unknown micro chunk (id 20) in chunk 1: every known member still loads,
    // the result is false.
    using namespace ChunkBytes;
    const std::string extra = Chunk(DATA_PACK_LOCOMOTOR_CHUNK,
                                    Chunk(1, Micro(4, I32(12)) + Micro(20, I32(1)) + Micro(5, F32(0.25f))), true);
    LocomotorDataPackClass partial;
    EXPECT_FALSE(load(extra, partial));
    EXPECT_EQ(partial.MoveState, 12);
    EXPECT_EQ(partial.Throttle, 0.25f);
    // An unknown top-level chunk: false, the known chunks still applied.
    const std::string unknown = Chunk(DATA_PACK_LOCOMOTOR_CHUNK, Chunk(9, "x") + Chunk(1, Micro(4, I32(3))), true);
    LocomotorDataPackClass other;
    EXPECT_FALSE(load(unknown, other));
    EXPECT_EQ(other.MoveState, 3);
}

} // namespace
