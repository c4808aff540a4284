// The sample's video insert in the real program: the left arrow key plays "video\sample.avi" over
// the whole window, a yellow block crossing a magenta field; the scene comes back with the player in
// control when it ends, and when Esc cuts it short, without the Esc reaching the menu. The videos
// print nothing.
#include "tests/e2e/e2e_harness.h"
#include "tools/formats/sample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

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

// The field covers all but the block's twentieth of the screen. A grab that caught the window
// between the last video frame and the scene holds less, and maybe the scene's yellow too.
constexpr double kVideoShare = 0.85;

bool VideoShown(const TImage& screen) { return Look(screen).FieldShare > kVideoShare; }

// The menu covers the whole scene; above the subtitle strip, which may differ, most of it differs.
bool MenuShown(const TImage& screen, const TImage& scene) { return E2EDifferentPixels(screen, scene, 0, 400) > 100000; }

// Whether the video player's library is mapped into the process.
bool PlayerLoaded(pid_t pid)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/libmpv.so") != std::string::npos)
            return true;
    return false;
}

} // namespace

TEST(GameE2E, SampleVideoPlaysInTheWindowAndTheGameGoesOnAfterItAndAfterEsc)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));
    const TImage scene = game.GrabScreen();
    ASSERT_FALSE(VideoShown(scene));
    // The player's library comes with the first video, not before.
    EXPECT_FALSE(PlayerLoaded(game.Pid()));
    // Whatever the start printed, the videos add nothing to it (no probe of hardware decoders).
    const std::string startLog = game.Log();

    // Played out. The game runs no tick while a video plays, so the player has control again, and
    // a quick save is written, only once the video has ended.
    game.Key("Left");
    EXPECT_TRUE(PlayerLoaded(game.Pid()));
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    ASSERT_FALSE(VideoShown(game.GrabScreen()));

    // A video plays by the wall clock, and a grab of the screen takes longer the busier the
    // machine: the one seen from here on lasts a minute, the block crossing the field in steps of
    // half a second, longer than a busy machine needs to see it move.
    {
        const std::vector<uint8_t> minute = SampleVideoFile(120, 2);
        std::ofstream(game.Folder() / "video" / "sample.avi", std::ios::binary)
            .write(reinterpret_cast<const char*>(minute.data()), std::streamsize(minute.size()));
    }
    // Its frames reach the window: the block shows on the field, and in another place on a later
    // frame as it crosses from left to right.
    game.Key("Left");
    double firstX = -1;
    double lastX = -1;
    ASSERT_TRUE(game.WaitForScreen(
        [&](const TImage& s) {
            const VideoLook look = Look(s);
            if (look.FieldShare > kVideoShare && look.BlockX >= 0) {
                if (firstX < 0)
                    firstX = look.BlockX;
                lastX = look.BlockX;
            }
            return firstX >= 0 && lastX > firstX + 15;
        },
        "the video's frames, the block moving"));
    // Held as people hold it: still down when the video ends, let go once the scene is back.
    game.KeyDown("Escape");
    // The block's last place on the screen: played out, it would end near the right edge.
    lastX = -1;
    ASSERT_TRUE(game.WaitForScreen(
        [&](const TImage& s) {
            if (VideoShown(s))
                lastX = std::max(lastX, Look(s).BlockX);
            return !VideoShown(s);
        },
        "the scene after Esc"));
    game.KeyUp("Escape");
    EXPECT_LT(lastX, 600) << "the video played on after Esc"; // it ends with the block at about 680
    // The press was spent on the video: the menu, which covers the whole scene and would open on the
    // tick after the release, has not opened a few frames later.
    game.AwaitFrames(3);
    ASSERT_FALSE(MenuShown(game.GrabScreen(), scene)) << "the Esc that ended the video opened the menu too";
    EXPECT_EQ(E2EWaitForControl(game), "init.zel"); // the scene has control
    game.MoveMouse(700, 100);
    // The scene as before the videos, above the subtitle strip (the intro's last line may still
    // have been showing then).
    EXPECT_LT(E2EDifferentPixels(game.GrabScreen(), scene, 0, 400), size_t(800 * 400 / 20));
    EXPECT_EQ(game.Log(), startLog);
    // A new press opens it.
    game.Key("Escape");
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return MenuShown(s, scene); }, "the menu on a new Esc"));
    EXPECT_EQ(game.Close(), 0);
}
