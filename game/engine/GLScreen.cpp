/*
 * Keeps the table of video modes offered to the player and switches the display through a driver.
 * DisplayReadModes runs first: it binds the driver, puts the desktop at entry 0 and fills the rest
 * through DisplayAddMode, which tests each mode and drops duplicates. DisplayFindMode and
 * DisplaySetFullscreen then choose and apply an entry by index. Without a driver, adding and
 * setting modes do nothing.
 */
#include "GLScreen.h"

#include <cstdio>

namespace {

// Below this no monitor is worth offering; the search gives up there and reports failure, so the
// caller's fixed-rate retry follows.
constexpr int32_t kLowestSearchedRate = 50;
// The automatic rate search steps down by 5 from here, so it tries at most 21 rates, 150 to 50.
constexpr int32_t kHighestSearchedRate = 150;

std::string ModeDescription(int32_t width, int32_t height, int32_t depth)
{
    char text[64];
    std::snprintf(text, sizeof text, "%d x %d, %d bpp", width, height, depth);
    return text;
}

// Low resolutions offered when the driver does not simply accept any mode it is asked about.
void AddFallbackModes(TDisplayModes& modes)
{
    constexpr int32_t depths[] = {8, 15, 16, 24, 32};
    constexpr int32_t heights[] = {200, 240, 350, 400, 480};
    auto add = [&](int32_t width, int32_t height) {
        // 12 resolutions at 5 depths give 60 candidates, each tested and checked for duplicates,
        // until Count reaches kVideoModeLimit.
        for (const int32_t depth : depths)
            if (modes.Count < kVideoModeLimit)
                DisplayAddMode(modes, TDisplayModeRecord{width, height, depth, 0});
    };
    for (const int32_t width : {320, 360})
        for (const int32_t height : heights)
            add(width, height);
    add(400, 300);
    add(512, 384);
}

} // namespace

TDisplayModes& DisplayModes()
{
    static TDisplayModes modes;
    return modes;
}

void DisplayAddMode(TDisplayModes& modes, const TDisplayModeRecord& mode)
{
    if (modes.Driver == nullptr || modes.Count >= kVideoModeCapacity)
        return;
    // The check starts at 1, so the desktop entry never blocks an equal enumerated mode. Fields
    // are compared after truncation to their stored widths.
    for (int32_t i = 1; i < modes.Count; ++i) {
        const TVideoMode& m = modes.Modes[size_t(i)];
        if (m.ColorDepth == uint8_t(mode.BitsPerPixel) && m.Width == uint16_t(mode.Width) &&
            m.Height == uint16_t(mode.Height))
            return;
    }
    if (!modes.Driver->TestMode(mode))
        return;
    TVideoMode& entry = modes.Modes[size_t(modes.Count)];
    entry.Width = uint16_t(mode.Width);
    entry.Height = uint16_t(mode.Height);
    entry.ColorDepth = uint8_t(mode.BitsPerPixel);
    entry.Description = ModeDescription(mode.Width, mode.Height, mode.BitsPerPixel);
    ++modes.Count;
}

void DisplayReadModes(TDisplayModes& modes, TDisplayDriver& driver)
{
    modes.Driver = &driver;
    modes.Count = 1;
    modes.Current = 0;
    const TDisplayModeRecord desktop = driver.DesktopMode();
    modes.Modes[0] = TVideoMode{uint16_t(desktop.Width), uint16_t(desktop.Height),
                                uint8_t(desktop.BitsPerPixel), "default"};

    // Stops when the driver has no mode at this index or the table is full.
    for (int32_t index = 0; modes.Count < kVideoModeLimit; ++index) {
        const std::optional<TDisplayModeRecord> mode = driver.EnumMode(index);
        if (!mode)
            break;
        DisplayAddMode(modes, *mode);
    }

    // A driver that accepts a mode nobody has is not telling the truth about any of them.
    if (!driver.TestMode(TDisplayModeRecord{42, 37, 8, 0}))
        AddFallbackModes(modes);
}

int32_t DisplayFindMode(const TDisplayModes& modes, int32_t width, int32_t height, int32_t depth)
{
    // Entry 0, the desktop, is returned when no mode is at least as large in all three values.
    int32_t best = 0;
    int32_t dW = 9999, dH = 9999, dD = 99;
    for (int32_t i = 1; i < modes.Count; ++i) {
        const TVideoMode& m = modes.Modes[size_t(i)];
        const int32_t w = int32_t(m.Width) - width;
        const int32_t h = int32_t(m.Height) - height;
        const int32_t d = int32_t(m.ColorDepth) - depth;
        // A candidate wins only if no difference exceeds the best's on any axis, and ties go to
        // the later entry. Example: for 640 x 480 x 16, entry 1 (800 x 600 x 16) beats entry 2
        // (640 x 480 x 32), whose depth difference of 16 exceeds 0.
        if (w >= 0 && h >= 0 && d >= 0 && w <= dW && h <= dH && d <= dD) {
            dW = w;
            dH = h;
            dD = d;
            best = i;
        }
    }
    return best;
}

bool DisplaySetFullscreen(TDisplayModes& modes, int32_t index, bool autoRate, int32_t rate)
{
    if (modes.Driver == nullptr || index < 0 || index >= modes.Count)
        return false;
    const TVideoMode& entry = modes.Modes[size_t(index)];
    TDisplayModeRecord mode{entry.Width, entry.Height, entry.ColorDepth, rate};
    // The caller's rate is ignored here: a driver that accepts 85 Hz is asked 14 times, from 150
    // down to 85.
    if (autoRate) {
        mode.Frequency = kHighestSearchedRate;
        while (!modes.Driver->TestMode(mode)) {
            mode.Frequency -= 5;
            if (mode.Frequency < kLowestSearchedRate)
                return false;
        }
    }
    if (!modes.Driver->SetMode(mode))
        return false;
    modes.Current = index;
    return true;
}

void DisplayRestoreMode(TDisplayModes& modes)
{
    if (modes.Driver != nullptr)
        modes.Driver->RestoreMode();
}

int32_t DisplayRefreshRate(const TDisplayModes& modes)
{
    return modes.Driver != nullptr ? modes.Driver->RefreshRate() : 0;
}

void DisplayFinalize(TDisplayModes& modes)
{
    // Restores only when a mode other than the desktop entry was set. Count and Driver stay as
    // they are.
    if (modes.Current != 0)
        DisplayRestoreMode(modes);
    modes.Current = 0;
    for (TVideoMode& m : modes.Modes)
        m.Description.clear();
}
