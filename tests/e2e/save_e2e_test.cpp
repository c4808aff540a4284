// The quick save and quick load of the real program under a virtual X server: in the sample
// courtyard F2 saves, the player walks to the chest and opens it, F3 loads, and the screen shows the
// courtyard as it was at the save, pixel for pixel.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

TEST(GameE2E, QuickLoadBringsBackTheQuickSave)
{
    E2E_REQUIRE_TOOLS();
    E2EFolder folder;
    ASSERT_TRUE(E2EWriteSampleGame(folder.Path));
    E2EGame game(folder.Path);
    ASSERT_TRUE(game.Start());

    // F2 saves only while the player has control and no fade runs: a fresh quick save naming the
    // start scene says its way into the courtyard can be clicked (again, when a voice line held the
    // click back), none says the switch is under way, and one naming the courtyard says it is done.
    std::string scene;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
    while (scene != "court.zel" && std::chrono::steady_clock::now() < end) {
        scene = E2EQuickSaveScene(game);
        if (scene == "init.zel") {
            game.Click(20, 450);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    ASSERT_EQ(scene, "court.zel");
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    const TImage saved = E2EReadBmp32(E2EReadBytes(folder.Path / "screen_0000.bmp"));
    ASSERT_EQ(saved.Width, 800);

    // The chest: the player walks there and opens it.
    game.Click(300, 470);
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, saved) > 1000; },
                                   "the player on the way to the chest"));
    game.MoveMouse(700, 100);
    game.Key("F3");
    // A restore shows the overlay frame's bars, which the sample's scenes show from their start: the
    // whole screen is as it was at the save.
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, saved) == 0; },
                                   "the courtyard as it was saved"));
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos);
    EXPECT_EQ(game.Close(), 0);
}
