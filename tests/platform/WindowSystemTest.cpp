// The window system headless (fake displays, a fed queue) and headed on SDL's offscreen
// driver (a real window, an OpenGL context, SDL events translated into messages).

#include "platform/GLContext.h"
#include "platform/VirtualKeyMap.h"
#include "platform/WindowMessageBox.h"
#include "platform/WindowSystem.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{

std::vector<WindowMessageStruct> Drain()
{
    std::vector<WindowMessageStruct> messages;
    WindowMessageStruct message;
    while (WindowSystemClass::Peek_Message(message)) messages.push_back(message);
    return messages;
}

class HeadlessWindowSystemTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_HEADLESS)); }
    void TearDown() override { WindowSystemClass::Shutdown(); }
};

TEST_F(HeadlessWindowSystemTest, OffersOneDefaultDisplayOrTheFakeOnesSet)
{
    EXPECT_TRUE(WindowSystemClass::Is_Headless());
    ASSERT_EQ(WindowSystemClass::Get_Display_Count(), 1);
    DisplayInfoStruct display;
    ASSERT_TRUE(WindowSystemClass::Get_Display(0, display));
    EXPECT_EQ(display.Right - display.Left, 1024);
    EXPECT_EQ(display.Bottom - display.Top, 768);
    EXPECT_TRUE(display.Primary);
    EXPECT_EQ(display.Width_MM, 0);

    DisplayInfoStruct second;
    second.Left = -1280;
    second.Right = 0;
    second.Bottom = 1024;
    second.Width_MM = 340;
    second.Height_MM = 270;
    WindowSystemClass::Set_Fake_Displays({ second, display });
    ASSERT_EQ(WindowSystemClass::Get_Display_Count(), 2);
    ASSERT_TRUE(WindowSystemClass::Get_Display(0, display));
    EXPECT_EQ(display.Left, -1280);
    EXPECT_EQ(display.Width_MM, 340);
    EXPECT_FALSE(WindowSystemClass::Get_Display(2, display));
    EXPECT_FALSE(WindowSystemClass::Get_Display(-1, display));

    WindowSystemClass::Set_Fake_Displays({});
    EXPECT_EQ(WindowSystemClass::Get_Display_Count(), 1);
}

TEST_F(HeadlessWindowSystemTest, WindowKeepsTitleSizeAndPlacement)
{
    WindowCreateStruct create;
    create.Title = "Main";
    create.Frame_Left = 1920;
    create.Frame_Top = 0;
    create.Client_Width = 800;
    create.Client_Height = 600;
    PlatformWindowClass* window = WindowSystemClass::Create_Window(create);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->Is_Headless());
    EXPECT_EQ(window->Get_Title(), "Main");
    int width = 0, height = 0, left = 0, top = 0;
    window->Get_Client_Size(width, height);
    window->Get_Frame_Position(left, top);
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    EXPECT_EQ(left, 1920);
    EXPECT_EQ(top, 0);
    EXPECT_FALSE(window->Is_Visible());

    // Showing changes the placement and sends the size message a real window would.
    window->Show(WINDOW_SHOW_MAXIMIZED);
    EXPECT_TRUE(window->Is_Maximized());
    window->Show(WINDOW_SHOW_MINIMIZED);
    EXPECT_TRUE(window->Is_Minimized());
    std::vector<WindowMessageStruct> messages = Drain();
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].Message, unsigned(WM_SIZE));
    EXPECT_EQ(messages[0].WParam, SIZE_MAXIMIZED);
    EXPECT_EQ(Param_Low_Signed(uintptr_t(messages[0].LParam)), 800);
    EXPECT_EQ(Param_High_Signed(uintptr_t(messages[0].LParam)), 600);
    EXPECT_EQ(messages[1].WParam, SIZE_MINIMIZED);

    create.Client_Width = 0;
    EXPECT_EQ(WindowSystemClass::Create_Window(create), nullptr);

    // Headless there is no OpenGL.
    EXPECT_EQ(GLContextClass::Create(window), nullptr);
    EXPECT_FALSE(GLContextClass::Get_Last_Error().empty());
}

TEST_F(HeadlessWindowSystemTest, FedMessagesComeBackInOrderAndThoseOfGoneWindowsAreDropped)
{
    PlatformWindowClass* kept = WindowSystemClass::Create_Window({});
    PlatformWindowClass* gone = WindowSystemClass::Create_Window({});
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(gone, nullptr);
    WindowSystemClass::Post_Message({ kept, WM_KEYDOWN, 0x41, 1 });
    WindowSystemClass::Post_Message({ gone, WM_CHAR, 'a', 1 });
    WindowSystemClass::Post_Message({ kept, WM_CHAR, 'a', 1 });
    WindowSystemClass::Post_Quit_Message(3);
    WindowSystemClass::Destroy_Window(gone);
    EXPECT_FALSE(WindowSystemClass::Is_Window(gone));

    WindowMessageStruct message;
    // Nothing can arrive from outside headless, so waiting returns at once.
    ASSERT_TRUE(WindowSystemClass::Wait_Message(message, 100000));
    EXPECT_EQ(message.Message, unsigned(WM_KEYDOWN));
    ASSERT_TRUE(WindowSystemClass::Peek_Message(message));
    EXPECT_EQ(message.Message, unsigned(WM_CHAR));
    EXPECT_EQ(message.Window, kept);
    ASSERT_TRUE(WindowSystemClass::Peek_Message(message));
    EXPECT_EQ(message.Message, unsigned(WM_QUIT));
    EXPECT_EQ(message.Window, nullptr);
    EXPECT_EQ(message.WParam, 3u);
    EXPECT_FALSE(WindowSystemClass::Wait_Message(message, 100000));
}

TEST(WindowMessageParamTest, PointsAndWheelDeltasPackAsSignedHalves)
{
    struct { int X, Y; } points[] = { { 0, 0 }, { 1919, 1079 }, { -5, -1 }, { -32768, 32767 } };
    for (auto point : points) {
        intptr_t packed = Make_Point_Param(point.X, point.Y);
        EXPECT_EQ(Param_Low_Signed(uintptr_t(packed)), point.X) << point.X << "," << point.Y;
        EXPECT_EQ(Param_High_Signed(uintptr_t(packed)), point.Y) << point.X << "," << point.Y;
    }
    int deltas[] = { 120, -120, 60, -240, 0 };
    for (int delta : deltas) {
        uintptr_t wparam = Make_Wheel_WParam(delta, MK_SHIFT);
        EXPECT_EQ(Param_High_Signed(wparam), delta);
        EXPECT_EQ(wparam & 0xFFFF, MK_SHIFT);
    }
}

TEST(VirtualKeyMapTest, UsageIdsMapToVirtualKeysAndScanCodes)
{
    struct { int Usage, VirtualKey, ScanCode; bool Extended; } cases[] = {
        { SDL_SCANCODE_A, 0x41, 0x1E, false },      { SDL_SCANCODE_0, 0x30, 0x0B, false },
        { SDL_SCANCODE_ESCAPE, 0x1B, 0x01, false }, { SDL_SCANCODE_SPACE, 0x20, 0x39, false },
        { SDL_SCANCODE_F4, 0x73, 0x3E, false },     { SDL_SCANCODE_F11, 0x7A, 0x57, false },
        { SDL_SCANCODE_GRAVE, 0xC0, 0x29, false },  { SDL_SCANCODE_END, 0x23, 0x4F, true },
        { SDL_SCANCODE_LEFT, 0x25, 0x4B, true },    { SDL_SCANCODE_KP_ENTER, 0x0D, 0x1C, true },
        { SDL_SCANCODE_LSHIFT, 0x10, 0x2A, false }, { SDL_SCANCODE_RCTRL, 0x11, 0x1D, true },
        { SDL_SCANCODE_LALT, 0x12, 0x38, false },   { SDL_SCANCODE_TAB, 0x09, 0x0F, false },
        // No virtual key: media and unknown keys, ids out of range.
        { SDL_SCANCODE_AUDIONEXT, 0, 0, false },    { SDL_SCANCODE_UNKNOWN, 0, 0, false },
        { -1, 0, 0, false },                        { 100000, 0, 0, false },
    };
    for (const auto& c : cases) {
        VirtualKeyMapStruct key = Platform_Map_Usage_To_Virtual_Key(c.Usage);
        EXPECT_EQ(key.VirtualKey, c.VirtualKey) << "usage " << c.Usage;
        EXPECT_EQ(key.ScanCode, c.ScanCode) << "usage " << c.Usage;
        EXPECT_EQ(key.Extended, c.Extended) << "usage " << c.Usage;
    }
}

// ---------------------------------------------------------------------------------------
// Headed, on SDL's offscreen driver.

class OffscreenWindowSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
        ASSERT_FALSE(WindowSystemClass::Is_Headless());
        WindowCreateStruct create;
        create.Title = "Offscreen test";
        create.Client_Width = 320;
        create.Client_Height = 200;
        Window = WindowSystemClass::Create_Window(create);
        ASSERT_NE(Window, nullptr);
        Drain();
    }
    void TearDown() override { WindowSystemClass::Shutdown(); }

    uint32_t Id() const { return SDL_GetWindowID(static_cast<SDL_Window*>(Window->Get_Native_Handle())); }

    void Push_Key(uint32_t type, SDL_Scancode code, uint8_t repeat = 0, uint16_t mod = 0)
    {
        SDL_Event event = {};
        event.type = type;
        event.key.windowID = Id();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = code;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Push_Window_Event(uint8_t kind, uint32_t id)
    {
        SDL_Event event = {};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = id;
        event.window.event = kind;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Push_Button(uint32_t type, uint8_t button, uint8_t clicks, int x, int y)
    {
        SDL_Event event = {};
        event.type = type;
        event.button.windowID = Id();
        event.button.button = button;
        event.button.clicks = clicks;
        event.button.x = x;
        event.button.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }
    void Push_Wheel(float notches)
    {
        SDL_Event event = {};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.windowID = Id();
        event.wheel.y = int(notches);
        event.wheel.preciseY = notches;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    PlatformWindowClass* Window = nullptr;
};

TEST_F(OffscreenWindowSystemTest, RealWindowOpensWithItsTitleAndSizeAndCloses)
{
    EXPECT_FALSE(Window->Is_Headless());
    EXPECT_EQ(Window->Get_Title(), "Offscreen test");
    int width = 0, height = 0;
    Window->Get_Client_Size(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    EXPECT_STREQ(SDL_GetWindowTitle(static_cast<SDL_Window*>(Window->Get_Native_Handle())), "Offscreen test");
    Window->Show(WINDOW_SHOW_NORMAL);
    EXPECT_TRUE(Window->Is_Visible());

    ASSERT_GE(WindowSystemClass::Get_Display_Count(), 1);
    DisplayInfoStruct display;
    ASSERT_TRUE(WindowSystemClass::Get_Display(0, display));
    EXPECT_GT(display.Right - display.Left, 0);
    EXPECT_GT(display.Bottom - display.Top, 0);
    EXPECT_GE(display.Width_MM, 0);

    WindowSystemClass::Destroy_Window(Window);
    EXPECT_FALSE(WindowSystemClass::Is_Window(Window));
    Window = nullptr;
}

TEST_F(OffscreenWindowSystemTest, OpenGLCoreContextOfAtLeast33)
{
    std::unique_ptr<GLContextClass> context = GLContextClass::Create(Window);
    ASSERT_NE(context, nullptr) << GLContextClass::Get_Last_Error();
    EXPECT_TRUE(context->Get_Major_Version() > 3 ||
                (context->Get_Major_Version() == 3 && context->Get_Minor_Version() >= 3));
    EXPECT_TRUE(context->Make_Current());
    using GetStringType = const unsigned char* (*)(unsigned);
    auto get_string = reinterpret_cast<GetStringType>(GLContextClass::Get_Proc_Address("glGetString"));
    ASSERT_NE(get_string, nullptr);
    const unsigned char* version = get_string(0x1F02);   // GL_VERSION
    ASSERT_NE(version, nullptr);
    EXPECT_GE(version[0], '3');
    int width = 0, height = 0;
    context->Get_Drawable_Size(width, height);
    EXPECT_EQ(width, 320);
    EXPECT_EQ(height, 200);
    context->Swap_Buffers();
}

TEST_F(OffscreenWindowSystemTest, KeysBecomeKeyMessagesWithRepeatAndSystemKeys)
{
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_A);
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_A, 1);
    Push_Key(SDL_KEYUP, SDL_SCANCODE_A);
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_AUDIONEXT);      // no virtual key: dropped
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_LALT);
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_F4, 0, KMOD_LALT);
    std::vector<WindowMessageStruct> messages = Drain();
    ASSERT_EQ(messages.size(), 5u);

    EXPECT_EQ(messages[0].Message, unsigned(WM_KEYDOWN));
    EXPECT_EQ(messages[0].WParam, 0x41u);
    EXPECT_EQ(messages[0].LParam & KEYDATA_PREVIOUS_DOWN, 0);
    EXPECT_EQ((messages[0].LParam >> KEYDATA_SCAN_CODE_SHIFT) & 0xFF, 0x1E);
    EXPECT_EQ(messages[1].Message, unsigned(WM_KEYDOWN));
    EXPECT_NE(messages[1].LParam & KEYDATA_PREVIOUS_DOWN, 0) << "auto-repeat";
    EXPECT_EQ(messages[2].Message, unsigned(WM_KEYUP));
    EXPECT_NE(messages[2].LParam & KEYDATA_RELEASED, 0);
    EXPECT_EQ(messages[3].Message, unsigned(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[3].WParam, 0x12u);
    EXPECT_EQ(messages[4].Message, unsigned(WM_SYSKEYDOWN));
    EXPECT_EQ(messages[4].WParam, 0x73u);
    EXPECT_NE(messages[4].LParam & KEYDATA_ALT_DOWN, 0);
    EXPECT_TRUE(WindowSystemClass::Is_Key_Held(0x12));
}

TEST_F(OffscreenWindowSystemTest, KeysHeldWhenTheFocusGoesAreReleasedBeforeTheFocusLoss)
{
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT);
    Push_Window_Event(SDL_WINDOWEVENT_FOCUS_LOST, Id());
    Push_Window_Event(SDL_WINDOWEVENT_FOCUS_GAINED, Id());
    std::vector<WindowMessageStruct> messages = Drain();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1].Message, unsigned(WM_KEYUP));
    EXPECT_EQ(messages[1].WParam, 0x10u);
    EXPECT_EQ(messages[2].Message, unsigned(WM_ACTIVATEAPP));
    EXPECT_EQ(messages[2].WParam, 0u);
    EXPECT_EQ(messages[3].WParam, 1u);
    EXPECT_FALSE(WindowSystemClass::Is_Key_Held(0x10));
}

TEST_F(OffscreenWindowSystemTest, TextBecomesOneCharacterPerCodePointAndControlKeysTypeToo)
{
    SDL_Event event = {};
    event.type = SDL_TEXTINPUT;
    event.text.windowID = Id();
    std::strcpy(event.text.text, "a\xC3\xA9\xF0\x9F\x98\x80\xFF");   // a, e-acute, an emoji, a stray byte
    ASSERT_EQ(SDL_PushEvent(&event), 1);
    Push_Key(SDL_KEYDOWN, SDL_SCANCODE_BACKSPACE);
    std::vector<WindowMessageStruct> messages = Drain();
    std::vector<uintptr_t> characters;
    for (const WindowMessageStruct& message : messages) {
        if (message.Message == WM_CHAR) characters.push_back(message.WParam);
    }
    EXPECT_EQ(characters, (std::vector<uintptr_t>{ 'a', 0xE9, 0x1F600, 0x08 }));
}

TEST_F(OffscreenWindowSystemTest, MouseButtonsDoubleClicksAndWheelDeltas)
{
    Push_Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 10, 20);
    Push_Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 10, 20);
    Push_Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 2, 10, 20);
    Push_Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 1, 5, 6);
    Push_Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 2, 5, 6);
    Push_Wheel(1.0f);
    Push_Wheel(-2.0f);
    Push_Wheel(0.5f);   // a fine-grained wheel: half a notch
    Push_Wheel(0.0f);   // no movement: nothing
    std::vector<WindowMessageStruct> messages = Drain();
    ASSERT_EQ(messages.size(), 8u);
    unsigned expected[] = { WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                            WM_MBUTTONDBLCLK, WM_MOUSEWHEEL, WM_MOUSEWHEEL, WM_MOUSEWHEEL };
    for (size_t i = 0; i < messages.size(); ++i) EXPECT_EQ(messages[i].Message, expected[i]) << i;
    EXPECT_EQ(Param_Low_Signed(uintptr_t(messages[0].LParam)), 10);
    EXPECT_EQ(Param_High_Signed(uintptr_t(messages[0].LParam)), 20);
    EXPECT_NE(messages[0].WParam & MK_LBUTTON, 0u);
    EXPECT_EQ(messages[1].WParam & MK_LBUTTON, 0u);
    EXPECT_EQ(Param_High_Signed(messages[5].WParam), 120);
    EXPECT_EQ(Param_High_Signed(messages[6].WParam), -240);
    EXPECT_EQ(Param_High_Signed(messages[7].WParam), 60);
}

TEST_F(OffscreenWindowSystemTest, WindowEventsBecomeMessagesAndStrangersAreDropped)
{
    Push_Window_Event(SDL_WINDOWEVENT_CLOSE, Id());
    Push_Window_Event(SDL_WINDOWEVENT_CLOSE, Id() + 1000);   // no such window
    Push_Window_Event(SDL_WINDOWEVENT_MINIMIZED, Id());
    SDL_Event quit = {};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    std::vector<WindowMessageStruct> messages = Drain();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0].Message, unsigned(WM_CLOSE));
    EXPECT_EQ(messages[0].Window, Window);
    EXPECT_EQ(messages[1].Message, unsigned(WM_SIZE));
    EXPECT_EQ(messages[1].WParam, SIZE_MINIMIZED);
    EXPECT_EQ(messages[2].Message, unsigned(WM_ENDSESSION));
    EXPECT_EQ(messages[2].LParam, ENDSESSION_CLOSEAPP);
}

} // namespace

namespace
{

TEST(WindowMessageBoxTest, ButtonsAndDefaultsFollowTheStyle)
{
    struct Case
    {
        unsigned         Style;
        std::vector<int> Results;
        int              Default;
    } cases[] = {
        { MSGBOX_OK, { MSGBOX_RESULT_OK }, 0 },
        { MSGBOX_YES_NO | MSGBOX_DEFAULT_BUTTON_2, { MSGBOX_RESULT_YES, MSGBOX_RESULT_NO }, 1 },
        { MSGBOX_ABORT_RETRY_IGNORE | MSGBOX_DEFAULT_BUTTON_3, { MSGBOX_RESULT_ABORT, MSGBOX_RESULT_RETRY, MSGBOX_RESULT_IGNORE }, 2 },
        { MSGBOX_OK_CANCEL | MSGBOX_DEFAULT_BUTTON_3, { MSGBOX_RESULT_OK, MSGBOX_RESULT_CANCEL }, 0 },   // no third button
        { 0xE, { MSGBOX_RESULT_OK }, 0 },   // an unknown set
    };
    for (const Case& c : cases) {
        std::vector<int> results;
        for (const auto& button : WindowMessageBoxProviderClass::Buttons_Of_Style(c.Style)) results.push_back(button.Result);
        EXPECT_EQ(results, c.Results) << std::hex << c.Style;
        EXPECT_EQ(WindowMessageBoxProviderClass::Default_Button_Of_Style(c.Style), c.Default) << std::hex << c.Style;
    }
}

TEST(WindowMessageBoxTest, ABoxThatCannotBeShownGetsTheSafeAnswer)
{
    ASSERT_TRUE(WindowSystemClass::Initialize(WINDOW_SYSTEM_OFFSCREEN));
    // The offscreen driver keeps the headless provider; the dialog provider itself
    // answers safely when no dialog can open there.
    EXPECT_EQ(Platform_Show_Message_Box(nullptr, "text", "title", MSGBOX_YES_NO), MSGBOX_RESULT_NO);
    WindowMessageBoxProviderClass provider;
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
        EXPECT_EQ(provider.Show(nullptr, "text", "title", MSGBOX_ABORT_RETRY_IGNORE), MSGBOX_RESULT_IGNORE);
    }
    WindowSystemClass::Shutdown();
}

} // namespace
