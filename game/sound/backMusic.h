// The scene's wave-file playlist: seven tracks stepped one at a time by the game shell's music
// timer and switched on and off by scripts.
#pragma once

#include "../platform/sound_library.h"
#include "../platform/stream.h"

#include <cstdint>
#include <string>
#include <vector>

// The volume every track plays at, in hundredths of a decibel below full.
constexpr int32_t kWaveTrackVolume = -1600;
// Track numbers have two digits in the file names.
constexpr int32_t kWaveTrackLimit = 99;

// One loaded track: its sample in the sound library (0 when the library could not decode it, which
// keeps the track silent) and the channel of its last start.
struct TWaveItem {
    int32_t Sample = 0;
    int32_t Channel = 0;
    int32_t Volume = 0; // hundredths of a decibel, 0 = full
};

// The list of loaded tracks; it lives with the game shell, which creates it at start and binds it
// to the sound record's library.
struct TWaveList {
    TSoundLibrary* Library = nullptr; // null plays nothing
    std::vector<TWaveItem> Items;
    int32_t Count() const { return static_cast<int32_t>(Items.size()); }
};

struct TBackMusic {
    TWaveList* WaveList = nullptr;
    std::vector<int32_t> TrackLengths; // milliseconds
    int32_t CurrentLength = 0;         // ms of the track last started; the timer's next wait
    int32_t CurrentTrack = 0;
    bool PlaylistOn = false;
};

// "zelSound\music\_back_01.wav" for track 0, and so on.
std::string WavePlaylistTrackPath(int32_t track);
// The playing time of a RIFF WAVE file in ms: its data chunk's size over its format's average bytes
// per second, nearest, halves to even; 0 when the format gives no byte rate. A file that is not a
// wave, lacks its format before the data or is shorter than its data chunk raises ReadError.
int32_t WavePlaylistReadLength(Stream& in);
// The number of loaded tracks (0 without a list).
int32_t WavePlaylistCount(const TBackMusic& playlist);
// Stops every track and lets the list go empty.
void WaveListClear(TWaveList& list);

// Loads tracks 0 to n - 1 and leaves the playlist off. A track file that is missing or damaged
// raises nothing: it takes its place in the list silent, with the length 0.
void WavePlaylistLoad(TBackMusic& playlist, int32_t n);
// Starts track `track` alone, once, at the playlist's volume; only while the playlist is on and the
// current track is one of the loaded ones.
void WavePlaylistPlayTrack(TBackMusic& playlist, int32_t track);
// Stops every track and switches the playlist off; nothing while it is off.
void WavePlaylistStop(TBackMusic& playlist);
// Whether the playlist is on and its current track sounds now: started and not yet at its end.
bool WavePlaylistPlaying(const TBackMusic& playlist);
