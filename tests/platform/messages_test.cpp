#include "game/platform/messages.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

TEST(MessageBox, HeadlessGoesToStandardErrorInUtf8)
{
    setenv("ZEL_HEADLESS_MESSAGES", "1", 1);
    testing::internal::CaptureStderr();
    ShowMessageBox(TMessageKind::Error, "\xCE\xF8\xE8\xE1\xEA\xE0", "no \xEF\xEB\xE5\xE5\xF0"); // Ошибка, плеер
    ShowMessageBox(TMessageKind::Warning, "w", "first\r\rthird");
    const std::string out = testing::internal::GetCapturedStderr();
    EXPECT_NE(out.find("first\n\nthird\n"), std::string::npos) << out;
    EXPECT_EQ(out.find('\r'), std::string::npos) << out;
    EXPECT_NE(out.find("Ошибка"), std::string::npos) << out;
    EXPECT_NE(out.find("no плеер"), std::string::npos) << out;
    EXPECT_NE(out.find("w: first"), std::string::npos) << out;
}

TEST(MessageBox, HeadlessPrintsTheCaptionOnceBeforeTheText)
{
    setenv("ZEL_HEADLESS_MESSAGES", "1", 1);
    testing::internal::CaptureStderr();
    ShowMessageBox(TMessageKind::Error, "Error", "no file");
    ShowMessageBox(TMessageKind::Warning, "", "late");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: no file\nWarning: late\n");
}

namespace {

// Whether the process is gone: ended, or ended and not yet reaped by whoever adopted it.
bool ProcessGone(pid_t pid)
{
    for (int k = 0; k < 100; ++k) {
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        if (!std::getline(stat, line))
            return true;
        const size_t end = line.rfind(')');
        if (end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'Z')
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

} // namespace

// A box shown by a process of its own (here a stand-in that starts a process of its own, as the
// real box does, sends the signal once it runs, and ends its group on SIGHUP, as the real box does
// when its program has gone): SIGTERM, SIGINT and a SIGHUP to the program's process group (its
// terminal closed) take it away at once, with whatever it started, and every later box is not
// shown; a signal the program ignores leaves the box until it is answered; and a program killed
// outright takes its box with it, leaving no process behind.
TEST(MessageBox, SignalTakesTheBoxAwayUnlessTheProgramIgnoresIt)
{
    struct Folder {
        const std::filesystem::path Path =
            std::filesystem::temp_directory_path() / ("zel_" + std::to_string(::getpid()) + "_box_signals");
        Folder() { std::filesystem::create_directories(Path); }
        ~Folder() { std::filesystem::remove_all(Path); }
    } const work;
    const std::filesystem::path& folder = work.Path;
    const std::filesystem::path box = folder / "box.sh";
    std::ofstream(box) << "#!/bin/sh\ntrap 'kill -s KILL 0' HUP\necho $$ >\"$BOX_FOLDER/box\"\n"
                          "sleep \"$BOX_SECONDS\" &\necho $! >\"$BOX_FOLDER/sleeper\"\n"
                          "kill -s \"$BOX_SIGNAL\" -- \"$BOX_GROUP$PPID\"\nwait\n";
    std::filesystem::permissions(box, std::filesystem::perms::owner_all);
    struct Case {
        const char* signal;
        bool group; // sent to the program's process group rather than to the program
        bool ignored;
        const char* seconds; // how long the box stays unless it is taken away
        std::function<bool(int)> ended; // exit code 10 x the first box's end + the second's
    } const cases[] = {
        {"TERM", false, false, "30", testing::ExitedWithCode(11)},
        {"INT", false, false, "30", testing::ExitedWithCode(11)},
        {"HUP", true, false, "30", testing::ExitedWithCode(11)},
        {"INT", false, true, "0.3", testing::ExitedWithCode(0)},
        {"KILL", false, false, "30", testing::KilledBySignal(SIGKILL)},
    };
    // A display to show boxes on, as far as the box's process is concerned, for this process and
    // the ones it starts; as the tests had it afterwards.
    const std::vector<std::pair<const char*, const char*>> environment = {
        {"DISPLAY", ":0"}, {"ZEL_HEADLESS_MESSAGES", nullptr}, {"SDL_VIDEODRIVER", "x11"}, // over the tests' offscreen one
        {"BOX_FOLDER", folder.c_str()}};
    std::vector<std::pair<std::string, std::optional<std::string>>> previous;
    for (const auto& [name, value] : environment) {
        const char* const old = std::getenv(name);
        previous.emplace_back(name, old != nullptr ? std::optional<std::string>(old) : std::nullopt);
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.signal) + (c.group ? " to the group" : "") + (c.ignored ? " ignored" : ""));
        std::filesystem::remove(folder / "box");
        std::filesystem::remove(folder / "sleeper");
        setenv("BOX_SIGNAL", c.signal, 1);
        setenv("BOX_GROUP", c.group ? "-" : "", 1);
        setenv("BOX_SECONDS", c.seconds, 1);
        const auto started = std::chrono::steady_clock::now();
        // In a child process of the test, whose signal settings and box state it may change, and
        // which leads a process group of its own, as a game started from a shell does.
        EXPECT_EXIT(
            {
                ::setpgid(0, 0);
                if (c.ignored)
                    signal(SIGINT, SIG_IGN);
                MessageBoxUseProcess(box.string());
                const TMessageBoxEnd first = ShowMessageBox(TMessageKind::Error, "Error", "first");
                const TMessageBoxEnd second = ShowMessageBox(TMessageKind::Error, "Error", "second");
                std::_Exit(10 * int(first) + int(second));
            },
            c.ended, "");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
        for (const char* process : {"box", "sleeper"}) {
            std::ifstream file(folder / process);
            pid_t pid = 0;
            EXPECT_TRUE(file >> pid) << process;
            EXPECT_TRUE(pid > 0 && ProcessGone(pid)) << process;
        }
    }
    for (const auto& [name, value] : previous)
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    unsetenv("BOX_SIGNAL");
    unsetenv("BOX_GROUP");
    unsetenv("BOX_SECONDS");
    unsetenv("BOX_FOLDER");
}
