#include "tests/e2e/e2e_harness.h"
#include "tests/engine/work_folder.h"

#include "game/platform/stream.h"
#include "tools/formats/sound.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <limits>
#include <set>
#include <sstream>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kPollStep = std::chrono::milliseconds(50);
// A frame of the game takes 16 ms or more.
constexpr auto kFramePollStep = std::chrono::milliseconds(2);
// The frames a hand gives a press and a release at the least.
constexpr int32_t kHandFrames = 2;

Clock::time_point Deadline(double seconds)
{
    return Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

std::string Quoted(const std::string& text)
{
    std::string out = "'";
    for (const char c : text)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

std::string TestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info == nullptr ? std::string("none") : std::string(info->test_suite_name()) + "." + info->name();
}

// The environment of the game: this process's, with the display pointing at the harness's own
// server, no video driver forced (the tests around ask for the offscreen one), message boxes
// written to standard error, the frames counted in the harness's file, and the additions and
// removals of the test, which win.
std::vector<std::string> GameEnvironment(const std::string& display, const fs::path& frames,
                                         const std::vector<std::string>& extra, const std::vector<std::string>& unset)
{
    const auto nameOf = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    std::set<std::string> given;
    for (const std::string& e : extra)
        given.insert(nameOf(e));
    given.insert(unset.begin(), unset.end());
    const std::set<std::string> dropped = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", kFrameCounterVariable};
    std::vector<std::string> env;
    std::string asan = "detect_leaks=0";
    for (char** p = environ; *p != nullptr; ++p) {
        const std::string entry = *p;
        const std::string name = nameOf(entry);
        if (name == "ASAN_OPTIONS")
            // At exit the D-Bus and GL driver libraries leave allocations behind that are not the
            // game's; a sanitized build still fails on any other error.
            asan = entry.substr(name.size() + 1) + ":detect_leaks=0";
        else if (!dropped.contains(name) && !given.contains(name) && name != "ZEL_HEADLESS_MESSAGES")
            env.push_back(entry);
    }
    for (const auto& [name, value] : {std::pair<std::string, std::string>{"ASAN_OPTIONS", asan},
                                      {"DISPLAY", display}, {"ZEL_HEADLESS_MESSAGES", "1"},
                                      {kFrameCounterVariable, frames.string()}})
        if (!given.contains(name) && !value.empty())
            env.push_back(name + "=" + value);
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// Starts the program with the environment, in the folder, standard output and error going to the
// log file, with SIGCHLD ignored and in a session of its own when asked. -1 when it could not be
// started.
pid_t Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const fs::path& folder,
            const fs::path& log, bool ignoreChildSignals = false, bool newSession = false)
{
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0)
        return -1;
    const std::string dir = folder.string();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Only async-signal-safe calls between fork and exec.
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        ::dup2(out, 1);
        ::dup2(out, 2);
        if (ignoreChildSignals)
            ::signal(SIGCHLD, SIG_IGN);
        if (newSession)
            ::setsid();
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(out);
    return pid;
}

// The first line the server writes to the pipe: its display number, once it accepts clients. Empty
// when the pipe closed first (the server ended) or when the seconds ran out (timedOut set).
std::string ReadDisplayNumber(int fd, double seconds, bool& timedOut)
{
    std::string text;
    const auto deadline = Deadline(seconds);
    timedOut = false;
    while (Clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 100) <= 0)
            continue;
        char buffer[32];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            return {};
        text.append(buffer, size_t(n));
        if (text.find('\n') != std::string::npos)
            return text.substr(0, text.find('\n'));
    }
    timedOut = true;
    return {};
}

// How a child ended, reaped within the seconds ("exit status 1", "signal 6"); "still running" when
// it has not ended by then.
std::string ReapedStatus(pid_t pid, double seconds)
{
    const auto deadline = Deadline(seconds);
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            if (WIFSIGNALED(status))
                return "signal " + std::to_string(WTERMSIG(status));
            return "exit status " + std::to_string(WEXITSTATUS(status));
        }
        if (Clock::now() >= deadline)
            return "still running";
        std::this_thread::sleep_for(kPollStep);
    }
}

// Ends a child: asks, then insists; reaps it either way.
void EndProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    const auto deadline = Deadline(10);
    while (Clock::now() < deadline) {
        if (::waitpid(pid, nullptr, WNOHANG) == pid)
            return;
        std::this_thread::sleep_for(kPollStep);
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// Whether the thread whose stat file this is runs, waits for a processor ("R") or waits for the
// disk ("D"): all of these take longer on a busy machine, a sleep or a wait on another thread ("S")
// does not.
bool ThreadBusy(const fs::path& stat)
{
    // The state follows the command's name in parentheses, which may hold anything.
    const std::string text = E2EReadText(stat);
    const size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() &&
           (text[close + 2] == 'R' || text[close + 2] == 'D');
}

// A few words on a grabbed screen, for a failure report: how much of it is black, how many colours
// it holds, and the colours at the centre and the corners.
std::string DescribeScreen(const TImage& screen)
{
    if (screen.Width <= 0 || screen.Height <= 0)
        return "no screen could be grabbed";
    size_t black = 0;
    std::set<uint32_t> colours;
    const size_t pixels = size_t(screen.Width) * size_t(screen.Height);
    for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = &screen.Rgba[i * 4];
        const uint32_t rgb = uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        black += rgb == 0;
        if (colours.size() < 100000)
            colours.insert(rgb);
    }
    std::ostringstream out;
    out << screen.Width << " x " << screen.Height << ", " << (black * 100 / pixels) << "% black, "
        << colours.size() << " colours; ";
    const auto at = [&](int32_t x, int32_t y) {
        const uint8_t* p = &screen.Rgba[(size_t(y) * size_t(screen.Width) + size_t(x)) * 4];
        char text[16];
        std::snprintf(text, sizeof text, "#%02x%02x%02x", p[0], p[1], p[2]);
        return std::string(text);
    };
    out << "centre " << at(screen.Width / 2, screen.Height / 2) << ", corners " << at(0, 0) << " "
        << at(screen.Width - 1, 0) << " " << at(0, screen.Height - 1) << " "
        << at(screen.Width - 1, screen.Height - 1);
    return out.str();
}

// The highest number of a screenshot in the folder ("screen_0012.bmp"), written whole: the game
// writes under another name and renames. -1 when there is none.
int32_t LastScreenshot(const fs::path& folder)
{
    int32_t last = -1;
    std::error_code failed;
    for (const auto& entry : fs::directory_iterator(folder, failed)) {
        const std::string name = entry.path().filename().string();
        if (name.size() == 15 && name.starts_with("screen_") && name.ends_with(".bmp"))
            last = std::max(last, std::atoi(name.c_str() + 7));
    }
    return last;
}

fs::path ScreenshotPath(const fs::path& folder, int32_t number)
{
    char name[32];
    std::snprintf(name, sizeof name, "screen_%04d.bmp", int(number));
    return folder / name;
}

// Whether every thread of the process has stopped (state "T"); true too when it is gone.
bool ProcessStopped(pid_t pid)
{
    std::error_code failed;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed)) {
        const std::string text = E2EReadText(task.path() / "stat");
        const size_t close = text.rfind(')');
        if (close != std::string::npos && close + 2 < text.size() && text[close + 2] != 'T' && text[close + 2] != 't')
            return false;
    }
    return true;
}

} // namespace

bool E2EToolsPresent()
{
    return std::system("test -x /usr/bin/Xvfb && command -v xdotool >/dev/null && test -x /usr/bin/import") == 0;
}

fs::path E2EBinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

E2EFolder::E2EFolder()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    Path = fs::temp_directory_path() / ("zel_e2e_" + std::to_string(::getpid()) + "_" + info->test_suite_name() +
                                        "_" + info->name());
    fs::remove_all(Path);
    fs::create_directories(Path);
}

E2EFolder::~E2EFolder()
{
    std::error_code ignored;
    // A test may have left parts of it read-only.
    std::system(("chmod -R u+rwX " + Quoted(Path.string()) + " 2>/dev/null").c_str());
    fs::remove_all(Path, ignored);
}

bool E2EWriteSampleGame(const fs::path& folder)
{
    // A copy of the sample that the sample-data tool wrote once for the whole run: writing it again
    // for every game took a second (several when sanitized), most of a start-up test's time.
    std::error_code failed;
    fs::copy(SampleGameFolder(), folder, fs::copy_options::recursive | fs::copy_options::overwrite_existing, failed);
    if (failed)
        return false;
    const fs::path comments = folder / "SFX" / "Comments" / "comments.dat";
    if (!fs::exists(comments)) {
        fs::create_directories(comments.parent_path());
        const std::vector<uint8_t> bytes = WriteSubtitleTable({});
        std::ofstream(comments, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return true;
}

std::vector<uint8_t> E2EReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string E2EReadText(const fs::path& path)
{
    const std::vector<uint8_t> bytes = E2EReadBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

bool E2EAllBlack(const TImage& picture)
{
    for (size_t i = 0; i + 2 < picture.Rgba.size(); i += 4)
        if (picture.Rgba[i] != 0 || picture.Rgba[i + 1] != 0 || picture.Rgba[i + 2] != 0)
            return false;
    return !picture.Rgba.empty();
}

TImage E2EReadBmp32(std::vector<uint8_t> bytes)
{
    TImage image;
    Stream bmp(std::move(bytes));
    if (bmp.Size() < 54 || bmp.ReadByte() != 'B' || bmp.ReadByte() != 'M')
        return image;
    bmp.Seek(10);
    const uint32_t offset = bmp.ReadUInt32();
    bmp.Seek(18);
    const int32_t width = bmp.ReadInt32();
    const int32_t height = bmp.ReadInt32();
    bmp.ReadUInt16();
    if (bmp.ReadUInt16() != 32 || width <= 0 || height <= 0 || width > 4096 || height > 4096 || offset > bmp.Size())
        return image;
    bmp.Seek(offset);
    if (bmp.Size() - bmp.Position() < size_t(width) * size_t(height) * 4)
        return image;
    image.Width = width;
    image.Height = height;
    image.Rgba.resize(size_t(width) * size_t(height) * 4);
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = &image.Rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            px[2] = bmp.ReadByte();
            px[1] = bmp.ReadByte();
            px[0] = bmp.ReadByte();
            px[3] = bmp.ReadByte();
        }
    return image;
}

E2EGame::E2EGame(E2EOptions options)
    : ownFolder_(std::make_unique<E2EFolder>()), folder_(ownFolder_->Path), options_(std::move(options))
{
    if (options_.Program.empty())
        options_.Program = E2EBinaryFolder() / "game";
}

E2EGame::~E2EGame()
{
    if (::testing::Test::HasFailure())
        Report();
    Stop();
    FrameCounterClose(frames_);
}

bool E2EGame::StartWithoutWindow()
{
    if (!options_.VirtualScreen)
        return StartGame();
    int fds[2];
    if (::pipe(fds) != 0) {
        ADD_FAILURE() << "no pipe for the X server";
        return false;
    }
    const std::string fd = std::to_string(fds[1]);
    const std::string screen =
        std::to_string(options_.ScreenWidth) + "x" + std::to_string(options_.ScreenHeight) + "x24";
    // The server picks a free display and writes its number once it accepts clients. Its screen is
    // black until the game draws, so a wait for a picture waits for the game.
    const std::string xvfb = "/usr/bin/Xvfb";
    {
        std::vector<std::string> env;
        for (char** p = environ; *p != nullptr; ++p)
            env.emplace_back(*p);
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        server_ = Spawn({xvfb, "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp", "-noreset", "-br"}, env,
                        folder_, folder_ / "xvfb.log");
    }
    ::close(fds[1]);
    bool timedOut = false;
    const std::string number = server_ > 0 ? ReadDisplayNumber(fds[0], kE2EWaitSeconds, timedOut) : std::string();
    ::close(fds[0]);
    if (number.empty()) {
        if (server_ <= 0)
            ADD_FAILURE() << "the X server could not be started";
        else if (timedOut)
            ADD_FAILURE() << "the X server took no clients within " << kE2EWaitSeconds
                          << " s of its start (still running); its log: " << E2EReadText(folder_ / "xvfb.log");
        else {
            // It closed the pipe: it ended, or is about to.
            const std::string status = ReapedStatus(server_, 10);
            if (status != "still running")
                server_ = -1;
            ADD_FAILURE() << "the X server ended before it took clients (" << status
                          << "); its log: " << E2EReadText(folder_ / "xvfb.log");
        }
        return false;
    }
    display_ = ":" + number;
    return StartGame();
}

bool E2EGame::StartGame()
{
    // Mapped before the game maps it too; the game sets it to 0 when its main loop begins.
    const fs::path frames = folder_ / "e2e_frames.count";
    if (!FrameCounterOpen(frames_, frames.string())) {
        ADD_FAILURE() << "no frame counter in " << frames;
        return false;
    }
    gameStarted_ = Clock::now();
    game_ = Spawn({options_.Program.string()},
                  GameEnvironment(display_, frames, options_.Environment, options_.Unset), folder_,
                  folder_ / "game.log", options_.IgnoreChildSignals, options_.NewSession);
    if (game_ <= 0) {
        ADD_FAILURE() << "could not start " << options_.Program;
        return false;
    }
    return true;
}

bool E2EGame::Start(double seconds) { return StartWithoutWindow() && WaitForWindow(seconds); }

bool E2EGame::WaitForWindow(double seconds)
{
    const auto deadline = Deadline(seconds);
    const std::string search = "xdotool search --onlyvisible --pid " + std::to_string(game_) + " >/dev/null 2>&1";
    while (Clock::now() < deadline) {
        if (!Running()) {
            ADD_FAILURE() << "the game ended before its window was mapped";
            return false;
        }
        if (std::system(("DISPLAY=" + display_ + " " + search).c_str()) == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ADD_FAILURE() << "no window mapped within " << seconds << " s";
    return false;
}

void E2EGame::Signal(int signal)
{
    framesAtInput_ = Frames();
    ::kill(game_, signal);
}

uint64_t E2EGame::Frames() const { return FrameCounterRead(frames_); }

void E2EGame::Run(const std::string& command)
{
    if (display_.empty())
        return;
    const std::string line = "DISPLAY=" + display_ + " " + command + " >/dev/null 2>&1";
    const int status = std::system(line.c_str());
    // Counted once sent: starting the command can take long on a busy machine, and the game runs
    // frames meanwhile that have nothing to do with the input.
    framesAtInput_ = Frames();
    if (status != 0)
        ADD_FAILURE() << "failed: " << command;
}

void E2EGame::Send(const std::string& command, int32_t frames)
{
    Run("xdotool " + command);
    AwaitFrames(frames);
}

void E2EGame::Key(std::string_view keys)
{
    std::istringstream names{std::string(keys)};
    for (std::string key; names >> key;) {
        KeyDown(key);
        KeyUp(key);
    }
}

void E2EGame::KeyDown(std::string_view key) { Send("keydown " + std::string(key), kHandFrames); }
void E2EGame::KeyUp(std::string_view key) { Send("keyup " + std::string(key), kHandFrames); }

// xdotool waits 12 ms between a key's press and its release unless told otherwise.
void E2EGame::KeyStroke(std::string_view keys) { Run("xdotool key --delay 0 " + std::string(keys)); }

void E2EGame::MoveMouse(int32_t x, int32_t y)
{
    Send("mousemove " + std::to_string(x) + " " + std::to_string(y), kHandFrames);
}

void E2EGame::Click(int32_t x, int32_t y, int32_t button)
{
    MoveMouse(x, y);
    Send("mousedown " + std::to_string(button), kHandFrames);
    Send("mouseup " + std::to_string(button), kHandFrames);
}

void E2EGame::ClickToEnd(int32_t x, int32_t y)
{
    MoveMouse(x, y);
    Send("mousedown 1", kHandFrames);
    Run("xdotool mouseup 1");
}

bool E2EGame::AwaitFrames(int32_t frames)
{
    const uint64_t until = Frames() + uint64_t(frames) + 1;
    for (E2EWait wait(*this, std::numeric_limits<int32_t>::max()); wait.On();) {
        if (Frames() >= until)
            return true;
        std::this_thread::sleep_for(kFramePollStep);
    }
    return false;
}

bool E2EGame::ShowsWithinFrames(const std::function<bool(const TImage&)>& shows, int32_t frames)
{
    for (E2EWait wait(*this, frames); wait.On();)
        if (shows(GrabScreen()))
            return true;
    return false;
}

E2EWait::E2EWait(E2EGame& game, int32_t frames)
    : game_(game), first_(game.Frames()), until_(first_ + uint64_t(frames)), lastCount_(first_),
      lastMove_(Clock::now())
{
}

bool E2EWait::On()
{
    if (game_.hung_ || framesOver_ || !game_.Running())
        return false;
    const uint64_t count = game_.Frames();
    const auto now = Clock::now();
    if (count != lastCount_) {
        lastCount_ = count;
        lastMove_ = now;
    }
    if (count >= until_) {
        framesOver_ = true;
        return false;
    }
    if (count == 0) {
        // Before its first frame the game loads its first scene, which takes as long as the machine
        // makes it: a process start.
        const double starting = std::chrono::duration<double>(now - game_.gameStarted_).count();
        if (starting < kE2EWaitSeconds)
            return true;
        game_.hung_ = true;
        ADD_FAILURE() << "the game runs but has counted no frame " << starting
                      << " s after it was started: its start hangs, or it does not count its frames";
        return false;
    }
    const double still = std::chrono::duration<double>(now - lastMove_).count();
    if (still < kE2EHangSeconds)
        return true;
    game_.hung_ = true;
    ADD_FAILURE() << "the game runs but has counted no frame for " << still << " s (at frame " << count
                  << "): it hangs, or does not count its frames";
    return false;
}

void E2EGame::ResizeWindow(int32_t width, int32_t height)
{
    Run("xdotool search --onlyvisible --pid " + std::to_string(game_) + " --name . windowmove 0 0 windowsize " +
        std::to_string(width) + " " + std::to_string(height));
}

std::optional<E2EGame::Place> E2EGame::WindowPlace()
{
    if (display_.empty())
        return std::nullopt;
    const fs::path file = folder_ / "place.txt";
    const std::string command = "DISPLAY=" + display_ + " xdotool search --onlyvisible --pid " + std::to_string(game_) +
                                " --name . getwindowgeometry --shell >" + Quoted(file.string()) + " 2>/dev/null";
    if (std::system(command.c_str()) != 0)
        return std::nullopt;
    std::istringstream lines(E2EReadText(file));
    Place place;
    int found = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        const std::string name = line.substr(0, equals);
        const int32_t value = std::atoi(line.c_str() + equals + 1);
        for (const auto& [key, field] : {std::pair<const char*, int32_t*>{"X", &place.X}, {"Y", &place.Y},
                                         {"WIDTH", &place.Width}, {"HEIGHT", &place.Height}})
            if (name == key) {
                *field = value;
                ++found;
            }
    }
    if (found < 4)
        return std::nullopt;
    return place;
}

std::string E2EGame::WindowTitles()
{
    if (display_.empty())
        return {};
    // Searching by name misses a title set only in UTF-8, as a message box's is; every window's
    // title is read instead.
    const fs::path file = folder_ / "titles.txt";
    std::system(("DISPLAY=" + display_ + " xdotool search --onlyvisible --class '' getwindowname %@ >" +
                 Quoted(file.string()) + " 2>&1")
                    .c_str());
    return E2EReadText(file);
}

bool E2EGame::WindowShown(std::string_view title)
{
    std::istringstream lines(WindowTitles());
    for (std::string line; std::getline(lines, line);)
        if (line == title)
            return true;
    return false;
}

bool E2EGame::WaitForWindowShown(std::string_view title, double seconds)
{
    const auto deadline = Deadline(seconds);
    while (Clock::now() < deadline) {
        if (WindowShown(title))
            return true;
        if (!Running()) {
            ADD_FAILURE() << "the game ended before a window \"" << title << "\" was shown";
            return false;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    ADD_FAILURE() << "no window \"" << title << "\" shown within " << seconds << " s";
    return false;
}

void E2EGame::StopServer()
{
    if (server_ > 0)
        EndProcess(server_);
    server_ = -1;
}

bool E2EGame::AwaitFile(const std::string& name, const std::function<void()>& pass)
{
    E2EWait wait(*this);
    while (wait.On()) {
        if (fs::exists(folder_ / name))
            return true;
        pass();
    }
    if (fs::exists(folder_ / name))
        return true;
    if (!Running())
        ADD_FAILURE() << "the game ended before it wrote " << name;
    else if (wait.FramesOver())
        ADD_FAILURE() << name << " not written within " << kE2EWaitFrames << " of the game's frames";
    return false;
}

bool E2EGame::WaitForFile(const std::string& name)
{
    return AwaitFile(name, [] { std::this_thread::sleep_for(kPollStep); });
}

bool E2EGame::Screenshot(const std::string& name)
{
    // The game writes the picture in the tick that sees the press. It writes none while a video
    // plays and drops the presses made then: pressed again when the frames after a press wrote none.
    return AwaitFile(name, [this] {
        KeyStroke("Print");
        AwaitFrames(kHandFrames);
    });
}

bool E2EGame::WaitForLog(std::string_view text)
{
    E2EWait wait(*this);
    while (wait.On()) {
        if (Log().find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(kPollStep);
    }
    // Also what the game wrote on its way out.
    if (Log().find(text) != std::string::npos)
        return true;
    if (wait.FramesOver())
        ADD_FAILURE() << "the log did not show \"" << text << "\" within " << kE2EWaitFrames << " of the game's frames";
    return false;
}

bool E2EGame::WaitForScreen(const std::function<bool(const TImage&)>& shows, std::string_view what)
{
    E2EWait wait(*this);
    while (wait.On()) {
        if (shows(GrabScreen()))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!Running())
        ADD_FAILURE() << "the game ended before the screen showed " << what;
    else if (wait.FramesOver())
        ADD_FAILURE() << "the screen did not show " << what << " within " << kE2EWaitFrames << " of the game's frames";
    return false;
}

bool E2EGame::WaitForPicture()
{
    // A scene fades in from black over its first half second, and the very first frame is drawn
    // before that fade starts: only a picture that stays for a second is the scene itself. A second
    // of the game's frames: the game runs none while it loads the scene, however long that takes.
    constexpr uint64_t kSteadyFrames = 60;
    std::optional<uint64_t> since;
    return WaitForScreen(
        [&](const TImage& screen) {
            if (screen.Rgba.empty() || E2EAllBlack(screen)) {
                since.reset();
                return false;
            }
            const uint64_t now = FrameCounterRead(frames_);
            if (!since)
                since = now;
            return now >= *since + kSteadyFrames;
        },
        "a picture for a second");
}

bool E2EGame::Running()
{
    if (game_ <= 0)
        return false;
    if (exitCode_ || termSignal_ != 0)
        return false;
    siginfo_t info{};
    if (::waitid(P_PID, id_t(game_), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != game_)
        return true;
    int status = 0;
    ::waitpid(game_, &status, 0);
    if (WIFEXITED(status))
        exitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        termSignal_ = WTERMSIG(status);
    return false;
}

std::optional<int> E2EGame::WaitForExit(double seconds)
{
    const auto deadline = Deadline(seconds);
    while (Running() && Clock::now() < deadline)
        std::this_thread::sleep_for(kPollStep);
    if (Running())
        ADD_FAILURE() << "the game did not end within " << seconds << " s";
    else if (termSignal_ != 0)
        ADD_FAILURE() << "the game died of signal " << termSignal_;
    return exitCode_;
}

E2EGame::End E2EGame::WatchEnd()
{
    // A thread that sleeps or waits on something of its own (a timeout, another thread, a device)
    // counts as idle; one that runs or waits for a processor or the disk does not, since a busy
    // machine makes those longer. The X server counts with the game: the game waits on it while it
    // draws or takes the window away.
    const auto busy = [this] {
        const fs::path tasks = "/proc/" + std::to_string(game_) + "/task";
        std::error_code failed;
        for (const auto& task : fs::directory_iterator(tasks, failed))
            if (ThreadBusy(task.path() / "stat"))
                return true;
        return server_ > 0 && ThreadBusy("/proc/" + std::to_string(server_) + "/stat");
    };
    End end;
    const auto deadline = Deadline(kE2EWaitSeconds);
    auto last = Clock::now();
    bool lastIdle = false;
    while (Running() && Clock::now() < deadline) {
        const bool idle = !busy();
        const auto now = Clock::now();
        if (idle && lastIdle)
            end.IdleSeconds += std::chrono::duration<double>(now - last).count();
        last = now;
        lastIdle = idle;
        std::this_thread::sleep_for(kFramePollStep);
    }
    end.Code = WaitForExit();
    end.Frames = Frames() - framesAtInput_;
    std::cerr << "the game ended " << end.Frames << " frames after the last input; " << end.IdleSeconds
              << " s of its way out it waited with nothing of its own running\n";
    return end;
}

std::optional<int> E2EGame::Close(double seconds)
{
    KeyStroke("alt+F4");
    return WaitForExit(seconds);
}

TImage E2EGame::GrabScreen()
{
    TImage screen;
    if (display_.empty())
        return screen;
    const fs::path grab = folder_ / "grab.rgba";
    const std::string command = "DISPLAY=" + display_ + " /usr/bin/import -window root -depth 8 rgba:" +
                                Quoted(grab.string()) + " >/dev/null 2>&1";
    // A grab can fail on a busy machine; asked again while the server runs.
    const auto deadline = Deadline(kE2EWaitSeconds);
    while (std::system(command.c_str()) != 0)
        if (server_ <= 0 || ::kill(server_, 0) != 0 || Clock::now() >= deadline)
            return screen;
    std::vector<uint8_t> bytes = E2EReadBytes(grab);
    fs::remove(grab);
    if (bytes.size() != size_t(options_.ScreenWidth) * size_t(options_.ScreenHeight) * 4)
        return screen;
    screen.Width = options_.ScreenWidth;
    screen.Height = options_.ScreenHeight;
    screen.Rgba = std::move(bytes);
    return screen;
}

E2EGame::ScreenAndShots E2EGame::GrabScreenAndShots()
{
    ScreenAndShots frame;
    const int32_t kept = LastScreenshot(folder_);
    // Waits until a screenshot numbered above the one given is there; its number, or the given one
    // when none came.
    const auto nextShot = [this](int32_t last) {
        int32_t now = last;
        for (E2EWait wait(*this); now == last && wait.On(); std::this_thread::sleep_for(kFramePollStep))
            now = LastScreenshot(folder_);
        return now;
    };
    Run("xdotool keydown Print");
    int32_t before = nextShot(kept);
    if (before != kept) {
        ::kill(game_, SIGSTOP);
        const auto deadline = Deadline(kE2EWaitSeconds);
        while (!ProcessStopped(game_) && Clock::now() < deadline)
            std::this_thread::sleep_for(kFramePollStep);
        before = LastScreenshot(folder_);
        frame.Screen = GrabScreen();
        ::kill(game_, SIGCONT);
        const int32_t after = nextShot(before);
        frame.Before = E2EReadBmp32(E2EReadBytes(ScreenshotPath(folder_, before)));
        if (after != before)
            frame.After = E2EReadBmp32(E2EReadBytes(ScreenshotPath(folder_, after)));
    }
    Run("xdotool keyup Print");
    AwaitFrames(kHandFrames);
    for (int32_t n = LastScreenshot(folder_); n > kept; --n)
        fs::remove(ScreenshotPath(folder_, n));
    if (frame.After.Rgba.empty())
        ADD_FAILURE() << "with Print held down the game wrote no screenshot on either side of a grab";
    return frame;
}

const TImage* E2EShotOfTheScreen(const E2EGame::ScreenAndShots& frame, int32_t first, int32_t last)
{
    for (const TImage* shot : {&frame.Before, &frame.After})
        if (!shot->Rgba.empty() && shot->Width == frame.Screen.Width && shot->Height == frame.Screen.Height &&
            E2EDifferentPixels(*shot, frame.Screen, first, last) == 0)
            return shot;
    return nullptr;
}

std::string E2EGame::Log() const { return E2EReadText(folder_ / "game.log"); }

void E2EGame::Report()
{
    std::ostringstream out;
    out << "---- " << TestName() << " failed; the game in " << folder_ << ":\n";
    if (game_ <= 0)
        out << "never started\n";
    else if (Running())
        out << "still running\n";
    else if (termSignal_ != 0)
        out << "died of signal " << termSignal_ << "\n";
    else
        out << "ended with exit code " << exitCode_.value_or(-1) << "\n";
    if (!display_.empty()) {
        out << "windows shown:\n" << WindowTitles();
        out << "screen: " << DescribeScreen(GrabScreen()) << "\n";
        // A picture of the screen outlives the test's folder, beside the test binary.
        const fs::path kept = E2EBinaryFolder() / "e2e-failures" / (TestName() + ".png");
        fs::create_directories(kept.parent_path());
        if (std::system(("DISPLAY=" + display_ + " /usr/bin/import -window root " + Quoted(kept.string()) +
                         " >/dev/null 2>&1")
                            .c_str()) == 0)
            out << "screen saved as " << kept << "\n";
    }
    out << "---- game log:\n" << Log() << "---- end of the game log\n";
    std::cerr << out.str() << std::flush;
}

void E2EGame::Stop()
{
    if (Running())
        EndProcess(game_);
    if (server_ > 0)
        EndProcess(server_);
    server_ = -1;
}

size_t E2EDifferentPixels(const TImage& a, const TImage& b, int32_t first, int32_t last)
{
    if (a.Rgba.size() != b.Rgba.size() || a.Width <= 0)
        return std::max(a.Rgba.size(), b.Rgba.size()) / 4;
    const size_t row = static_cast<size_t>(a.Width) * 4;
    const size_t begin = std::min(a.Rgba.size(), row * static_cast<size_t>(std::max(first, 0)));
    const size_t end = std::min(a.Rgba.size(), row * static_cast<size_t>(std::max(last, 0)));
    size_t n = 0;
    for (size_t i = begin; i + 4 <= end; i += 4)
        n += a.Rgba[i] != b.Rgba[i] || a.Rgba[i + 1] != b.Rgba[i + 1] || a.Rgba[i + 2] != b.Rgba[i + 2];
    return n;
}

std::string E2EQuickSaveScene(E2EGame& game)
{
    const fs::path file = game.Folder() / "save" / "quick.save";
    fs::remove(file);
    game.MoveMouse(700, 100);
    // F2 saves in every tick it is down while the player has control; the ticks of the press have
    // run when Key returns.
    game.Key("F2");
    if (!fs::exists(file))
        return {};
    const std::vector<uint8_t> bytes = E2EReadBytes(file);
    if (bytes.size() < 450 || bytes[329] > 120)
        return {};
    return std::string(bytes.begin() + 330, bytes.begin() + 330 + bytes[329]);
}

std::string E2EWaitForControl(E2EGame& game)
{
    std::string scene;
    for (E2EWait wait(game); scene.empty() && wait.On();)
        scene = E2EQuickSaveScene(game);
    return scene;
}

bool E2EStartSampleGame(E2EGame& game, E2EReady ready)
{
    if (!E2EWriteSampleGame(game.Folder())) {
        ADD_FAILURE() << "the sample game could not be written into " << game.Folder();
        return false;
    }
    if (!game.Start())
        return false;
    switch (ready) {
    case E2EReady::Window:
        return true;
    case E2EReady::Picture:
        return game.WaitForPicture();
    case E2EReady::Control: {
        const std::string scene = E2EWaitForControl(game);
        if (scene == "init.zel")
            return true;
        ADD_FAILURE() << (scene.empty() ? std::string("the player never got control")
                                        : "the player got control in \"" + scene + "\", not in the start scene");
        return false;
    }
    }
    return false;
}
