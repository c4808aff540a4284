#include "game/platform/files.h"
#include "game/platform/messages.h"

#include <SDL.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

namespace {

// The first argument of a box process's command line; the kind, the caption and the text follow.
constexpr std::string_view kBoxProcessArgument = "--message-box";

// The program that shows the boxes; empty: each box is shown in this process.
std::string gBoxProgram;
// The process group of the box shown now (its process's id), 0 while none is.
volatile sig_atomic_t gBoxGroup = 0;
// SIGTERM or SIGINT came while a box was shown: the program is ending.
volatile sig_atomic_t gInterrupted = 0;

// On whichever thread the signal lands: the box goes at once, which ends the wait for it.
void EndBox(int)
{
    const int saved = errno;
    gInterrupted = 1;
    if (gBoxGroup > 0)
        ::kill(-pid_t(gBoxGroup), SIGKILL);
    errno = saved;
}

// SIGTERM and SIGINT end the box while it is shown; a signal the program ignores stays ignored.
class BoxSignals {
public:
    BoxSignals()
    {
        struct sigaction action {};
        action.sa_handler = EndBox;
        sigemptyset(&action.sa_mask);
        for (size_t k = 0; k < std::size(kSignals); ++k) {
            installed_[k] = ::sigaction(kSignals[k], nullptr, &previous_[k]) == 0 &&
                            previous_[k].sa_handler != SIG_IGN && ::sigaction(kSignals[k], &action, nullptr) == 0;
        }
    }
    ~BoxSignals()
    {
        for (size_t k = 0; k < std::size(kSignals); ++k)
            if (installed_[k])
                ::sigaction(kSignals[k], &previous_[k], nullptr);
    }
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

private:
    static constexpr int kSignals[] = {SIGTERM, SIGINT};
    struct sigaction previous_[std::size(kSignals)] {};
    bool installed_[std::size(kSignals)] = {};
};

// The texts break their lines with single CRs, as the system the game was made for shows them; the
// box and a terminal both take LF.
std::string BoxText(std::string_view text)
{
    std::string body = Cp1251ToUtf8(text);
    std::replace(body.begin(), body.end(), '\r', '\n');
    return body;
}

// The box in this process; false when it could not be shown.
bool ShowBoxHere(TMessageKind kind, std::string_view caption, std::string_view text)
{
    const std::string title = Cp1251ToUtf8(caption);
    const std::string body = BoxText(text);
    const Uint32 flags = kind == TMessageKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
    return SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr) == 0;
}

enum class TBoxProcess { Shown, NotShown, NotStarted };

// The box in a process of its own, waited for until it is answered or a signal takes it away.
TBoxProcess ShowBoxInProcess(TMessageKind kind, std::string_view caption, std::string_view text)
{
    // Under this program's own name, as the system lists its processes.
    std::string words[] = {program_invocation_name, std::string(kBoxProcessArgument),
                           kind == TMessageKind::Error ? "error" : "warning", std::string(caption), std::string(text)};
    char* argv[std::size(words) + 1] = {};
    for (size_t k = 0; k < std::size(words); ++k)
        argv[k] = words[k].data();

    // The box's process leads a group of its own, so that ending it also ends any process it
    // starts to show the box, and a Ctrl+C in the terminal reaches only the game.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setpgroup(&attributes, 0);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    const BoxSignals endOnSignal;
    pid_t box = 0;
    const int spawned = posix_spawn(&box, gBoxProgram.c_str(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0)
        return TBoxProcess::NotStarted;
    gBoxGroup = box;
    // A signal that came while the process was being started.
    if (gInterrupted)
        ::kill(-box, SIGKILL);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(box, &status, 0);
    } while (waited < 0 && errno == EINTR);
    gBoxGroup = 0;
    // Where the program's children are reaped without it (SIGCHLD ignored), how the box ended
    // cannot be known: it is taken as shown.
    const bool shown = waited < 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return shown ? TBoxProcess::Shown : TBoxProcess::NotShown;
}

bool Headless()
{
    // The variable or, failing that, the hint a test set.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return std::getenv("ZEL_HEADLESS_MESSAGES") != nullptr ||
           (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) ||
           (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
}

} // namespace

TMessageBoxEnd ShowMessageBox(TMessageKind kind, std::string_view caption, std::string_view text)
{
    if (gInterrupted)
        return TMessageBoxEnd::Interrupted;
    if (!Headless()) {
        bool shown = false;
        if (gBoxProgram.empty()) {
            shown = ShowBoxHere(kind, caption, text);
        } else {
            // The box in this process would show the cursor over the game's window and let go of
            // the keys held down; so does this one.
            const bool windowShown = SDL_WasInit(SDL_INIT_VIDEO) != 0;
            const int cursor = windowShown ? SDL_ShowCursor(SDL_QUERY) : SDL_ENABLE;
            if (windowShown) {
                SDL_ShowCursor(SDL_ENABLE);
                SDL_ResetKeyboard();
            }
            const TBoxProcess box = ShowBoxInProcess(kind, caption, text);
            // Where the program cannot be started again (no /proc), the box is shown here.
            shown = box == TBoxProcess::Shown || (box == TBoxProcess::NotStarted && ShowBoxHere(kind, caption, text));
            if (windowShown)
                SDL_ShowCursor(cursor);
        }
        if (gInterrupted)
            return TMessageBoxEnd::Interrupted;
        if (shown)
            return TMessageBoxEnd::Answered;
    }
    const std::string title = Cp1251ToUtf8(caption);
    const std::string body = BoxText(text);
    // The caption already says what kind of message it is; a box without one says it here.
    const char* const label = !title.empty() ? title.c_str() : kind == TMessageKind::Error ? "Error" : "Warning";
    std::fprintf(stderr, "%s: %s\n", label, body.c_str());
    return TMessageBoxEnd::Answered;
}

void MessageBoxUseProcess(std::string program) { gBoxProgram = std::move(program); }

std::optional<int> MessageBoxProcessMain(int argc, const char* const* argv)
{
    if (argc != 5 || argv[1] != kBoxProcessArgument)
        return std::nullopt;
    const TMessageKind kind = std::string_view(argv[2]) == "warning" ? TMessageKind::Warning : TMessageKind::Error;
    return ShowBoxHere(kind, argv[3], argv[4]) ? 0 : 1;
}
