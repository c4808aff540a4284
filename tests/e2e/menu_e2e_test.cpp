// The in-game menu of the real program under a virtual X server: in the sample start scene Esc
// opens the menu, its save page writes slot 1, its load page brings that save back, and its quit
// button ends the program by itself, at once.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The main page's buttons, slot 1 of the load and save pages, and a place where the mouse touches
// no button.
constexpr int32_t kSaveButton[2] = {388, 164};
constexpr int32_t kLoadButton[2] = {391, 199};
constexpr int32_t kQuitButton[2] = {400, 289};
constexpr int32_t kSlot1[2] = {220, 190};
constexpr int32_t kAway[2] = {700, 500};

// The menu covers the whole scene.
bool MenuOver(const TImage& screen, const TImage& scene) { return E2EDifferentPixels(screen, scene) > 100000; }

} // namespace

TEST(GameE2E, MenuSavesLoadsAndQuits)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    // A fresh quick save says the intro has handed control back: Esc opens the menu from then on.
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Control));

    game.MoveMouse(kAway[0], kAway[1]);
    const TImage before = game.GrabScreen();
    game.Key("Escape");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return MenuOver(s, before); }, "the menu's main page"));
    const TImage mainPage = game.GrabScreen();

    // Save page (built on the tick after the click), then slot 1: the slot file gets a whole save.
    game.Click(kSaveButton[0], kSaveButton[1]);
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, mainPage) > 1000; },
                                   "the save page"));
    game.Click(kSlot1[0], kSlot1[1]);
    const fs::path slot = game.Folder() / "save" / "slot01.save";
    ASSERT_TRUE(game.WaitForScreen([&](const TImage&) { return fs::file_size(slot) > 450; },
                                   "slot 1 written by the save page"));
    // Saving closes the menu.
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return !MenuOver(s, before); }, "the scene again"));

    // Load page, then slot 1: the menu closes and the saved game comes back.
    game.Key("Escape");
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, mainPage) == 0; },
                                   "the main page again"));
    game.Click(kLoadButton[0], kLoadButton[1]);
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return E2EDifferentPixels(s, mainPage) > 1000; },
                                   "the load page"));
    const TImage loadPage = game.GrabScreen();
    game.Click(kSlot1[0], kSlot1[1]);
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen([&](const TImage& s) { return MenuOver(s, loadPage); }, "the loaded game"));

    // The restored scene allows the menu again once its fade has ended; quit ends the program.
    const auto reopen = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
    bool open = false;
    while (!open && std::chrono::steady_clock::now() < reopen) {
        game.Key("Escape");
        for (int i = 0; i < 20 && !open; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            open = E2EDifferentPixels(game.GrabScreen(), mainPage) == 0;
        }
    }
    ASSERT_TRUE(open) << "the main page after the load";
    game.Click(kQuitButton[0], kQuitButton[1]);
    double seconds = 0;
    EXPECT_EQ(game.TimeExit(seconds), 0);
    EXPECT_LT(seconds, kE2EPromptEndSeconds);
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
}
