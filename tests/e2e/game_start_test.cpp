// The real program started where it cannot run (no window can be shown, data files missing or
// damaged): it must say so and end with a failure, not run unseen or stand still.
#include "tests/e2e/e2e_harness.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

size_t Count(const std::string& text, const std::string& part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

// The processes of a session that have not ended.
size_t SessionProcesses(pid_t session)
{
    size_t n = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::ifstream stat(entry.path() / "stat");
        std::string line;
        if (!std::getline(stat, line) || line.rfind(')') == std::string::npos)
            continue;
        // After the name: state, parent, process group, session.
        std::istringstream fields(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0, group = 0, id = 0;
        if (fields >> state >> parent >> group >> id && id == session && state != 'Z')
            ++n;
    }
    return n;
}

} // namespace

TEST(GameStart, WithoutADisplayShowsTheOpenGLMessageAndEnds)
{
    struct Case {
        const char* name;
        std::vector<std::string> environment;
    } cases[] = {
        {"no display named", {}},
        {"a display that cannot be opened", {"DISPLAY=:4093"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        E2EOptions options;
        options.VirtualScreen = false;
        options.Environment = c.environment;
        E2EGame game(options);
        ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
        ASSERT_TRUE(game.StartWithoutWindow());
        EXPECT_EQ(game.WaitForExit(), 1);
        // Each line once, the box's text under its caption alone.
        const std::string log = game.Log();
        EXPECT_EQ(Count(log, "Ошибка инициализации OpenGL!\n"), 1u) << log;
        EXPECT_EQ(Count(log, "Error: Ошибка инициализации OpenGL!"), 1u) << log;
        EXPECT_EQ(Count(log, "video: no display could be opened\n"), 1u) << log;
        EXPECT_EQ(Count(log, "error: Error:"), 0u) << log;
    }
}

TEST(GameStart, WithoutAGraphicsDriverShowsTheOpenGLMessageAndEnds)
{
    E2E_REQUIRE_TOOLS();
    E2EOptions options;
    options.Environment = {"LIBGL_DRIVERS_PATH=/nonexistent"};
    E2EGame game(options);
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    ASSERT_TRUE(game.StartWithoutWindow());
    EXPECT_EQ(game.WaitForExit(), 1);
    const std::string log = game.Log();
    EXPECT_NE(log.find("\nOpenGL: "), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Error: Ошибка инициализации OpenGL!\n"), 1u) << log;
}

namespace {

// A data file the start reads, removed or cut short (a graphics pack cut to its first bytes); or,
// for a folder without any game, the first file the start reads. Each case is a test of its own,
// with its own time limit: a busy machine starts the game slowly.
enum class Spoilt { Removed, CutShort, NoGame };

void ExpectTheBoxAndAFailureAtStart(const std::string& file, Spoilt spoilt)
{
    E2EGame game;
    if (spoilt != Spoilt::NoGame) {
        ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
        const std::filesystem::path path = game.Folder() / file;
        if (spoilt == Spoilt::CutShort)
            std::filesystem::resize_file(path, 7);
        else
            std::filesystem::remove(path);
    }
    ASSERT_TRUE(game.StartWithoutWindow());
    EXPECT_EQ(game.WaitForExit(), 1);
    const std::string log = game.Log();
    EXPECT_NE(log.find("\"" + file + "\""), std::string::npos) << log;
    EXPECT_NE(log.find(spoilt == Spoilt::CutShort ? "\" is damaged: " : "No such file or directory"), std::string::npos)
        << log;
    // A missing file names the folder it was looked for in; only where no game is was the game
    // started from the wrong place.
    EXPECT_EQ(log.find("working folder \"" + game.Folder().string() + "\"") != std::string::npos,
              spoilt != Spoilt::CutShort)
        << log;
    EXPECT_EQ(log.find("Start it in the game folder") != std::string::npos, spoilt == Spoilt::NoGame) << log;
    EXPECT_NE(log.find("Troubleshooting"), std::string::npos) << log;
}

} // namespace

TEST(GameStart, AGraphicsPackMissingAtStartEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("system.vkp", Spoilt::Removed);
}

TEST(GameStart, AGraphicsPackCutShortAtStartEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("GFX/person.vkp", Spoilt::CutShort);
}

TEST(GameStart, TheFirstSceneMissingAtStartEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("SCENE/init.zel", Spoilt::Removed);
}

TEST(GameStart, TheSoundBankCutShortAtStartEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("SFX/start.bnk", Spoilt::CutShort);
}

TEST(GameStart, TheFontMissingAtStartEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("fnt1.dat", Spoilt::Removed);
}

TEST(GameStart, TheItemCaptionsMissingAtStartEndAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("caption.inv", Spoilt::Removed);
}

TEST(GameStart, TheSubtitlesMissingAtStartEndAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("SFX/Comments/comments.dat", Spoilt::Removed);
}

TEST(GameStart, StartedWhereNoGameIsEndsAfterTheBoxWithAFailure)
{
    E2E_REQUIRE_TOOLS();
    ExpectTheBoxAndAFailureAtStart("GFX/person.vkp", Spoilt::NoGame);
}

// Started where no game is, the game shows its error box; a script's timeout, Ctrl+C in the
// terminal or the terminal closed (a hangup to the game's whole process group, the game leading a
// session of its own as under a terminal) must still end it, with the exit code of the error. And
// however the game ends, killed outright too, the box goes with it: no process of it is left.
TEST(GameStart, SignalWhileTheErrorBoxIsShownEndsTheGameAndTheBox)
{
    E2E_REQUIRE_TOOLS();
    struct Case {
        int signal;
        bool group; // sent to the game's process group rather than to the game
    } const cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, true}, {SIGKILL, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.group ? " to the group" : ""));
        E2EOptions options;
        options.Unset = {"ZEL_HEADLESS_MESSAGES"};
        options.NewSession = true;
        E2EGame game(options); // its folder is empty
        ASSERT_TRUE(game.StartWithoutWindow());
        ASSERT_TRUE(game.WaitForWindowShown("Error")) << "a box needs the X server's fonts (xfonts-base)";
        // The game and the box's process at least.
        EXPECT_GE(SessionProcesses(game.Pid()), 2u);
        ::kill(c.group ? -game.Pid() : game.Pid(), c.signal);
        if (c.signal != SIGKILL) {
            EXPECT_EQ(game.WaitForExit(), 1);
        } else {
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
            while (game.Running() && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            EXPECT_FALSE(game.Running());
        }
        // The session holds whatever the game started, whichever process group it leads. Ending
        // them is a process end, waited for as one.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
        while (SessionProcesses(game.Pid()) > 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(SessionProcesses(game.Pid()), 0u);
        EXPECT_FALSE(game.WindowShown("Error")) << game.WindowTitles();
    }
}

// The video player's library is loaded only when a video plays, but its absence is found at the
// start: a library of that name that cannot be loaded stands in for a system without it.
TEST(GameStart, WithoutTheVideoPlayerShowsItsMessageAndEnds)
{
    // The game runs in its folder, so the search path may name the folder of stand-ins relatively.
    E2EOptions options;
    options.VirtualScreen = false;
    options.Environment = {"LD_LIBRARY_PATH=./no_player"};
    E2EGame game(options);
    ASSERT_TRUE(E2EWriteSampleGame(game.Folder()));
    const std::filesystem::path libraries = game.Folder() / "no_player";
    std::filesystem::create_directories(libraries);
    for (const char* name : {"libmpv.so.2", "libmpv.so"})
        std::ofstream(libraries / name) << "not a library";
    ASSERT_TRUE(game.StartWithoutWindow());
    EXPECT_EQ(game.WaitForExit(), 1);
    EXPECT_NE(game.Log().find("Windows Media Player 8"), std::string::npos) << game.Log();
}

// A parent that ignores SIGCHLD passes that on through exec, and the system then reaps the game's
// children by itself: the start-up check of the video player still finds the library, whether the
// game is started directly or through the launcher. Without a display the game goes on to the
// OpenGL message, which it shows only after the check has passed.
TEST(GameStart, UnderAParentThatIgnoresChildSignalsFindsTheVideoPlayer)
{
    for (const bool throughLauncher : {false, true}) {
        SCOPED_TRACE(throughLauncher ? "through the launcher" : "the game itself");
        // The launcher starts the game beside it, in that folder, and ends at once; the game's
        // messages go to the launcher's log.
        const std::filesystem::path install =
            std::filesystem::temp_directory_path() / ("zel_e2e_" + std::to_string(::getpid()) + "_install");
        E2EOptions options;
        options.VirtualScreen = false;
        options.IgnoreChildSignals = true;
        if (throughLauncher)
            options.Program = install / "launcher";
        E2EGame game(options);
        std::filesystem::remove_all(install);
        std::filesystem::create_directories(install);
        for (const char* program : {"launcher", "game"})
            std::filesystem::copy_file(E2EBinaryFolder() / program, install / program);
        ASSERT_TRUE(game.StartWithoutWindow());
        EXPECT_EQ(game.WaitForExit(), throughLauncher ? 0 : 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kE2EWaitSeconds);
        std::string log;
        while ((log = game.Log()).find("Error: ") == std::string::npos && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_NE(log.find("Error: Ошибка инициализации OpenGL!"), std::string::npos) << log;
        EXPECT_EQ(log.find("Windows Media Player 8"), std::string::npos) << log;
        std::filesystem::remove_all(install);
    }
}
