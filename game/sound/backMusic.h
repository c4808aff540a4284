// The scene's wave-file playlist: seven tracks stepped one at a time by the game shell's music
// timer and switched on and off by scripts.
#pragma once

#include <cstdint>
#include <vector>

// The list of loaded tracks; it lives with the game shell, which creates it at start.
struct TWaveList;

struct TBackMusic {
    TWaveList* WaveList = nullptr;
    std::vector<int32_t> TrackLengths; // milliseconds
    int32_t CurrentLength = 0;         // ms of the track last started; the timer's next wait
    int32_t CurrentTrack = 0;
    bool PlaylistOn = false;
};
