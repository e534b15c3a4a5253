// The bounding-volume-tree cull system used by the game.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CullTestObjects.h"
#include "ROZuv/QVMath/TreeCull.h"
#include "ROZuv/Random.h"
#include "ROZuv/SyncLog.h"
#include "support/RecordingLog.h"

namespace
{
    void Add_All(TreeCullClass& tree, RandomScene& scene)
    {
        for (auto& o : scene.Objects) tree.Add_Object(o.get());
    }

    void Remove_All_Objects(TreeCullClass& tree, RandomScene& scene)
    {
        for (auto& o : scene.Objects) tree.Remove_Object(o.get());
    }

    // Objects below the nodes, for Frustum_Collect_Nodes.
    void Subtree_Ids(const TreeCullNodeClass* node, std::vector<int>& ids)
    {
        for (TreeCullLinkClass* link : node->Links) ids.push_back(static_cast<TestCullObject*>(link->Get_Cull_Object())->Id);
        for (int i = 0; i < 2; ++i) if (node->Child[i] != NULL) Subtree_Ids(node->Child[i], ids);
    }

    void Expect_Same_Answers(TreeCullClass& tree, RandomScene& scene, int queries)
    {
        for (int q = 0; q < queries; ++q) {
            AABoxClass box = scene.Random_Query_Box();
            tree.Collect_Objects_In_Box(box);
            ASSERT_EQ(Sorted(Collected_Ids(tree)), scene.Brute_Box(box)) << "box query " << q;

            LineSegClass segment = scene.Random_Segment();
            tree.Ray_Collect(segment);
            std::vector<int> ray_ids = Collected_Ids(tree);
            ASSERT_EQ(Sorted(ray_ids), scene.Brute_Ray(segment)) << "segment query " << q;
            std::vector<CullObjectClass*> hits;
            tree.Ray_Collect_Vector(segment, hits);
            std::vector<int> vector_ids;
            for (CullObjectClass* o : hits) vector_ids.push_back(static_cast<TestCullObject*>(o)->Id);
            std::reverse(vector_ids.begin(), vector_ids.end());
            EXPECT_EQ(vector_ids, ray_ids);      // the same descent order, the list reversed

            FrustumClass frustum = scene.Random_Frustum();
            tree.Frustum_Collect(frustum);
            std::vector<int> expected = scene.Brute_Frustum(frustum);
            ASSERT_EQ(Sorted(Collected_Ids(tree)), expected) << "frustum query " << q;

            std::vector<TreeCullNodeClass*> inside, partial;
            tree.Frustum_Collect_Nodes(frustum, inside, partial);
            std::vector<int> node_ids;
            for (TreeCullNodeClass* node : inside) Subtree_Ids(node, node_ids);
            for (TreeCullNodeClass* node : partial) {
                for (TreeCullLinkClass* link : node->Links) {
                    int mask = 0;
                    if (Frustum_Classify_Box(frustum, link->Box, mask) != CULL_OUTSIDE) {
                        node_ids.push_back(static_cast<TestCullObject*>(link->Get_Cull_Object())->Id);
                    }
                }
            }
            ASSERT_EQ(Sorted(node_ids), expected) << "frustum node query " << q;
        }
    }
}

TEST(TreeCull, AnswersMatchBruteForceThroughMovesAndRebuilds)
{
    RandomScene scene(1000, 1234);
    TreeCullClass tree;
    Add_All(tree, scene);
    EXPECT_TRUE(tree.Get_Needs_Rebalance());
    Expect_Same_Answers(tree, scene, 20);        // everything still in the root

    TreeCullClass::Service(2.0f);
    EXPECT_FALSE(tree.Get_Needs_Rebalance());
    EXPECT_GT(tree.Get_Depth(), 3);
    Expect_Same_Answers(tree, scene, 40);

    for (int round = 0; round < 3; ++round) {
        scene.Move_Some(true);
        Expect_Same_Answers(tree, scene, 20);    // objects filed higher up after moves
    }
    EXPECT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(3.5f);
    EXPECT_FALSE(tree.Get_Needs_Rebalance());
    Expect_Same_Answers(tree, scene, 40);

    // Removals leave the rest findable.
    for (size_t i = 0; i < scene.Objects.size(); i += 3) tree.Remove_Object(scene.Objects[i].get());
    RandomScene rest(0, 1);
    for (size_t i = 0; i < scene.Objects.size(); ++i) {
        if (i % 3 != 0) rest.Objects.push_back(std::move(scene.Objects[i]));
    }
    Expect_Same_Answers(tree, rest, 20);
    Remove_All_Objects(tree, rest);
    for (auto& o : scene.Objects) {
        if (o) {
            EXPECT_EQ(o->Get_Cull_Link(), nullptr);
        }
    }
}

TEST(TreeCull, ResultsDoNotDependOnAllocationOrder)
{
    // Two scenes with equal boxes whose objects live at unrelated addresses.
    RandomScene a(400, 99);
    RandomScene b(400, 99);
    std::vector<std::unique_ptr<TestCullObject>> spacers;
    for (auto& o : b.Objects) {
        spacers.emplace_back(new TestCullObject(-1, o->Box));
        o.reset(new TestCullObject(o->Id, o->Box));
    }
    TreeCullClass tree_a, tree_b;
    Add_All(tree_a, a);
    Add_All(tree_b, b);
    tree_a.Rebalance();
    tree_b.Rebalance();
    for (int q = 0; q < 20; ++q) {
        AABoxClass box = a.Random_Query_Box();
        tree_a.Collect_Objects_In_Box(box);
        tree_b.Collect_Objects_In_Box(box);
        EXPECT_EQ(Collected_Ids(tree_a), Collected_Ids(tree_b));
        FrustumClass frustum = a.Random_Frustum();
        tree_a.Frustum_Collect(frustum);
        tree_b.Frustum_Collect(frustum);
        EXPECT_EQ(Collected_Ids(tree_a), Collected_Ids(tree_b));
    }
    Remove_All_Objects(tree_a, a);
    Remove_All_Objects(tree_b, b);
}

TEST(TreeCull, SmallTreesAndLargeObjectsStayInTheRoot)
{
    TreeCullClass tree;
    std::vector<std::unique_ptr<TestCullObject>> objects;
    for (int i = 0; i < 3; ++i) {
        objects.emplace_back(new TestCullObject(i, Make_Box(Vector3((float)i * 100, 0, 0), Vector3(1, 1, 1))));
        tree.Add_Object(objects.back().get());
    }
    tree.Rebalance();
    EXPECT_EQ(tree.Get_Depth(), 0);
    EXPECT_EQ(tree.Get_Root()->Links.size(), 3u);
    EXPECT_EQ(tree.Get_Root()->Child[0], nullptr);

    // Exactly the radius is pushed down; slightly more stays in the root.
    tree.Re_Partition(Vector3(0, 0, 0), Vector3(0, 0, 0), Vector3(0, 0, 0), 10.0f);
    objects.emplace_back(new TestCullObject(10, Make_Box(Vector3(50, 0, 0), Vector3(10, 1, 1))));
    objects.emplace_back(new TestCullObject(11, Make_Box(Vector3(60, 0, 0), Vector3(10.001f, 1, 1))));
    for (int i = 0; i < 6; ++i) {
        objects.emplace_back(new TestCullObject(20 + i, Make_Box(Vector3((float)i * 37, 5, 0), Vector3(1, 1, 1))));
    }
    for (size_t i = 3; i < objects.size(); ++i) tree.Add_Object(objects[i].get());
    for (int round = 0; round < 2; ++round) {
        tree.Rebalance();
        const std::vector<TreeCullLinkClass*>& root_links = tree.Get_Root()->Links;
        ASSERT_EQ(root_links.size(), 1u);
        EXPECT_EQ(static_cast<TestCullObject*>(root_links[0]->Get_Cull_Object())->Id, 11);
        EXPECT_NE(objects[3]->Find_Cull_Link(&tree), nullptr);
        EXPECT_NE(static_cast<TreeCullLinkClass*>(objects[3]->Find_Cull_Link(&tree))->Node, tree.Get_Root());
    }
    for (auto& o : objects) tree.Remove_Object(o.get());
}

TEST(TreeCull, RebuildTriggers)
{
    TreeCullClass tree;
    std::vector<std::unique_ptr<TestCullObject>> objects;
    for (int i = 0; i < 17; ++i) {
        objects.emplace_back(new TestCullObject(i, Make_Box(Vector3((float)i * 10, 0, 0), Vector3(1, 1, 1))));
        tree.Add_Object(objects.back().get());
        EXPECT_EQ(tree.Get_Needs_Rebalance(), i == 16) << "object " << i + 1;
    }
    for (auto& o : objects) tree.Remove_Object(o.get());
    objects.clear();

    // Ten objects: two moves out of their nodes leave the tree alone, the third
    // (5 * 3 > 10) asks for a rebuild.
    TreeCullClass moving;
    for (int i = 0; i < 10; ++i) {
        objects.emplace_back(new TestCullObject(i, Make_Box(Vector3((float)i * 10, 0, 0), Vector3(1, 1, 1))));
        moving.Add_Object(objects.back().get());
    }
    moving.Rebalance();
    for (int i = 0; i < 3; ++i) {
        objects[i]->Update_Cull_Box(Make_Box(Vector3(500.0f + (float)i, 300, 0), Vector3(1, 1, 1)));
        EXPECT_EQ(moving.Get_Move_Count(), i + 1);
        EXPECT_EQ(moving.Get_Needs_Rebalance(), i == 2);
    }
    for (auto& o : objects) moving.Remove_Object(o.get());
}

TEST(TreeCull, UpdatesInsideTheNodeChangeNothing)
{
    // Two objects stay in the root, whose box is centred on the origin.
    TreeCullClass tree;
    TestCullObject left(1, Make_Box(Vector3(-10, 0, 0), Vector3(1, 1, 1)));
    TestCullObject right(2, Make_Box(Vector3(10, 0, 0), Vector3(1, 1, 1)));
    tree.Add_Object(&left);
    tree.Add_Object(&right);
    tree.Rebalance();
    const AABoxClass root_box = tree.Get_Root()->Box;
    ASSERT_EQ(root_box.Center, Vector3(0, 0, 0));
    int ch = TreeCullClass::Ch;
    left.Update_Cull_Box(Make_Box(Vector3(0, 0, 0), Vector3(0.1f, 0.1f, 0.1f)));
    EXPECT_EQ(TreeCullClass::Ch, ch);
    EXPECT_EQ(tree.Get_Move_Count(), 0);
    // Touching the node's boundary from inside counts as leaving it.
    float half = root_box.Extent.X * 0.5f;
    left.Update_Cull_Box(Make_Box(Vector3(half, 0, 0), Vector3(half, 0.1f, 0.1f)));
    EXPECT_EQ(TreeCullClass::Ch, ch + 1);
    EXPECT_EQ(tree.Get_Move_Count(), 1);
    tree.Remove_Object(&left);
    tree.Remove_Object(&right);
}

TEST(TreeCull, ServiceRebuildsAtMostOncePerSecond)
{
    TreeCullClass tree;
    std::vector<std::unique_ptr<TestCullObject>> objects;
    for (int i = 0; i < 20; ++i) {
        objects.emplace_back(new TestCullObject(i, Make_Box(Vector3((float)i * 10, 0, 0), Vector3(1, 1, 1))));
        tree.Add_Object(objects.back().get());
    }
    ASSERT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(0.5f);
    EXPECT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(1.0f);
    EXPECT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(1.01f);
    EXPECT_FALSE(tree.Get_Needs_Rebalance());
    EXPECT_GE(TreeCullClass::MaxD, tree.Get_Depth());
    for (int i = 0; i < 20; ++i) objects[i]->Update_Cull_Box(Make_Box(Vector3(1000.0f + (float)i * 10, 50, 0), Vector3(1, 1, 1)));
    ASSERT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(2.0f);       // not more than one second after 1.01
    EXPECT_TRUE(tree.Get_Needs_Rebalance());
    TreeCullClass::Service(2.02f);
    EXPECT_FALSE(tree.Get_Needs_Rebalance());
    for (auto& o : objects) tree.Remove_Object(o.get());
}

TEST(TreeCull, CountersAndStatistics)
{
    int ob = TreeCullClass::Ob;
    TreeCullClass tree;
    std::vector<std::unique_ptr<TestCullObject>> objects;
    for (int i = 0; i < 5; ++i) {
        objects.emplace_back(new TestCullObject(i, Make_Box(Vector3((float)i * 10, 0, 0), Vector3(1, 1, 1))));
        tree.Add_Object(objects.back().get());
    }
    EXPECT_EQ(TreeCullClass::Ob, ob + 5);
    tree.Remove_Object(objects[0].get());
    EXPECT_EQ(TreeCullClass::Ob, ob + 4);
    tree.Remove_Object(objects[0].get());     // not in the tree any more
    EXPECT_EQ(TreeCullClass::Ob, ob + 4);

    std::string text;
    TreeCullClass::Get_Statistics(text);
    tree.Collect_Objects_In_Box(Make_Box(Vector3(0, 0, 0), Vector3(5, 5, 5)));
    tree.Rebalance();
    TreeCullClass::Get_Statistics(text);
    EXPECT_EQ(text.find("TreeCull (1) Ob(" + std::to_string(ob + 4) + ") Ry(0) Bx(1) Fr(0) Ch(0) ReB(1)"), 0u) << text;
    TreeCullClass::Get_Statistics(text);
    EXPECT_NE(text.find("Bx(0) Fr(0) Ch(0) ReB(0)"), std::string::npos) << text;

    tree.Remove_All();
    EXPECT_EQ(tree.Get_Object_Count(), 0);
    EXPECT_EQ(TreeCullClass::Ob, ob + 4);     // Remove_All leaves the class-wide count
    for (auto& o : objects) EXPECT_EQ(o->Get_Cull_Link(), nullptr);
    TreeCullClass::Ob = ob;
}

TEST(TreeCull, EmptyQueriesCollectNothing)
{
    TreeCullClass tree;
    tree.Collect_Objects_In_Box(Make_Box(Vector3(0, 0, 0), Vector3(100, 100, 100)));
    EXPECT_EQ(tree.Get_First_Collected(), nullptr);
    tree.Ray_Collect(LineSegClass(Vector3(0, 0, 0), Vector3(10, 0, 0)));
    EXPECT_EQ(tree.Get_First_Collected(), nullptr);
}

TEST(TreeCull, SyncLogDumpAndBoundChanges)
{
    RecordingLog log;
    bool was_enabled = Is_Sync_Logging_Enabled();
    uint32_t filter = Get_Sync_Log_Filter();
    Set_Random_Log_File_Name(log.Folder().File("_RandomHistory.txt").c_str());

    TreeCullClass tree;
    TestCullObject object(1, Make_Box(Vector3(1, 2, 3), Vector3(1, 1, 1)));
    Set_Sync_Logging_Enabled(true);
    Set_Sync_Log_Filter(0x0F);
    tree.Debug_Dump();                          // category 0x20 not selected: nothing
    tree.Add_Object(&object);
    EXPECT_FALSE(log.Contains("TreeCull: OC:"));
    EXPECT_FALSE(tree.Is_Debug_Logging());

    Set_Sync_Log_Filter(0x20);
    tree.Debug_Dump();
    EXPECT_TRUE(tree.Is_Debug_Logging());
    EXPECT_TRUE(log.Contains("TreeCull: OC:1, D:0, NR:0, M:0, MOR:500.000000(43FA0000), LS:0.000000(00000000)"))
        << log.Text();
    EXPECT_TRUE(log.Contains("CTR: ")) << log.Text();
    // From now on every bound change of a node is logged.
    TestCullObject other(2, Make_Box(Vector3(5, 2, 3), Vector3(1, 1, 1)));
    tree.Add_Object(&other);
    EXPECT_TRUE(log.Contains("Bounds_Changed: ")) << log.Text();

    tree.Remove_Object(&object);
    tree.Remove_Object(&other);
    Set_Sync_Logging_Enabled(was_enabled);
    Set_Sync_Log_Filter(filter);
    Set_Random_Log_File_Name("_RandomHistory.txt");
}
