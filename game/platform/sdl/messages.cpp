#include "game/platform/files.h"
#include "game/platform/messages.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

void ShowMessageBox(TMessageKind kind, std::string_view caption, std::string_view text)
{
    const std::string title = Cp1251ToUtf8(caption);
    // The texts break their lines with single CRs, as the system the game was made for shows them;
    // the box here and a terminal both take LF.
    std::string body = Cp1251ToUtf8(text);
    std::replace(body.begin(), body.end(), '\r', '\n');
    // The variable or, failing that, the hint a test set.
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool headless = std::getenv("ZEL_HEADLESS_MESSAGES") != nullptr ||
                          (driver != nullptr && (std::string(driver) == "offscreen" || std::string(driver) == "dummy")) ||
                          (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr);
    if (!headless) {
        const Uint32 flags = kind == TMessageKind::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING;
        if (SDL_ShowSimpleMessageBox(flags, title.c_str(), body.c_str(), nullptr) == 0)
            return;
    }
    // The caption already says what kind of message it is; a box without one says it here.
    const char* const label = !title.empty() ? title.c_str() : kind == TMessageKind::Error ? "Error" : "Warning";
    std::fprintf(stderr, "%s: %s\n", label, body.c_str());
}
