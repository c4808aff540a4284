// The real program under a virtual X server: started in a game folder as a user would start it,
// driven with real key presses, closed with Alt+F4.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

} // namespace

// Each press writes the next number, a picture of 800 x 600 at 32 bits; a screenshot of the frame
// that the screen shows is that screen pixel for pixel, whenever it is taken (the scene animates).
TEST(GameE2E, ScreenshotOfTheSampleGameIsTheScreenPixelForPixel)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture));
    ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
    ASSERT_TRUE(game.Screenshot("screen_0001.bmp"));
    const TImage shot = E2EReadBmp32(E2EReadBytes(game.Folder() / "screen_0001.bmp"));
    ASSERT_EQ(shot.Width, 800);
    ASSERT_EQ(shot.Height, 600);
    EXPECT_FALSE(E2EAllBlack(shot));

    for (int k = 0; k < 3; ++k) {
        const E2EGame::ScreenAndShots frame = game.GrabScreenAndShots();
        EXPECT_NE(E2EShotOfTheScreen(frame), nullptr) << "grab " << k << ": no screenshot is the screen's picture";
    }
    EXPECT_EQ(game.Close(), 0);
    EXPECT_FALSE(fs::exists(game.Folder() / "screen_0002.bmp"));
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

// Up to its first frame the game is starting, however long that takes on a busy machine (a
// sanitized game beside busy loops took more than 30 s): a wait on it then is a process start, and
// the no-frame hang limit counts only from that first frame. A game held for 31 s in its start
// stands in for the slow one.
TEST(GameE2E, AGameSlowToItsFirstFrameIsWaitedForAsAStart)
{
    E2E_REQUIRE_TOOLS();
    E2EGame game;
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    ASSERT_TRUE(game.StartWithoutWindow());
    ::kill(game.Pid(), SIGSTOP);
    std::thread resume([&game] {
        std::this_thread::sleep_for(std::chrono::duration<double>(kE2EHangSeconds + 1));
        ::kill(game.Pid(), SIGCONT);
    });
    EXPECT_TRUE(game.WaitForPicture());
    resume.join();
    EXPECT_EQ(game.Close(), 0);
}
