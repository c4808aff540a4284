// The sample's video insert in the real program: the left arrow key plays "video\sample.avi" over
// the whole window, a yellow block crossing a magenta field; the scene comes back with the player in
// control when it ends, and when Esc cuts it short, without the Esc reaching the menu.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The video's field and its block, as mpv shows them scaled (colours a little off exact).
bool Field(const uint8_t* px) { return px[0] > 200 && px[1] < 70 && px[2] > 160; }
bool Block(const uint8_t* px) { return px[0] > 220 && px[1] > 190 && px[2] < 90; }

struct VideoLook {
    double FieldShare = 0; // of the whole screen
    double BlockX = -1;    // the mean column of the block's pixels; -1 without any
};

VideoLook Look(const TImage& screen)
{
    VideoLook look;
    size_t field = 0;
    size_t block = 0;
    double columns = 0;
    for (size_t i = 0; i + 3 < screen.Rgba.size(); i += 4) {
        const uint8_t* px = &screen.Rgba[i];
        if (Field(px)) {
            ++field;
        } else if (Block(px)) {
            ++block;
            columns += double(i / 4 % size_t(screen.Width));
        }
    }
    if (!screen.Rgba.empty())
        look.FieldShare = double(field) / double(screen.Rgba.size() / 4);
    if (block > 1000)
        look.BlockX = columns / double(block);
    return look;
}

bool VideoShown(const TImage& screen) { return Look(screen).FieldShare > 0.5; }

} // namespace

TEST(GameE2E, SampleVideoPlaysInTheWindowAndTheGameGoesOnAfterItAndAfterEsc)
{
    E2E_REQUIRE_TOOLS();
    E2EFolder folder;
    ASSERT_TRUE(E2EWriteSampleGame(folder.Path));
    E2EGame game(folder.Path);
    ASSERT_TRUE(game.Start());
    ASSERT_EQ(E2EWaitForControl(game), "init.zel");
    const TImage scene = game.GrabScreen();
    ASSERT_FALSE(VideoShown(scene));

    // Its frames reach the window: the block starts on the left and moves across to the right.
    game.Key("Left");
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return VideoShown(s) && Look(s).BlockX >= 0; },
                                   "the video's first frames", 20));
    const double startX = Look(game.GrabScreen()).BlockX;
    ASSERT_TRUE(game.WaitForScreen(
        [&](const TImage& s) { return VideoShown(s) && Look(s).BlockX > startX + 150; }, "the block moving", 20));
    // At its end the scene comes back and takes keys again.
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return !VideoShown(s); }, "the scene after the video", 20));
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");

    // Played again and cut short at its start: Esc ends the video, and only the video.
    game.Key("Left");
    ASSERT_TRUE(game.WaitForScreen([](const TImage& s) { return VideoShown(s) && Look(s).BlockX >= 0; },
                                   "the video played again", 20));
    game.Key("Escape");
    // The block's last place on the screen: played out, it would end near the right edge.
    double lastX = Look(game.GrabScreen()).BlockX;
    ASSERT_TRUE(game.WaitForScreen(
        [&](const TImage& s) {
            if (VideoShown(s))
                lastX = std::max(lastX, Look(s).BlockX);
            return !VideoShown(s);
        },
        "the scene after Esc", 20));
    EXPECT_LT(lastX, 450) << "the video played on after Esc";
    EXPECT_EQ(E2EWaitForControl(game), "init.zel"); // no menu opened by that Esc: the scene has control
    game.MoveMouse(700, 100);
    EXPECT_LT(E2EDifferentPixels(game.GrabScreen(), scene), size_t(800 * 600 / 20));
    EXPECT_EQ(game.Close(), 0);
}
