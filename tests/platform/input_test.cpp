#include "game/platform/input.h"
#include "game/platform/window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

TEST(Input, KeyTestRemembersAPressUntilQueried)
{
    TInputState in;
    InputKeyEvent(in, VK_SPACE, true);
    InputKeyEvent(in, VK_SPACE, false); // pressed and released inside one frame
    EXPECT_TRUE(InputKeyTest(in, VK_SPACE));
    EXPECT_FALSE(InputKeyTest(in, VK_SPACE)); // the query forgot the press

    InputKeyEvent(in, VK_LEFT, true);
    EXPECT_TRUE(InputKeyTest(in, VK_LEFT));
    EXPECT_TRUE(InputKeyTest(in, VK_LEFT)); // still held


    for (const int32_t bad : {-1, 0, 256, 100000}) {
        InputKeyEvent(in, bad, true);
        EXPECT_FALSE(InputKeyTest(in, bad));
    }
    EXPECT_FALSE(in.Down[0]);
}

// Spending drops the presses remembered and mutes the keys held until they are let go; the next
// press counts again.
TEST(Input, SpentKeysAreUpUntilLetGoAndPressedAgain)
{
    TInputState in;
    InputKeyEvent(in, 'A', true);
    InputKeyEvent(in, 'A', false); // tapped before the spending
    InputKeyEvent(in, VK_ESCAPE, true); // held over it
    InputSpendAllKeys(in);
    EXPECT_FALSE(InputKeyTest(in, 'A'));
    EXPECT_FALSE(InputKeyTest(in, VK_ESCAPE));
    EXPECT_TRUE(in.Down[VK_ESCAPE]); // still down for what asks only that (Alt+F4)
    InputKeyEvent(in, VK_ESCAPE, false);
    EXPECT_FALSE(InputKeyTest(in, VK_ESCAPE));
    InputKeyEvent(in, VK_ESCAPE, true);
    InputKeyEvent(in, VK_ESCAPE, false); // a new press inside one frame
    EXPECT_TRUE(InputKeyTest(in, VK_ESCAPE));
    InputKeyEvent(in, 'A', true);
    EXPECT_TRUE(InputKeyTest(in, 'A'));
}

TEST(Input, AltF4ClosesWhenF4GoesDownWithAltHeld)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int32_t, bool>> events;
        bool closes;
    } cases[] = {
        {"held", {{VK_MENU, true}, {VK_F4, true}}, true},
        // Both keys tapped inside one frame: nothing is down any more when the frame looks.
        {"tapped", {{VK_MENU, true}, {VK_F4, true}, {VK_F4, false}, {VK_MENU, false}}, true},
        {"alt let go first", {{VK_MENU, true}, {VK_MENU, false}, {VK_F4, true}}, false},
        {"f4 first", {{VK_F4, true}, {VK_MENU, true}}, false},
        {"f4 alone", {{VK_F4, true}, {VK_F4, false}}, false},
    };
    for (const Case& c : cases) {
        TInputState in;
        for (const auto& [vk, down] : c.events)
            InputKeyEvent(in, vk, down);
        EXPECT_EQ(in.CloseRequested, c.closes) << c.name;
    }
}

TEST(Input, SdlKeysMapToVirtualKeyCodes)
{
    // SDL key codes are part of its stable interface: printable keys are their ASCII code, the
    // others their scan code with bit 30 set.
    constexpr int32_t kScan = 1 << 30;
    struct Case {
        int32_t sdl;
        int32_t vk;
    } cases[] = {
        {27, 27},          {' ', 32},         {kScan | 80, 37},  {kScan | 82, 38},  {kScan | 79, 39},
        {kScan | 81, 40},  {kScan | 70, 44},  {kScan | 59, 113}, {kScan | 60, 114}, {kScan | 62, 116},
        {'a', 'A'},        {'z', 'Z'},        {'0', '0'},        {'9', '9'},        {'\r', 13},
        {kScan | 229, 16}, {kScan | 104, 0},  {'~', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyFromSdlKey(c.sdl), c.vk) << c.sdl;
    EXPECT_EQ(VirtualKeyFromSdlMouseButton(1), VK_LBUTTON);

    // Scan codes by position: 4 is A, 20 is Q, 30 is 1, 39 is 0.
    struct LayoutCase {
        int32_t sdl, scancode, vk;
    } layouts[] = {
        {'a', 4, 'A'},
        {0x0444, 4, 'A'}, // Cyrillic ef on the A key
        {'a', 20, 'A'},   // a layout with A where others have Q keeps its letter
        {'&', 30, '1'},   // a layout with symbols on the digit row
        {0x00E0, 39, '0'},
        {'~', 53, 0},
    };
    for (const LayoutCase& c : layouts)
        EXPECT_EQ(VirtualKeyFromSdlKeyEvent(c.sdl, c.scancode), c.vk) << c.sdl;
    EXPECT_EQ(VirtualKeyFromSdlMouseButton(3), VK_RBUTTON);
}

class WindowEvents : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(WindowCreate(window, "events", 64, 64)); }
    void TearDown() override { WindowDestroy(window); }

    static void Push(TWindowEventKind kind, int32_t key = 0, int32_t x = 0, int32_t y = 0)
    {
        ASSERT_TRUE(WindowPushEvent({kind, key, x, y}));
    }

    TGameWindow window;
    TInputState input;
};

TEST_F(WindowEvents, PumpFillsTheInputState)
{
    Push(TWindowEventKind::KeyDown, VK_F5);
    Push(TWindowEventKind::KeyUp, VK_F5);
    Push(TWindowEventKind::KeyDown, VK_ESCAPE);
    Push(TWindowEventKind::KeyDown, 'Q');
    Push(TWindowEventKind::MouseMove, 0, 17, 42);
    Push(TWindowEventKind::MouseDown, VK_RBUTTON, 20, 30);
    WindowPumpEvents(window, input);

    EXPECT_FALSE(input.Down[VK_F5]);
    EXPECT_TRUE(InputKeyTest(input, VK_F5)); // a press inside one frame is not lost
    EXPECT_TRUE(input.Down[VK_ESCAPE]);
    EXPECT_TRUE(input.Down['Q']);
    EXPECT_TRUE(input.Down[VK_RBUTTON]);
    EXPECT_EQ(input.MouseX, 20);
    EXPECT_EQ(input.MouseY, 30);
    EXPECT_FALSE(input.CloseRequested);

    Push(TWindowEventKind::FocusLost);
    Push(TWindowEventKind::Close);
    WindowPumpEvents(window, input);
    EXPECT_FALSE(input.Down[VK_ESCAPE]); // nothing stays held when the focus goes
    EXPECT_TRUE(input.CloseRequested);

    EXPECT_FALSE(WindowPushEvent({TWindowEventKind::KeyDown, 255, 0, 0}));
}

TEST_F(WindowEvents, MouseIsMappedThroughThePlaceThePictureIsShownIn)
{
    // A 64 x 64 picture in a window the window manager made 256 x 128: shown at twice its size,
    // from x 64 to 191.
    window.ClientWidth = 256;
    window.ClientHeight = 128;
    Push(TWindowEventKind::MouseMove, 0, 64, 0);
    WindowPumpEvents(window, input);
    EXPECT_EQ(input.MouseX, 0);
    EXPECT_EQ(input.MouseY, 0);
    Push(TWindowEventKind::MouseDown, VK_LBUTTON, 191, 127);
    WindowPumpEvents(window, input);
    EXPECT_EQ(input.MouseX, 63);
    EXPECT_EQ(input.MouseY, 63);
    Push(TWindowEventKind::MouseUp, VK_LBUTTON, 130, 40); // the button's point counts too
    Push(TWindowEventKind::MouseMove, 0, 10, 40);         // on the left bar: the left edge
    WindowPumpEvents(window, input);
    EXPECT_EQ(input.MouseX, 0);
    EXPECT_EQ(input.MouseY, 20);
}

TEST_F(WindowEvents, MouseIsMappedWhenOnlyOneSideOfTheWindowDiffers)
{
    // The 64 x 64 picture at its own size in a window only wider, and in one only taller: it is
    // centred, with bars on two sides only.
    struct Case {
        int32_t width, height;
        int32_t x, y; // where picture point (10, 20) is shown
    } cases[] = {{128, 64, 42, 20}, {64, 128, 10, 52}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        window.ClientWidth = c.width;
        window.ClientHeight = c.height;
        Push(TWindowEventKind::MouseDown, VK_LBUTTON, c.x, c.y);
        WindowPumpEvents(window, input);
        EXPECT_EQ(input.MouseX, 10);
        EXPECT_EQ(input.MouseY, 20);
        Push(TWindowEventKind::MouseUp, VK_LBUTTON, c.width - 1, c.height - 1); // the far corner
        WindowPumpEvents(window, input);
        EXPECT_EQ(input.MouseX, 63);
        EXPECT_EQ(input.MouseY, 63);
    }
}

TEST_F(WindowEvents, CursorFollowsTheInputState)
{
    input.CursorVisible = false;
    WindowPumpEvents(window, input);
    EXPECT_FALSE(WindowSystemCursorShown());
    input.CursorVisible = true;
    WindowPumpEvents(window, input);
    EXPECT_TRUE(WindowSystemCursorShown());
}

TEST(Window, ReportsWhenOpenGLCannotBeInitialised)
{
    // The dummy video driver has no GL at all; the variable wins over the headless preference.
    const char* const old = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = old != nullptr ? old : "";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    TGameWindow window;
    EXPECT_FALSE(WindowCreate(window, "no gl", 64, 64));
    EXPECT_FALSE(window.GLReady);
    EXPECT_EQ(window.Window, nullptr);
    WindowDestroy(window); // harmless on a window that never opened
    if (old != nullptr)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");

    ASSERT_TRUE(WindowCreate(window, "gl", 64, 64));
    EXPECT_TRUE(window.GLReady);
    EXPECT_EQ(window.Width, 64);
    WindowDestroy(window);
}
