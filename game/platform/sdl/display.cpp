/*
 * Answers the game's display-mode queries through SDL's video subsystem. The constructor starts
 * the subsystem and ready_ records whether that worked; each query checks ready_ and otherwise
 * gives a default or empty answer. Setting a mode looks up a listed mode of matching size, depth
 * and rate, applies it to the shared window and switches that window to full screen; restoring
 * leaves full screen.
 */
#include "game/platform/display.h"
#include "game/platform/window.h"
#include "sdl_video.h"

#include <SDL.h>

namespace {

// Pixel formats that keep each pixel in 32 bits count as 32-bit modes, as the desktop calls them,
// even when only 24 of the bits carry colour.
int32_t ModeDepth(uint32_t format)
{
    // A format of 4 bytes carrying 24 colour bits gives 32; a 2-byte 16-bit format gives 16.
    return SDL_BYTESPERPIXEL(format) == 4 ? 32 : int32_t(SDL_BITSPERPIXEL(format));
}

TDisplayModeRecord ModeRecord(const SDL_DisplayMode& mode)
{
    return TDisplayModeRecord{mode.w, mode.h, ModeDepth(mode.format), mode.refresh_rate};
}

class SdlDisplay : public TDisplayDriver {
public:
    explicit SdlDisplay(const TGameWindow& window) : window_(window)
    {
        // The destructor quits the subsystem only when this start succeeded.
        ready_ = SdlVideoInit(SDL_INIT_VIDEO);
    }
    ~SdlDisplay() override
    {
        if (ready_)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool Opened() const override { return ready_; }

    TDisplayModeRecord DesktopMode() override
    {
        SDL_DisplayMode mode{};
        // Without video or a desktop mode, 800 x 600 at 32 bits and rate 0 is reported.
        if (!ready_ || SDL_GetDesktopDisplayMode(0, &mode) != 0)
            return TDisplayModeRecord{800, 600, 32, 0};
        return ModeRecord(mode);
    }

    std::optional<TDisplayModeRecord> EnumMode(int32_t index) override
    {
        SDL_DisplayMode mode{};
        if (!ready_ || index < 0 || index >= SDL_GetNumDisplayModes(0) || SDL_GetDisplayMode(0, index, &mode) != 0)
            return std::nullopt;
        return ModeRecord(mode);
    }

    bool TestMode(const TDisplayModeRecord& mode) override { return Find(mode).has_value(); }

    bool SetMode(const TDisplayModeRecord& mode) override
    {
        const std::optional<SDL_DisplayMode> found = Find(mode);
        if (!found || window_.Window == nullptr)
            return false;
        SDL_DisplayMode m = *found;
        // Full screen is only attempted after the mode is accepted, so the switch uses that mode.
        return SDL_SetWindowDisplayMode(window_.Window, &m) == 0 &&
               SDL_SetWindowFullscreen(window_.Window, SDL_WINDOW_FULLSCREEN) == 0;
    }

    void RestoreMode() override
    {
        if (window_.Window != nullptr)
            SDL_SetWindowFullscreen(window_.Window, 0);
    }

    int32_t RefreshRate() override
    {
        if (!ready_)
            return 0;
        // A failed display lookup gives a negative index, and display 0 is read instead.
        const int display = window_.Window != nullptr ? SDL_GetWindowDisplayIndex(window_.Window) : 0;
        SDL_DisplayMode mode{};
        if (SDL_GetCurrentDisplayMode(display < 0 ? 0 : display, &mode) != 0)
            return 0;
        return mode.refresh_rate;
    }

private:
    // The display lists what it accepts: a mode of that size and depth, at the asked rate when one
    // is asked (a display that does not know its rate accepts any).
    std::optional<SDL_DisplayMode> Find(const TDisplayModeRecord& wanted) const
    {
        if (!ready_)
            return std::nullopt;
        const int count = SDL_GetNumDisplayModes(0);
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode mode{};
            if (SDL_GetDisplayMode(0, i, &mode) != 0)
                continue;
            if (mode.w != wanted.Width || mode.h != wanted.Height || ModeDepth(mode.format) != wanted.BitsPerPixel)
                continue;
            // Wanted 1024 x 768 x 32 at 60 Hz skips a listed 75 Hz mode but accepts one listing
            // rate 0; a wanted rate of 0 takes the first size and depth match.
            if (wanted.Frequency != 0 && mode.refresh_rate != 0 && mode.refresh_rate != wanted.Frequency)
                continue;
            return mode;
        }
        return std::nullopt;
    }

    const TGameWindow& window_;
    bool ready_ = false;
};

} // namespace

std::unique_ptr<TDisplayDriver> DisplayDriverCreate(const TGameWindow& window)
{
    return std::make_unique<SdlDisplay>(window);
}
