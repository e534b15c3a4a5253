// The object side and the collection list shared by the cull systems.
#include <gtest/gtest.h>

#include <vector>

#include "CullTestObjects.h"

namespace
{
    // A system that only records the updates it receives.
    class RecordingCullSystem : public CullSystemClass
    {
    public:
        explicit RecordingCullSystem(int id, std::vector<int>* log) : Id(id), Log(log) {}
        void Add_Object(CullObjectClass* object) override
        {
            object->Add_Cull_Link(new CullLinkClass(this, object));
        }
        void Remove_Object(CullObjectClass* object) override
        {
            CullLinkClass* link = object->Find_Cull_Link(this);
            if (link == NULL) return;
            object->Remove_Cull_Link(link);
            delete link;
        }
        void Update_Object(CullLinkClass*, const AABoxClass&) override { Log->push_back(Id); }

        int Id;
        std::vector<int>* Log;
    };
}

TEST(CullSystem, ObjectLinksAreKeptNewestFirst)
{
    std::vector<int> updates;
    RecordingCullSystem first(1, &updates), second(2, &updates);
    TestCullObject object(7, Make_Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));

    object.Update_Cull_Box(object.Box);     // in no system: nothing happens
    EXPECT_TRUE(updates.empty());

    first.Add_Object(&object);
    second.Add_Object(&object);
    CullLinkClass* link1 = object.Find_Cull_Link(&first);
    CullLinkClass* link2 = object.Find_Cull_Link(&second);
    ASSERT_NE(link1, nullptr);
    ASSERT_NE(link2, nullptr);
    EXPECT_EQ(object.Get_Cull_Link(), link2);
    EXPECT_EQ(link2->NextLink, link1);

    object.Update_Cull_Box(object.Box);
    EXPECT_EQ(updates, (std::vector<int>{ 2, 1 }));

    // Removing the first link makes the second the head; a foreign link is refused.
    CullLinkClass stranger(&first, &object);
    EXPECT_FALSE(object.Remove_Cull_Link(&stranger));
    EXPECT_TRUE(object.Remove_Cull_Link(link2));
    EXPECT_EQ(object.Get_Cull_Link(), link1);
    EXPECT_EQ(object.Find_Cull_Link(&second), nullptr);
    delete link2;

    second.Remove_Object(&object);          // no longer filed there: no effect
    first.Remove_Object(&object);
    EXPECT_EQ(object.Get_Cull_Link(), nullptr);
}

TEST(CullSystem, CollectionIsLastInFirstOut)
{
    std::vector<int> updates;
    RecordingCullSystem system(1, &updates);
    EXPECT_EQ(system.Get_First_Collected(), nullptr);
    TestCullObject a(1, Make_Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    TestCullObject b(2, a.Box);
    TestCullObject c(3, a.Box);
    for (TestCullObject* o : { &a, &b, &c }) system.Add_Object(o);
    for (TestCullObject* o : { &a, &b, &c }) system.Add_To_Collection(o->Find_Cull_Link(&system));
    EXPECT_EQ(Collected_Ids(system), (std::vector<int>{ 3, 2, 1 }));
    system.Reset_Collection();
    EXPECT_EQ(system.Get_First_Collected(), nullptr);
    for (TestCullObject* o : { &a, &b, &c }) system.Remove_Object(o);
}
