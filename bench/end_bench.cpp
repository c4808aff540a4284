// How fast the game ends on SIGTERM, as a session's end sends it, against a plain SDL2 and OpenGL
// program (bench/idle_floor.c, built beside the game) that ends the same way on the same virtual X
// server. Each iteration starts both, one after the other, lets each run (the game until its main
// loop has run a second of frames on the sample game, the floor a second after its window is
// mapped) and times each from the signal until it has ended and been reaped. The end-to-end tests
// check that the end waits on nothing; how long it takes on this machine is this figure. Needs
// Xvfb and xdotool; skipped without them.
#include "baseline.h"
#include "bench_folder.h"

#include "game/platform/frame_counter.h"
#include "tools/formats/sample.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts the program in the working folder with this process's environment, the display and
// the additions given; its output goes nowhere. -1 when it could not be started.
pid_t Start(const std::string& program, const std::vector<std::string>& args, const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** p = environ; *p != nullptr; ++p) {
        const std::string entry = *p;
        const std::string name = entry.substr(0, entry.find('='));
        // The other benchmarks ask for the offscreen video driver.
        if (name != "SDL_VIDEODRIVER" && name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

void End(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// A virtual X server of its own for the run: it picks a free display and writes its number once it
// takes connections.
struct Server {
    pid_t Pid = -1;
    std::string Display;
    Server()
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return;
        Pid = Start("/usr/bin/Xvfb", {"-displayfd", std::to_string(fds[1]), "-screen", "0", "800x600x24", "-nolisten", "tcp"},
                    {});
        ::close(fds[1]);
        std::string text;
        pollfd p{fds[0], POLLIN, 0};
        char buffer[32];
        ssize_t n = 0;
        while (text.find('\n') == std::string::npos && ::poll(&p, 1, 30000) > 0 &&
               (n = ::read(fds[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(n));
        ::close(fds[0]);
        if (text.find('\n') != std::string::npos)
            Display = ":" + text.substr(0, text.find('\n'));
    }
    ~Server() { End(Pid); }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;
};

// Whether the game has run that many frames of its main loop; false when it ended first.
bool RunsFrames(pid_t pid, const TFrameCounter& frames, uint64_t count)
{
    while (FrameCounterRead(frames) < count) {
        if (::waitpid(pid, nullptr, WNOHANG) != 0)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

bool WindowMapped(const std::string& display, pid_t pid)
{
    const std::string command =
        "DISPLAY=" + display + " timeout 60 xdotool search --sync --onlyvisible --pid " + std::to_string(pid) + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

void BM_EndOnSIGTERM(benchmark::State& state)
{
    if (std::system("test -x /usr/bin/Xvfb && command -v xdotool >/dev/null") != 0) {
        state.SkipWithError("needs Xvfb and xdotool");
        return;
    }
    const fs::path bin = fs::read_symlink("/proc/self/exe").parent_path();
    const BenchFolder folder("zel_end_bench");
    WriteSampleGame(folder.Path.string());
    const std::string counterFile = (folder.Path / "frames.count").string();
    TFrameCounter frames;
    const Server server;
    if (server.Display.empty()) {
        state.SkipWithError("no X server");
        return;
    }
    BaselineTimer timer;
    for (auto _ : state) {
        for (const bool baseline : {false, true}) {
            // A fresh count for each game: the one before ended at its last frame.
            fs::remove(counterFile);
            if (!FrameCounterOpen(frames, counterFile)) {
                state.SkipWithError("no frame counter");
                return;
            }
            const pid_t pid = baseline ? Start((bin / "idle_floor").string(), {}, {"DISPLAY=" + server.Display})
                                       : Start((bin / "game").string(), {},
                                               {"DISPLAY=" + server.Display, std::string(kFrameCounterVariable) + "=" + counterFile});
            if (baseline && WindowMapped(server.Display, pid))
                std::this_thread::sleep_for(std::chrono::seconds(1));
            else if (baseline || !WindowMapped(server.Display, pid) || !RunsFrames(pid, frames, 60)) {
                End(pid);
                state.SkipWithError(baseline ? "the floor program did not start" : "the game did not start");
                FrameCounterClose(frames);
                return;
            }
            timer.Time(baseline, [&] {
                ::kill(pid, SIGTERM);
                ::waitpid(pid, nullptr, 0);
            });
        }
    }
    FrameCounterClose(frames);
    timer.Report(state, "a plain SDL2 and OpenGL program ending on SIGTERM");
}
BENCHMARK(BM_EndOnSIGTERM)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
