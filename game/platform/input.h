// The keyboard and mouse as the engine sees them: built from window events once per tick by the
// platform layer (or set directly by tests), keyed by Windows virtual-key codes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Virtual-key codes the game uses.
enum : int32_t {
    VK_LBUTTON = 1,
    VK_RBUTTON = 2,
    VK_BACK = 8,
    VK_TAB = 9,
    VK_RETURN = 13,
    VK_SHIFT = 16,
    VK_CONTROL = 17,
    VK_MENU = 18,
    VK_ESCAPE = 27,
    VK_SPACE = 32,
    VK_LEFT = 37,
    VK_UP = 38,
    VK_RIGHT = 39,
    VK_DOWN = 40,
    VK_SNAPSHOT = 44,
    VK_F1 = 112,
    VK_F2 = 113,
    VK_F3 = 114,
    VK_F4 = 115,
    VK_F5 = 116,
};

struct TInputState {
    std::array<bool, 256> Down{};    // held now
    std::array<bool, 256> Pressed{}; // went down since the key was last queried
    std::array<bool, 256> Spent{};   // held since its press was spent (InputSpendAllKeys): up
    int32_t MouseX = 0;              // screen pixels
    int32_t MouseY = 0;
    bool CursorVisible = true;       // the system cursor; the game hides it and draws its own
    bool CloseRequested = false;     // the window was asked to close
};

// A key went down or up. F4 going down while Alt is held asks the window to close, as the desktop
// the game was made for does for every window: judged at the moment of the press, so a tap of both
// keys that falls inside one frame closes too, and an Alt let go before F4 does not.
void InputKeyEvent(TInputState& input, int32_t vk, bool down);
// The asynchronous key test: true when the key is down now or was pressed since the last query of
// that key; the query forgets the press. A spent key is up.
bool InputKeyTest(TInputState& input, int32_t vk);
// Every press made so far is spent: remembered presses are dropped, and a key or button held now
// counts as up until it is let go and pressed again. For a screen that takes the presses made while
// it is shown (a video, the menu) as it opens and closes, so that each press acts on one screen.
void InputSpendAllKeys(TInputState& input);
