#include "RTS/ReferenceClasses.h"

#include "RTS/AudioEvents/SFXEvent.h"
#include "RTS/Faction.h"
#include "RTS/GameObjectTypeManager.h"

#include "support/RecordingLog.h"
#include "ROZuv/Assert.h"

#include <gtest/gtest.h>

namespace {

class ReferenceClassesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reset_Asserts_For_Test();
        IgnoreAsserts = true;
        GameObjectTypeManager::Add_Object_Type(&TypeA);
        GameObjectTypeManager::Add_Object_Type(&TypeB);
        TheSFXEventManager.Get_Table().Add(&Boom);
        FactionList.Add_Faction(&Rebels);
    }
    void TearDown() override
    {
        GameObjectTypeManager::Remove_All_Object_Types();
        TheSFXEventManager.Get_Table().Remove_All();
        FactionList.Remove_All();
        Reset_Asserts_For_Test();
    }

    RecordingLog        Log;
    GameObjectTypeClass TypeA{"Type_A"};
    GameObjectTypeClass TypeB{"Type_B"};
    SFXEventClass       Boom{"Boom"};
    FactionClass        Rebels{"Rebels"};
};

} // namespace

TEST_F(ReferenceClassesTest, NoneResolvesSilentlyAndFailuresAreReported)
{
    for (const char* none : {"None", "NONE", "none"}) {
        NameReferenceClass reference;
        reference.Set_Name("type_a");
        reference.Fixup();
        EXPECT_EQ(reference.Get(), &TypeA);
        reference.Set_Name(none);
        reference.Fixup();
        EXPECT_EQ(reference.Get(), nullptr) << none;
    }
    EXPECT_FALSE(Log.Contains("Failed to find"));

    NameReferenceClass never_named;
    never_named.Fixup();
    EXPECT_FALSE(Log.Contains("Failed to find"));

    NameReferenceClass empty;
    empty.Set_Name("");
    empty.Fixup();
    EXPECT_TRUE(Log.Contains("NameReferenceClass::Fixup(): Failed to find XML object fixup reference named ''"));

    SpeechEventReferenceClass speech;
    speech.Fixup();
    EXPECT_FALSE(Log.Contains("SpeechEventReferenceClass"));

    SFXEventReferenceClass sound;
    sound.Set_Name("boom");
    FactionReferenceClass faction;
    faction.Name = "REBELS";
    SFXEventReferenceClass::Fixup_All();
    EXPECT_EQ(FactionReferenceClass::Fixup_All(), FactionReferenceClass::Get_Fixup_List_Count());
    EXPECT_EQ(sound.Get(), &Boom);
    EXPECT_EQ(faction.Get(), &Rebels);
    sound.Set_Name("Silence");
    sound.Fixup();
    EXPECT_EQ(sound.Get(), nullptr) << "a failed fix-up leaves the reference null";
    EXPECT_TRUE(Log.Contains("SFXEventReferenceClass::Fixup(): Failed to find XML SFXEvent fixup reference named 'Silence'"));
}

TEST_F(ReferenceClassesTest, AResolvedReferenceKeepsItsTargetUntilTheNextFixup)
{
    NameReferenceClass reference;
    reference.Set_Name("Type_A");
    int listed = NameReferenceClass::Get_Fixup_List_Count();
    NameReferenceClass::Fixup_All();
    EXPECT_EQ(reference.Get(), &TypeA);
    reference.Set_Name("Type_B");
    EXPECT_EQ(NameReferenceClass::Get_Fixup_List_Count(), listed) << "a renamed reference is listed once";
    EXPECT_EQ(reference.Get(), &TypeA);
    reference.Fixup();
    EXPECT_EQ(reference.Get(), &TypeB);

    NameReferenceClass copy(reference);
    EXPECT_EQ(copy.Get(), &TypeB) << "a copy takes the resolved pointer";
    EXPECT_EQ(NameReferenceClass::Get_Fixup_List_Count(), listed + 1);
}

TEST_F(ReferenceClassesTest, MultiNameListsReplaceInheritedEntriesOnFirstAdd)
{
    MultiNameReferenceClass base;
    base.Add("X");
    base.Add("Y");
    EXPECT_EQ(base.Get_Count(), 2);

    MultiNameReferenceClass derived;
    derived = base;
    EXPECT_EQ(derived.Get_Count(), 2);
    derived.Add("Z");
    derived.Add("W");
    ASSERT_EQ(derived.Get_Count(), 2);
    EXPECT_STREQ(derived.Get_Name(0), "Z");
    EXPECT_STREQ(derived.Get_Name(1), "W");

    MultiNameReferenceClass& self = base;
    base = self;
    EXPECT_TRUE(Log.Contains("Expr: this != &other"));
    EXPECT_EQ(base.Get_Count(), 2);
    base.Add("Type_A");
    ASSERT_EQ(base.Get_Count(), 1) << "self-assignment still sets the replace flag";

    base.Fixup();
    EXPECT_TRUE(base.Contains(&TypeA));
    EXPECT_FALSE(base.Contains(&TypeB));
    EXPECT_FALSE(MultiNameReferenceClass().Contains(&TypeA));
}

TEST_F(ReferenceClassesTest, ClearingListsLogsTheirSizesAndDestroyedReferencesLeave)
{
    {
        SFXEventReferenceClass temporary;
        EXPECT_GE(SFXEventReferenceClass::Get_Fixup_List_Count(), 1);
    }
    const int before = SFXEventReferenceClass::Get_Fixup_List_Count();
    SFXEventReferenceClass kept;
    EXPECT_EQ(SFXEventReferenceClass::Get_Fixup_List_Count(), before + 1);
    Clear_All_Reference_Fixup_Lists();
    EXPECT_TRUE(Log.Contains("Name fixup list size = "));
    EXPECT_TRUE(Log.Contains("SFXEventFixupList size = " + std::to_string(before + 1)));
    EXPECT_TRUE(Log.Contains("FactionFixupList size = "));   // object types hold faction references of their own
    EXPECT_EQ(SFXEventReferenceClass::Get_Fixup_List_Count(), 0);
}
