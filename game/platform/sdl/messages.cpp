#include "game/platform/exec_report.h"
#include "game/platform/files.h"
#include "game/platform/messages.h"

#include <SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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
// SIGTERM, SIGINT or SIGHUP came while a box was shown: the program is ending.
volatile sig_atomic_t gInterrupted = 0;

// The signals that end the program, and with it the box shown: a script's timeout or a session's
// end, Ctrl+C in the terminal, the terminal closed.
constexpr int kEndSignals[] = {SIGTERM, SIGINT, SIGHUP};
// What a box's process is sent when the program that showed it has gone, however it ended.
constexpr int kParentGoneSignal = SIGHUP;

// On whichever thread the signal lands: the box goes at once, which ends the wait for it.
void EndBox(int)
{
    const int saved = errno;
    gInterrupted = 1;
    if (gBoxGroup > 0)
        ::kill(-pid_t(gBoxGroup), SIGKILL);
    errno = saved;
}

// The end signals end the box while it is shown; a signal the program ignores stays ignored (a
// game started with nohup keeps its box after a hangup, as it keeps running).
class BoxSignals {
public:
    BoxSignals()
    {
        struct sigaction action {};
        action.sa_handler = EndBox;
        sigemptyset(&action.sa_mask);
        for (size_t k = 0; k < std::size(kEndSignals); ++k) {
            installed_[k] = ::sigaction(kEndSignals[k], nullptr, &previous_[k]) == 0 &&
                            previous_[k].sa_handler != SIG_IGN && ::sigaction(kEndSignals[k], &action, nullptr) == 0;
        }
    }
    ~BoxSignals()
    {
        for (size_t k = 0; k < std::size(kEndSignals); ++k)
            if (installed_[k])
                ::sigaction(kEndSignals[k], &previous_[k], nullptr);
    }
    BoxSignals(const BoxSignals&) = delete;
    BoxSignals& operator=(const BoxSignals&) = delete;

private:
    struct sigaction previous_[std::size(kEndSignals)] {};
    bool installed_[std::size(kEndSignals)] = {};
};

// In a box's process, on the signal that its program has gone (or SIGTERM): the whole group goes,
// with the process that shows the box for it; only this process where it leads no group of its own
// (started by hand).
void EndBoxGroup(int) { ::kill(::getpgrp() == ::getpid() ? 0 : ::getpid(), SIGKILL); }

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

    // Everything the child needs is made before the fork; after it the child only makes system
    // calls, which stays safe while the program runs other threads. It reports a failed exec
    // through the pipe.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return TBoxProcess::NotStarted;
    const char* const program = gBoxProgram.c_str();
    const pid_t parent = ::getpid();
    const BoxSignals endOnSignal;
    // No handler of the program's runs in the child before its signals are set as the box needs.
    sigset_t all;
    sigset_t previous;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t box = ::fork();
    if (box == 0) {
        ::close(report[0]);
        // The box's process leads a group of its own, so that ending it also ends any process it
        // starts to show the box, and a Ctrl+C in the terminal reaches only the game.
        ::setpgid(0, 0);
        for (const int end : kEndSignals)
            ::signal(end, SIG_DFL);
        // The box goes when the program goes, however it ends (a SIGKILL too, or a hangup that
        // reached only the program's group): the system sends the signal when the thread that
        // started the box ends, and that thread waits here until the box has gone. Where the
        // program went before the request was made, the box is not shown.
        ::prctl(PR_SET_PDEATHSIG, kParentGoneSignal);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::execve(program, argv, environ);
        ExecReportFailure(report[1]);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(report[1]);
    if (box < 0) {
        ::close(report[0]);
        return TBoxProcess::NotStarted;
    }
    if (ExecReportRead(report[0]) != 0) {
        // The child never became the box: collect it so that it leaves no zombie behind.
        while (::waitpid(box, nullptr, 0) < 0 && errno == EINTR) {
        }
        return TBoxProcess::NotStarted;
    }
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
    // Before the box is shown, which starts a process of its own to show it: the signal that the
    // program which asked for the box has gone (and SIGTERM) takes that process too.
    struct sigaction action {};
    action.sa_handler = EndBoxGroup;
    sigemptyset(&action.sa_mask);
    for (const int end : {kParentGoneSignal, SIGTERM})
        ::sigaction(end, &action, nullptr);
    const TMessageKind kind = std::string_view(argv[2]) == "warning" ? TMessageKind::Warning : TMessageKind::Error;
    return ShowBoxHere(kind, argv[3], argv[4]) ? 0 : 1;
}
