// Data files made bad while the real game runs, each met as a player meets it: the game cannot go
// on, so it shows the box and ends with a failure instead of leaving a window that takes no input.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

enum class Damage { Removed, CutInHalf, RandomBytes };

void Spoil(const fs::path& file, Damage damage)
{
    switch (damage) {
    case Damage::Removed:
        fs::remove(file);
        break;
    case Damage::CutInHalf:
        fs::resize_file(file, fs::file_size(file) / 2);
        break;
    case Damage::RandomBytes: {
        std::mt19937 random(23);
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        for (int i = 0; i < 1000; ++i)
            out.put(char(random() & 0xFF));
        break;
    }
    }
}

// The file made bad once the player has control of the start scene, how the player then meets it,
// and the message the game ends with.
struct BadFile {
    const char* File;
    Damage Spoilt;
    std::function<void(E2EGame&)> Meet;
    const char* Message;
};

void ClickTheDoorway(E2EGame& game) { game.Click(20, 450); }
void PressTheRightArrow(E2EGame& game) { game.Key("Right"); }

// Each case is a test of its own, with its own time limit: a busy machine runs the game slowly.
void ExpectTheBoxAndAFailure(const BadFile& c)
{
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Window));
    ASSERT_FALSE(E2EWaitForControl(game).empty());
    Spoil(game.Folder() / c.File, c.Spoilt);
    // The player meets the file; a click or key the scene was not ready for (its player still has
    // control there, not walking) is made again.
    for (E2EWait wait(game); wait.On();)
        if (E2EQuickSaveScene(game) == "init.zel")
            c.Meet(game);
    EXPECT_EQ(game.WaitForExit(), 1);
    const std::string log = game.Log();
    EXPECT_NE(log.find(c.Message), std::string::npos) << log;
    // A missing file names the folder it was looked for in, but the game was started in the
    // right one.
    EXPECT_EQ(log.find("working folder \"" + game.Folder().string() + "\"") != std::string::npos,
              c.Spoilt == Damage::Removed)
        << log;
    EXPECT_EQ(log.find("Start it in the game folder"), std::string::npos) << log;
}

} // namespace

TEST(GameE2E, ASceneRemovedDuringPlayShowsTheBoxAndEndsWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailure({"SCENE/court.zel", Damage::Removed, ClickTheDoorway,
                             "Cannot open file \"SCENE/court.zel\". No such file or directory"});
}

TEST(GameE2E, APackCutInHalfDuringPlayShowsTheBoxAndEndsWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailure({"GFX/court.vkp", Damage::CutInHalf, ClickTheDoorway, "graphics pack \"GFX/court.vkp\" is damaged: "});
}

TEST(GameE2E, ASketchFileOfRandomBytesMetInPlayShowsTheBoxAndEndsWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailure(
        {"SKETCHES/intro.skt", Damage::RandomBytes, PressTheRightArrow, "sketch file \"SKETCHES/intro.skt\" is damaged: "});
}

// A box that leaves the game going (a quick save that cannot be written: a file stands where the
// save folder should be): a signal while it is shown ends the game as it does in play, with 0, and
// takes the box with it.
TEST(GameE2E, SignalWhileABoxOfPlayIsShownEndsTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EOptions options;
    options.Unset = {"ZEL_HEADLESS_MESSAGES"};
    E2EGame game(options);
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));
    fs::remove_all(game.Folder() / "save");
    std::ofstream(game.Folder() / "save") << "not a folder";
    // The game runs no frame while its box is shown.
    game.KeyStroke("F2");
    ASSERT_TRUE(game.WaitForWindowShown("Error")) << "a box needs the X server's fonts (xfonts-base)";
    ::kill(game.Pid(), SIGTERM);
    EXPECT_EQ(game.WaitForExit(), 0);
    EXPECT_FALSE(game.WindowShown("Error")) << game.WindowTitles();
}

// A location pack that is no pack of this game (random bytes) is read empty and the game goes on into
// the courtyard, with one line on standard error that names the file and no box.
TEST(GameE2E, PackWithAWrongSignatureMetInPlayIsToldAndTheGameGoesOn)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));
    Spoil(game.Folder() / "GFX/court.vkp", Damage::RandomBytes);
    const std::string line = "graphics pack \"GFX/court.vkp\" has a wrong signature or version: it is left empty\n";
    // The doorway is clicked until the player has control in the courtyard, which has read its pack
    // then; a click the start scene was not ready for is made again.
    std::string scene;
    for (E2EWait wait(game); scene != "court.zel" && wait.On();) {
        scene = E2EQuickSaveScene(game);
        if (scene == "init.zel")
            game.Click(20, 450);
    }
    EXPECT_EQ(scene, "court.zel");
    EXPECT_TRUE(game.Running());
    const std::string log = game.Log();
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "one line for one read of the pack:\n" << log;
    EXPECT_EQ(log.find("Error:"), std::string::npos) << log;
    EXPECT_EQ(game.Close(), 0);
}
