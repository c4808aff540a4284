#include "game/platform/viewport.h"
#include "game/platform/window.h"
#include "sdl_video.h"
#include "x11.h"

#include <SDL.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The leak checker of sanitized builds runs after the GL driver has been unloaded and then blames
// the driver's own allocations on the program. Keeping the driver libraries loaded to the end lets
// sanitized runs pass without suppressions.
void KeepGLDriversLoaded()
{
#ifdef ZEL_SANITIZED
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
        dlopen(lib, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE); // absent ones are simply not kept
#endif
}

// The sizes the window has now; a window manager may have given it another than the one asked for.
// On X11 the server says: after a full-screen switch SDL reports the mode's size, which the window
// only gets where a window manager gives it.
void ReadWindowSizes(TGameWindow& window)
{
    int width = 0, height = 0;
    if (X11WindowSize(window.Window, width, height)) {
        window.ClientWidth = window.DrawableWidth = width;
        window.ClientHeight = window.DrawableHeight = height;
        return;
    }
    SDL_GetWindowSize(window.Window, &window.ClientWidth, &window.ClientHeight);
    SDL_GL_GetDrawableSize(window.Window, &window.DrawableWidth, &window.DrawableHeight);
}

} // namespace

bool SdlVideoInit(unsigned flags)
{
    if (SDL_InitSubSystem(flags) != 0) {
        std::fprintf(stderr, "video: %s\n", SDL_GetError());
        return false;
    }
    const char* const asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* const driver = SDL_GetCurrentVideoDriver();
    const bool displayless = driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    if (displayless && (asked == nullptr || std::strstr(asked, driver) == nullptr)) {
        std::fprintf(stderr, "video: no display could be opened\n");
        SDL_QuitSubSystem(flags);
        return false;
    }
    return true;
}

bool WindowCreate(TGameWindow& window, const char* title, int32_t width, int32_t height)
{
    window = TGameWindow{};
    KeepGLDriversLoaded();
    if (!SdlVideoInit(SDL_INIT_VIDEO | SDL_INIT_EVENTS))
        return false;
    // Fixed-function GL 2.1 is all the renderer needs; no depth buffer, it never tests depth.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

    // Without a usable GL driver the X server refuses the GL context SDL asks for while it opens the
    // window; Xlib would end the program there, before any box.
    X11CatchErrors();
    SDL_Window* const sdlWindow =
        SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN);
    if (sdlWindow == nullptr) {
        const std::string refused = X11ErrorsCaught(nullptr);
        std::fprintf(stderr, "window: %s\n", refused.empty() ? SDL_GetError() : refused.c_str());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    const SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
    const bool current = context != nullptr && SDL_GL_MakeCurrent(sdlWindow, context) == 0;
    const std::string refused = X11ErrorsCaught(sdlWindow);
    if (!current || !refused.empty()) {
        std::fprintf(stderr, "OpenGL: %s\n", refused.empty() ? SDL_GetError() : refused.c_str());
        if (context != nullptr)
            SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(sdlWindow);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // Vsync where the driver offers it, adaptive first; where the swap still returns at once, the
    // main loop paces itself to the refresh rate.
    if (SDL_GL_SetSwapInterval(-1) != 0)
        SDL_GL_SetSwapInterval(1);

    window.Window = sdlWindow;
    window.GLContext = context;
    window.Width = width;
    window.Height = height;
    X11EndOnLostConnection();
    ReadWindowSizes(window);
    window.GLReady = true;
    window.CursorShown = SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
    return true;
}

void WindowDestroy(TGameWindow& window)
{
    if (window.Window == nullptr)
        return;
    SDL_GL_MakeCurrent(window.Window, nullptr);
    SDL_GL_DeleteContext(window.GLContext);
    SDL_DestroyWindow(window.Window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    // With nothing else of SDL in use, let it release what it keeps beyond its subsystems (the
    // session bus connection of the screen-saver inhibition).
    if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0)
        SDL_Quit();
    window = TGameWindow{};
}

void WindowHide(TGameWindow& window)
{
    // SDL's own hiding leaves full screen while the window is still shown, and so waits.
    X11UnmapWindow(window.Window);
}

void WindowSwap(TGameWindow& window)
{
    if (window.Window != nullptr)
        SDL_GL_SwapWindow(window.Window);
}

namespace {

struct TKeyPair {
    SDL_Keycode Sdl;
    int32_t Vk;
};

// Keys outside the letter, digit, F-key and keypad-digit runs. Where two SDL keys share a code
// (left and right Shift) the first is the one injected events use.
constexpr TKeyPair kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},   {SDLK_TAB, VK_TAB},         {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},  {SDLK_LSHIFT, VK_SHIFT},    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},    {SDLK_RCTRL, VK_CONTROL},   {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},        {SDLK_PAUSE, 0x13},         {SDLK_CAPSLOCK, 0x14},
    {SDLK_ESCAPE, VK_ESCAPE},    {SDLK_SPACE, VK_SPACE},     {SDLK_PAGEUP, 0x21},
    {SDLK_PAGEDOWN, 0x22},       {SDLK_END, 0x23},           {SDLK_HOME, 0x24},
    {SDLK_LEFT, VK_LEFT},        {SDLK_UP, VK_UP},           {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},        {SDLK_PRINTSCREEN, VK_SNAPSHOT}, {SDLK_INSERT, 0x2D},
    {SDLK_DELETE, 0x2E},         {SDLK_KP_0, 0x60},
};

constexpr int32_t kVkNumpad1 = 0x61;
constexpr int32_t kVkMiddleButton = 4;

SDL_Keycode SdlKeyFromVirtualKey(int32_t vk)
{
    if (vk >= 'A' && vk <= 'Z')
        return SDLK_a + (vk - 'A');
    if (vk >= '0' && vk <= '9')
        return SDLK_0 + (vk - '0');
    if (vk >= VK_F1 && vk < VK_F1 + 12)
        return SDLK_F1 + (vk - VK_F1);
    if (vk >= kVkNumpad1 && vk < kVkNumpad1 + 9)
        return SDLK_KP_1 + (vk - kVkNumpad1);
    for (const TKeyPair& k : kKeys)
        if (k.Vk == vk)
            return k.Sdl;
    return SDLK_UNKNOWN;
}

int32_t SdlButtonFromVirtualKey(int32_t vk)
{
    switch (vk) {
    case VK_LBUTTON: return SDL_BUTTON_LEFT;
    case VK_RBUTTON: return SDL_BUTTON_RIGHT;
    case kVkMiddleButton: return SDL_BUTTON_MIDDLE;
    default: return 0;
    }
}

} // namespace

int32_t VirtualKeyFromSdlKey(int32_t key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return VK_F1 + (key - SDLK_F1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9)
        return kVkNumpad1 + (key - SDLK_KP_1);
    for (const TKeyPair& k : kKeys)
        if (k.Sdl == key)
            return k.Vk;
    return 0;
}

int32_t VirtualKeyFromSdlKeyEvent(int32_t keycode, int32_t scancode)
{
    const int32_t vk = VirtualKeyFromSdlKey(keycode);
    if (vk != 0)
        return vk;
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return 'A' + (scancode - SDL_SCANCODE_A);
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return '1' + (scancode - SDL_SCANCODE_1);
    if (scancode == SDL_SCANCODE_0)
        return '0';
    return 0;
}

int32_t VirtualKeyFromSdlMouseButton(int32_t button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return VK_LBUTTON;
    case SDL_BUTTON_RIGHT: return VK_RBUTTON;
    case SDL_BUTTON_MIDDLE: return kVkMiddleButton;
    default: return 0;
    }
}

namespace {

void ReleaseAllKeys(TInputState& input)
{
    for (int32_t vk = 0; vk < 256; ++vk)
        if (input.Down[size_t(vk)])
            InputKeyEvent(input, vk, false);
}

// A mouse position in the window as a pixel of the picture shown in it.
void SetMouse(const TGameWindow& window, TInputState& input, int32_t x, int32_t y)
{
    TViewportPoint at{x, y};
    if (window.ClientWidth != window.Width || window.ClientHeight != window.Height)
        at = ViewportToPicture(ViewportFit(window.Width, window.Height, window.ClientWidth, window.ClientHeight),
                               window.Width, window.Height, at);
    input.MouseX = at.X;
    input.MouseY = at.Y;
}

} // namespace

void WindowPumpEvents(TGameWindow& window, TInputState& input)
{
    SDL_Event e;
    while (SDL_PollEvent(&e) != 0) {
        switch (e.type) {
        case SDL_QUIT:
            input.CloseRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_CLOSE)
                input.CloseRequested = true;
            else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
                ReleaseAllKeys(input);
            else if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                     e.window.event == SDL_WINDOWEVENT_RESTORED)
                window.Exposed = true;
            else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && window.Window != nullptr) {
                ReadWindowSizes(window);
                window.Exposed = true;
            }
            break;
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // Auto-repeat is not a new press: the key is simply still down.
            if (e.key.repeat == 0)
                InputKeyEvent(input, VirtualKeyFromSdlKeyEvent(e.key.keysym.sym, e.key.keysym.scancode),
                              e.type == SDL_KEYDOWN);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            SetMouse(window, input, e.button.x, e.button.y);
            InputKeyEvent(input, VirtualKeyFromSdlMouseButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN);
            break;
        case SDL_MOUSEMOTION:
            SetMouse(window, input, e.motion.x, e.motion.y);
            break;
        default:
            break;
        }
    }
    if (window.Window != nullptr && input.CursorVisible != window.CursorShown) {
        SDL_ShowCursor(input.CursorVisible ? SDL_ENABLE : SDL_DISABLE);
        window.CursorShown = input.CursorVisible;
    }
}

void WindowPreferHeadless() { SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen"); }

void ScreenSaverSetEnabled(bool enabled)
{
    if (enabled)
        SDL_EnableScreenSaver();
    else
        SDL_DisableScreenSaver();
}

bool WindowPushEvent(const TWindowEvent& event)
{
    SDL_Event e{};
    switch (event.Kind) {
    case TWindowEventKind::KeyDown:
    case TWindowEventKind::KeyUp:
        e.type = event.Kind == TWindowEventKind::KeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = event.Kind == TWindowEventKind::KeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = SdlKeyFromVirtualKey(event.Key);
        if (e.key.keysym.sym == SDLK_UNKNOWN)
            return false;
        e.key.keysym.scancode = SDL_GetScancodeFromKey(e.key.keysym.sym);
        break;
    case TWindowEventKind::MouseDown:
    case TWindowEventKind::MouseUp:
        e.type = event.Kind == TWindowEventKind::MouseDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = Uint8(SdlButtonFromVirtualKey(event.Key));
        if (e.button.button == 0)
            return false;
        e.button.x = event.X;
        e.button.y = event.Y;
        break;
    case TWindowEventKind::MouseMove:
        e.type = SDL_MOUSEMOTION;
        e.motion.x = event.X;
        e.motion.y = event.Y;
        break;
    case TWindowEventKind::FocusLost:
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        break;
    case TWindowEventKind::Close:
        e.type = SDL_QUIT;
        break;
    }
    return SDL_PushEvent(&e) == 1;
}

bool WindowSystemCursorShown() { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }
