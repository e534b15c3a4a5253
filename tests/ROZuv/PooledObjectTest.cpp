// Per-class pools: slots are reused, blocks grow on demand, larger derived classes
// use the ordinary allocator.

#include "ROZuv/PooledObject.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

struct Small : public PooledObjectClass<Small, 4>
{
    int Value = 0;
    virtual ~Small() = default;
};

struct Larger : public Small
{
    double Extra[8] = {};
};

TEST(PooledObjectTest, SlotsAreReusedAndBlocksGrow)
{
    std::vector<Small*> objects;
    for (int i = 0; i < 10; ++i) {
        objects.push_back(new Small());
        objects.back()->Value = i;
    }
    std::set<Small*> distinct(objects.begin(), objects.end());
    EXPECT_EQ(distinct.size(), 10u) << "three blocks of four, every slot distinct";
    for (int i = 0; i < 10; ++i) EXPECT_EQ(objects[static_cast<size_t>(i)]->Value, i);
    Small* last = objects.back();
    delete last;
    objects.pop_back();
    Small* again = new Small();
    EXPECT_EQ(again, last) << "the freed slot is handed out first";
    objects.push_back(again);
    for (Small* object : objects) delete object;
}

TEST(PooledObjectTest, LargerDerivedClassesUseTheOrdinaryAllocator)
{
    Small* larger = new Larger();
    larger->Value = 7;
    EXPECT_EQ(larger->Value, 7);
    delete larger;   // through the base: the sized delete sees the real size
}

}  // namespace
