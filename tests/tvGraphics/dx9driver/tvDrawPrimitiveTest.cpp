// Self-registering draw primitives: one lock of exactly what is written, killed and
// late primitives, totals beyond one lock.

#include "DriverSandbox.h"

#include "tvGraphics/dx9driver/tvD3dRenderer.h"
#include "tvGraphics/dx9driver/tvDrawPrimitive.h"

#include <gtest/gtest.h>

namespace {

class CountingPrimitive : public tvDrawPrimitive
{
public:
    CountingPrimitive(int count, float marker) : tvDrawPrimitive(count), Count(count), Marker(marker) {}
    int  Get_Vertex_Count() override { return Count; }
    void Fill_Vertices(tvPrimVertex* vertices) override
    {
        ++Fills;
        for (int i = 0; i < m_vertexCount; ++i) vertices[i].X = Marker;
        Written += m_vertexCount;
    }
    int   Count;
    float Marker;
    int   Fills = 0;
    static inline int Written = 0;
};

class DrawPrimitiveTest : public DriverSandbox
{
protected:
    void SetUp() override
    {
        DriverSandbox::SetUp();
        ASSERT_TRUE(Start());
        ASSERT_TRUE(tvGraphicsDriver::Begin_Scene());
        CountingPrimitive::Written = 0;
    }
    void TearDown() override
    {
        tvGraphicsDriver::End_Scene();
        tvDrawPrimitive::Clear_All();
        DriverSandbox::TearDown();
    }
    CountingPrimitive* Make(int count, float marker)
    {
        auto* primitive = new CountingPrimitive(count, marker);
        return primitive;   // the list holds the only reference
    }
};

TEST_F(DrawPrimitiveTest, OneLockOfEverythingUpdated)
{
    Make(3, 1.0f);
    Make(6, 2.0f);
    tvDrawPrimitive::Update_All(0.1f);
    EXPECT_EQ(tvDrawPrimitive::Get_Total_Vertex_Count(), 9);
    Device()->Clear_Calls();
    tvDrawPrimitive::Render_All();
    EXPECT_EQ(CountingPrimitive::Written, 9);
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 1);
    EXPECT_EQ(tvD3dRenderer::Get_Prim_Buffer()->Get_Count(), 0) << "drawn and retired";
}

TEST_F(DrawPrimitiveTest, KilledAndLatePrimitivesKeepTheLockExact)
{
    CountingPrimitive* a = Make(3, 1.0f);
    Make(3, 2.0f);
    tvDrawPrimitive::Update_All(0.1f);
    a->Kill();
    CountingPrimitive* late = Make(30, 3.0f);
    Device()->Clear_Calls();
    tvDrawPrimitive::Render_All();
    EXPECT_EQ(CountingPrimitive::Written, 3) << "only the survivor of the update writes";
    EXPECT_EQ(late->Fills, 0) << "a primitive made after the update waits for the next";
    EXPECT_EQ(tvDrawPrimitive::Get_Primitive_Count(), 2) << "the killed one left the list";
}

TEST_F(DrawPrimitiveTest, NothingToDrawLocksNothing)
{
    Make(0, 1.0f);
    tvDrawPrimitive::Update_All(0.1f);
    Device()->Clear_Calls();
    tvDrawPrimitive::Render_All();
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 0);
    EXPECT_EQ(tvD3dRenderer::Get_Prim_Buffer()->Get_Count(), 0);
}

TEST_F(DrawPrimitiveTest, TotalsBeyondOneLockAreDrawnInRuns)
{
    Make(40000, 1.0f);
    Make(40000, 2.0f);
    Make(30, 3.0f);
    tvDrawPrimitive::Update_All(0.1f);
    EXPECT_EQ(tvDrawPrimitive::Get_Total_Vertex_Count(), 80030);
    Device()->Clear_Calls();
    tvDrawPrimitive::Render_All();
    EXPECT_EQ(CountingPrimitive::Written, 80030);
    EXPECT_EQ(Device()->Count_Calls("DrawPrimitive"), 2);
}

}  // namespace
