#include "ROZuv/SyncLog.h"

#include <gtest/gtest.h>

TEST(SyncLogTest, StartsOffWithEveryCategorySelected)
{
    EXPECT_FALSE(Is_Sync_Logging_Enabled());
    EXPECT_EQ(Get_Sync_Log_Filter(), 15u);
    EXPECT_NE(Get_Sync_Log_Filter() & SYNC_LOG_RANDOM, 0u);

    Set_Sync_Logging_Enabled(true);
    Set_Sync_Log_Filter(0x80000001u);
    EXPECT_TRUE(Is_Sync_Logging_Enabled());
    EXPECT_EQ(Get_Sync_Log_Filter(), 0x80000001u);
    Set_Sync_Logging_Enabled(false);
    Set_Sync_Log_Filter(15u);
}
