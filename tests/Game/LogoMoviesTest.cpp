// The logo chain: the three movies in order through their callbacks, black between
// them, the loading text in both buffers before the last, skips, and missing movies.

#include "Game/LogoMovies.h"

#include "Game/Dialogs/FrontEndDialogs.h"
#include "Game/InputDispatch.h"
#include "Game/RenderPass.h"
#include "QVRender/MousePointer.h"
#include "RTS/BinkPlayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Notes what the UI scene held at each drawn frame.
class RecordingRenderPass : public RenderPassClass
{
public:
    void Render_Scene(bool advanced) override { Frames.push_back(std::string(advanced ? "scene+" : "scene") + Describe()); }
    void Draw_UI_Scene_Frame() override { Frames.push_back("ui" + Describe()); }

    static std::string Describe()
    {
        std::string text;
        for (Render2DPrimitiveClass* primitive : UIScene->Get_Primitives()) {
            if (auto* rect = dynamic_cast<FillRectClass*>(primitive)) {
                bool black_screen = rect->X == 0.0f && rect->Y == 0.0f && rect->Width == 1.0f && rect->Height == 1.0f &&
                                    rect->Colour == RGBAClass(0, 0, 0, 255);
                text += black_screen ? " black" : " rect";
            } else if (auto* words = dynamic_cast<DrawTextClass*>(primitive)) {
                text += words->X == 0.01f && words->Y == 0.97f ? " loading" : " text";
            }
        }
        return text;
    }
    std::vector<std::string> Frames;
};

class LogoMoviesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TheRenderPass = &Pass;
        DefaultFrontEndDialogs = FrontEndDialogsClass();
        BinkPlayerClass::Clear_Movies();
    }
    void TearDown() override
    {
        TheRenderPass = &DefaultRenderPass;
        DefaultFrontEndDialogs = FrontEndDialogsClass();
        BinkPlayerClass::Clear_Movies();
        Get_Mouse_Pointer()->Show(true);
    }
    static std::string Playing()
    {
        const BinkMovieClass* movie = BinkPlayerClass::Get_Current_Movie();
        return movie ? movie->Name : "";
    }

    RecordingRenderPass Pass;
};

TEST_F(LogoMoviesTest, PlaysTheThreeLogosInOrderWithBlackBetweenThenTheMainMenu)
{
    for (const char* name : { "Logo1", "Logo2", "Logo3" }) BinkPlayerClass::Add_Movie({ name, false });
    Start_Logo_Movies();
    EXPECT_EQ(Playing(), "Logo1");
    EXPECT_TRUE(BinkPlayerClass::Has_Keyboard_Control());
    EXPECT_TRUE(Movie_Hides_Game);
    EXPECT_FALSE(Get_Mouse_Pointer()->Is_Visible());
    EXPECT_TRUE(Pass.Frames.empty());

    BinkPlayerClass::Stop_Movie();   // the movie ends
    EXPECT_EQ(Playing(), "Logo2");
    EXPECT_EQ(Pass.Frames, (std::vector<std::string>{ "scene black" }));

    Handle_Key_Down(32, 1);   // Space skips it, through the same callback
    EXPECT_EQ(Playing(), "Logo3");
    EXPECT_EQ(Pass.Frames, (std::vector<std::string>{ "scene black", "ui black loading", "ui black loading" }));
    EXPECT_TRUE(UIScene->Get_Primitives().empty()) << "the black and the text are taken down again";
    EXPECT_FALSE(Is_Main_Menu_Open());

    BinkPlayerClass::Stop_Movie();
    EXPECT_FALSE(BinkPlayerClass::Is_Playing());
    EXPECT_TRUE(Is_Main_Menu_Open());
    EXPECT_TRUE(Get_Mouse_Pointer()->Is_Visible());
}

TEST_F(LogoMoviesTest, MissingMoviesAreSkippedAndTheChainStillEndsInTheMenu)
{
    struct Case
    {
        std::vector<const char*> Present;
        const char*              First_Playing;
    } cases[] = {
        { {}, "" },
        { { "Logo1", "Logo3" }, "Logo1" },
        { { "Logo3" }, "Logo3" },
    };
    for (const Case& c : cases) {
        BinkPlayerClass::Clear_Movies();
        DefaultFrontEndDialogs = FrontEndDialogsClass();
        Pass.Frames.clear();
        for (const char* name : c.Present) BinkPlayerClass::Add_Movie({ name, false });
        Start_Logo_Movies();
        EXPECT_EQ(Playing(), c.First_Playing);
        while (BinkPlayerClass::Is_Playing()) BinkPlayerClass::Stop_Movie();
        EXPECT_TRUE(Is_Main_Menu_Open());
        EXPECT_EQ(Pass.Frames, (std::vector<std::string>{ "scene black", "ui black loading", "ui black loading" }));
    }
}

} // namespace
