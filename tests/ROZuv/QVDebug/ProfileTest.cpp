// Profile sections: nesting and aggregation, the main-thread rule, percentages,
// resets and the tree iterator. Ticks come from a counter the tests step by hand.
#include "ROZuv/QVDebug/Profile.h"
#include "ROZuv/QVDebug/ProfileIterator.h"
#include "ROZuv/QVDebug/ProfileNode.h"
#include "ROZuv/QVDebug/ProfileScope.h"
#include "support/RecordingLog.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

const char MainLoop[] = "Main Loop";
const char Service[] = "Service";
const char Render[] = "Render";
const char Ai[] = "AI";

long long Ticks = 0;
long long Read_Ticks() { return Ticks; }

class ProfileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Profile_Free_All();
        Ticks = 0;
        Profile_Set_Counter(&Read_Ticks);
    }
    void TearDown() override
    {
        Profile_Free_All();
        Profile_Set_Counter(nullptr);
    }

    // The child of the node (or root, for null) with this label pointer.
    static ProfileNodeClass* Child(ProfileNodeClass* parent, const char* label)
    {
        ProfileNodeClass* node = parent ? parent->Get_Child() : ProfileRoots;
        while (node != nullptr && node->Get_Name() != label) node = node->Get_Sibling();
        return node;
    }
};

// One pass: Main Loop 0..100 holding Service 0..50 (with AI 10..40), then Render 50..90.
void Run_Pass()
{
    const long long base = Ticks;
    ProfileScopeClass main_loop(MainLoop, true);
    {
        ProfileScopeClass service(Service);
        Ticks = base + 10;
        {
            ProfileScopeClass ai(Ai);
            Ticks = base + 40;
        }
        Ticks = base + 50;
    }
    {
        ProfileScopeClass render(Render);
        Ticks = base + 90;
    }
    Ticks = base + 100;
}

TEST_F(ProfileTest, NestedScopesAggregateCallsAndTicksPerNode)
{
    for (int pass = 0; pass < 3; ++pass) Run_Pass();

    EXPECT_EQ(ProfileDepth, 0);
    EXPECT_EQ(ProfileCurrent, nullptr);
    ASSERT_NE(ProfileRoots, nullptr);
    EXPECT_EQ(ProfileRoots->Get_Name(), MainLoop);
    EXPECT_EQ(ProfileRoots->Get_Sibling(), nullptr);

    struct Expect { const char* Parent; const char* Label; int Calls; long long Ticks; };
    const Expect expected[] = {
        {nullptr, MainLoop, 3, 300},
        {MainLoop, Service, 3, 150},
        {Service, Ai, 3, 90},
        {MainLoop, Render, 3, 120},
    };
    for (const Expect& e : expected) {
        ProfileNodeClass* parent = nullptr;
        if (e.Parent == Service) parent = Child(ProfileRoots, Service);
        else if (e.Parent == MainLoop) parent = ProfileRoots;
        ProfileNodeClass* node = Child(parent, e.Label);
        ASSERT_NE(node, nullptr) << e.Label;
        EXPECT_EQ(node->Get_Calls(), e.Calls) << e.Label;
        EXPECT_EQ(node->Get_Total_Ticks(), e.Ticks) << e.Label;
        EXPECT_EQ(node->Get_Parent(), parent) << e.Label;
        EXPECT_FALSE(node->Is_Running()) << e.Label;
    }

    // New children go first: Render was met after Service.
    EXPECT_EQ(ProfileRoots->Get_Child()->Get_Name(), Render);
    EXPECT_EQ(ProfileRoots->Get_Child()->Get_Sibling()->Get_Name(), Service);
}

TEST_F(ProfileTest, SectionWithTheCurrentLabelNeitherNestsNorCounts)
{
    ProfileScopeClass main_loop(MainLoop, true);
    {
        ProfileScopeClass service(Service);
        Ticks = 10;
        {
            ProfileScopeClass again(Service);
            EXPECT_EQ(ProfileCurrent->Get_Name(), Service);
            EXPECT_EQ(ProfileDepth, 2);
            Ticks = 20;
        }
        // The inner scope began nothing, so it ended nothing.
        EXPECT_EQ(ProfileCurrent->Get_Name(), Service);
        EXPECT_EQ(ProfileDepth, 2);
        Ticks = 30;
    }
    ProfileNodeClass* service = Child(ProfileRoots, Service);
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->Get_Child(), nullptr);
    EXPECT_EQ(service->Get_Calls(), 1);
    EXPECT_EQ(service->Get_Total_Ticks(), 30);
    EXPECT_EQ(ProfileCurrent, ProfileRoots);
}

TEST_F(ProfileTest, LabelsAreMatchedByPointerNotByText)
{
    static const char first[] = "Twin";
    static const char second[] = "Twin";
    ASSERT_NE(static_cast<const void*>(first), static_cast<const void*>(second));
    {
        ProfileScopeClass main_loop(MainLoop, true);
        { ProfileScopeClass a(first); }
        { ProfileScopeClass b(second); }
        { ProfileScopeClass a(first); }
    }
    ProfileNodeClass* twin_a = Child(ProfileRoots, first);
    ProfileNodeClass* twin_b = Child(ProfileRoots, second);
    ASSERT_NE(twin_a, nullptr);
    ASSERT_NE(twin_b, nullptr);
    EXPECT_NE(twin_a, twin_b);
    EXPECT_EQ(twin_a->Get_Calls(), 2);
    EXPECT_EQ(twin_b->Get_Calls(), 1);
}

TEST_F(ProfileTest, SectionsOutsideMainLoopMeasureNothing)
{
    // Before any root exists, and without the create flag, nothing is made, yet the
    // section counts as begun and its end is harmless.
    EXPECT_TRUE(Profile_Begin_Section(Service, false));
    EXPECT_EQ(ProfileRoots, nullptr);
    EXPECT_EQ(ProfileCurrent, nullptr);
    EXPECT_EQ(ProfileDepth, 0);
    { ProfileScopeClass nested(Ai); }
    Profile_End_Section();
    EXPECT_EQ(ProfileRoots, nullptr);

    // Once Main Loop exists, an unknown label at the top still makes no root, while
    // Main Loop itself is found without the create flag.
    Run_Pass();
    EXPECT_TRUE(Profile_Begin_Section(Render, false));
    EXPECT_EQ(ProfileCurrent, nullptr);
    Profile_End_Section();
    { ProfileScopeClass main_loop(MainLoop, false); Ticks += 5; }
    EXPECT_EQ(ProfileRoots->Get_Sibling(), nullptr);
    EXPECT_EQ(ProfileRoots->Get_Calls(), 2);
    EXPECT_EQ(ProfileRoots->Get_Total_Ticks(), 105);
}

TEST_F(ProfileTest, OnlyTheMainThreadProfiles)
{
    ProfileScopeClass main_loop(MainLoop, true);
    ProfileScopeClass service(Service);

    bool began = true;
    std::thread worker([&began]() {
        began = Profile_Begin_Section(Render, true);
        { ProfileScopeClass ai(Ai, true); }
        Profile_End_Section();
    });
    worker.join();

    EXPECT_FALSE(began);
    EXPECT_EQ(ProfileCurrent->Get_Name(), Service);
    EXPECT_EQ(ProfileDepth, 2);
    EXPECT_EQ(ProfileCurrent->Get_Child(), nullptr);
    EXPECT_EQ(Child(ProfileRoots, Render), nullptr);
}

TEST_F(ProfileTest, PercentagesOfTotalAndOfParent)
{
    // Main Loop 300: Service 200 (AI 100 inside it), Render 50; Idle opened but never
    // ended, so it has no calls.
    static const char idle[] = "Idle";
    {
        RecordingLog log;
        EXPECT_EQ(Profile_Percent_Of_Total(nullptr), 100u);
        EXPECT_TRUE(log.Contains("node != NULL")) << log.Text();
    }

    {
        ProfileScopeClass main_loop(MainLoop, true);
        {
            ProfileScopeClass service(Service);
            Ticks = 50;
            { ProfileScopeClass ai(Ai); Ticks = 150; }
            Ticks = 200;
        }
        { ProfileScopeClass render(Render); Ticks = 250; }
        Ticks = 300;
    }
    ProfileNodeClass* root = ProfileRoots;
    ProfileNodeClass* service = Child(root, Service);
    ProfileNodeClass* ai = Child(service, Ai);
    ProfileNodeClass* render = Child(root, Render);
    ProfileNodeClass* never_ended = root->Find_Or_Add_Child(idle);

    struct Case { const char* What; ProfileNodeClass* Node; unsigned Total; unsigned Parent; };
    const Case cases[] = {
        {"root", root, 100, 100},
        {"two thirds, truncated", service, 66, 66},
        {"one third of total, half of parent", ai, 33, 50},
        {"one sixth, truncated", render, 16, 16},
        {"node without calls", never_ended, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Profile_Percent_Of_Total(c.Node), c.Total) << c.What;
        EXPECT_EQ(c.Node->Percent_Of_Parent(), c.Parent) << c.What;
    }

    // A root without calls (after a reset) gives 0 for every node, the root included,
    // while each node is still 100 % of nothing when it has no parent.
    Profile_Reset_All();
    EXPECT_EQ(Profile_Percent_Of_Total(root), 0u);
    EXPECT_EQ(Profile_Percent_Of_Total(service), 0u);
    EXPECT_EQ(root->Percent_Of_Parent(), 100u);
    EXPECT_EQ(service->Percent_Of_Parent(), 0u);

    // A root with calls but no ticks.
    { ProfileScopeClass main_loop(MainLoop, true); { ProfileScopeClass s(Service); } }
    EXPECT_EQ(Profile_Percent_Of_Total(service), 0u);
    EXPECT_EQ(service->Percent_Of_Parent(), 0u);

    // No root at all.
    ProfileNodeClass orphan(Service, nullptr);
    Profile_Free_All();
    EXPECT_EQ(Profile_Percent_Of_Total(&orphan), 100u);
}

TEST_F(ProfileTest, ResetsClearFiguresAndKeepTheTree)
{
    Run_Pass();
    ProfileNodeClass* service = Child(ProfileRoots, Service);
    ProfileNodeClass* ai = Child(service, Ai);
    ProfileNodeClass* render = Child(ProfileRoots, Render);

    Profile_Reset_Subtree(service);
    EXPECT_EQ(service->Get_Calls(), 0);
    EXPECT_EQ(ai->Get_Total_Ticks(), 0);
    EXPECT_EQ(render->Get_Calls(), 1);
    EXPECT_EQ(ProfileRoots->Get_Total_Ticks(), 100);

    Profile_Reset_All();
    EXPECT_EQ(ProfileRoots->Get_Calls(), 0);
    EXPECT_EQ(render->Get_Total_Ticks(), 0);

    // The same nodes are reused by the next pass.
    Run_Pass();
    EXPECT_EQ(Child(ProfileRoots, Service), service);
    EXPECT_EQ(Child(service, Ai), ai);
    EXPECT_EQ(ai->Get_Calls(), 1);
    EXPECT_EQ(ai->Get_Total_Ticks(), 30);
}

TEST_F(ProfileTest, FreeAllForgetsOpenSections)
{
    Profile_Begin_Section(MainLoop, true);
    Profile_Begin_Section(Service, false);
    Profile_Free_All();
    EXPECT_EQ(ProfileRoots, nullptr);
    EXPECT_EQ(ProfileCurrent, nullptr);
    EXPECT_EQ(ProfileDepth, 0);
    Profile_End_Section();
    Profile_End_Section();
    EXPECT_EQ(ProfileDepth, 0);

    Run_Pass();
    EXPECT_EQ(ProfileRoots->Get_Calls(), 1);
}

TEST_F(ProfileTest, IteratorWalksTheTree)
{
    Run_Pass();
    ProfileIteratorClass it;

    // Top level: the root list.
    EXPECT_EQ(it.Get_Child_Count(), 1);
    EXPECT_EQ(it.Get_Child(0), ProfileRoots);
    EXPECT_EQ(it.Get_Child(1), nullptr);
    EXPECT_EQ(it.Get_Child(-1), nullptr);
    it.Enter_Parent();
    EXPECT_EQ(it.Get_Current(), nullptr);

    // Into Main Loop: Render (newest), then Service.
    EXPECT_EQ(it.Enter_Child(0), &it);
    EXPECT_EQ(it.Get_Current(), ProfileRoots);
    ASSERT_EQ(it.Get_Child_Count(), 2);
    EXPECT_EQ(it.Get_Child(0)->Get_Name(), Render);
    EXPECT_EQ(it.Get_Child(1)->Get_Name(), Service);

    // Render has no children, index 2 does not exist: neither moves.
    EXPECT_EQ(it.Enter_Child(0), nullptr);
    EXPECT_EQ(it.Enter_Child(2), nullptr);
    EXPECT_EQ(it.Get_Current(), ProfileRoots);

    EXPECT_EQ(it.Enter_Child(1), &it);
    EXPECT_EQ(it.Get_Current()->Get_Name(), Service);
    EXPECT_EQ(it.Get_Child_Count(), 1);

    it.Enter_Parent();
    EXPECT_EQ(it.Get_Current(), ProfileRoots);
    it.Enter_Parent();
    EXPECT_EQ(it.Get_Current(), nullptr);
}

} // namespace
