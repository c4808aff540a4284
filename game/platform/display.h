// The display as the display-mode table sees it: the modes it lists, whether it would accept a
// full-screen switch, the switch itself and the way back to the desktop's own mode.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

struct TGameWindow;

// A mode as the display driver reports, tests or sets it. Frequency 0 means the driver's choice.
struct TDisplayModeRecord {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t BitsPerPixel = 0;
    int32_t Frequency = 0;
};

class TDisplayDriver {
public:
    virtual ~TDisplayDriver() = default;
    // Whether a display could be opened at all; without one no window can be either.
    virtual bool Opened() const { return true; }
    // The desktop's own mode at start.
    virtual TDisplayModeRecord DesktopMode() = 0;
    // Mode number index of the display's list; none past its end.
    virtual std::optional<TDisplayModeRecord> EnumMode(int32_t index) = 0;
    // Whether a full-screen switch to the mode would succeed; nothing changes.
    virtual bool TestMode(const TDisplayModeRecord& mode) = 0;
    // Switches to the mode full screen; false when the display refuses it.
    virtual bool SetMode(const TDisplayModeRecord& mode) = 0;
    // Gives the desktop its own mode back.
    virtual void RestoreMode() = 0;
    // The refresh rate in Hz the display runs at now; 0 when it does not say (a virtual display
    // that accepts any rate it is asked for).
    virtual int32_t RefreshRate() { return 0; }
};

// The display through SDL. The window is the one the switch makes full screen; it may still be
// unopened while the table is built.
std::unique_ptr<TDisplayDriver> DisplayDriverCreate(const TGameWindow& window);
