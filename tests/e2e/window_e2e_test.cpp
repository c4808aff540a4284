// The real program in a window that the window manager makes larger than the picture: the picture
// fills it scaled and centred, with black bars at the sides, a video fills the same place, and a
// click lands on what is shown under the mouse.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

// A 1280 x 720 window shows the 800 x 600 picture 1.2 times as large, from x 160 to 1119.
constexpr int32_t kWindowWidth = 1280;
constexpr int32_t kWindowHeight = 720;
constexpr int32_t kLeft = 160;
constexpr double kScale = 1.2;

const uint8_t* Pixel(const TImage& picture, int32_t x, int32_t y)
{
    return &picture.Rgba[(size_t(y) * size_t(picture.Width) + size_t(x)) * 4];
}

bool Black(const uint8_t* px) { return px[0] == 0 && px[1] == 0 && px[2] == 0; }

// The bars beside the picture are black, and the picture between them is not.
bool Bars(const TImage& screen)
{
    if (screen.Width != kWindowWidth || screen.Height != kWindowHeight)
        return false;
    for (const int32_t y : {0, 360, 719})
        for (const int32_t x : {0, kLeft - 1, kWindowWidth - kLeft, kWindowWidth - 1})
            if (!Black(Pixel(screen, x, y)))
                return false;
    // The picture reaches the top and bottom edges and both bars.
    return !Black(Pixel(screen, kLeft + 10, 10)) && !Black(Pixel(screen, kWindowWidth - kLeft - 10, kWindowHeight - 10));
}

// Points of a grid over the picture whose colour differs from the place on the screen that shows
// them (which can differ by a little where the scaled drawing rounds an edge).
int32_t Mismatches(const TImage& picture, const TImage& screen)
{
    int32_t wrong = 0;
    for (int32_t y = 5; y < 600; y += 10)
        for (int32_t x = 5; x < 800; x += 10) {
            const uint8_t* a = Pixel(picture, x, y);
            const uint8_t* b = Pixel(screen, kLeft + int32_t((x + 0.5) * kScale), int32_t((y + 0.5) * kScale));
            wrong += std::abs(a[0] - b[0]) > 8 || std::abs(a[1] - b[1]) > 8 || std::abs(a[2] - b[2]) > 8;
        }
    return wrong;
}

// Pixels of the close-up note's paper.
int32_t NotePixels(const TImage& screen)
{
    int32_t n = 0;
    for (size_t i = 0; i + 3 < screen.Rgba.size(); i += 4)
        n += screen.Rgba[i] == 235 && screen.Rgba[i + 1] == 228 && screen.Rgba[i + 2] == 200;
    return n;
}

} // namespace

TEST(GameE2E, LargerWindowShowsThePictureScaledAndCentredAndClicksLandWhereShown)
{
    E2E_REQUIRE_TOOLS();
    E2EFolder folder;
    ASSERT_TRUE(E2EWriteSampleGame(folder.Path));
    E2EOptions options;
    options.ScreenWidth = kWindowWidth;
    options.ScreenHeight = kWindowHeight;
    E2EGame game(folder.Path, options);
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");

    game.ResizeWindow(kWindowWidth, kWindowHeight);
    game.MoveMouse(kWindowWidth - 1, 0); // on the bar, out of the picture's way
    ASSERT_TRUE(game.WaitForScreen(Bars, "the picture scaled between two bars"));
    // The screen is the picture as a screenshot keeps it (its own size), scaled.
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    const TImage screen = game.GrabScreen();
    const TImage shot = E2EReadBmp32(E2EReadBytes(folder.Path / "screen_0000.bmp"));
    ASSERT_EQ(shot.Width, 800);
    ASSERT_EQ(shot.Height, 600);
    EXPECT_LT(Mismatches(shot, screen), 80 * 60 / 50);

    // A video fills the same place: the sample's magenta field between the same bars.
    const auto field = [](const TImage& s) {
        const uint8_t* corner = Pixel(s, kLeft + 20, 20);
        return corner[0] > 200 && corner[1] < 70 && corner[2] > 160;
    };
    game.Key("Left");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return Bars(s) && field(s); },
                                   "the video scaled between the bars", 20));
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return Bars(s) && !field(s); }, "the scene after the video", 20));

    // The note on the wall, at (300, 220) of the picture, is clicked where the window shows it.
    const int32_t noteX = kLeft + int32_t(300 * kScale);
    const int32_t noteY = int32_t(220 * kScale);
    bool opened = false;
    for (int attempt = 0; attempt < 20 && !opened; ++attempt) {
        game.Click(noteX, noteY);
        for (int k = 0; k < 5 && !opened; ++k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            opened = NotePixels(game.GrabScreen()) > int32_t(100000 * kScale * kScale);
        }
    }
    EXPECT_TRUE(opened) << "the close-up view never opened";
    EXPECT_EQ(game.Close(), 0);
}
