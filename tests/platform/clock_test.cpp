#include "game/platform/clock.h"
#include "game/platform/random.h"

#include <gtest/gtest.h>

#include <vector>

TEST(Cadencer, CallsWithElapsedTimeCappedAndStopsWhenDisabled)
{
    std::vector<float> calls;
    TCadencer c;
    c.OnProgress = [&](float dt) { calls.push_back(dt); };
    CadencerStep(c, 10.0);  // only takes the time
    CadencerStep(c, 10.02);
    CadencerStep(c, 11.0);  // a long stall counts as the cap
    CadencerStep(c, 10.5);  // a clock going back counts as nothing
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NEAR(calls[0], 0.02f, 1e-6);
    EXPECT_FLOAT_EQ(calls[1], 0.05f);
    EXPECT_FLOAT_EQ(calls[2], 0.0f);

    CadencerSetEnabled(c, false);
    CadencerStep(c, 12.0);
    EXPECT_EQ(calls.size(), 3u);
    CadencerSetEnabled(c, true);
    CadencerStep(c, 20.0);
    CadencerStep(c, 20.01);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_NEAR(calls[3], 0.01f, 1e-6); // the disabled time is not counted
}

TEST(Timer, FiresAtItsIntervalOnceWhenBehind)
{
    int fired = 0;
    TTimer t;
    t.OnTimer = [&] { ++fired; };
    TimerSetInterval(t, 100, 0.0);
    TimerSetEnabled(t, true, 0.0);
    TimerStep(t, 0.05);
    EXPECT_EQ(fired, 0);
    TimerStep(t, 0.1);
    EXPECT_EQ(fired, 1);
    TimerStep(t, 0.15);
    EXPECT_EQ(fired, 1);
    TimerStep(t, 1.0); // far behind: one firing, the next an interval later
    EXPECT_EQ(fired, 2);
    TimerStep(t, 1.05);
    EXPECT_EQ(fired, 2);
    TimerStep(t, 1.1);
    EXPECT_EQ(fired, 3);
    TimerSetEnabled(t, false, 1.1);
    TimerStep(t, 5.0);
    EXPECT_EQ(fired, 3);
}

TEST(Timer, SameIntervalDoesNotRestartButANewOneDoes)
{
    int fired = 0;
    TTimer t;
    t.OnTimer = [&] { ++fired; };
    TimerSetInterval(t, 500, 0.0);
    TimerSetEnabled(t, true, 0.0);
    TimerSetInterval(t, 500, 0.4); // the music timer is set to its own interval every tick
    TimerSetEnabled(t, true, 0.4);
    TimerStep(t, 0.5);
    EXPECT_EQ(fired, 1);
    TimerSetInterval(t, 300, 0.6);
    TimerStep(t, 0.8);
    EXPECT_EQ(fired, 1);
    TimerStep(t, 0.9);
    EXPECT_EQ(fired, 2);
}

TEST(Timer, HandlerMayStopItsOwnTimer)
{
    int fired = 0;
    TTimer t;
    t.OnTimer = [&] {
        ++fired;
        TimerSetEnabled(t, false, 0);
    };
    TimerSetInterval(t, 10, 0.0);
    TimerSetEnabled(t, true, 0.0);
    TimerStep(t, 1.0);
    TimerStep(t, 2.0);
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(t.Enabled);
}

TEST(Random, LinearCongruentialDraws)
{
    TRandom rng;
    RandomSetSeed(rng, 0);
    // seed 1, then 134775814, then 134775813 * 134775814 + 1 mod 2^32 = 3698175007
    EXPECT_EQ(RandomBelow(rng, 100), 0u);
    EXPECT_EQ(RandomBelow(rng, 100), 3u);
    EXPECT_EQ(rng.Seed, 134775814u);
    EXPECT_EQ(RandomBelow(rng, 100), 86u);
    EXPECT_EQ(RandomBelow(rng, 0), 0u);
}

TEST(FramePacer, SleepsToTheNextBoundaryOnlyWhereTheSwapReturnedEarly)
{
    TFramePacer p;
    FramePacerSetRate(p, 50); // 20 ms frames
    EXPECT_EQ(FramePacerWait(p, 1.000), 0.0); // the first frame only sets the boundary: 1.020
    // Swaps that return at once: each frame sleeps to its boundary, which advances by whole
    // periods, so the rate holds even when the sleeps overshoot a little.
    EXPECT_NEAR(FramePacerWait(p, 1.004), 0.016, 1e-9);
    EXPECT_NEAR(FramePacerWait(p, 1.0215 + 0.003), 0.0155, 1e-9); // woke 1.5 ms late
    EXPECT_NEAR(p.Next, 1.060, 1e-9);
    // A swap that waited for the display returns on the boundary: no sleep on top.
    EXPECT_EQ(FramePacerWait(p, 1.0595), 0.0);
    EXPECT_NEAR(p.Next, 1.0795, 1e-9);
    // A frame that overran is not made up for by a burst of short frames.
    EXPECT_EQ(FramePacerWait(p, 1.200), 0.0);
    EXPECT_NEAR(FramePacerWait(p, 1.205), 0.015, 1e-9);

    // An unknown rate paces at 60 Hz.
    for (const int32_t unknown : {0, -5}) {
        FramePacerSetRate(p, unknown);
        EXPECT_DOUBLE_EQ(p.Period, 1.0 / 60);
    }
    FramePacerSetRate(p, 144);
    EXPECT_DOUBLE_EQ(p.Period, 1.0 / 144);
}
