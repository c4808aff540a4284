/*
 * Tests the day cycle record: how DayTimeUpdate and DayTimeAdvance move and wrap Time, and how
 * tracks set a material's alpha or grey from key curves. It also covers the day level and sun
 * position derived from Time, the save block, and how scene ticks, scene clear and the game tick
 * use the cycle. LibraryOf gives a library with the chosen number of default materials, and
 * ResetDay gives a record after DayTimeReset. Time runs in fractions of a day, one day per 900
 * seconds at multiplier 1.
 */
#include "objects_fixture.h"
#include "tests/sound/fake_sound_library.h"

#include "game/engine/dayTime.h"
#include "game/platform/scenegraph.h"
#include "game/platform/stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TGLMaterialLibrary LibraryOf(int count)
{
    TGLMaterialLibrary lib;
    lib.Materials.resize(size_t(count));
    return lib;
}

TzelDayTime ResetDay()
{
    TzelDayTime day;
    DayTimeReset(day);
    return day;
}

} // namespace

TEST(DayTime, ResetAndUpdateRunHalfADayIn450Seconds)
{
    TzelDayTime day;
    DayTimeSetSunOrbit(day, 10, 20, 30);
    EXPECT_FLOAT_EQ(DayTimeDayLevel(day), 1); // a fresh record stands at noon's level
    DayTimeReset(day);
    EXPECT_TRUE(day.Enabled);
    EXPECT_EQ(day.SunRadius, 30); // the orbit survives a reset
    // Speed 1/900 at multiplier 1 brings Time to 0.5 after 450 one-second steps.
    for (int i = 0; i < 450; ++i)
        DayTimeUpdate(day, nullptr, 1);
    EXPECT_NEAR(day.Time, 0.5f, 1e-4);

    day.Multiplier = 2;
    day.Time = 0.99f;
    DayTimeUpdate(day, nullptr, 9); // + 0.02: wraps past 1 once
    EXPECT_NEAR(day.Time, 0.01f, 1e-5);

    day.Time = 0.5f;
    // With multiplier still 2, 1800 seconds add 4 days: 4.5, less one day, leaves 3.5.
    DayTimeUpdate(day, nullptr, 900 * 2); // two whole days in one step: only one is taken off
    EXPECT_NEAR(day.Time, 3.5f, 1e-4);
}

TEST(DayTime, TracksDriveAlphaAndGreyAlongTheirCurves)
{
    struct Case {
        int32_t kind;
        float time;
        float expected;
    } cases[] = {
        {0, 0.3f, 0.5f}, {0, 0.5f, 0}, {0, 0.7f, 0.5f}, {0, 0, 1}, {0, 1, 1},
        {1, 0.375f, 0.5f}, {1, 0.9f, 0.5f},
    };
    // Each case gets a fresh library of three and a track on material 2. An update of 0 seconds
    // applies the curve at the chosen time without moving it, and material 0 must keep alpha 1.
    for (const Case& c : cases) {
        TGLMaterialLibrary lib = LibraryOf(3);
        TzelDayTime day = ResetDay();
        DayTimeAddTrack(day, c.kind, 2);
        day.Time = c.time;
        DayTimeUpdate(day, &lib, 0);
        const TColor4& d = lib.Materials[2].Diffuse;
        // Kind 0 writes only alpha and leaves the default red of 0.8; kind 1 writes one value into
        // red, green and blue and leaves alpha at 1.
        if (c.kind == 0) {
            EXPECT_NEAR(d.A, c.expected, 1e-5) << "time " << c.time;
            EXPECT_FLOAT_EQ(d.R, 0.8f);
        } else {
            EXPECT_NEAR(d.R, c.expected, 1e-5) << "time " << c.time;
            EXPECT_EQ(d.G, d.R);
            EXPECT_EQ(d.B, d.R);
            EXPECT_FLOAT_EQ(d.A, 1);
        }
        EXPECT_FLOAT_EQ(lib.Materials[0].Diffuse.A, 1);
    }

    // A colour track on curve 3 late in the evening.
    TGLMaterialLibrary lib = LibraryOf(1);
    TzelDayTime day = ResetDay();
    DayTimeAddTrack(day, 1, 0);
    DayTimeSetCurve(day, 0, 3);
    day.Time = 0.95f;
    DayTimeUpdate(day, &lib, 0);
    EXPECT_NEAR(lib.Materials[0].Diffuse.R, 0.375f, 1e-5);
    EXPECT_NEAR(lib.Materials[0].Diffuse.B, 0.375f, 1e-5);

    // Still beyond a whole day after the update's one wrap: the track holds its last key.
    day.Time = 2.5f;
    DayTimeSetCurve(day, 0, 4);
    DayTimeUpdate(day, &lib, 0);
    // Time drops by exactly one day, leaving it above 1.
    EXPECT_FLOAT_EQ(day.Time, 1.5f);
    EXPECT_FLOAT_EQ(lib.Materials[0].Diffuse.R, 1);
}

TEST(DayTime, OtherKindsAndBadMaterialsTouchNothing)
{
    TGLMaterialLibrary lib = LibraryOf(2);
    TzelDayTime day = ResetDay();
    DayTimeAddTrack(day, 7, 0);  // a kind that drives nothing
    DayTimeAddTrack(day, 0, -1); // name not found: never added
    DayTimeAddTrack(day, 0, 5);  // past the library: kept, but sets nothing
    // Only the material -1 track is refused, so two tracks remain.
    ASSERT_EQ(day.TrackCount, 2);
    for (const TzelDayKey& k : day.Tracks[0].Keys)
        EXPECT_EQ(k.Value, 0); // a kind without a curve starts from empty keys
    day.Time = 0.5f;
    DayTimeUpdate(day, &lib, 0);
    // No material changed: kind 7 drives nothing and material 5 is past the two-entry library.
    for (const TGLLibMaterial& m : lib.Materials) {
        EXPECT_FLOAT_EQ(m.Diffuse.A, 1);
        EXPECT_FLOAT_EQ(m.Diffuse.R, 0.8f);
    }
}

TEST(DayTime, TrackLimitAndCurveChoice)
{
    TzelDayTime day = ResetDay();
    for (int i = 0; i < 40; ++i)
        DayTimeAddTrack(day, 0, i);
    // Tracks past 32 are ignored, so the last one kept is material 31.
    EXPECT_EQ(day.TrackCount, 32);
    EXPECT_EQ(day.Tracks[31].Material, 31);

    // Curve 2 puts key 2 at time 0.3; curves -1 and 5 are refused and leave that key as it was.
    DayTimeSetCurve(day, 3, 2);
    EXPECT_FLOAT_EQ(day.Tracks[3].Keys[2].Time, 0.3f);
    for (const int32_t curve : {-1, 5}) {
        DayTimeSetCurve(day, 3, curve);
        EXPECT_FLOAT_EQ(day.Tracks[3].Keys[2].Time, 0.3f);
    }
    for (const int32_t track : {-1, 32})
        DayTimeSetCurve(day, track, 1); // outside the table: nothing happens
    // Track 0's key 1 still reads 0.2 after the refused calls.
    EXPECT_FLOAT_EQ(day.Tracks[0].Keys[1].Time, 0.2f);
}

TEST(DayTime, ClearAndAdvanceResetOnlyAStoppedCycle)
{
    TzelDayTime day;
    day.Time = 0.4f;
    DayTimeAdvance(day, 0.3f); // not enabled: resets, the amount is dropped
    EXPECT_TRUE(day.Enabled);
    EXPECT_EQ(day.Time, 0);
    // A reset sets Speed to one day per 900 seconds.
    EXPECT_FLOAT_EQ(day.Speed, 1.0f / 900);

    DayTimeAddTrack(day, 0, 1);
    day.Time = 0.6f;
    day.Multiplier = 3;
    // On an enabled cycle, Advance drops the tracks and adds the amount without the multiplier:
    // 0.6 + 0.7 = 1.3, less one day, 0.3.
    DayTimeAdvance(day, 0.7f);
    EXPECT_EQ(day.TrackCount, 0);
    EXPECT_NEAR(day.Time, 0.3f, 1e-6);
    EXPECT_EQ(day.Multiplier, 3);

    DayTimeAdvance(day, 1.7f); // whole days fall away, to exactly 1 when it lands there
    EXPECT_FLOAT_EQ(day.Time, 1);
    DayTimeAdvance(day, 1e30f); // must end: 1 is far below this float's step
    EXPECT_GE(day.Time, 0);
    EXPECT_LE(day.Time, 1);

    day.Time = 0.25f;
    DayTimeAddTrack(day, 0, 1);
    // Clearing an enabled cycle drops the tracks and keeps Time.
    DayTimeClearTracks(day);
    EXPECT_EQ(day.TrackCount, 0);
    EXPECT_EQ(day.Time, 0.25f);

    TzelDayTime stopped;
    stopped.Time = 0.5f;
    // A default record is not enabled, so clearing it starts the cycle and sets Time back to 0.
    DayTimeClearTracks(stopped);
    EXPECT_TRUE(stopped.Enabled);
    EXPECT_EQ(stopped.Time, 0);
}

TEST(DayTime, DayLevelAndSunArc)
{
    struct Case {
        float time, level;
    } cases[] = {{0, 1}, {0.2f, 1}, {0.3f, 0.5f}, {0.6f, 0}, {0.85f, 0.5f}, {1, 1}, {1.5f, 1}};
    TzelDayTime day;
    for (const Case& c : cases) {
        day.Time = c.time;
        EXPECT_NEAR(DayTimeDayLevel(day), c.level, 1e-5) << "time " << c.time;
    }

    DayTimeSetSunOrbit(day, 100, 200, 50);
    const float pi = std::acos(-1.0f);
    day.Time = 0; // right of the centre, 18 degrees above it
    EXPECT_NEAR(DayTimeSunX(day), 100 + 50 * std::cos(pi / 10), 1e-3);
    // Y subtracts the sine, so the sun above the centre has the smaller y.
    EXPECT_NEAR(DayTimeSunY(day), 200 - 50 * std::sin(pi / 10), 1e-3);
    day.Time = 0.8f; // straight above the centre
    EXPECT_NEAR(DayTimeSunX(day), 100, 1e-3);
    EXPECT_NEAR(DayTimeSunY(day), 150, 1e-3);
}

TEST(DayTime, SaveBlockRoundTripsAndRejectsBrokenData)
{
    TzelDayTime day = ResetDay();
    DayTimeAddTrack(day, 0, 4);
    DayTimeAddTrack(day, 1, 9);
    DayTimeSetCurve(day, 1, 3);
    day.Time = 0.3f;
    day.Multiplier = 2;
    DayTimeSetSunOrbit(day, 1, 2, 3);
    Stream out;
    DayTimeSave(day, out);
    // The block is 29 bytes plus 56 per track, 141 bytes here, and a load must consume all of it.
    ASSERT_EQ(out.Size(), 29u + 2 * 56u);

    TzelDayTime loaded;
    Stream in(out.Bytes());
    DayTimeLoad(loaded, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.TrackCount, 2);
    EXPECT_EQ(loaded.Tracks[1].Material, 9);
    EXPECT_EQ(loaded.Tracks[1].Kind, 1);
    EXPECT_FLOAT_EQ(loaded.Tracks[1].Keys[3].Time, 0.9f);
    EXPECT_EQ(loaded.Time, 0.3f);
    EXPECT_EQ(loaded.Multiplier, 2);
    EXPECT_TRUE(loaded.Enabled);
    EXPECT_EQ(loaded.SunRadius, 3);

    // Every short block, and counts out of range, fail without touching the record.
    std::vector<std::vector<uint8_t>> broken;
    // Every prefix of the good block, the empty one included, must throw.
    for (size_t n = 0; n < out.Size(); ++n)
        broken.emplace_back(out.Bytes().begin(), out.Bytes().begin() + std::ptrdiff_t(n));
    // Counts of -1, 33 (one past the 32-track limit) and the int32 maximum are each followed by
    // zero bytes enough for 40 tracks, so only the count is at fault.
    for (const int32_t count : {-1, 33, std::numeric_limits<int32_t>::max()}) {
        Stream bad;
        bad.WriteInt32(count);
        for (int i = 0; i < 40 * 56; ++i)
            bad.WriteByte(0);
        broken.push_back(bad.Bytes());
    }
    for (const auto& bytes : broken) {
        // Time 0.7 and no tracks mark the target, so any partial write would show.
        TzelDayTime target = ResetDay();
        target.Time = 0.7f;
        Stream s(bytes);
        EXPECT_THROW(DayTimeLoad(target, s), ReadError) << bytes.size() << " bytes";
        EXPECT_EQ(target.Time, 0.7f);
        EXPECT_EQ(target.TrackCount, 0);
    }
}

TEST(DayTime, SceneTickMovesTheSunOnlyWhileEnabled)
{
    ObjectsFixture f;
    TGLMaterialLibrary lib = LibraryOf(1);
    // The scene's first library holds one material, and the object named sun is made the sun.
    f.Scene.Library1 = &lib;
    const int32_t sun = f.Add("sun", 5, 6);
    f.Scene.SunObject = sun;
    DayTimeSetSunOrbit(f.Scene.DayTime, 100, 200, 50);

    SceneTickDayTime(f.Scene, 10);
    EXPECT_EQ(f.Obj(sun).Props[kPropX], 5); // stopped cycle: nothing moves
    EXPECT_EQ(f.Scene.DayTime.Time, 0);

    DayTimeReset(f.Scene.DayTime);
    DayTimeAddTrack(f.Scene.DayTime, 0, 0);
    // 0.3 of a day's seconds brings Time to 0.3, where the alpha track gives 0.5, and the sun
    // object's X and Y props take the computed sun position.
    SceneTickDayTime(f.Scene, 900 * 0.3f);
    EXPECT_NEAR(f.Scene.DayTime.Time, 0.3f, 1e-5);
    EXPECT_NEAR(lib.Materials[0].Diffuse.A, 0.5f, 1e-4);
    EXPECT_FLOAT_EQ(f.Obj(sun).Props[kPropX], DayTimeSunX(f.Scene.DayTime));
    EXPECT_FLOAT_EQ(f.Obj(sun).Props[kPropY], DayTimeSunY(f.Scene.DayTime));

    for (const int32_t bad : {f.Scene.ObjectCount(), 1000}) {
        f.Scene.SunObject = bad; // a stale index moves nothing and does not crash
        SceneTickDayTime(f.Scene, 1);
    }
    // The tick also runs with no library set.
    f.Scene.Library1 = nullptr;
    SceneTickDayTime(f.Scene, 1);
}

TEST(DayTime, SceneClearDropsTracksAndStartsTheCycle)
{
    ObjectsFixture f;
    // A default scene's cycle is stopped, so clearing the scene starts it.
    SceneClear(f.Scene);
    EXPECT_TRUE(f.Scene.DayTime.Enabled);
    f.Scene.DayTime.Time = 0.4f;
    DayTimeAddTrack(f.Scene.DayTime, 0, 0);
    SceneClear(f.Scene);
    EXPECT_EQ(f.Scene.DayTime.TrackCount, 0);
    EXPECT_EQ(f.Scene.DayTime.Time, 0.4f); // the time of day runs on across scenes
}

TEST(DayTime, GameTickSetsTheDayNightSoundsWhileThereIsAPlayer)
{
    ObjectsFixture f;
    TFakeSoundLibrary lib;
    f.Scene.Sound.Library = &lib;
    const int32_t channel = lib.SamplePlay(1, true, true);
    // Slot 0 holds a looping channel marked DayNight, whose volume the game tick is to follow.
    TzelSoundSlot& slot = f.Scene.Sound.Slots[0];
    slot.Channel = channel;
    slot.DayNight = true;
    f.Scene.DayTime.Time = 0.35f; // day level 0.25

    SceneTickGame(f.Scene, 0.01f);
    EXPECT_TRUE(lib.At(channel).Volumes.empty()); // no player: the sounds are left alone

    f.AddPlayer(100, 100);
    // With a player present, the tick sets the volume from the day level: 0.25 gives 25.
    SceneTickGame(f.Scene, 0.01f);
    ASSERT_FALSE(lib.At(channel).Volumes.empty());
    EXPECT_EQ(lib.At(channel).Volume, 25);
}
