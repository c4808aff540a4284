// The real program in a window of another size than the picture: one that a window manager makes
// larger, one made smaller, and the window a full-screen switch leaves where no window manager runs.
// The picture fills the window scaled and centred, with black bars where the shapes differ, a video
// fills the same place, a click lands on what is shown under the mouse, and a screenshot keeps the
// picture's every pixel.
#include "tests/e2e/e2e_harness.h"

#include "game/platform/viewport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

// A 1280 x 720 window shows the 800 x 600 picture 1.2 times as large, from x 160 to 1119.
constexpr int32_t kWindowWidth = 1280;
constexpr int32_t kWindowHeight = 720;
constexpr int32_t kLeft = 160;
// The sample's longest voice line, 2.2 s, in frames of a sixtieth of a second, and some to spare.
constexpr int32_t kLongestVoiceLineFrames = 3 * 60;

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

// Where the screen shows picture point (x, y) when the picture fills the rectangle shown.
TViewportPoint OnScreen(const TViewport& shown, double x, double y)
{
    return {shown.X + int32_t(x * shown.Width / 800), shown.Y + int32_t(y * shown.Height / 600)};
}

// Points of a grid over the picture whose colour differs from the place on the screen that shows
// them (which can differ by a little where the scaled drawing rounds an edge).
int32_t Mismatches(const TImage& picture, const TImage& screen, const TViewport& shown)
{
    if (screen.Rgba.empty() || shown.X + shown.Width > screen.Width || shown.Y + shown.Height > screen.Height)
        return 80 * 60;
    int32_t wrong = 0;
    for (int32_t y = 5; y < 600; y += 10)
        for (int32_t x = 5; x < 800; x += 10) {
            const uint8_t* a = Pixel(picture, x, y);
            const TViewportPoint at = OnScreen(shown, x + 0.5, y + 0.5);
            const uint8_t* b = Pixel(screen, at.X, at.Y);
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

// Clicks the note on the wall, at (300, 220) of the picture, where the screen shows it, until its
// close-up view opens (within a second of the game's frames after a click it took); false when it
// never does.
bool OpenTheNote(E2EGame& game, const TViewport& shown)
{
    const TViewportPoint note = OnScreen(shown, 300, 220);
    const double scale = shown.Width / 800.0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        game.Click(note.X, note.Y);
        if (game.ShowsWithinFrames([&](const TImage& s) { return NotePixels(s) > int32_t(100000 * scale * scale); }, 60))
            return true;
    }
    return false;
}

// Presses Print Screen and reads the screenshot written under the name; empty when none came.
TImage Shot(E2EGame& game, const std::string& name)
{
    if (!game.Screenshot(name))
        return {};
    return E2EReadBmp32(E2EReadBytes(game.Folder() / name));
}

// The grid points where the game's screenshot of a frame differs from the screen showing that frame
// (of the two screenshots around the grab, the one with fewer): the start scene may change from
// frame to frame (the intro's last subtitle closes). All of them when no screenshot of the
// picture's size came.
int32_t ShotMismatches(E2EGame& game, const TViewport& shown)
{
    const E2EGame::ScreenAndShots frame = game.GrabScreenAndShots();
    int32_t fewest = 80 * 60;
    for (const TImage* shot : {&frame.Before, &frame.After})
        if (shot->Width == 800 && shot->Height == 600)
            fewest = std::min(fewest, Mismatches(*shot, frame.Screen, shown));
    return fewest;
}

// Waits until two grabs of the screen in a row are the same: the mouse's last move has been drawn.
bool Steady(E2EGame& game)
{
    TImage last;
    return game.WaitForScreen(
        [&](const TImage& screen) {
            const bool same = !screen.Rgba.empty() && screen.Rgba == last.Rgba;
            last = screen;
            return same;
        },
        "a steady picture");
}

// The picture's place on the screen: fitted into the game's window where the X server has it.
std::optional<TViewport> PictureOnScreen(E2EGame& game)
{
    const std::optional<E2EGame::Place> place = game.WindowPlace();
    if (!place)
        return std::nullopt;
    TViewport shown = ViewportFit(800, 600, place->Width, place->Height);
    shown.X += place->X;
    shown.Y += place->Y;
    return shown;
}

} // namespace

TEST(GameE2E, LargerWindowShowsThePictureScaledAndCentredAndClicksLandWhereShown)
{
    E2E_REQUIRE_TOOLS();
    E2EOptions options;
    options.ScreenWidth = kWindowWidth;
    options.ScreenHeight = kWindowHeight;
    E2EGame game(options);
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));

    game.ResizeWindow(kWindowWidth, kWindowHeight);
    game.MoveMouse(kWindowWidth - 1, 0); // on the bar, out of the picture's way
    ASSERT_TRUE(game.WaitForScreen(Bars, "the picture scaled between two bars"));
    // The screen is the picture as a screenshot keeps it (its own size), scaled.
    EXPECT_LT(ShotMismatches(game, {kLeft, 0, 960, 720}), 80 * 60 / 50);

    // A video fills the same place: the sample's magenta field between the same bars.
    const auto field = [](const TImage& s) {
        const uint8_t* corner = Pixel(s, kLeft + 20, 20);
        return corner[0] > 200 && corner[1] < 70 && corner[2] > 160;
    };
    game.Key("Left");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return Bars(s) && field(s); },
                                   "the video scaled between the bars"));
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return Bars(s) && !field(s); }, "the scene after the video"));

    // The note on the wall is clicked where the window shows it.
    EXPECT_TRUE(OpenTheNote(game, {kLeft, 0, 960, 720})) << "the close-up view never opened";
    EXPECT_EQ(game.Close(), 0);
}

TEST(GameE2E, WithoutAWindowManagerTheGameDrawsForTheWindowItHasOnAnyScreen)
{
    E2E_REQUIRE_TOOLS();
    // The full-screen switch finds the screen's own mode; no window manager gives the window its size.
    for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        E2EOptions options;
        options.ScreenWidth = width;
        options.ScreenHeight = height;
        E2EGame game(options);
        ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));
        const std::optional<TViewport> shown = PictureOnScreen(game);
        ASSERT_TRUE(shown.has_value());
        // The whole picture, top bar and all, where the window is.
        EXPECT_LT(ShotMismatches(game, *shown), 80 * 60 / 50);
        EXPECT_TRUE(OpenTheNote(game, *shown)) << "the close-up view never opened";
        EXPECT_EQ(game.Close(), 0);
    }
}

TEST(GameE2E, ScreenshotFromASmallerWindowKeepsEveryPixelOfThePicture)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));
    // The intro's last voice line may still show its subtitle when control comes back; it closes
    // once the line's time (2.2 s at the longest) has passed on the game's clock, which a frame
    // moves on by a sixtieth of a second or more. From then on the scene stands still.
    ASSERT_TRUE(game.AwaitFrames(kLongestVoiceLineFrames));
    // The mouse on the picture's centre, in the full window and then in the smaller one, so that
    // the cursor stands at one place in both shots.
    game.MoveMouse(400, 300);
    ASSERT_TRUE(Steady(game));
    const TImage full = Shot(game, "screen_0000.bmp");
    // Three quarters of the size: a quarter of the picture's rows and columns are not on the screen.
    game.ResizeWindow(600, 450);
    game.MoveMouse(300, 225);
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return Black(Pixel(s, 700, 300)) && !Black(Pixel(s, 300, 300)); },
                                   "the picture shrunk into the smaller window"));
    const TImage shrunk = Shot(game, "screen_0001.bmp");
    ASSERT_EQ(full.Width, 800);
    ASSERT_EQ(shrunk.Width, 800);
    ASSERT_EQ(shrunk.Height, 600);
    // Drawn for the shrunk window's screenshot into a framebuffer of its own, the picture may break a
    // tie of texture sampling the other way at a few glyph edges; read back from the screen, a
    // quarter of its rows and columns would be copies of their neighbours.
    EXPECT_LT(E2EDifferentPixels(full, shrunk), 800u * 600u / 1000u);
    EXPECT_EQ(game.Close(), 0);
}

TEST(GameE2E, LosingTheXServerEndsTheGameWithAMessageAndAFailure)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));
    game.StopServer();
    EXPECT_EQ(game.WaitForExit(), 1);
    EXPECT_NE(game.Log().find("the connection to the X server was lost"), std::string::npos) << game.Log();
}
