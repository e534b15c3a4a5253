// The uniform-grid cull system.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CullTestObjects.h"
#include "ROZuv/QVMath/GridCull.h"

namespace
{
    void Add_All(GridCullClass& grid, RandomScene& scene)
    {
        for (auto& o : scene.Objects) grid.Add_Object(o.get());
    }

    void Remove_All_Objects(GridCullClass& grid, RandomScene& scene)
    {
        for (auto& o : scene.Objects) grid.Remove_Object(o.get());
    }

    void Expect_Same_Answers(GridCullClass& grid, RandomScene& scene, int queries)
    {
        for (int q = 0; q < queries; ++q) {
            AABoxClass box = scene.Random_Query_Box();
            grid.Box_Collect(box);
            ASSERT_EQ(Sorted(Collected_Ids(grid)), scene.Brute_Box(box)) << "box query " << q;

            LineSegClass segment = scene.Random_Segment();
            grid.Ray_Collect(segment);
            ASSERT_EQ(Sorted(Collected_Ids(grid)), scene.Brute_Ray(segment)) << "segment query " << q;
            std::vector<CullObjectClass*> hits;
            grid.Ray_Collect_Vector(segment, hits);
            EXPECT_EQ(hits.size(), scene.Brute_Ray(segment).size());

            FrustumClass frustum = scene.Random_Frustum();
            grid.Frustum_Collect(frustum);
            ASSERT_EQ(Sorted(Collected_Ids(grid)), scene.Brute_Frustum(frustum)) << "frustum query " << q;
        }
    }
}

TEST(GridCull, DefaultLayout)
{
    GridCullClass grid;
    EXPECT_EQ(grid.Get_Total_Cells(), 5203);
}

TEST(GridCull, CellChoice)
{
    GridCullClass grid;
    struct Row { Vector3 center; float extent; bool overflow; };
    const Row rows[] = {
        { Vector3(100, 100, 0), 50.0f, false },         // exactly the radius: a regular cell
        { Vector3(100, 100, 0), 50.001f, true },
        { Vector3(-10, -10, -50), 1.0f, false },        // on the minimum corner
        { Vector3(-10.5f, 100, 0), 1.0f, true },        // below the origin
        { Vector3(5090, 100, 0), 1.0f, true },          // on the maximum face (coordinate = CellCount)
        { Vector3(1e30f, 100, 0), 1.0f, true },         // far outside: no integer overflow
        { Vector3(-1e30f, 100, 0), 1.0f, true },
    };
    for (const Row& row : rows) {
        AABoxClass box = Make_Box(row.center, Vector3(row.extent, row.extent, row.extent));
        EXPECT_EQ(grid.Cell_Index_For_Box(box) == 0, row.overflow) << row.center.X << " " << row.extent;
    }
}

TEST(GridCull, MoveCounters)
{
    GridCullClass grid;
    TestCullObject object(1, Make_Box(Vector3(150, 150, 0), Vector3(5, 5, 5)));
    grid.Add_Object(&object);
    int ch = GridCullClass::Ch, chu = GridCullClass::ChU;
    object.Update_Cull_Box(Make_Box(Vector3(160, 140, 10), Vector3(5, 5, 5)));   // same cell
    EXPECT_EQ(GridCullClass::Ch, ch);
    EXPECT_EQ(GridCullClass::ChU, chu);
    object.Update_Cull_Box(Make_Box(Vector3(450, 140, 10), Vector3(5, 5, 5)));
    EXPECT_EQ(GridCullClass::Ch, ch + 1);
    object.Update_Cull_Box(Make_Box(Vector3(450, 140, 10), Vector3(80, 5, 5)));
    EXPECT_EQ(GridCullClass::ChU, chu + 1);
    grid.Remove_Object(&object);
    EXPECT_EQ(grid.Get_Object_Count(), 0);
}

TEST(GridCull, TouchingBoxesAndUntestedRanges)
{
    GridCullClass grid;
    TestCullObject touching(1, Make_Box(Vector3(300, 300, 0), Vector3(10, 10, 10)));
    TestCullObject inner(2, Make_Box(Vector3(1050, 1050, 0), Vector3(5, 5, 5)));
    grid.Add_Object(&touching);
    grid.Add_Object(&inner);
    grid.Box_Collect(Make_Box(Vector3(320, 300, 0), Vector3(10, 10, 10)));
    EXPECT_EQ(Collected_Ids(grid), std::vector<int>{ 1 });

    // A query box holding whole cell ranges collects them without reading boxes.
    inner.BoxReads = 0;
    grid.Box_Collect(Make_Box(Vector3(2500, 2500, 50), Vector3(3000, 3000, 500)));
    EXPECT_EQ(Sorted(Collected_Ids(grid)), (std::vector<int>{ 1, 2 }));
    EXPECT_EQ(inner.BoxReads, 0);

    // An absurdly large query never overflows the cell conversion.
    grid.Box_Collect(Make_Box(Vector3(0, 0, 0), Vector3(3e38f, 3e38f, 3e38f)));
    EXPECT_EQ(Sorted(Collected_Ids(grid)), (std::vector<int>{ 1, 2 }));
    grid.Box_Collect(Make_Box(Vector3(-1e35f, 0, 0), Vector3(1.0f, 1.0f, 1.0f)));
    EXPECT_TRUE(Collected_Ids(grid).empty());

    EXPECT_EQ(grid.Collect_Global_Objects(), 0);
    grid.Remove_Object(&touching);
    grid.Remove_Object(&inner);
}

TEST(GridCull, AnswersMatchBruteForce)
{
    RandomScene scene(1000, 4242, 5200.0f);    // some objects lie outside the grid
    GridCullClass grid;
    Add_All(grid, scene);
    EXPECT_GT(grid.Collect_Global_Objects(), 0);
    Expect_Same_Answers(grid, scene, 40);

    scene.Move_Some(true);
    Expect_Same_Answers(grid, scene, 40);

    // Another layout keeps every object findable.
    grid.Re_Partition(Vector3(-500, -500, -100), Vector3(6000, 6000, 300), Vector3(250, 250, 100), 120.0f);
    Expect_Same_Answers(grid, scene, 40);
    Remove_All_Objects(grid, scene);
}

TEST(GridCull, RemoveAllAndStatistics)
{
    std::string text;
    GridCullClass::Get_Statistics(text);      // clears what earlier queries counted
    GridCullClass::Get_Statistics(text);
    EXPECT_EQ(text, "GridCull (0) Ob(" + std::to_string(GridCullClass::Ob)
                    + ") Ry(0) Bx(0) Fr(0) Ch(0) ChU(0) Med(0) Max(0) MaxU(0) Filled(0.0%)\n");

    int ob = GridCullClass::Ob;
    GridCullClass grid;
    std::vector<std::unique_ptr<TestCullObject>> objects;
    // Two objects share a cell, one is alone, one is too large for any cell.
    objects.emplace_back(new TestCullObject(1, Make_Box(Vector3(150, 150, 0), Vector3(5, 5, 5))));
    objects.emplace_back(new TestCullObject(2, Make_Box(Vector3(160, 160, 0), Vector3(5, 5, 5))));
    objects.emplace_back(new TestCullObject(3, Make_Box(Vector3(950, 150, 0), Vector3(5, 5, 5))));
    objects.emplace_back(new TestCullObject(4, Make_Box(Vector3(0, 0, 0), Vector3(1000, 1000, 1000))));
    for (auto& o : objects) grid.Add_Object(o.get());
    grid.Box_Collect(Make_Box(Vector3(0, 0, 0), Vector3(1, 1, 1)));
    GridCullClass::Get_Statistics(text);
    // Filled: 3 non-empty cells (the overflow cell included) of 5203.
    EXPECT_EQ(text, "GridCull (1) Ob(" + std::to_string(ob + 4)
                    + ") Ry(0) Bx(1) Fr(0) Ch(0) ChU(0) Med(2) Max(2) MaxU(1) Filled(0.1%)\n");
    GridCullClass::Get_Statistics(text);
    EXPECT_NE(text.find("Bx(0)"), std::string::npos) << text;

    grid.Remove_All();
    EXPECT_EQ(grid.Get_Object_Count(), 0);
    EXPECT_EQ(GridCullClass::Ob, ob + 4);     // Remove_All leaves the class-wide count alone
    for (auto& o : objects) EXPECT_EQ(o->Get_Cull_Link(), nullptr);
    GridCullClass::Ob = ob;
    grid.Re_Partition(Vector3(0, 0, 0), Vector3(100, 100, 100), Vector3(10, 10, 10), 5.0f);
}
