#include "clock.h"

#include <algorithm>
#include <chrono>
#include <thread>

double ClockSeconds()
{
    const auto t = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(t).count();
}

uint64_t ClockCounter()
{
    return uint64_t(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

void CadencerStep(TCadencer& cadencer, double now)
{
    if (!cadencer.Enabled)
        return;
    const double last = cadencer.LastTime;
    cadencer.LastTime = now;
    if (last < 0)
        return;
    // A clock that went backwards (a test, a changed time source) counts as no time.
    const double dt = std::clamp(now - last, 0.0, double(cadencer.MaxDeltaTime));
    if (cadencer.OnProgress)
        cadencer.OnProgress(float(dt));
}

void CadencerSetEnabled(TCadencer& cadencer, bool enabled)
{
    if (enabled && !cadencer.Enabled)
        cadencer.LastTime = -1;
    cadencer.Enabled = enabled;
}

void TimerSetInterval(TTimer& timer, int32_t intervalMs, double now)
{
    if (intervalMs == timer.Interval)
        return;
    timer.Interval = intervalMs;
    timer.Due = now + intervalMs / 1000.0;
}

void TimerSetEnabled(TTimer& timer, bool enabled, double now)
{
    if (enabled == timer.Enabled)
        return;
    timer.Enabled = enabled;
    if (enabled)
        timer.Due = now + timer.Interval / 1000.0;
}

void TimerStep(TTimer& timer, double now)
{
    if (!timer.Enabled || timer.Interval <= 0 || now < timer.Due)
        return;
    const double interval = timer.Interval / 1000.0;
    timer.Due += interval;
    if (timer.Due <= now)
        timer.Due = now + interval;
    // The handler may change or stop the timer; it runs last so its changes stand.
    if (timer.OnTimer)
        timer.OnTimer();
}

void FramePacerSetRate(TFramePacer& pacer, int32_t hz)
{
    pacer.Period = 1.0 / double(hz > 0 ? hz : kDefaultRefreshRate);
    pacer.Next = -1;
}

double FramePacerWait(TFramePacer& pacer, double now)
{
    // A swap that returns this close to the boundary waited for the display: sleeping the rest
    // would only push the next frame past its own boundary.
    const double slack = pacer.Period / 8;
    if (pacer.Next < 0 || now >= pacer.Next - slack) {
        pacer.Next = now + pacer.Period;
        return 0;
    }
    const double wait = pacer.Next - now;
    pacer.Next += pacer.Period;
    return wait;
}

void ClockSleep(double seconds)
{
    if (seconds > 0)
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}
