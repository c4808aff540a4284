/*
 * Reaches past SDL to the X display and window behind an SDL window, and answers "no" or does
 * nothing when the window is not on X11. Each window call first asks SDL for the window-manager
 * info through X11Handles, then goes straight to Xlib. Error catching spans two calls that share
 * one static record. X11CatchErrors installs RecordError as Xlib's error handler and keeps the
 * handler it replaced. X11ErrorsCaught then syncs with the server, puts the old handler back and
 * hands over the recorded text. X11EndOnLostConnection installs the lost-connection handler only
 * when SDL's current driver is x11.
 */
#include "x11.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

// The window's X display and id; false when it is not an X11 window.
bool X11Handles(SDL_Window* window, Display*& display, Window& id)
{
    if (window == nullptr)
        return false;
    SDL_SysWMinfo info;
    // SDL_GetWindowWMInfo fills the struct only when its version field is set to the SDL version
    // compiled against, so this must come before the call.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11)
        return false;
    display = info.info.x11.display;
    id = info.info.x11.window;
    // A window of the X11 subsystem whose display is null still counts as not on X11.
    return display != nullptr;
}

// Xlib calls its error handlers without a context of the caller's: the one error being waited for
// is kept here, from X11CatchErrors to X11ErrorsCaught.
struct TCaughtError {
    XErrorHandler Previous = nullptr;
    bool Catching = false;
    std::string Text;
};

TCaughtError& Caught()
{
    static TCaughtError caught;
    return caught;
}

int RecordError(Display* display, XErrorEvent* error)
{
    TCaughtError& caught = Caught();
    // Only the first error of a catch is kept, since a later one finds the text set. The text is
    // emptied only when catching starts or ends.
    if (caught.Text.empty()) {
        char text[256] = {};
        XGetErrorText(display, error->error_code, text, sizeof text);
        char line[384];
        std::snprintf(line, sizeof line, "the X server refused request %d.%d: %s", int(error->request_code),
                      int(error->minor_code), text);
        caught.Text = line;
    }
    // Returning lets Xlib carry on with the program instead of ending it.
    return 0;
}

int EndOnIOError(Display*)
{
    static const char text[] = "video: the connection to the X server was lost; the game ends\n";
    // write goes straight to the descriptor, with no stdio buffer left to flush before _exit.
    const ssize_t ignored = ::write(STDERR_FILENO, text, sizeof text - 1);
    (void)ignored;
    ::_exit(1);
}

} // namespace

bool X11WindowSize(SDL_Window* window, int& width, int& height)
{
    Display* display = nullptr;
    Window id = 0;
    XWindowAttributes attributes;
    if (!X11Handles(window, display, id) || XGetWindowAttributes(display, id, &attributes) == 0)
        return false;
    width = attributes.width;
    height = attributes.height;
    return true;
}

void X11UnmapWindow(SDL_Window* window)
{
    Display* display = nullptr;
    Window id = 0;
    if (!X11Handles(window, display, id))
        return;
    XUnmapWindow(display, id);
    // False keeps the queued events; the call only flushes and waits.
    XSync(display, False);
}

void X11CatchErrors()
{
    TCaughtError& caught = Caught();
    // A nested call is ignored, so the handler saved by the outer call is the one that is
    // restored.
    if (caught.Catching)
        return;
    caught.Text.clear();
    caught.Previous = XSetErrorHandler(RecordError);
    caught.Catching = true;
}

std::string X11ErrorsCaught(SDL_Window* window)
{
    TCaughtError& caught = Caught();
    if (!caught.Catching)
        return {};
    Display* display = nullptr;
    Window id = 0;
    if (X11Handles(window, display, id))
        XSync(display, False);
    XSetErrorHandler(caught.Previous);
    caught.Catching = false;
    std::string text = std::move(caught.Text);
    // A moved-from string has unspecified contents, so it is emptied for the next catch.
    caught.Text.clear();
    return text;
}

void X11EndOnLostConnection()
{
    const char* const driver = SDL_GetCurrentVideoDriver();
    // The handler is installed only when SDL drives X11; other drivers hold no X connection for
    // it.
    if (driver != nullptr && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(EndOnIOError);
}
