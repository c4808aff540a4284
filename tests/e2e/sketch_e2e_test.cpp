// The sample's overlays in the real program: the note on the start scene's wall opens its close-up
// view and the view's arrow closes it again; then the right arrow key opens the page-slide frame,
// three pictures play in it with a voice line, the frame closes and the courtyard loads.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct Rgb {
    uint8_t R, G, B;
};

// Pixels of exactly this colour.
int32_t Count(const TImage& picture, Rgb c)
{
    int32_t n = 0;
    for (size_t i = 0; i + 2 < picture.Rgba.size(); i += 4)
        n += picture.Rgba[i] == c.R && picture.Rgba[i + 1] == c.G && picture.Rgba[i + 2] == c.B;
    return n;
}

// The colours the sample draws with: the close-up note, the frame's page, the sketches' marks, the
// courtyard's chest.
constexpr Rgb kNote{235, 228, 200};
constexpr Rgb kPage{58, 50, 44};
constexpr Rgb kSketchRed{190, 50, 40};
constexpr Rgb kSketchBlue{40, 70, 190};
constexpr Rgb kChest{120, 70, 30};

// The frame stands open: its page covers the screen between the bars, which every scene shows.
bool FrameShown(const TImage& screen) { return Count(screen, kPage) > 100000; }

// Whether two pictures show the same colours in the rows y0 to y1 - 1.
bool SameRows(const TImage& a, const TImage& b, int32_t y0, int32_t y1)
{
    if (a.Width != b.Width || a.Height != b.Height || a.Rgba.empty() || y0 < 0 || y1 > a.Height)
        return false;
    const size_t row = size_t(a.Width) * 4;
    for (size_t i = size_t(y0) * row; i < size_t(y1) * row; i += 4)
        if (a.Rgba[i] != b.Rgba[i] || a.Rgba[i + 1] != b.Rgba[i + 1] || a.Rgba[i + 2] != b.Rgba[i + 2])
            return false;
    return true;
}

// The bottom bar's rows: the first two sketches never reach down there.
bool SameBottomBar(const TImage& a, const TImage& b) { return SameRows(a, b, 588, 600); }

// Does the action until the screen shows what is looked for: the start scene takes clicks and keys
// only once its intro has given the player control. An action the game took shows within a second
// of its frames, fades included.
bool RepeatUntil(E2EGame& game, const std::function<void()>& action, const std::function<bool(const TImage&)>& shows)
{
    for (int attempt = 0; attempt < 60; ++attempt) {
        action();
        if (game.ShowsWithinFrames(shows, 60))
            return true;
    }
    return false;
}

} // namespace

TEST(GameE2E, SampleCloseUpViewAndSketchSequence)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));

    // The note on the wall opens its close-up view; a screenshot shows the note as the screen does.
    const auto noteShown = [](const TImage& s) { return Count(s, kNote) > 100000; };
    ASSERT_TRUE(RepeatUntil(game, [&] { game.Click(300, 220); }, noteShown)) << "the close-up view never opened";
    const TImage view = game.GrabScreen();
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    const TImage viewShot = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0000.bmp"));
    ASSERT_EQ(viewShot.Width, 800);
    ASSERT_EQ(viewShot.Height, 600);
    EXPECT_TRUE(SameRows(viewShot, view, 130, 470));
    EXPECT_GT(Count(viewShot, kNote), 100000);
    // Its arrow closes it again.
    ASSERT_TRUE(RepeatUntil(game, [&] { game.Click(400, 76); }, [&](const TImage& s) { return !noteShown(s); }))
        << "the close-up view never closed";

    // The right arrow key opens the sketch frame.
    ASSERT_TRUE(RepeatUntil(game, [&] { game.Key("Right"); }, FrameShown)) << "the sketch frame never opened";

    // The first sketch grows in inside the frame; a screenshot shows it and the frame's bar as the
    // screen does.
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return FrameShown(s) && Count(s, kSketchRed) > 500; },
                                   "the first sketch in the frame"));
    const TImage before = game.GrabScreen();
    ASSERT_TRUE(game.Screenshot("screen_0001.bmp"));
    const TImage shot = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0001.bmp"));
    ASSERT_EQ(shot.Width, 800);
    ASSERT_EQ(shot.Height, 600);
    EXPECT_TRUE(SameBottomBar(shot, before));
    EXPECT_GT(Count(shot, kSketchRed), 500);

    // The second picture follows in the same frame and stands still while its voice line plays:
    // the screenshot then is the screen, pixel for pixel.
    TImage still;
    ASSERT_TRUE(game.WaitForScreen(
        [&](const TImage& s) {
            const bool same = SameRows(s, still, 0, 600);
            still = s;
            return same && FrameShown(s) && Count(s, kSketchBlue) > 500;
        },
        "the second sketch standing still"));
    ASSERT_TRUE(game.Screenshot("screen_0002.bmp"));
    const TImage after = game.GrabScreen();
    const TImage second = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0002.bmp"));
    EXPECT_TRUE(SameRows(second, still, 0, 600) || SameRows(second, after, 0, 600));
    EXPECT_TRUE(SameBottomBar(second, shot));
    EXPECT_GT(Count(second, kSketchBlue), 500);

    // At the end the frame closes and the courtyard fades in, without the frame.
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return !FrameShown(s) && Count(s, kChest) > 1000; },
                                   "the courtyard after the sequence"));
    ASSERT_TRUE(game.Screenshot("screen_0003.bmp"));
    const TImage courtyard = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0003.bmp"));
    EXPECT_GT(Count(courtyard, kChest), 1000);
    EXPECT_EQ(Count(courtyard, kSketchRed) + Count(courtyard, kSketchBlue), 0);
    EXPECT_EQ(game.Close(), 0);
}

