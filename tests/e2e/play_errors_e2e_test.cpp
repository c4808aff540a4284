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

} // namespace

TEST(GameE2E, DataFileMadeBadDuringPlayShowsTheBoxAndEndsWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    const auto doorway = [](E2EGame& game) { game.Click(20, 450); };
    const auto rightArrow = [](E2EGame& game) { game.Key("Right"); };
    struct Case {
        const char* file;
        Damage damage;
        std::function<void(E2EGame&)> meet;
        const char* message;
    } cases[] = {
        {"SCENE/court.zel", Damage::Removed, doorway, "Cannot open file \"SCENE/court.zel\". No such file or directory"},
        {"GFX/court.vkp", Damage::CutInHalf, doorway, "graphics pack \"GFX/court.vkp\" is damaged: "},
        {"SKETCHES/intro.skt", Damage::RandomBytes, rightArrow, "sketch file \"SKETCHES/intro.skt\" is damaged: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        E2EGame game;
        ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Window));
        ASSERT_FALSE(E2EWaitForControl(game).empty());
        Spoil(game.Folder() / c.file, c.damage);
        // The player meets the file; a click or key the scene was not ready for (its player still has
        // control there, not walking) is made again.
        for (E2EWait wait(game); wait.On();)
            if (E2EQuickSaveScene(game) == "init.zel")
                c.meet(game);
        EXPECT_EQ(game.WaitForExit(), 1);
        const std::string log = game.Log();
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        // A missing file names the folder it was looked for in, but the game was started in the
        // right one.
        EXPECT_EQ(log.find("working folder \"" + game.Folder().string() + "\"") != std::string::npos,
                  c.damage == Damage::Removed)
            << log;
        EXPECT_EQ(log.find("Start it in the game folder"), std::string::npos) << log;
    }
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
