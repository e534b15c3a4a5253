#include "platform/KeyState.h"

#include <gtest/gtest.h>

namespace {
bool Held() { return true; }
}

TEST(KeyStateTest, HeadlessIsNotHeldUntilAQueryAnswers)
{
    EXPECT_FALSE(Platform_Is_Control_Key_Held());
    Platform_Set_Control_Key_Query(Held);
    EXPECT_TRUE(Platform_Is_Control_Key_Held());
    Platform_Set_Control_Key_Query(nullptr);
    EXPECT_FALSE(Platform_Is_Control_Key_Held());
}
