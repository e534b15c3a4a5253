// Modifier sources: equality with the unique-id wildcard, reset, and the saved chunk
// with the type found again by its name CRC.

#include "RTS/ModifierSource.h"

#include "RTS/GameObjectType.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/Assert.h"
#include "support/ChunkBytes.h"
#include "support/ChunkRoundTrip.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

namespace {

class ModifierSourceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        IgnoreAsserts = true;
        GameObjectTypeManager::Add_Object_Type(&TypeA);
        GameObjectTypeManager::Add_Object_Type(&TypeB);
    }
    void TearDown() override { GameObjectTypeManager::Remove_All_Object_Types(); }
    bool Reported(const std::string& expression) const { return Log.Contains("Expr: " + expression + "\r\n"); }

    RecordingLog Log;
    GameObjectTypeClass TypeA{"Trooper_A"};
    GameObjectTypeClass TypeB{"Walker_B"};
};

TEST_F(ModifierSourceTest, EqualityComparesObjectTypeAndUniqueIdWithTheWildcard)
{
    const ModifierSourceClass any_of_object(7, &TypeA, ModifierSourceClass::ANY_UNIQUE_ID, 0);
    struct Row { ModifierSourceClass left; ModifierSourceClass right; bool equal; const char* why; };
    const Row rows[] = {
        {ModifierSourceClass(), ModifierSourceClass(), true, "two empty sources"},
        {ModifierSourceClass(7, &TypeA, 5, 1), ModifierSourceClass(7, &TypeA, 5, 99), true, "user data is ignored"},
        {ModifierSourceClass(7, &TypeA, 5, 0), ModifierSourceClass(7, &TypeA, 6, 0), false, "unique ids differ"},
        {any_of_object, ModifierSourceClass(7, &TypeA, 123456789012LL, 0), true, "wildcard on the left"},
        {ModifierSourceClass(7, &TypeA, -1, 0), any_of_object, true, "wildcard on the right"},
        {any_of_object, ModifierSourceClass(8, &TypeA, 5, 0), false, "the wildcard still needs the object"},
        {any_of_object, ModifierSourceClass(7, &TypeB, 5, 0), false, "and the type"},
        {ModifierSourceClass(&TypeA, 3, 0), ModifierSourceClass(ModifierSourceClass::INVALID_OBJECT_ID, &TypeA, 3, 0),
         true, "a type source has no object"},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(row.left == row.right, row.equal) << row.why;
        EXPECT_EQ(row.left != row.right, !row.equal) << row.why;
    }
}

TEST_F(ModifierSourceTest, ResetLeavesUniqueIdZeroNotNone)
{
    ModifierSourceClass source(7, &TypeA, 5, 4);
    source.Reset();
    EXPECT_EQ(source.Get_Source_ID(), ModifierSourceClass::INVALID_OBJECT_ID);
    EXPECT_EQ(source.Get_Source_Type(), nullptr);
    EXPECT_EQ(source.Get_Unique_ID(), 0);
    EXPECT_EQ(source.Get_User_Data_0(), 0);
    EXPECT_FALSE(source == ModifierSourceClass());

    const ModifierSourceClass type_only(&TypeB, -7, 2);
    EXPECT_EQ(type_only.Get_Source_ID(), ModifierSourceClass::INVALID_OBJECT_ID);
    EXPECT_EQ(type_only.Get_Source_Type(), &TypeB);
    EXPECT_EQ(type_only.Get_Unique_ID(), -7);
}

TEST_F(ModifierSourceTest, SaveWritesFourMicroChunksAndLoadFindsTheTypeAgain)
{
    using namespace ChunkBytes;
    const ModifierSourceClass source(42, &TypeB, -123456789012LL, 9);
    const std::string bytes = ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return source.Save(w); }, 1);
    EXPECT_EQ(bytes, Chunk(1, Chunk(0, Micro(0, I32(42)) + Micro(1, U32(TypeB.Get_Name_CRC()))
                                           + Micro(2, U64(static_cast<uint64_t>(-123456789012LL))) + Micro(3, I32(9))),
                           true));

    ModifierSourceClass loaded;
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(bytes, [&](ChunkReaderClass* r) { return loaded.Load(r); }));
    EXPECT_TRUE(loaded == source);
    EXPECT_EQ(loaded.Get_Source_Type(), &TypeB);
    EXPECT_EQ(loaded.Get_Unique_ID(), -123456789012LL);
    EXPECT_EQ(loaded.Get_User_Data_0(), 9);

    const ModifierSourceClass empty;
    ModifierSourceClass loaded_empty(1, &TypeA, 1, 1);
    EXPECT_TRUE(ChunkRoundTrip::Load_Bytes(ChunkRoundTrip::Save_Bytes([&](ChunkWriterClass* w) { return empty.Save(w); }),
                                           [&](ChunkReaderClass* r) { return loaded_empty.Load(r); }));
    EXPECT_EQ(loaded_empty.Get_Source_Type(), nullptr);
    EXPECT_TRUE(loaded_empty == empty);
    EXPECT_FALSE(Reported("SourceType != NULL")) << "a null type round-trips as CRC 0 without a report";
}

TEST_F(ModifierSourceTest, LoadSkipsStrangeChunksAndFailsOnlyOnTheTypeCRC)
{
    using namespace ChunkBytes;
    struct Row { std::string body; bool ok; bool reported; int32_t id; int64_t unique_id; const char* why; };
    const Row rows[] = {
        {Chunk(5, Micro(0, I32(3))) + Chunk(0, Micro(0, I32(3)) + Micro(9, "zz") + Micro(1, U32(0))), true, false, 3,
         -1, "other chunk and micro ids are skipped"},
        {Chunk(0, Micro(1, U32(0xDEADBEEF)) + Micro(2, U64(4))), true, true, 0x3FFFFF, 4,
         "a type that is gone is reported and left null"},
        {Chunk(0, Micro(1, "ab") + Micro(0, I32(8))), false, false, 8, -1, "a short type CRC fails the load"},
        {Chunk(0, Micro(0, "x") + Micro(2, "short") + Micro(1, U32(0))), true, false, 0x3FFFFF, -1,
         "other bad reads are ignored"},
    };
    for (const Row& row : rows) {
        Log.Clear();
        ModifierSourceClass loaded;
        EXPECT_EQ(ChunkRoundTrip::Load_Bytes(Chunk(1, row.body, true), [&](ChunkReaderClass* r) { return loaded.Load(r); }),
                  row.ok)
            << row.why;
        EXPECT_EQ(Reported("SourceType != NULL"), row.reported) << row.why;
        EXPECT_EQ(loaded.Get_Source_ID(), row.id) << row.why;
        EXPECT_EQ(loaded.Get_Unique_ID(), row.unique_id) << row.why;
        EXPECT_EQ(loaded.Get_Source_Type(), nullptr) << row.why;
    }
    ModifierSourceClass source;
    EXPECT_FALSE(source.Load(nullptr));
    EXPECT_FALSE(source.Save(nullptr));
    EXPECT_TRUE(Reported("reader == NULL"));
    EXPECT_TRUE(Reported("writer == NULL"));
}

} // namespace
