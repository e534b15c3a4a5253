// The root class and the signal payloads that game objects send.

#include "RTS/GameObject.h"
#include "RTS/Root.h"

#include <gtest/gtest.h>

namespace {

TEST(RootClassTest, PlainRootAnswersNoBehaviourForAnyType)
{
    RootClass* root = new RootClass();
    root->Add_Ref(0);
    for (int type = -1; type <= BEHAVIOR_COUNT; ++type) EXPECT_EQ(root->Get_Behavior(type), nullptr) << type;
    EXPECT_EQ(root->Release_Ref(0), 0u);   // the last reference deletes it
}

TEST(SignalPayloadTest, ClassRecordsAndTypeTests)
{
    AbilitySignalDataClass first;
    AbilitySignalDataClass second;
    ObjectOwnerChangedDataClass owner_changed;
    EXPECT_EQ(first.Get_Runtime_Type(), second.Get_Runtime_Type());
    EXPECT_STREQ(first.Get_Runtime_Type()->Name, "AbilitySignalDataClass");
    EXPECT_EQ(first.Get_Runtime_Type()->Parent, &SignalDataClass::RuntimeType);

    SignalDataClass* payload = &first;
    EXPECT_TRUE(QV_Is_Type<SignalDataClass>(payload));
    EXPECT_TRUE(QV_Is_Type<AbilitySignalDataClass>(payload));
    EXPECT_FALSE(QV_Is_Type<ObjectOwnerChangedDataClass>(payload));
    EXPECT_EQ(QV_Dynamic_Cast<ObjectOwnerChangedDataClass>(payload), nullptr);
    EXPECT_EQ(QV_Dynamic_Cast<ObjectOwnerChangedDataClass>(static_cast<SignalDataClass*>(&owner_changed)), &owner_changed);

    EXPECT_EQ(first.AbilityType, 0);
    EXPECT_EQ(owner_changed.OldOwner, nullptr);
    EXPECT_EQ(owner_changed.NewOwner, nullptr);
}

} // namespace
