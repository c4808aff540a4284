// The game clock: a cadencer that calls the frame handler with the time since its last call, and
// timers that fire at their interval. Both are plain records stepped by the main loop with the
// current time, on the main thread between frames; tests step them with times of their own.
#pragma once

#include <cstdint>
#include <functional>

// Seconds of a monotonic high-resolution clock; only differences mean anything.
double ClockSeconds();
// The raw high-resolution counter, for seeding.
uint64_t ClockCounter();

struct TCadencer {
    bool Enabled = true;
    float MaxDeltaTime = 0.05f;           // a long stall (loading, a dragged window) counts as this
    double LastTime = -1;                 // time of the last step; below 0: none yet
    std::function<void(float)> OnProgress; // the frame handler, given the elapsed seconds
};

// Calls the handler with the seconds since the last step, at most MaxDeltaTime. The first step
// (and the first after enabling) only takes the time: there is nothing to measure from.
void CadencerStep(TCadencer& cadencer, double now);
// Stops or starts the calls; enabling again does not count the time spent disabled.
void CadencerSetEnabled(TCadencer& cadencer, bool enabled);

struct TTimer {
    int32_t Interval = 1000; // milliseconds; 0 never fires
    bool Enabled = false;
    double Due = 0;          // time of the next firing
    std::function<void()> OnTimer;
};

// Both restart the wait from now when they change something, as a reset window timer does;
// setting the interval the timer already has, or enabling an enabled timer, changes nothing.
void TimerSetInterval(TTimer& timer, int32_t intervalMs, double now);
void TimerSetEnabled(TTimer& timer, bool enabled, double now);
// Fires the timer once when its time has come. A loop that fell behind gets one firing, not a
// burst, and the next one an interval later.
void TimerStep(TTimer& timer, double now);

// Frames at the display's refresh rate. Where the buffer swap waits for the display (vsync), the
// frame is already on its boundary; where it returns at once (no vsync, a virtual X server), the
// loop sleeps to the next boundary itself, so it never draws faster than the display shows.
struct TFramePacer {
    double Period = 1.0 / 60; // seconds per frame
    double Next = -1;         // the boundary the current frame ends on; below 0: none yet
};

constexpr int32_t kDefaultRefreshRate = 60;

// The display's refresh rate in Hz; 0 or less (unknown) counts as 60.
void FramePacerSetRate(TFramePacer& pacer, int32_t hz);
// Called after the frame's swap with the time then: the seconds to sleep before the next frame.
// A swap that already waited (it returned at the boundary or later) gets no sleep, and the next
// boundary is measured from it; a frame that overran starts a new sequence of boundaries rather
// than hurrying to catch up.
double FramePacerWait(TFramePacer& pacer, double now);
// Sleeps the calling thread (a real sleep, never a spin); nothing for 0 or less.
void ClockSleep(double seconds);
