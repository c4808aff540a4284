// The real program under a virtual X server: started in a game folder as a user would start it,
// driven with real key presses, closed with Alt+F4.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <utility>

namespace {

namespace fs = std::filesystem;

// Whether the picture shows the same colours as a grabbed screen (alpha not compared).
bool SameColours(const TImage& picture, const TImage& screen)
{
    if (screen.Rgba.size() != picture.Rgba.size() || screen.Rgba.empty())
        return false;
    for (size_t i = 0; i < screen.Rgba.size(); i += 4)
        if (screen.Rgba[i] != picture.Rgba[i] || screen.Rgba[i + 1] != picture.Rgba[i + 1] ||
            screen.Rgba[i + 2] != picture.Rgba[i + 2])
            return false;
    return true;
}

} // namespace

// Each press writes the next number; each picture is 800 x 600 at 32 bits and equals the screen as
// grabbed just before or just after it for at least one of the presses (the scene animates, so a
// screenshot can only be compared with a screen grabbed close to it).
TEST(GameE2E, ScreenshotOfTheSampleGameIsTheScreenPixelForPixel)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));

    constexpr int kShots = 3;
    bool matched = false;
    for (int k = 1; k <= kShots; ++k) {
        const std::string name = "screen_000" + std::to_string(k) + ".bmp";
        const TImage before = game.GrabScreen();
        ASSERT_TRUE(game.Screenshot(name));
        const TImage after = game.GrabScreen();
        const TImage shot = E2EReadBmp32(E2EReadBytes(game.Folder() / name));
        ASSERT_EQ(shot.Width, 800);
        ASSERT_EQ(shot.Height, 600);
        EXPECT_FALSE(E2EAllBlack(shot)) << name << " grabbed before " << E2EAllBlack(before) << " after " << E2EAllBlack(after);
        matched = matched || SameColours(shot, before) || SameColours(shot, after);
    }
    EXPECT_TRUE(matched);
    EXPECT_EQ(game.Close(), 0);
    EXPECT_FALSE(fs::exists(game.Folder() / ("screen_000" + std::to_string(kShots + 1) + ".bmp")));
}

// A screenshot that cannot be written shows its error and the game goes on: once the obstacle is
// gone, the next press writes the picture.
TEST(GameE2E, AFailedScreenshotDoesNotStopTheGame)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    fs::create_directories(game.Folder() / "screen_0000.bmp.tmp");
    ASSERT_TRUE(game.Start());
    game.KeyStroke("Print");
    ASSERT_TRUE(game.WaitForLog("Cannot create file \"screen_0000.bmp\". Is a directory"));
    fs::remove(game.Folder() / "screen_0000.bmp.tmp");
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    EXPECT_EQ(game.Close(), 0);
}

// A short run of the sample game as a player would make it: keys, clicks (one of them through the
// left edge into the courtyard), a screenshot and Alt+F4. CI runs it on the sanitized build too,
// where any memory or undefined-behaviour error ends the program with a report in its log.
TEST(GameE2E, SampleGameSmokeRun)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));
    game.Key("space"); // unbound: the intro runs on
    for (const auto& [x, y] : {std::pair{400, 500}, {600, 450}, {760, 580}})
        game.Click(x, y);
    game.Click(300, 400, 3);
    game.Key("Right Left Up Down Return Tab");
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    game.Click(40, 400); // the way into the courtyard
    game.Key("Escape");
    ASSERT_TRUE(game.Screenshot("screen_0001.bmp"));
    EXPECT_TRUE(game.Running());
    EXPECT_EQ(game.Close(), 0);
    const std::string log = game.Log();
    for (const char* report : {"runtime error", "AddressSanitizer", "LeakSanitizer"})
        EXPECT_EQ(log.find(report), std::string::npos) << log;
}

// SIGTERM, as a session's end or a service manager sends it, ends the game at once, as the window's
// close does: its main loop runs no frame after the one that sees it, and its way out waits on
// nothing. How long the end takes is a benchmark's figure (bench/end_bench.cpp).
TEST(GameE2E, SIGTERMEndsTheGameAtOnce)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));
    game.Signal(SIGTERM);
    const E2EGame::End end = game.WatchEnd();
    EXPECT_EQ(end.Code, 0);
    EXPECT_LE(end.Frames, kE2EEndFrames);
    EXPECT_LT(end.IdleSeconds, kE2EEndIdleSeconds);
}
