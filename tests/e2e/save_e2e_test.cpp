// The quick save and quick load of the real program under a virtual X server, in the sample
// courtyard.
#include "tests/e2e/e2e_harness.h"
#include "tools/formats/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

// Writes the sample game into the game's folder, starts it and walks into the courtyard. F2 saves
// only while the player has control and no fade runs: a fresh quick save naming the start scene
// says its way into the courtyard can be clicked (again, when a voice line held the click back),
// none says the switch is under way, and one naming the courtyard says it is done. Gives the scene
// the last quick save names, the courtyard once the player has control there.
std::string StartInTheCourtyard(E2EGame& game)
{
    if (!E2EStartSampleGame(game, E2EReady::Window))
        return {};
    std::string scene;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
    while (scene != "court.zel" && std::chrono::steady_clock::now() < end) {
        scene = E2EQuickSaveScene(game);
        if (scene == "init.zel") {
            game.Click(20, 450);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        }
    }
    return scene;
}

// The picture a screenshot of the game shows, saved under name.
TImage ScreenshotOf(E2EGame& game, const std::string& name)
{
    EXPECT_TRUE(game.Screenshot(name));
    return E2EReadBmp32(E2EReadBytes(game.Folder() / name));
}

// The chest: the player walks there and opens it, away from what the screen showed.
bool OpenTheChest(E2EGame& game, const TImage& shown)
{
    game.Click(300, 470);
    return game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, shown) > 1000; },
                              "the player on the way to the chest");
}

// The courtyard was saved as the screen showed it (saved); the player opens the chest and F3 loads:
// the screen shows the courtyard as it was at the save, pixel for pixel, and nothing was refused.
void ExpectF3ToBringBackTheCourtyard(E2EGame& game, const TImage& saved)
{
    EXPECT_TRUE(OpenTheChest(game, saved));
    game.MoveMouse(700, 100);
    game.Key("F3");
    // A restore shows the overlay frame's bars, which the sample's scenes show from their start: the
    // whole screen is as it was at the save.
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, saved) == 0; },
                                   "the courtyard as it was saved"));
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
    EXPECT_EQ(game.Close(), 0);
}

} // namespace

// F2 saves, the player walks to the chest and opens it, F3 loads, and the screen shows the courtyard
// as it was at the save.
TEST(GameE2E, QuickLoadBringsBackTheQuickSave)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const TImage saved = ScreenshotOf(game, "screen_0000.bmp");
    ASSERT_EQ(saved.Width, 800);
    ExpectF3ToBringBackTheCourtyard(game, saved);
}

// A quick save damaged after its header, loaded with F3 in the sample courtyard with the chest
// opened: the box, then the courtyard as it was, pixel for pixel, not as its start function makes
// it; the player has control (F2 saves the courtyard again) and Esc opens the menu.
TEST(GameE2E, ADamagedQuickSaveIsRefusedAndTheGameStaysAsItWas)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    // The player opens the chest, which the courtyard's start function would show closed.
    ASSERT_TRUE(OpenTheChest(game, ScreenshotOf(game, "screen_0000.bmp")));
    ASSERT_EQ(E2EWaitForControl(game), "court.zel");
    const TImage before = ScreenshotOf(game, "screen_0001.bmp");
    ASSERT_EQ(before.Width, 800);

    const std::filesystem::path quick = game.Folder() / "save" / "quick.save";
    std::filesystem::resize_file(quick, 1000);
    game.Key("F3");
    EXPECT_TRUE(game.WaitForLog("Cannot load the saved game"));
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) == 0; },
                                   "the courtyard as it was before the load"));
    EXPECT_EQ(E2EWaitForControl(game), "court.zel");
    game.Key("Escape");
    EXPECT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, before) > 10000; },
                                   "the menu"));
    EXPECT_EQ(game.Close(), 0);
}

// A slot cut short, a save of the start scene, loaded from the load page of the menu Esc opened
// there: the box and the load page again; Back and Esc then close the menu onto the start scene,
// where the player has control.
TEST(GameE2E, AfterASlotRefusedOnTheLoadPageEscClosesTheMenuOntoTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control)); // a quick save of the start scene
    const std::filesystem::path slot = game.Folder() / "save" / "slot01.save";
    std::filesystem::copy_file(game.Folder() / "save" / "quick.save", slot,
                               std::filesystem::copy_options::overwrite_existing);
    std::filesystem::resize_file(slot, 3000);
    const TImage scene = game.GrabScreen();

    game.Key("Escape");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, scene) > 10000; }, "the menu"));
    const TImage mainPage = game.GrabScreen();
    game.Click(391, 199); // Load
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, mainPage) > 1000; },
                                   "the load page"));
    game.Click(220, 190); // slot 1
    EXPECT_TRUE(game.WaitForLog("Cannot load the saved game \"save/slot01.save\""));
    // The load page is built again in the tick after the refusal, the main page in the tick after
    // the click on Back.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    game.Click(138, 483); // Back
    std::this_thread::sleep_for(std::chrono::seconds(1));
    game.Key("Escape");
    EXPECT_EQ(E2EWaitForControl(game), "init.zel");
    EXPECT_EQ(game.Close(), 0);
}

// A load scene whose start function waits a second before it restores: F3 in the courtyard with
// the chest opened shows the courtyard as it was saved once the wait is over.
TEST(GameE2E, ALoadSceneThatWaitsLoadsTheQuickSaveAfterItsWait)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const TImage saved = ScreenshotOf(game, "screen_0000.bmp");
    ASSERT_EQ(saved.Width, 800);
    SceneFile load;
    load.Title = "loadgame";
    load.Functions = {ScriptFunction("start", {ScriptCommand(15, {1000}), ScriptCommand(34)})};
    const std::vector<uint8_t> bytes = SceneFileWrite(load);
    std::ofstream(game.Folder() / "SCENE" / "loadgame.zel", std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    ExpectF3ToBringBackTheCourtyard(game, saved);
}

// The courtyard's pack cut in half, then F3 of a good save of the courtyard: the save cannot be
// entered, nor can the courtyard the player was in be brought back. The game ends with the box
// and a failure, as on any data file it meets in play and cannot read.
TEST(GameE2E, APackNeitherTheSaveNorTheGameBeforeCanReadEndsTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_EQ(StartInTheCourtyard(game), "court.zel");
    const std::filesystem::path pack = game.Folder() / "GFX" / "court.vkp";
    std::filesystem::resize_file(pack, std::filesystem::file_size(pack) / 2);
    game.Key("F3");
    EXPECT_EQ(game.WaitForExit(), 1);
    EXPECT_NE(game.Log().find("graphics pack \"GFX/court.vkp\" is damaged"), std::string::npos) << game.Log();
}
