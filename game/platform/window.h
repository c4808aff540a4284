// The game's one window with its OpenGL context, and the events that feed the input state.
//
// A frame of the main loop, in this order:
//   WindowPumpEvents(window, input);        // keys, mouse, close request, cursor visibility
//   const double now = ClockSeconds();       // one reading of the clock for the whole frame
//   TimerStep(timer, now);                   // each timer (clock.h)
//   CadencerStep(cadencer, now);             // the frame handler
//   RendererRender(renderer, root);          // renderer.h
//   WindowSwap(window);
//   ClockSleep(FramePacerWait(pacer, ClockSeconds())); // to the display's next frame (clock.h)
#pragma once

#include "input.h"

#include <cstdint>

struct SDL_Window;

struct TGameWindow {
    SDL_Window* Window = nullptr;
    void* GLContext = nullptr; // SDL_GLContext
    int32_t Width = 0;         // the picture the game draws, in its own pixels
    int32_t Height = 0;
    // The size the window really has, which a window manager may force and a full-screen switch
    // without one leaves unchanged (on X11 the server's word is taken): in the units of mouse events
    // (Client), and in GL pixels (Drawable). The picture is shown scaled to fit and centred.
    int32_t ClientWidth = 0;
    int32_t ClientHeight = 0;
    int32_t DrawableWidth = 0;
    int32_t DrawableHeight = 0;
    bool GLReady = false;      // a GL context could be created and made current
    bool CursorShown = true;   // what the window currently shows, kept in step with the input state
    bool Exposed = false;      // the system asked for the picture again (set by WindowPumpEvents)
};

// Opens a borderless window (800 x 600 unless told otherwise) with an OpenGL context made current,
// vsync where there is a display (adaptive where the driver offers it: a late frame is shown at
// once instead of waiting a whole refresh). RendererInit then clears it black for the first WindowSwap.
// False, with the window record left empty (GLReady false), when SDL's video or OpenGL could not be
// initialised (also when the X server refuses the GL context); the reason goes to standard error.
// From then on a lost connection to the X server ends the program with a message and exit code 1.
bool WindowCreate(TGameWindow& window, const char* title, int32_t width = 800, int32_t height = 600);
void WindowDestroy(TGameWindow& window);
// Takes the window off the screen at once, first thing at the end of the program. Leaving full
// screen with the window still shown waits up to 0.1 s for a window manager to give it its old size
// (the whole wait where none runs); with the window gone, neither the mode's restore nor
// WindowDestroy waits for anything.
void WindowHide(TGameWindow& window);
// Shows the frame drawn since the last swap.
void WindowSwap(TGameWindow& window);

// Drains the pending window events into the input state: key and mouse-button presses keyed by
// virtual-key code, the mouse position in pixels of the picture (mapped back from the window when
// its size differs, points on the bars going to the nearest edge), and a close request. A change of
// the window's size updates its sizes and asks for the picture again. Losing the focus releases
// every held key, so nothing stays stuck down. The input's CursorVisible is applied to the system
// cursor.
void WindowPumpEvents(TGameWindow& window, TInputState& input);

// The virtual-key code of an SDL key code or mouse button; 0 for keys the game has no code for.
int32_t VirtualKeyFromSdlKey(int32_t sdlKeycode);
// The code of a key event: by the key's meaning in the keyboard layout, or, for a letter or digit
// key whose layout gives it no Latin letter or digit (a Cyrillic layout), by its position, as the
// system the game was made for does.
int32_t VirtualKeyFromSdlKeyEvent(int32_t sdlKeycode, int32_t sdlScancode);
int32_t VirtualKeyFromSdlMouseButton(int32_t sdlButton);

// Queues an event as if the system had sent it, for tests and scripted runs: keys and mouse buttons
// by virtual-key code, positions in window pixels. False when the key has no SDL counterpart or
// the queue refused it.
enum class TWindowEventKind { KeyDown, KeyUp, MouseMove, MouseDown, MouseUp, FocusLost, Close };
struct TWindowEvent {
    TWindowEventKind Kind = TWindowEventKind::MouseMove;
    int32_t Key = 0; // virtual-key code of a key or mouse button
    int32_t X = 0, Y = 0;
};
bool WindowPushEvent(const TWindowEvent& event);
// Whether the system cursor is shown now.
bool WindowSystemCursorShown();

// Makes this process open its windows on the offscreen video driver (GL without a display) unless
// SDL_VIDEODRIVER names another; for tests and benchmarks. Unlike setting that variable, it does not
// reach the programs this process starts, such as a game run under a virtual X server.
void WindowPreferHeadless();

// The screen saver (and display power saving) is off while the game runs and back on at exit.
void ScreenSaverSetEnabled(bool enabled);
