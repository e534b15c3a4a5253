// The device-resource list and the state-name tables.
#include "support/FileLayerSandbox.h"

#include "tvGraphics/dx9driver/tvD3dResource.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> Order;

class NamedResource : public tvD3dResource
{
public:
    NamedResource(const char* name, bool restores = true) : Name(name), Restores(restores) {}
    bool Release_Resource() override { Order.push_back(std::string("release ") + Name); return true; }
    bool Restore_Resource() override { Order.push_back(std::string("restore ") + Name); return Restores; }

private:
    const char* Name;
    bool        Restores;
};
}  // namespace

class ResourceTest : public FileLayerSandbox
{
protected:
    void SetUp() override
    {
        FileLayerSandbox::SetUp();
        Order.clear();
    }
};

TEST_F(ResourceTest, EmptyListSucceedsAndReportsNothing)
{
    EXPECT_TRUE(tvD3dResource::Release_All());
    EXPECT_TRUE(tvD3dResource::Restore_All());
    EXPECT_EQ(0, tvD3dResource::Report_Leaks());
    EXPECT_FALSE(Log.Contains("still allocated"));
}

TEST_F(ResourceTest, NewestFirstAndUnlinkingKeepsBothDirections)
{
    NamedResource oldest("oldest");
    auto* middle = new NamedResource("middle", false);
    auto* newest = new NamedResource("newest");
    EXPECT_TRUE(tvD3dResource::Release_All());
    EXPECT_FALSE(tvD3dResource::Restore_All());   // the middle one fails, the walk goes on
    const std::vector<std::string> expected = { "release newest", "release middle", "release oldest",
                                                "restore newest", "restore middle", "restore oldest" };
    EXPECT_EQ(expected, Order);
    EXPECT_EQ(3, tvD3dResource::Report_Leaks());

    delete middle;
    EXPECT_EQ(&oldest, newest->Get_Next_Resource());
    EXPECT_EQ(newest, oldest.Get_Prev_Resource());
    delete newest;
    EXPECT_EQ(&oldest, tvD3dResource::Get_First_Resource());
    EXPECT_EQ(nullptr, oldest.Get_Prev_Resource());
}

TEST_F(ResourceTest, ACopyIsANewMember)
{
    NamedResource first("first");
    NamedResource copy(first);
    EXPECT_EQ(&copy, tvD3dResource::Get_First_Resource());
    EXPECT_EQ(&first, copy.Get_Next_Resource());
}

TEST_F(ResourceTest, StateNames)
{
    struct Case { const char* (*Lookup)(unsigned); unsigned Value; const char* Name; };
    const Case cases[] = {
        { tvD3dResource::Get_Render_State_Name, 0, "" },
        { tvD3dResource::Get_Render_State_Name, 7, "D3DRS_ZENABLE" },
        { tvD3dResource::Get_Render_State_Name, 60, "D3DRS_TEXTUREFACTOR" },
        { tvD3dResource::Get_Render_State_Name, 61, "" },
        { tvD3dResource::Get_Render_State_Name, 127, "" },
        { tvD3dResource::Get_Render_State_Name, 128, "D3DRS_WRAP0" },
        { tvD3dResource::Get_Render_State_Name, 137, "D3DRS_LIGHTING" },
        { tvD3dResource::Get_Render_State_Name, 209, "D3DRS_BLENDOPALPHA" },
        { tvD3dResource::Get_Render_State_Name, 210, "" },
        { tvD3dResource::Get_Texture_Stage_State_Name, 1, "D3DTSS_COLOROP" },
        { tvD3dResource::Get_Texture_Stage_State_Name, 32, "D3DTSS_CONSTANT" },
        { tvD3dResource::Get_Texture_Stage_State_Name, 12, "" },
        { tvD3dResource::Get_Texture_Stage_State_Name, 33, "" },
        { tvD3dResource::Get_Sampler_State_Name, 0, "" },
        { tvD3dResource::Get_Sampler_State_Name, 1, "D3DSAMP_ADDRESSU" },
        { tvD3dResource::Get_Sampler_State_Name, 13, "D3DSAMP_DMAPOFFSET" },
        { tvD3dResource::Get_Sampler_State_Name, 14, "" },
    };
    for (const Case& c : cases) EXPECT_STREQ(c.Name, c.Lookup(c.Value)) << c.Value;
}
