// The in-game menu of the real program under a virtual X server: in the sample start scene Esc
// opens the menu, its save page writes slot 1, its load page brings that save back, and its quit
// button ends the program by itself, at once. In a world whose menu pictures are opaque, as the
// usual art has them, a title screen shows its menu and cursor, and its load page after a refused
// load.
#include "tests/e2e/e2e_harness.h"

#include "game/platform/stream.h"
#include "tools/formats/sample.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The main page's buttons, slot 1 of the load and save pages, and a place where the mouse touches
// no button.
constexpr int32_t kSaveButton[2] = {388, 164};
constexpr int32_t kLoadButton[2] = {391, 199};
constexpr int32_t kQuitButton[2] = {400, 289};
constexpr int32_t kSlot1[2] = {220, 190};
constexpr int32_t kAway[2] = {700, 500};

// The menu covers the whole scene; above the subtitle strip, where the intro's last line may still
// have been showing when the scene was grabbed, most of it differs.
bool MenuOver(const TImage& screen, const TImage& scene) { return E2EDifferentPixels(screen, scene, 0, 400) > 100000; }

bool PixelIs(const TImage& screen, int32_t x, int32_t y, uint8_t r, uint8_t g, uint8_t b)
{
    if (x < 0 || y < 0 || x >= screen.Width || y >= screen.Height)
        return false;
    const uint8_t* p = &screen.Rgba[(size_t(y) * size_t(screen.Width) + size_t(x)) * 4];
    return p[0] == r && p[1] == g && p[2] == b;
}

// A menu page of the title world: its background where no button lies.
bool Page(const TImage& screen) { return PixelIs(screen, 700, 300, 28, 32, 48); }
// With the mouse at kAway, the cursor's white arrow 5 pixels left of it and 20 below.
bool PageWithCursor(const TImage& screen) { return Page(screen) && PixelIs(screen, kAway[0] - 5, kAway[1] + 20, 255, 255, 255); }
// The load page: slot 2 shows the empty slot's picture.
bool LoadPage(const TImage& screen) { return Page(screen) && PixelIs(screen, 350, 190, 40, 40, 55); }

// A save of the title scene whose body ends right after its header: the load clears the game
// before it finds that out, so the game from before is brought back.
void WriteDamagedSave(const fs::path& path)
{
    Stream save;
    save.WriteInt32(1);
    save.WriteString<50>("damaged");
    for (int i = 0; i < 3; ++i)
        save.WriteString<50>(""); // the packs and the bank in use
    save.WriteString<120>("");
    save.WriteString<120>("init.zel");
    for (int i = 0; i < 40; ++i)
        save.WriteByte(0);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(save.Bytes().data()), std::streamsize(save.Bytes().size()));
}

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

    // The restored scene allows the menu again once its fade has ended; quit ends the program. Esc
    // has acted when Key returns: pressed again only when the menu did not open.
    bool open = false;
    for (E2EWait reopen(game); !open && reopen.On();) {
        game.Key("Escape");
        open = E2EDifferentPixels(game.GrabScreen(), mainPage) == 0;
    }
    ASSERT_TRUE(open) << "the main page after the load";
    game.ClickToEnd(kQuitButton[0], kQuitButton[1]);
    const E2EGame::End end = game.WatchEnd();
    EXPECT_EQ(end.Code, 0);
    EXPECT_LE(end.Frames, kE2EEndFrames);
    EXPECT_LT(end.IdleSeconds, kE2EEndIdleSeconds);
    EXPECT_EQ(game.Log().find("Cannot"), std::string::npos) << game.Log();
}

// A title screen (command 33 with A2 = -1 after the cursor was hidden) over opaque menu pictures:
// the menu and its cursor show from the start, not the black of the scene's fade; a load from its
// load page that is refused after the game was cleared brings the load page back, not a black page.
TEST(GameE2E, TitleScreenWithOpaqueMenuShowsItsMenuAndItsLoadPageAfterARefusedLoad)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    WriteTitleWorld(game.Folder().string());
    WriteDamagedSave(game.Folder() / "save" / "slot01.save");
    ASSERT_TRUE(game.Start());
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen(PageWithCursor, "the title's menu with its cursor"));

    game.Click(kLoadButton[0], kLoadButton[1]);
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForScreen(LoadPage, "the load page"));
    game.Click(kSlot1[0], kSlot1[1]);
    game.MoveMouse(kAway[0], kAway[1]);
    ASSERT_TRUE(game.WaitForLog("\"save/slot01.save\": it is damaged"));
    ASSERT_TRUE(game.WaitForScreen(LoadPage, "the load page after the refused load"));
    EXPECT_EQ(game.Close(), 0);
}
