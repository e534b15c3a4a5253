// Game objects: the synchronisation checksum and the debug text dump.

#include "RTS/DataPacks/LocomotorDataPack.h"
#include "RTS/DataPacks/ProjectileDataPack.h"
#include "RTS/GameObjectDebug.h"
#include "ROZuv/CRC.h"

#include "support/GameObjectFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

class GameObjectDebugTest : public GameObjectFixture
{
protected:
    void TearDown() override
    {
        DeepSyncEnabled = false;
        DeepSyncAgreedByAllPlayers = false;
        GameModeManager.Set_Game_Type(GAME_TYPE_SOLO);
        GameObjectFixture::TearDown();
    }
    static uint32_t Bits(float value)
    {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, 4);
        return bits;
    }
    // The checksum written out: raw CRC-32 steps from 0 over each value's bits.
    static uint32_t Expected(const std::vector<float>& values)
    {
        uint32_t crc = 0;
        for (float value : values) crc = CRC32_Update_Int(static_cast<int>(Bits(value)), crc);
        return crc;
    }
    std::string Dump(GameObjectClass* object, int space, int* appended = nullptr)
    {
        std::vector<char> buffer(static_cast<size_t>(space) + 1, '\0');
        int count = -1;
        const int result = Write_Object_Debug_Text(object, buffer.data(), space, &count);
        EXPECT_EQ(result, count);
        if (appended != nullptr) *appended = count;
        return std::string(buffer.data());
    }

    GameObjectTypeClass Type{"TROOPER"};
};

TEST_F(GameObjectDebugTest, ChecksumCoversPositionFacingAndNonZeroHealth)
{
    Type.Tactical_Health = 75.0f;
    GameObjectClass* object = Make(&Type, 1, Vector3(1.5f, -2.0f, 3.25f));
    const std::vector<float> placement = {1.5f, -2.0f, 3.25f, 1.0f, 2.0f, 90.0f};
    std::vector<float> with_health = placement;
    with_health.push_back(75.0f);
    EXPECT_EQ(object->Compute_CRC(), Expected(with_health));
    EXPECT_EQ(object->Get_CRC(), Expected(with_health));

    // Health 0 and -0 are left out; every NaN hashes alike.
    struct Case
    {
        float Health;
        bool  Counted;
    };
    const float nan_a = std::numeric_limits<float>::quiet_NaN();
    uint32_t other_nan_bits = 0x7FA12345u;
    float nan_b = 0.0f;
    std::memcpy(&nan_b, &other_nan_bits, 4);
    const Case cases[] = {{0.0f, false}, {-0.0f, false}, {1.0f, true}};
    for (const Case& c : cases) {
        object->Set_Health(c.Health);
        std::vector<float> values = placement;
        if (c.Counted) values.push_back(c.Health);
        EXPECT_EQ(object->Compute_CRC(), Expected(values)) << c.Health;
    }
    object->Set_Health(nan_a);
    const uint32_t first_nan = object->Compute_CRC();
    object->Set_Health(nan_b);
    EXPECT_EQ(object->Compute_CRC(), first_nan);
    EXPECT_NE(first_nan, Expected(placement));
}

// Deep synchronisation adds the locomotor state only when it holds for the whole game:
// one machine's local switch in a multiplayer game must not change what is compared.
TEST_F(GameObjectDebugTest, LocomotorStateCountsOnlyUnderGameWideDeepSync)
{
    GameObjectClass* walker = Make(&Type);
    walker->Create_Locomotor_Data()->Throttle = 0.5f;
    GameObjectClass* rock = Make(&Type);
    const uint32_t walker_plain = walker->Compute_CRC();
    const uint32_t rock_plain = rock->Compute_CRC();

    struct Case
    {
        int  GameType;
        bool Local;
        bool Agreed;
        bool Counts;
    };
    const Case cases[] = {
        {GAME_TYPE_SOLO, false, false, false},
        {GAME_TYPE_SOLO, true, false, true},
        {GAME_TYPE_NETWORK, true, false, false},
        {GAME_TYPE_NETWORK, true, true, true},
        {GAME_TYPE_NETWORK, false, true, false},
    };
    for (const Case& c : cases) {
        GameModeManager.Set_Game_Type(c.GameType);
        DeepSyncEnabled = c.Local;
        DeepSyncAgreedByAllPlayers = c.Agreed;
        SCOPED_TRACE(testing::Message() << "game " << c.GameType << " local " << c.Local << " agreed " << c.Agreed);
        EXPECT_EQ(walker->Compute_CRC() != walker_plain, c.Counts);
        EXPECT_EQ(rock->Compute_CRC(), rock_plain);
    }
}

TEST_F(GameObjectDebugTest, PacklessDumpHasItsExactLayout)
{
    FakeBehaviorSetup setup;
    setup.Types = {BEHAVIOR_SELECTABLE};
    setup.Serviced = true;
    Fakes.Install("SELECTABLE", setup);
    FakeBehaviorSetup team;
    team.Types = {BEHAVIOR_TEAM};
    Fakes.Install("TEAM", team);
    Type.Behavior.Add("SELECTABLE");
    Type.Behavior.Add("TEAM");
    Type.Tactical_Health = 2.0f;
    GameObjectClass* object = Make(&Type, 1, Vector3(1.0f, 2.0f, 0.5f));
    object->Compute_CRC();
    char crc[16];
    std::snprintf(crc, sizeof(crc), "%08X", object->Get_CRC());
    const std::string id = std::to_string(object->Get_ID());

    const std::string expected =
        "\r\n" + std::string(87, '-') + "\r\n"
        "                   Object ID : " + id + "\r\n"
        "                        Type : TROOPER\r\n"
        "                         CRC : " + crc + "\r\n"
        "                       Owner : 1\r\n"
        "                    Position : 1.000000, 2.000000, 0.500000\r\n"
        "                    Position : 3F800000, 40000000, 3F000000\r\n"
        "                      Facing : 1.000000, 2.000000, 90.000000\r\n"
        "        ParentContainerObject: NULL\r\n"
        "         NumServicedBehaviors: 1\r\n"
        "                     Serviced: true\r\n"
        "           AttachParentObject: NULL\r\n"
        "              AttachBoneIndex: 0\r\n"
        "                       Health: 2.000000 (40000000)\r\n"
        "                   Behaviors : SELECTABLE, TEAM\r\n";
    int appended = 0;
    EXPECT_EQ(Dump(object, 4096, &appended), expected);
    EXPECT_EQ(appended, static_cast<int>(expected.size()));
}

TEST_F(GameObjectDebugTest, LongLabelsKeepTheirLastTwentyNineCharacters)
{
    GameObjectClass* shot = Make(&Type);
    shot->Create_Projectile_Data()->OriginalTargetObjectHardPointIndex = 3;
    const std::string text = Dump(shot, 16384);
    EXPECT_NE(text.find("   Projectile Data :\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\nnalTargetObjectHardPointIndex: 3\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n                   WhoFiredMe: -1\r\n"), std::string::npos);
    EXPECT_NE(text.find("\r\n               FireAtPosition: 0.000000, 0.000000, 0.000000   (00000000, 00000000, 00000000)\r\n"),
              std::string::npos);
}

TEST_F(GameObjectDebugTest, LinesThatDoNotFitAreSkippedAndShorterOnesStillGoIn)
{
    GameObjectClass* object = Make(&Type, 1, Vector3(1.0f, 2.0f, 0.5f));
    const std::string full = Dump(object, 4096);
    // Room for the separator and the id line only, then a gap no long line fits.
    const std::string separator = "\r\n" + std::string(87, '-') + "\r\n";
    const int space = static_cast<int>(separator.size()) + 40;
    int appended = 0;
    const std::string cut = Dump(object, space, &appended);
    EXPECT_EQ(appended, static_cast<int>(cut.size()));
    EXPECT_LT(appended, space);
    EXPECT_EQ(cut.compare(0, separator.size(), separator), 0);
    EXPECT_NE(cut.find("Object ID"), std::string::npos);
    EXPECT_EQ(cut.find("Type : TROOPER"), std::string::npos);   // did not fit
    // Every piece that went in is a whole piece of the full dump, in order.
    size_t from = 0;
    for (size_t end = 0; (end = cut.find("\r\n", from)) != std::string::npos; from = end + 2) {
        EXPECT_NE(full.find(cut.substr(from, end + 2 - from)), std::string::npos);
    }
    EXPECT_EQ(Dump(object, 0, &appended), "");
    EXPECT_EQ(appended, 0);
}

TEST_F(GameObjectDebugTest, LocomotorSectionWithItsGalacticPathLine)
{
    GameObjectClass* fleet = Make(&Type);
    LocomotorDataPackClass* loco = fleet->Create_Locomotor_Data();
    loco->GalacticPath = {4, 7, 12};
    loco->Throttle = 0.25f;
    const std::string text = Dump(fleet, 65536);
    EXPECT_NE(text.find("   Locomotor Data :\r\n"), std::string::npos);
    EXPECT_NE(text.find("                    Throttle : 25.000000 %\r\n"), std::string::npos);
    EXPECT_NE(text.find("               Galactic Path : 4, 7, 12\r\n"), std::string::npos);
    EXPECT_NE(text.find("                   MatrixPrev: 1.000000, 0.000000, 0.000000, 0.000000   (3F800000"), std::string::npos);

    // A path far too long for one line is cut, and the line still ends.
    loco->GalacticPath.assign(600, 123456);
    const std::string long_text = Dump(fleet, 65536);
    const size_t start = long_text.find("               Galactic Path : ");
    ASSERT_NE(start, std::string::npos);
    const size_t end = long_text.find("\r\n", start);
    EXPECT_LT(end - start, 1024u);
    EXPECT_NE(long_text.find("                    MoveDelay: 0\r\n"), std::string::npos);
}

} // namespace
