// End-to-end runs of the real program: a game folder, a virtual X server of its own with the game
// started in that folder, real key presses and clicks, and waits on events (window mapped, file
// written, text logged, process gone, frames run). A wait on what the game does counts the game's
// frames, not seconds, so that a slow machine is slow but does not fail; a game that hangs fails at
// once (E2EWait). Keys and clicks take the game's frames as a hand does: a press stays down
// across two of them, and a call returns once the game has run frames after the release, so the
// next move of the pointer cannot overtake it. When the test has failed, the harness prints the
// game's log and what the screen showed.
//
//   E2EGame game;                              // in a fresh folder of its own
//   ASSERT_TRUE(E2EStartSampleGame(game, E2EReady::Picture)); // the sample, X server, game, faded in
//   game.Click(400, 300);
//   ASSERT_TRUE(game.Screenshot("screen_0000.bmp"));
//   EXPECT_EQ(game.Close(), 0);                // Alt+F4, then the exit code
//
// A test begins with E2E_REQUIRE_TOOLS(): without the X tools it is skipped, which CI counts as a
// failure.
#pragma once

#include "game/platform/frame_counter.h"
#include "game/platform/scenegraph.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// What a wait on the game allows it for what it does in its own time, counted in its frames, never
// in the wall clock's seconds: below 20 frames a second the game's clock runs slower than the wall
// clock (a frame counts at most 0.05 s of it), so a busy machine gets as many frames, not as many
// seconds. Half a minute at the game's 60 frames a second; what the tests wait for takes a few
// seconds of it.
constexpr int32_t kE2EWaitFrames = 1800;
// A game that has counted its first frame and then counts none for this long hangs, or does not
// count its frames: the wait fails at once and says so, and every later wait on that game ends at
// once. The longest stretch without a frame in a working game is the load of a scene, a few seconds
// sanitized on a busy machine. Before its first frame the game is starting, which is waited for as
// a process start (kE2EWaitSeconds from the game's start).
constexpr double kE2EHangSeconds = 30.0;
// For what the game's frames do not count: a process that starts (up to the game's first frame) or
// ends (the game, the X server, a message box of its own). Only a hang catcher: a sanitized game
// beside 6 busy loops per core on 2 cores took about 35 s to its first frame.
constexpr double kE2EWaitSeconds = 240.0;
// How the game ends after the menu's quit or SIGTERM, judged by what a busy machine does not change:
// it runs at most this many frames after the input was sent (the one under way, the one that sees
// it, one for the menu to act, and one or two for the X server to pass a click on), not a fade or
// a countdown ...
constexpr uint64_t kE2EEndFrames = 5;
// ... and on its way out it waits at most this long with none of its threads, nor its X server,
// running or ready to run: an end that waits on something (a thread, a device, a timeout) took 2 s.
constexpr double kE2EEndIdleSeconds = 0.5;

// Xvfb, xdotool and imagemagick's import are all there.
bool E2EToolsPresent();

#define E2E_REQUIRE_TOOLS()                                                                     \
    do {                                                                                        \
        if (!E2EToolsPresent())                                                                 \
            GTEST_SKIP() << "needs Xvfb, xdotool and imagemagick (/usr/bin/import)";            \
    } while (false)

// The folder of the test binary, where the game and the sample-data tool are built too.
std::filesystem::path E2EBinaryFolder();

// A fresh folder of this process and test, removed at the end of the test.
struct E2EFolder {
    std::filesystem::path Path;
    E2EFolder();
    ~E2EFolder();
    E2EFolder(const E2EFolder&) = delete;
    E2EFolder& operator=(const E2EFolder&) = delete;
};

// Writes the bundled sample game into folder (a copy of the one the sample-data tool wrote for the
// run), with an empty subtitle table where the sample has none. False when it could not be copied.
bool E2EWriteSampleGame(const std::filesystem::path& folder);

std::vector<uint8_t> E2EReadBytes(const std::filesystem::path& path);
std::string E2EReadText(const std::filesystem::path& path);

bool E2EAllBlack(const TImage& picture);

// A 32-bit bottom-up BMP as RGBA rows top-down; an empty picture when it is anything else.
TImage E2EReadBmp32(std::vector<uint8_t> bytes);
// Pixels of two pictures of one size whose colours differ in rows first to last - 1 (all rows by
// default); all of them for pictures of two sizes.
size_t E2EDifferentPixels(const TImage& a, const TImage& b, int32_t first = 0, int32_t last = 1 << 30);

struct E2EOptions {
    std::filesystem::path Program;                  // default: the game beside the test binary
    std::vector<std::string> Environment;           // "NAME=value" added for the game
    std::vector<std::string> Unset;                 // names taken out of the game's environment
    // False: no X server; the game gets no display unless Environment gives it one.
    bool VirtualScreen = true;
    int32_t ScreenWidth = 800;
    int32_t ScreenHeight = 600;
    // Started with SIGCHLD ignored, as some desktop launchers and service managers start programs.
    bool IgnoreChildSignals = false;
    // Started in a session of its own (setsid), leading its process group, as a shell in a terminal
    // starts a program: the session's id and the group's are the game's process id.
    bool NewSession = false;
};

class E2EGame {
public:
    // The game of a fresh folder of its own (an E2EFolder), which is removed after the game ended.
    explicit E2EGame(E2EOptions options = {});
    // When the test has failed: prints the game's log, its state and a capture of the screen. Then
    // ends the game and the X server.
    ~E2EGame();
    E2EGame(const E2EGame&) = delete;
    E2EGame& operator=(const E2EGame&) = delete;

    // Starts the X server and the game in the folder, its standard error going to "game.log"
    // there, and waits until its window is mapped. False (with the reason added to the test's
    // failure messages) when any of it did not happen within the limit.
    bool Start(double seconds = kE2EWaitSeconds);
    // The same without the wait for the window: for a game expected to end without one.
    bool StartWithoutWindow();
    bool WaitForWindow(double seconds = kE2EWaitSeconds);

    // xdotool key names ("Escape", "Right", "F2"), several separated by spaces pressed one after
    // the other. Each as a hand presses it: down across two of the game's frames, then up, and the
    // call returns once the game has run two frames after the release. So a scene's key binding
    // sees the press and the release in ticks of their own, and Esc, which acts on the tick after
    // its release, has acted.
    void Key(std::string_view keys);
    // The two halves of Key: each returns once the game has run two frames after it.
    void KeyDown(std::string_view key);
    void KeyUp(std::string_view key);
    // Down and up at once, inside one of the game's frames ("Print", "alt+F4"): for a key that acts
    // on every frame it is down (Print writes a screenshot on each), and for a game that runs no
    // frames while its box is shown.
    void KeyStroke(std::string_view keys);
    // Returns once the game has run two frames with the pointer there: its cursor is drawn there.
    void MoveMouse(int32_t x, int32_t y);
    // As a hand clicks (button 1 left, 3 right): moves to the point, keeps the button down across
    // two of the game's frames, and returns once the game has run two frames after the release,
    // with the pointer left on the point. The scene and the menu act on a release where the pointer
    // is in the tick that sees it, and a page asked for by the click is built in the tick after.
    void Click(int32_t x, int32_t y, int32_t button = 1);
    // Click with the left button, returning as soon as the release is sent: for the click the game
    // ends on, whose way out WatchEnd then watches from its start.
    void ClickToEnd(int32_t x, int32_t y);
    // Waits until the game has run that many whole frames after the call (one under way does not
    // count): what was sent to it before the call has reached it and its ticks have acted on it.
    // False when the game ended first, with no failure added (the test's next wait says what
    // happened), or, with a failure, when it hangs (E2EWait).
    bool AwaitFrames(int32_t frames);
    // Grabs the screen until it shows what the test looks for, for that many of the game's frames
    // at most: false, with no failure added, when it did not show by then or the game ended. For an
    // action that the game may not have been ready for and that is then made again; measured in the
    // game's frames, a busy machine, which runs fewer of them a second, gives it as much game time.
    bool ShowsWithinFrames(const std::function<bool(const TImage&)>& shows, int32_t frames);
    // Gives the game's window another size and puts it at the screen's top-left corner, as a
    // window manager that tiles its windows does.
    void ResizeWindow(int32_t width, int32_t height);
    // Where the game's window lies on the screen and how large it is, as the X server has it;
    // nullopt when no window of the game is mapped.
    struct Place {
        int32_t X = 0, Y = 0, Width = 0, Height = 0;
    };
    std::optional<Place> WindowPlace();
    // Whether a window of that title is shown on the screen, the game's or another process's (a
    // message box is shown by a process of its own).
    bool WindowShown(std::string_view title);
    // A box is shown by a process of its own while the game runs no frame: waited for in seconds.
    bool WaitForWindowShown(std::string_view title, double seconds = kE2EWaitSeconds);
    // The titles of the windows shown, one a line.
    std::string WindowTitles();
    // Ends the X server under the running game, as a display that goes away does.
    void StopServer();

    // Presses Print Screen until the file name appears in the folder: again when the frames after a
    // press wrote none (a video played). The game writes a file whole and renames it into place, so
    // a file that is there is complete.
    // Each of these waits on the game for kE2EWaitFrames of its frames at most (E2EWait).
    bool Screenshot(const std::string& name);
    bool WaitForFile(const std::string& name);
    // Waits until the screen shows what the test looks for (grabbed a few times a second).
    bool WaitForScreen(const std::function<bool(const TImage&)>& shows, std::string_view what);
    // Waits until something other than black stays on the screen for a second of the game's frames:
    // the scene is loaded and faded in.
    bool WaitForPicture();
    // Waits until the game's log holds the text.
    bool WaitForLog(std::string_view text);
    // Waits until the game has ended: its exit code, or none when it is still running or died of
    // a signal (the log then says which).
    std::optional<int> WaitForExit(double seconds = kE2EWaitSeconds);
    // How the game ended after the last input the harness sent (a key, a click, Signal).
    struct End {
        std::optional<int> Code; // as WaitForExit gives it
        // The frames its main loop still ran after the input.
        uint64_t Frames = 0;
        // The seconds of its way out in which none of its threads and not its X server ran or
        // waited for a processor: it waited on a timeout or on something outside. A busy machine
        // makes an end slower, not idler.
        double IdleSeconds = 0;
    };
    // Waits until the game has ended and tells how, watching its threads from the call: call it
    // right after the input the game ends on.
    End WatchEnd();
    // Sends the signal to the game.
    void Signal(int signal);
    // Alt+F4, then WaitForExit.
    std::optional<int> Close(double seconds = kE2EWaitSeconds);
    bool Running();

    // The whole screen as RGBA rows, top-down.
    TImage GrabScreen();
    // The screen and the game's screenshots of the frame it shows (E2EScreenAndShots); the
    // screenshots written for it are removed again. Empty pictures, with a failure added, when the
    // game wrote none.
    struct ScreenAndShots;
    ScreenAndShots GrabScreenAndShots();
    std::string Log() const;
    const std::filesystem::path& Folder() const { return folder_; }
    // The game's process id; -1 before it started.
    pid_t Pid() const { return game_; }

    // The frames the game has run so far.
    uint64_t Frames() const;

private:
    friend class E2EWait;
    bool StartGame();
    // Sends the xdotool command, then waits for that many of the game's frames.
    void Send(const std::string& command, int32_t frames);
    void Run(const std::string& command);
    // Waits until the file is in the folder, doing the pass between looks.
    bool AwaitFile(const std::string& name, const std::function<void()>& pass);
    void Report();
    void Stop();

    std::unique_ptr<E2EFolder> ownFolder_;
    std::filesystem::path folder_;
    E2EOptions options_;
    std::string display_;
    pid_t server_ = -1;
    pid_t game_ = -1;
    // When the game was started: until its first frame, a wait on it waits for a process start.
    std::chrono::steady_clock::time_point gameStarted_;
    // The frames the game has run, which it counts in a file the harness maps.
    TFrameCounter frames_;
    // The count when the last input was sent.
    uint64_t framesAtInput_ = 0;
    // A wait on this game found it hanging: every later wait ends at once.
    bool hung_ = false;
    std::optional<int> exitCode_;
    int termSignal_ = 0;
};

// Two pictures of the game are compared only where it cannot change them between the two, or
// when both are of one frame. With Print held down the game writes a screenshot in every tick, of
// the picture that the screen shows at that tick; the screen is grabbed while the game stands
// stopped (SIGSTOP) in the middle of that, so the screen shows what the last screenshot written
// before the stop shows, or the first written after it: one of the two is of the grabbed frame.
struct E2EGame::ScreenAndShots {
    TImage Screen;
    TImage Before; // the last screenshot written before the stop
    TImage After;  // the first written after it
};

// The screenshot of the two whose rows first to last - 1 show the colours the screen shows there;
// null when neither does.
const TImage* E2EShotOfTheScreen(const E2EGame::ScreenAndShots& frame, int32_t first = 0, int32_t last = 1 << 30);

// A wait on the game, counted in its frames, for a wait that a harness call or a test drives itself
// (ask, act, ask again):
//
//   for (E2EWait wait(game); wait.On();)
//       if (shows(game.GrabScreen())) ...
//
// On is true while the game runs and has run fewer than the given frames since the wait began. It
// ends the wait, with a failure that says so, when the game hangs: its frame count stands still for
// kE2EHangSeconds while it runs, counted from its first frame, or it has not counted that first
// frame kE2EWaitSeconds after it was started. Every later wait on that game then ends at once, so
// that a failing test ends at its own wait, not at its time limit. No wall-clock bound holds a game
// that goes on counting frames, however slowly: a busy machine makes it slower, not failing.
class E2EWait {
public:
    explicit E2EWait(E2EGame& game, int32_t frames = kE2EWaitFrames);
    bool On();
    // The wait ran out of the game's frames (not ended by the game's end or a hang).
    bool FramesOver() const { return framesOver_; }

private:
    E2EGame& game_;
    uint64_t first_;
    uint64_t until_;
    uint64_t lastCount_;
    std::chrono::steady_clock::time_point lastMove_;
    bool framesOver_ = false;
};

// How far E2EStartSampleGame waits: until the window is mapped, until the first scene's picture
// stands (E2EGame::WaitForPicture), or until the player has control of the start scene.
enum class E2EReady { Window, Picture, Control };

// The start of most tests: writes the sample game into the game's folder, starts the game and
// waits as far as asked. False, with the reason added to the test's failure messages, when any of
// it did not happen.
bool E2EStartSampleGame(E2EGame& game, E2EReady ready);

// Presses F2 with the mouse at (700, 100) and gives back the scene that the fresh quick save names:
// empty when the frames of the press wrote none (no player control, or a fade running), so a caller
// can ask again. Tells a test when the player has control.
std::string E2EQuickSaveScene(E2EGame& game);
// Asks E2EQuickSaveScene until it names a scene or kE2EWaitFrames have passed: the player has
// control of that scene. Empty when control never came.
std::string E2EWaitForControl(E2EGame& game);
