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
    const E2EGame::ScreenAndShots view = game.GrabScreenAndShots();
    const TImage* viewShot = E2EShotOfTheScreen(view);
    ASSERT_NE(viewShot, nullptr) << "no screenshot is the screen's picture";
    EXPECT_GT(Count(*viewShot, kNote), 100000);
    // Its arrow closes it again.
    ASSERT_TRUE(RepeatUntil(game, [&] { game.Click(400, 76); }, [&](const TImage& s) { return !noteShown(s); }))
        << "the close-up view never closed";

    // The right arrow key opens the sketch frame.
    ASSERT_TRUE(RepeatUntil(game, [&] { game.Key("Right"); }, FrameShown)) << "the sketch frame never opened";

    // The first sketch grows in inside the frame, and then the second with its voice line: a
    // screenshot shows each, with the frame's bars, as the screen does.
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return FrameShown(s) && Count(s, kSketchRed) > 500; },
                                   "the first sketch in the frame"));
    const E2EGame::ScreenAndShots first = game.GrabScreenAndShots();
    const TImage* shot = E2EShotOfTheScreen(first);
    ASSERT_NE(shot, nullptr) << "no screenshot is the screen's picture";
    EXPECT_TRUE(FrameShown(*shot));
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return FrameShown(s) && Count(s, kSketchBlue) > 500; },
                                   "the second sketch in the frame"));
    const E2EGame::ScreenAndShots second = game.GrabScreenAndShots();
    shot = E2EShotOfTheScreen(second);
    ASSERT_NE(shot, nullptr) << "no screenshot is the screen's picture";
    EXPECT_TRUE(FrameShown(*shot));

    // At the end the frame closes and the courtyard fades in, without the frame.
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return !FrameShown(s) && Count(s, kChest) > 1000; },
                                   "the courtyard after the sequence"));
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    const TImage courtyard = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0000.bmp"));
    EXPECT_GT(Count(courtyard, kChest), 1000);
    EXPECT_EQ(Count(courtyard, kSketchRed) + Count(courtyard, kSketchBlue), 0);
    EXPECT_EQ(game.Close(), 0);
}

