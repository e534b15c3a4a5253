#include "RTS/DatabaseFieldRecords.h"
#include "RTS/DatabaseMap.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"
#include "ROZuv/CRC.h"
#include "ROZuv/StringHelpers.h"

#include <gtest/gtest.h>
#include <cstring>
#include <map>
#include <numeric>

namespace {

// Rows of each table in registry order, as the field lists give them.
const int EXPECTED_ROWS[DB_TABLE_COUNT] = {
    894, 24, 34, 11, 19, 9, 6, 3, 615, 35, 103, 7, 6, 19, 27, 5, 62, 51, 302, 29, 3, 1, 3, 2, 17,
    7, 4, 3, 11, 3, 3, 4, 1, 1, 7, 3, 3, 1, 2, 2, 4, 4, 2, 7, 5, 5, 7, 3, 6, 6, 10, 6, 8, 8, 3,
    9, 12, 9, 2, 13, 6, 8, 10, 2, 10, 2, 12, 2, 39, 45, 9, 6, 17, 6, 14, 2, 9, 2, 9, 15, 16, 6, 7,
    1, 3, 15, 12, 2, 36, 4, 2, 2, 1, 2, 2, 3, 12, 6, 6, 6, 1, 4, 2, 4, 14, 12, 6, 12, 7, 3, 4, 6,
    12, 7, 9, 4, 9, 3, 5, 5, 8, 1, 1,
};

uint32_t Upper_CRC(const char* key)
{
    const std::string& upper = Build_Uppercase_String(key);
    return CRC32_Bytes(upper.data(), static_cast<int>(upper.size()), 0);
}

} // namespace

TEST(FieldTablesTest, EveryTableHasTheListedRowCountAndAnIndex)
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    ASSERT_EQ(count, DB_TABLE_COUNT);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(tables[i].Count, EXPECTED_ROWS[i]) << tables[i].SearchTableName;
        EXPECT_NE(TheDatabaseMapper.Get_Search_Table(i), nullptr) << tables[i].SearchTableName;
    }
    EXPECT_EQ(std::accumulate(std::begin(EXPECTED_ROWS), std::end(EXPECTED_ROWS), 0), 2979);
}

TEST(FieldTablesTest, KeysOfATableNeverShareACRCUnlessTheirRowsAreIdentical)
{
    int count = 0;
    const DatabaseMapTableStruct* tables = Get_Database_Map_Tables(count);
    for (int i = 0; i < count; ++i) {
        std::map<uint32_t, const DatabaseMapEntryStruct*> seen;
        for (int row = 0; row < tables[i].Count; ++row) {
            const DatabaseMapEntryStruct& entry = tables[i].Entries[row];
            EXPECT_LT(std::strlen(entry.KeyName), DATABASE_KEY_BUFFER_SIZE);
            EXPECT_LT(entry.DataType, static_cast<uint32_t>(DB_MAP_TYPE_COUNT)) << entry.KeyName;
            auto found = seen.emplace(Upper_CRC(entry.KeyName), &entry);
            if (!found.second) {
                const DatabaseMapEntryStruct& first = *found.first->second;
                EXPECT_STREQ(first.KeyName, entry.KeyName) << tables[i].SearchTableName;
                EXPECT_EQ(first.DataType, entry.DataType) << entry.KeyName;
                EXPECT_EQ(first.MemberOffset, entry.MemberOffset) << entry.KeyName;
            }
        }
    }
}

TEST(FieldTablesTest, GeneratedRecordsReceiveTheirKeysAndAliasesShareAMember)
{
    RecordingLog log;
    GameObjectTypeFieldsStruct type;
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass("max_speed", "3.5", &type, nullptr, false));
    EXPECT_EQ(type.Max_Speed, 3.5f);
    EXPECT_FALSE(TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass("Credit_Multiplier", "2", &type, nullptr, false))
        << "a key of another class's table";
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass("Behavior", "A B", &type, nullptr, false));
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass("Behavior", "C", &type, nullptr, true));
    EXPECT_EQ(type.Behavior.Count(), 1) << "a derived type lists only its own behaviours";
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_GameObjectTypeClass("Required_Special_Structures", "X | Y Z", &type,
                                                                      nullptr, false));
    EXPECT_EQ(type.Required_Special_Structures.Get_Count(), 3);
    EXPECT_EQ(type.Required_Special_Structures_OR_Indices, (DatabaseIntVectorType{0}));

    FactionFieldsStruct faction;
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_FactionClass("SFXEvent_HUD_Advisor_Urgent", "First", &faction, nullptr, false));
    EXPECT_TRUE(TheDatabaseMapper.Map_DB_Data_To_FactionClass("SFXEvent_HUD_Advisor_Hint", "Second", &faction, nullptr, false));
    EXPECT_STREQ(faction.SFXEvent_HUD_Advisor_Message.Get_Name(), "Second") << "the later element wins";
}
