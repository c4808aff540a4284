// Display modes: the table of full-screen modes the machine accepts, the search for the best one
// for a wanted size and depth, the switch with a refresh-rate search and the restore at exit.
// The display itself sits behind TDisplayDriver, so the search and the table are tested headless.
#pragma once

#include "../platform/display.h"

#include <array>
#include <cstdint>
#include <string>

struct TVideoMode {
    uint16_t Width = 0;
    uint16_t Height = 0;
    uint8_t ColorDepth = 0;
    std::string Description;
};

constexpr int32_t kVideoModeCapacity = 201;
constexpr int32_t kVideoModeLimit = 200;

// The unit's state: entry 0 is the desktop, entries 1 to Count - 1 the accepted modes in the order
// they were added. Current is 0 until a switch succeeds.
struct TDisplayModes {
    TDisplayDriver* Driver = nullptr;
    std::array<TVideoMode, kVideoModeCapacity> Modes{};
    int32_t Count = 1;
    int32_t Current = 0;
};

// The program's one table, built at start by the entry.
TDisplayModes& DisplayModes();

void DisplayReadModes(TDisplayModes& modes, TDisplayDriver& driver);
void DisplayAddMode(TDisplayModes& modes, const TDisplayModeRecord& mode);
int32_t DisplayFindMode(const TDisplayModes& modes, int32_t width, int32_t height, int32_t depth);
bool DisplaySetFullscreen(TDisplayModes& modes, int32_t index, bool autoRate, int32_t rate);
void DisplayRestoreMode(TDisplayModes& modes);
// The refresh rate the display runs at after the switch (the fixed rate or the one the search
// found); 0 when the display does not say. The main loop paces its frames by it.
int32_t DisplayRefreshRate(const TDisplayModes& modes);
// At program end: the desktop mode comes back when a switch away from entry 0 succeeded.
void DisplayFinalize(TDisplayModes& modes);
