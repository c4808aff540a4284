#include "game/platform/messages.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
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
// Whether the process has ended (or is a zombie) within a minute: a hang catcher, far above what an
// ending takes on a busy machine.
bool ProcessGone(pid_t pid)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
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

// The processes whose parent is the given process and whose program is the given file.
std::vector<pid_t> ChildrenRunning(pid_t parent, const std::filesystem::path& program)
{
    std::vector<pid_t> found;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry->path() / "stat");
        std::string line;
        const size_t close = std::getline(stat, line) ? line.rfind(')') : std::string::npos;
        if (close == std::string::npos)
            continue;
        std::istringstream fields(line.substr(close + 1));
        char state = 0;
        pid_t ppid = 0;
        std::error_code unreadable; // a process that has ended meanwhile
        if (fields >> state >> ppid && ppid == parent &&
            std::filesystem::read_symlink(entry->path() / "exe", unreadable) == program)
            found.push_back(std::stoi(name));
    }
    return found;
}

// As a task manager or `kill <pid>` does: SIGTERM to each box process of this program (up to the
// count given) once it has started the process that shows its box. Gives the processes that showed
// the boxes; the last box's ids also go where the test looks for them.
std::vector<pid_t> TerminateEachBox(const std::filesystem::path& folder, const std::filesystem::path& program,
                                    int boxes)
{
    std::vector<pid_t> shown;
    pid_t last = 0;
    // A start of the sanitized program on a busy machine takes seconds: the limit only catches a box
    // that never shows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(300);
    while (std::chrono::steady_clock::now() < deadline && boxes > 0) {
        for (const pid_t box : ChildrenRunning(::getpid(), program)) {
            const std::vector<pid_t> showing = ChildrenRunning(box, program);
            if (box == last || showing.empty())
                continue;
            std::ofstream(folder / "box") << box;
            std::ofstream(folder / "sleeper") << showing.front();
            shown.push_back(showing.front());
            ::kill(box, SIGTERM);
            last = box;
            --boxes;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return shown;
}

// An X display, as far as a client can tell, that never answers: a client connecting to it waits
// for good. On the loopback address; closed with the test.
struct SilentDisplay {
    int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    std::string Name;

    SilentDisplay()
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (Socket < 0 || ::bind(Socket, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(Socket, 8) != 0 || ::getsockname(Socket, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        // Display n listens on port 6000 + n.
        const int port = ntohs(address.sin_port);
        if (port > 6000)
            Name = "127.0.0.1:" + std::to_string(port - 6000);
    }
    ~SilentDisplay()
    {
        if (Socket >= 0)
            ::close(Socket);
    }
    SilentDisplay(const SilentDisplay&) = delete;
    SilentDisplay& operator=(const SilentDisplay&) = delete;
};

} // namespace

// A box shown by a process of its own (here a stand-in that starts a process of its own, as the
// real box does, sends the signal once it runs, and ends its group on SIGHUP, as the real box does
// when its program has gone): SIGTERM, SIGINT and a SIGHUP to the program's process group (its
// terminal closed) take it away at once, with whatever it started, and every later box is not
// shown; a signal the program ignores leaves the box until it is answered; and a program killed
// outright takes its box with it, leaving no process behind. SIGTERM sent to the real box's own
// process (the game started again to show it, here on a display that never answers, so that the
// process the box library starts to show it waits for good) ends that process's whole group: the
// box goes, the program goes on with its message on standard error, and nothing is left behind.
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
    // Where the signal goes: to the program, to the program's process group, or to the box's own
    // process.
    enum class To { Program, Group, Box };
    struct Case {
        const char* signal;
        To to;
        bool ignored;
        const char* seconds; // how long the box stays unless it is taken away
        std::function<bool(int)> ended; // exit code 10 x the first box's end + the second's
    } const cases[] = {
        {"TERM", To::Program, false, "600", testing::ExitedWithCode(11)},
        {"INT", To::Program, false, "600", testing::ExitedWithCode(11)},
        {"HUP", To::Group, false, "600", testing::ExitedWithCode(11)},
        {"TERM", To::Box, false, "600", testing::ExitedWithCode(0)},
        {"INT", To::Program, true, "0.3", testing::ExitedWithCode(0)},
        {"KILL", To::Program, false, "600", testing::KilledBySignal(SIGKILL)},
    };
    const std::filesystem::path game = std::filesystem::read_symlink("/proc/self/exe").parent_path() / "game";
    ASSERT_TRUE(std::filesystem::exists(game)) << game;
    const SilentDisplay silent;
    ASSERT_FALSE(silent.Name.empty()) << "no socket for a display that never answers";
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
        SCOPED_TRACE(std::string(c.signal) + (c.to == To::Group ? " to the group" : "") +
                     (c.to == To::Box ? " to the box" : "") + (c.ignored ? " ignored" : ""));
        std::filesystem::remove(folder / "box");
        std::filesystem::remove(folder / "sleeper");
        setenv("BOX_SIGNAL", c.signal, 1);
        setenv("BOX_GROUP", c.to == To::Group ? "-" : "", 1);
        setenv("BOX_SECONDS", c.seconds, 1);
        setenv("DISPLAY", c.to == To::Box ? silent.Name.c_str() : ":0", 1);
        const auto started = std::chrono::steady_clock::now();
        // In a child process of the test, whose signal settings and box state it may change, and
        // which leads a process group of its own, as a game started from a shell does.
        EXPECT_EXIT(
            {
                ::setpgid(0, 0);
                if (c.ignored)
                    signal(SIGINT, SIG_IGN);
                std::vector<pid_t> shown;
                std::thread terminator;
                if (c.to == To::Box) {
                    MessageBoxUseProcess(game.string());
                    const std::filesystem::path program = std::filesystem::canonical(game);
                    terminator = std::thread([&, program] { shown = TerminateEachBox(folder, program, 2); });
                } else {
                    MessageBoxUseProcess(box.string());
                }
                const TMessageBoxEnd first = ShowMessageBox(TMessageKind::Error, "Error", "first");
                const TMessageBoxEnd second = ShowMessageBox(TMessageKind::Error, "Error", "second");
                // A process left showing a box would wait on the silent display, and keep the test's
                // report of this process open, for good: it is ended here, and the exit code says so.
                bool left = false;
                if (terminator.joinable())
                    terminator.join();
                for (const pid_t process : shown)
                    if (!ProcessGone(process)) {
                        ::kill(process, SIGKILL);
                        left = true;
                    }
                std::_Exit(left ? 99 : 10 * int(first) + int(second));
            },
            c.ended, "");
        // A box left up stays for the sleeper's 600 s: half of that tells it from one taken away,
        // however busy the machine.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(300));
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
