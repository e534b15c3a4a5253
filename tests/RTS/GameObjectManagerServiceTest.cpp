// The manager's frame: which objects are serviced and when, the holds, deletion at the
// end of the frame, the frame checksum and the deep-sync snapshot.

#include "support/GameModeFixture.h"

#include "RTS/GameConstants.h"
#include "ROZuv/XMLDatabase.h"
#include "ROZuv/ChunkFile.h"
#include "ROZuv/RAMFile.h"
#include "ROZuv/Random.h"

#include <cstring>
#include <map>

namespace {

class GameObjectManagerServiceTest : public GameModeFixture
{
protected:
    // An object with a behaviour that asks for service every frame.
    GameObjectClass* Create_Serviced(int owner = 0) { return Create(Busy_Infantry, owner); }
};

class GalacticServiceTest : public GameObjectManagerServiceTest
{
protected:
    GalacticServiceTest() { SubType = SUB_GAME_MODE_GALACTIC; }
    void TearDown() override
    {
        while (GameModeManager.Is_Galactic_Game_Paused()) GameModeManager.Resume_Galactic_Game();
        TheGameConstants.Set_Defaults();
        GameModeFixture::TearDown();
    }
    static void Set_Animate_During_Pause(bool on)
    {
        XMLDatabase xml;
        const std::string text = std::string("<?xml version=\"1.0\"?>\n<GameConstants><Animate_During_Galactic_Mode_Pause>") +
                                 (on ? "Yes" : "No") + "</Animate_During_Galactic_Mode_Pause></GameConstants>";
        ASSERT_TRUE(SUCCEEDED(xml.Parse_Memory("constants.xml", text.data(), static_cast<uint32_t>(text.size()), true)));
        TheGameConstants.Parse_Database_Entry(xml);
        ASSERT_EQ(TheGameConstants.Get_Animate_During_Galactic_Mode_Pause(), on);
    }
};

TEST_F(GameObjectManagerServiceTest, ServicedObjectsRunEachFrameOthersNever)
{
    GameObjectClass* busy = Create_Serviced();
    GameObjectClass* idle = Create(Infantry, 0);
    ASSERT_TRUE(Sync.Get_Service_List().Is_In_List(busy));
    EXPECT_FALSE(Sync.Get_Service_List().Is_In_List(idle));
    for (int frame = 1; frame <= 3; ++frame) Run_Frame(frame);
    EXPECT_EQ(Service_Count(busy), 3);
    EXPECT_EQ(Service_Count(idle), 0);
    EXPECT_EQ(FakeBehaviorClass::Service_Log().back().Frame, 3);
}

TEST_F(GameObjectManagerServiceTest, AStoppedModeServicesNothing)
{
    GameObjectClass* busy = Create_Serviced();
    Sync.Object_Destroyed(Create(Infantry, 0));
    Mode->Set_Running(false);
    Run_Frame(1);
    EXPECT_EQ(Service_Count(busy), 0);
    EXPECT_EQ(Sync.Get_Dead_Object_Count(), 1) << "not even deletion runs";
}

TEST_F(GalacticServiceTest, PausedGalacticGameHoldsObjectsOnlyWhenAnimationIsOff)
{
    // Under the hold an object runs only its model and conversion decay: a converted
    // unit keeps losing health, its behaviours wait.
    Busy_Infantry->Tactical_Health = 100.0f;
    Busy_Infantry->Converted_To_Enemy_Die_Time_Seconds = 10.0f;
    GameObjectClass* busy = Create_Serviced();
    busy->Set_Converted_To_Enemy(true);
    GameModeManager.Pause_Galactic_Game();
    Run_Frame(1);
    EXPECT_EQ(Service_Count(busy), 0) << "behaviours wait under the hold";
    const float after_first = busy->Get_Health();
    EXPECT_LT(after_first, 100.0f) << "animation during the pause: serviced with the hold";

    Set_Animate_During_Pause(false);
    GameObjectClass* doomed = Create(Infantry, 0);
    const int doomed_id = static_cast<int>(doomed->Get_ID());
    Sync.Object_Destroyed(doomed);
    Sync.Create_Object_Of_Type_Delayed(2, Marker, 0, Vector3(true), Vector3(true), false, false, false);
    Run_Frame(2);
    EXPECT_EQ(busy->Get_Health(), after_first) << "no object is serviced";
    EXPECT_EQ(Sync.Find_Objects_Of_Type(Marker)->Count(), 1) << "delayed creations still run";
    EXPECT_EQ(Sync.Get_Object_From_ID(doomed_id), nullptr) << "deferred deletion still runs";

    GameModeManager.Resume_Galactic_Game();
    Run_Frame(3);
    EXPECT_EQ(Service_Count(busy), 1) << "the hold is over";
}

TEST_F(GameObjectManagerServiceTest, ServiceWalksASnapshotOfTheServiceList)
{
    GameObjectClass* first = Create_Serviced();
    GameObjectClass* leaver = Create_Serviced();
    GameObjectClass* joiner = nullptr;
    On_Service = [&](GameObjectClass* object, int) {
        if (object != first || joiner != nullptr) return;
        Sync.Remove_From_Service_List(leaver);
        joiner = Create_Serviced();
    };
    Run_Frame(1);
    On_Service = nullptr;
    ASSERT_NE(joiner, nullptr);
    EXPECT_EQ(Service_Count(first), 1);
    EXPECT_EQ(Service_Count(leaver), 0) << "an object that left during the pass is skipped";
    EXPECT_EQ(Service_Count(joiner), 0) << "an object that joined is serviced from the next frame";
    Run_Frame(2);
    EXPECT_EQ(Service_Count(joiner), 1);
    EXPECT_EQ(Service_Count(leaver), 0);
}

TEST_F(GameObjectManagerServiceTest, ChecksumSumsObjectsNotPendingDeletion)
{
    EXPECT_EQ(Sync.Calculate_CRC(), 0u);
    GameObjectClass* a = Create(Infantry, 0, Vector3(1.0f, 2.0f, 3.0f));
    GameObjectClass* b = Create(Vehicle, 1, Vector3(-4.0f, 5.0f, 0.0f));
    const uint32_t crc_a = a->Compute_CRC();
    const uint32_t crc_b = b->Compute_CRC();
    EXPECT_EQ(Sync.Calculate_CRC(), crc_a + crc_b);
    Sync.Object_Destroyed(b);
    EXPECT_EQ(Sync.Calculate_CRC(), crc_a) << "the dying object no longer counts";
    a->Set_Position(Vector3(1.0f, 2.0f, 4.0f), true);
    EXPECT_NE(Sync.Calculate_CRC(), crc_a) << "the position is part of the sum";
}

TEST_F(GameObjectManagerServiceTest, SnapshotChunkHoldsSeedCreditsAndTechLevels)
{
    SyncRandom.Set_Seed(0x12345678);
    Players[0]->Add_Credits(250.0f);
    Players[1]->Set_Tech_Level(3);
    RAMFileClass file("snapshot");
    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_WRITE));
    const int size = Sync.Write_Sync_Snapshot(&file);
    EXPECT_EQ(size, file.Get_Size());

    ASSERT_TRUE(file.Open(FILE_OPEN_GENERIC_READ));
    ChunkReaderClass reader(&file);
    ASSERT_TRUE(reader.Open_Chunk());
    EXPECT_EQ(reader.Cur_Chunk_ID(), 0u);
    std::map<int, uint32_t> values;
    while (reader.Open_Micro_Chunk()) {
        uint32_t value = 0;
        EXPECT_EQ(reader.Cur_Micro_Chunk_Length(), 4);
        reader.Read(&value, 4);
        values[reader.Cur_Micro_Chunk_ID()] = value;
        reader.Close_Micro_Chunk();
    }
    reader.Close_Chunk();
    EXPECT_EQ(values[0], 0x12345678u);
    float credits = 0.0f;
    std::memcpy(&credits, &values[100], 4);
    EXPECT_EQ(credits, 250.0f);
    EXPECT_EQ(values[133], 3u);
    EXPECT_EQ(values.size(), 7u) << "seed, then credits and tech level of each of the three players";
}

}   // namespace
