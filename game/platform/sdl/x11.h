// The X11 side of the game's window, where SDL's own view falls short. On any other video driver
// (the offscreen one of the tests, Wayland) each call does nothing and answers "no".
#pragma once

#include <string>

struct SDL_Window;

// The size the X window really has, in pixels. SDL keeps the size of the full-screen mode it last
// switched to even where no window manager gave the window that size; each change the server reports
// still comes as a size event. False off X11.
bool X11WindowSize(SDL_Window* window, int& width, int& height);

// Unmaps the window and waits for the server to have done it; nothing off X11.
void X11UnmapWindow(SDL_Window* window);

// From X11CatchErrors to X11ErrorsCaught an X protocol error is recorded instead of ending the
// program (Xlib's default), so that a failed OpenGL set-up can be reported like any other.
void X11CatchErrors();
// Ends the catching (after a round trip to the server that brings every error in) and returns the
// first error's description; empty when there was none.
std::string X11ErrorsCaught(SDL_Window* window);

// A lost connection to the X server ends the program at once with a line on standard error and exit
// code 1: the exit handlers of libraries that still held the display would only fail on their own.
void X11EndOnLostConnection();
