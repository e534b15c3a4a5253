// Destruction is recorded once and carried to the parent mode; detachment takes an
// object out of every index; deletion waits for the end of the frame's service.

#include "support/GameModeFixture.h"

#include "RTS/DataPacks/FleetDataPack.h"
#include "RTS/GameObjectTypeManager.h"
#include "ROZuv/QVMath/TreeCull.h"

namespace {

class GameObjectManagerDeletionTest : public GameModeFixture
{
protected:
    // Puts a galactic mode with its own synchronised manager under the battle.
    void Add_Parent_Mode()
    {
        GameModeManager.Pop_Mode();
        Galactic = std::make_unique<GameModeClass>(SUB_GAME_MODE_GALACTIC);
        Galactic->Set_Object_Managers(&GalacticManager, nullptr);
        GalacticManager.Initialize_Lists(PlayerListClass::Get_Max_Players(), Galactic.get(), true);
        Galactic->Set_Running(true);
        GameModeManager.Push_Mode(Galactic.get());
        GameModeManager.Push_Mode(Mode.get());
    }
    void TearDown() override
    {
        Sync.Clear_All_Objects();
        GalacticManager.Clear_All_Objects();
        GameModeFixture::TearDown();
    }

    std::unique_ptr<GameModeClass> Galactic;
    GameObjectManagerClass         GalacticManager;
};

TEST_F(GameObjectManagerDeletionTest, DestroyedObjectIsFoundUntilTheFramesDeletion)
{
    GameObjectClass* soldier = Create(Infantry, 0);
    const int id = static_cast<int>(soldier->Get_ID());
    EXPECT_FALSE(Sync.Object_Destroyed(soldier));
    EXPECT_FALSE(Sync.Object_Destroyed(soldier));
    EXPECT_EQ(Sync.Get_Dead_Object_Count(), 1) << "a destruction is recorded once";
    EXPECT_TRUE(soldier->Is_Delete_Pending());
    EXPECT_EQ(Sync.Get_Object_From_ID(id), soldier);
    EXPECT_TRUE(Sync.Get_Owned_Object_List(0)->Is_In_List(soldier));

    Run_Frame(1);
    EXPECT_EQ(Sync.Get_Object_From_ID(id), nullptr);
    EXPECT_EQ(Sync.Get_Object_Count(), 0);
    EXPECT_EQ(Sync.Get_Dead_Object_Count(), 0);
    EXPECT_EQ(Sync.Get_All_Collidable_Objects_List()->Get_Object_Count(), 0);
    EXPECT_TRUE(Sync.Check_Object_Map());
}

TEST_F(GameObjectManagerDeletionTest, ObjectKeptWhenDeadStaysInItsLists)
{
    GameObjectClass* wreck = Create(Infantry, 0);
    wreck->Set_Delete_When_Dead(false);
    Sync.Object_Destroyed(wreck);
    Run_Frame(1);
    EXPECT_EQ(Sync.Get_Object_From_ID(static_cast<int>(wreck->Get_ID())), wreck);
    EXPECT_EQ(Sync.Get_Dead_Object_Count(), 0) << "the dead list lets it go all the same";
}

TEST_F(GameObjectManagerDeletionTest, DetachFromAForeignManagerOnlyClearsLinks)
{
    GameObjectClass* local = Create(Marker, 0, Vector3(true), &NonSync);
    GameObjectClass* soldier = Create(Infantry, 0);
    const int count = Sync.Get_Object_Count();
    EXPECT_EQ(Sync.Detach_Object(local, false), count);
    EXPECT_EQ(NonSync.Get_Object_From_ID(static_cast<int>(local->Get_ID())), local);
    EXPECT_EQ(Sync.Get_Object_From_ID(static_cast<int>(soldier->Get_ID())), soldier);
}

TEST_F(GameObjectManagerDeletionTest, DestroyByIdDetachesAtOnceAndCallsTheCallbacks)
{
    static std::vector<GameObjectClass*> detached;
    detached.clear();
    ObjectDetachmentCallbackFunctions.Add([](GameObjectClass* object) { detached.push_back(object); });
    GameObjectClass* soldier = Create(Infantry, 0);
    const int id = static_cast<int>(soldier->Get_ID());
    Sync.Destroy_Object_By_ID(id);
    Sync.Destroy_Object_By_ID(id);
    EXPECT_EQ(Sync.Get_Object_From_ID(id), nullptr);
    EXPECT_EQ(detached.size(), 1u);
    ObjectDetachmentCallbackFunctions.Delete_All();
}

TEST_F(GameObjectManagerDeletionTest, CompaniesLoseDetachedMembersAndEmptyOnesGo)
{
    GameObjectClass* a = Create(Infantry, 0);
    GameObjectClass* b = Create(Infantry, 0);
    CompanyStruct* dropped = new CompanyStruct();
    dropped->MemberIDs[0] = static_cast<int32_t>(a->Get_ID());
    CompanyStruct* kept = new CompanyStruct();
    kept->MemberIDs[3] = static_cast<int32_t>(b->Get_ID());
    kept->KeepWhenEmpty = true;
    CompanyStruct* shared = new CompanyStruct();
    shared->MemberIDs[0] = static_cast<int32_t>(a->Get_ID());
    shared->MemberIDs[1] = static_cast<int32_t>(b->Get_ID());
    DynamicVectorClass<CompanyStruct*>* companies = Sync.Get_Original_Companies(0);
    companies->Add(dropped);
    companies->Add(kept);
    companies->Add(shared);

    DynamicVectorClass<GameObjectClass*> members;
    Sync.Get_Company_Members(*shared, &members);
    EXPECT_EQ(members.Count(), 2);

    Sync.Destroy_Object_By_ID(static_cast<int>(a->Get_ID()));
    ASSERT_EQ(companies->Count(), 2) << "the company left empty is discarded";
    EXPECT_EQ((*companies)[0], kept);
    EXPECT_EQ(shared->MemberIDs[0], INVALID_OBJECT_ID);
    Sync.Destroy_Object_By_ID(static_cast<int>(b->Get_ID()));
    ASSERT_EQ(companies->Count(), 1);
    EXPECT_EQ((*companies)[0], kept) << "kept even with every slot empty";
    EXPECT_EQ(kept->MemberIDs[3], INVALID_OBJECT_ID);
}

TEST_F(GameObjectManagerDeletionTest, WithoutParentModeIdNothingIsMarked)
{
    Add_Parent_Mode();
    GameObjectClass* ship = Create(Frigate, 0, Vector3(true), &GalacticManager);
    GameObjectClass* copy = Create(Frigate, 0);
    Sync.Object_Destroyed(copy);
    EXPECT_FALSE(ship->Is_Marked_For_Death());
}

TEST_F(GameObjectManagerDeletionTest, ParentObjectOfTheSameTypeIsMarkedWithTheKiller)
{
    Add_Parent_Mode();
    GameObjectClass* ship = Create(Frigate, 0, Vector3(true), &GalacticManager);
    GameObjectClass* copy = Create(Frigate, 0);
    copy->Set_Parent_Mode_ID(ship->Get_ID());
    copy->Set_Killing_Player_ID(1);
    Sync.Object_Destroyed(copy);
    EXPECT_TRUE(ship->Is_Marked_For_Death());
    EXPECT_EQ(ship->Get_Killing_Player_ID(), 1);
}

TEST_F(GameObjectManagerDeletionTest, OnlyTheLastLivingCopyOfAMarkerPlacedTypeMarksTheParent)
{
    Add_Parent_Mode();
    GameObjectTypeClass* station = Make_Type("Station_Site");
    GameObjectTypeClass* gun = Make_Type("Station_Gun");
    GameObjectTypeManager::Add_Object_Type(gun);
    station->Place_Other_Type_At_Every_Specific_Marker_Position.Set_Name("Station_Gun");
    station->Place_Other_Type_At_Every_Specific_Marker_Position.Fixup();
    station->Post_Load_Pass();
    GameObjectTypeManager::Remove_All_Object_Types();
    ASSERT_TRUE(gun->Is_Marker_Placed());
    GameObjectClass* parent = Create(station, 0, Vector3(true), &GalacticManager);
    GameObjectClass* first = Create(gun, 0);
    GameObjectClass* second = Create(gun, 0);
    for (GameObjectClass* copy : {first, second}) copy->Set_Parent_Mode_ID(parent->Get_ID());

    Sync.Object_Destroyed(first);
    EXPECT_FALSE(parent->Is_Marked_For_Death()) << "another living copy stands for it";
    Sync.Object_Destroyed(second);
    EXPECT_TRUE(parent->Is_Marked_For_Death());
}

TEST_F(GameObjectManagerDeletionTest, FleetTakesTheKillerMostOftenSeenAmongItsMarkedShips)
{
    Add_Parent_Mode();
    GameObjectClass* fleet = Create(Fleet, 0, Vector3(true), &GalacticManager);
    GameObjectTypeClass* corvette = Make_Type("Corvette");
    std::vector<GameObjectClass*> ships;
    for (int i = 0; i < 4; ++i) {
        ships.push_back(Create(corvette, 0, Vector3(true), &GalacticManager));
        fleet->Create_Fleet_Data()->Members.push_back(ships.back());
    }
    // Two ships were already lost to player 1, one to the neutral player.
    ships[0]->Set_Marked_For_Death(true);
    ships[0]->Set_Killing_Player_ID(1);
    ships[1]->Set_Marked_For_Death(true);
    ships[1]->Set_Killing_Player_ID(NEUTRAL);
    ships[2]->Set_Marked_For_Death(true);
    ships[2]->Set_Killing_Player_ID(1);

    GameObjectClass* copy = Create(corvette, 0);
    copy->Set_Parent_Mode_ID(fleet->Get_ID());
    copy->Set_Killing_Player_ID(NEUTRAL);
    Sync.Object_Destroyed(copy);
    EXPECT_TRUE(ships[3]->Is_Marked_For_Death()) << "one unmarked ship of the type is marked per loss";
    EXPECT_EQ(ships[3]->Get_Killing_Player_ID(), NEUTRAL);
    // Tally: neutral 1 (the loss), then 1 +1, neutral +1 = 2, 1 +1 = 2: a tie keeps the earliest leader.
    EXPECT_EQ(fleet->Get_Killing_Player_ID(), NEUTRAL);
}

}   // namespace
