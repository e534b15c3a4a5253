// Modifier sources made from game objects: the object's id and type are recorded, and
// the source finds the object again in the active mode while it exists.

#include "RTS/ModifierSource.h"

#include "support/GameModeFixture.h"

#include <gtest/gtest.h>

namespace {

class ModifierSourceObjectTest : public GameModeFixture
{
};

TEST_F(ModifierSourceObjectTest, RecordsTheObjectAndFindsItWhileItExists)
{
    GameObjectClass* trooper = Create(Infantry, 0);
    ASSERT_NE(trooper, nullptr);
    const ModifierSourceClass source(trooper, 77, 3);
    EXPECT_EQ(source.Get_Source_ID(), static_cast<int32_t>(trooper->Get_ID()));
    EXPECT_EQ(source.Get_Source_Type(), Infantry);
    EXPECT_EQ(source.Get_Unique_ID(), 77);
    EXPECT_EQ(source.Get_User_Data_0(), 3);
    EXPECT_EQ(source.Get_Source_Object(), trooper);
    EXPECT_TRUE(source == ModifierSourceClass(trooper, ModifierSourceClass::ANY_UNIQUE_ID, 0));

    const ModifierSourceClass nobody(static_cast<const GameObjectClass*>(nullptr), 5, 0);
    EXPECT_EQ(nobody.Get_Source_ID(), ModifierSourceClass::INVALID_OBJECT_ID);
    EXPECT_EQ(nobody.Get_Source_Type(), nullptr);
    EXPECT_EQ(nobody.Get_Source_Object(), nullptr);
    EXPECT_EQ(ModifierSourceClass(Infantry, 1, 0).Get_Source_Object(), nullptr) << "a type is no object";

    const int32_t id = source.Get_Source_ID();
    Sync.Clear_All_Objects();
    EXPECT_EQ(source.Get_Source_Object(), nullptr) << "the object is gone";
    EXPECT_EQ(source.Get_Source_ID(), id) << "its id stays recorded";
}

} // namespace
