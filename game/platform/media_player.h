// The media player that shows video inserts. The game relies on a few things only: setting the
// URL starts playback by itself; the play state is below 3 while nothing plays and 8 once the
// media has ended; the volume runs from 0 to 100; a play-state change reaches the handler between
// frames on the main thread, never from inside one of the calls below.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

enum : int32_t {
    kPlayStateUndefined = 0,
    kPlayStateStopped = 1,
    kPlayStatePaused = 2,
    kPlayStatePlaying = 3,
    kPlayStateMediaEnded = 8,
    kPlayStateTransitioning = 9,
};

class TMediaPlayer {
public:
    virtual ~TMediaPlayer() = default;
    // Opens the file (a game path) and starts playing it.
    virtual void SetUrl(std::string_view url) = 0;
    // Forgets the current media.
    virtual void Close() = 0;
    // Stops playback; the media stays open.
    virtual void Stop() = 0;
    virtual int32_t PlayState() const = 0;
    // 0 silent to 100 full; values outside are clamped.
    virtual void SetVolume(int32_t volume) = 0;
    virtual int32_t Volume() const = 0;
    // Handles what the player reported since the last call; calls the play-state handler once for
    // each change. Called by the main loop between frames.
    virtual void Poll() = 0;
    virtual void SetPlayStateHandler(std::function<void(int32_t)> handler) = 0;
    // Draws the current picture into the current GL context's window-sized framebuffer.
    virtual void Render(int32_t width, int32_t height) = 0;
    // Whether the player's engine runs: not before the first video is asked for.
    virtual bool Started() const = 0;
};

// Whether the video player's library is there to be loaded; the process is left as it was.
bool MediaPlayerInstalled();
// The real player. It loads its library and starts its engine when the first video is asked for
// (SetUrl), and keeps both for the videos after it; when that fails it says so on the standard
// error and reports the video stopped, as for a file that cannot be played. audioOutput names the
// audio output to use ("null" for none); empty means the system's sound server or card, falling
// back to silence when there is no device.
std::unique_ptr<TMediaPlayer> MediaPlayerCreate(std::string_view audioOutput = {});
