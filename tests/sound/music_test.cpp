/*
 * Tests for the back-music player (TzelBackMusic with the Music* functions), run against
 * TFakeSoundLibrary so that no sound is produced. Time is driven by calling MusicTick with fixed
 * steps. Each test then checks the player's voices, levels and group cursor together with the
 * volume, status and start flag the fake recorded for each channel. The fixture attaches the fake,
 * calls MusicInit, and gives every loaded file a 60-second length, so tests can reach the end of a
 * track by setting PositionMs by hand.
 */
#include "fake_sound_library.h"

#include "game/platform/random.h"
#include "game/sound/zelSound.h"

#include <gtest/gtest.h>

namespace {

struct MusicFixture : ::testing::Test {
    TFakeSoundLibrary lib;
    TzelBackMusic music;

    MusicFixture()
    {
        music.Library = &lib;
        MusicInit(music);
        // With every track 60000 ms long, a position of 56000 leaves exactly 4000 ms.
        lib.DefaultLengthMs = 60000;
    }

    // Adds the names m0.ogg up to m(n-1).ogg, so track i is named "m" followed by i.
    void AddTracks(int n)
    {
        for (int i = 0; i < n; ++i)
            MusicAddSample(music, "m" + std::to_string(i) + ".ogg");
    }
    // Looks up the sample handle behind voice v's channel. At throws if the voice holds no channel
    // the fake created.
    int32_t VoiceSample(int v) { return lib.At(music.Channels[size_t(v)]).Sample; }
    void Ticks(int n, float dt)
    {
        for (int i = 0; i < n; ++i)
            MusicTick(music, dt);
    }
};

TEST_F(MusicFixture, CrossFadeLevelsOverTime)
{
    AddTracks(2);
    music.Volume = 70;
    music.CurrentGroup = -1;
    MusicPlayNext(music);
    EXPECT_EQ(music.CurrentVoice, 0);
    EXPECT_EQ(lib.Loaded[0], "SFX\\OGG\\m0.ogg");
    const int32_t first = music.Channels[0];
    EXPECT_TRUE(lib.At(first).Started);
    EXPECT_EQ(lib.At(first).Volume, 0);

    // Ten ticks of 0.1 s make one second. An expected level of 0.5 means a two-second fade-in, and
    // 70 × 0.5 = 35.
    Ticks(10, 0.1f); // a second: half way
    EXPECT_FLOAT_EQ(music.Levels[0], 0.5f);
    EXPECT_EQ(lib.At(first).Volume, 35);
    Ticks(10, 0.1f);
    EXPECT_EQ(lib.At(first).Volume, 70);

    MusicPlayNext(music);
    const int32_t second = music.Channels[1];
    EXPECT_EQ(music.CurrentVoice, 1);
    EXPECT_TRUE(music.FadingOut[0]);
    Ticks(5, 0.1f);
    EXPECT_EQ(lib.At(first).Volume, 52);  // 70 * 0.75 = 52.5, halves to even
    EXPECT_EQ(lib.At(second).Volume, 18); // 70 * 0.25 = 17.5
    // After the second start, 21 ticks make 2.1 s of fading at 0.5 per second. That takes the old
    // level from 1 to -0.05, while the new voice reaches its full 70.
    Ticks(16, 0.1f);
    EXPECT_EQ(lib.At(first).Status, 0); // stopped once its level fell below 0
    EXPECT_FALSE(music.FadingOut[0]);
    EXPECT_EQ(lib.At(second).Volume, 70);
}

TEST_F(MusicFixture, NextTrackStartsWhenLessThanFourSecondsRemain)
{
    AddTracks(2);
    MusicPlayNext(music);
    Ticks(20, 0.1f);
    const int32_t first = music.Channels[0];
    // The fake never advances PositionMs, so the remaining time is whatever the test writes here.
    lib.At(first).PositionMs = 56000; // exactly 4000 ms left: not yet
    MusicTick(music, 0.05f);
    EXPECT_EQ(music.CurrentVoice, 0);
    lib.At(first).PositionMs = 56001;
    MusicTick(music, 0.05f);
    EXPECT_EQ(music.CurrentVoice, 1);
    EXPECT_EQ(VoiceSample(1), music.Samples[1]);
}

// 3000 ms is under the 4000 ms threshold from the start, yet the switch is expected only on the
// twentieth tick, when two seconds of fade-in have passed.
TEST_F(MusicFixture, ShortTrackIsFollowedOnceAtFullLevel)
{
    AddTracks(2);
    lib.LengthMs["SFX\\OGG\\m0.ogg"] = 3000;
    MusicPlayNext(music);
    Ticks(19, 0.1f);
    EXPECT_EQ(music.CurrentVoice, 0);
    MusicTick(music, 0.1f);
    EXPECT_EQ(music.CurrentVoice, 1);
}

TEST_F(MusicFixture, GroupOfOneTrackCrossFadesWithItself)
{
    AddTracks(1);
    MusicAddGroup(music, "one");
    MusicAddGroup(music, "one");
    MusicAddGroup(music, "");
    // Adding the duplicate name "one" and the empty name is expected to leave a single group.
    ASSERT_EQ(music.GroupCount(), 1);
    MusicGroupAddSample(music.Groups[0], 0);
    MusicSelectGroup(music, 0);
    const int32_t first = music.Channels[0];
    Ticks(20, 0.1f);
    // 59000 of 60000 leaves 1000 ms, well inside the crossfade threshold.
    lib.At(first).PositionMs = 59000;
    MusicTick(music, 0.1f);
    EXPECT_EQ(music.CurrentVoice, 1);
    EXPECT_EQ(VoiceSample(1), VoiceSample(0));
}

TEST_F(MusicFixture, FirstSelectionStartsAfterARandomItem)
{
    AddTracks(5);
    MusicAddGroup(music, "g");
    // Items are added in reverse, so item i holds sample 4 - i.
    for (int i = 0; i < 5; ++i)
        MusicGroupAddSample(music.Groups[0], 4 - i);
    RandomSetSeed(GameRandom(), 1234);
    // A copy of the seeded generator predicts the draw MusicSelectGroup makes from GameRandom. The
    // expected first item is one past that draw; for a draw of 4 it is item 0, which holds sample
    // 4.
    TRandom copy = GameRandom();
    const int32_t draw = int32_t(RandomBelow(copy, 5));
    MusicSelectGroup(music, 0);
    const int32_t item = (draw + 1) % 5;
    EXPECT_EQ(music.Groups[0].Current, item);
    EXPECT_EQ(VoiceSample(0), music.Samples[size_t(4 - item)]);
    // Once RandomStart is cleared, the next selection steps the cursor by exactly one.
    EXPECT_FALSE(music.Groups[0].RandomStart);
    MusicSelectGroup(music, 0);
    EXPECT_EQ(music.Groups[0].Current, (item + 1) % 5);
}

TEST_F(MusicFixture, SelectionsThatFadeOutOrChangeNothing)
{
    AddTracks(1);
    MusicAddGroup(music, "empty");
    MusicPlayNext(music);
    ASSERT_EQ(music.CurrentVoice, 0);

    MusicSelectGroup(music, -2); // the location group before any was chosen
    EXPECT_EQ(music.CurrentVoice, -1);
    EXPECT_TRUE(music.FadingOut[0]);
    EXPECT_EQ(music.CurrentGroup, -1);

    // With no current voice the next track takes voice 0 and cuts the fade still on it.
    const int32_t fading = music.Channels[0];
    MusicSelectGroup(music, -1);
    EXPECT_EQ(music.CurrentVoice, 0);
    EXPECT_EQ(lib.At(fading).Status, 0);
    MusicSelectGroup(music, 0); // a group without items
    EXPECT_EQ(music.CurrentVoice, -1);
    EXPECT_EQ(music.CurrentGroup, 0);
    // An index past the group list is expected to leave CurrentGroup unchanged.
    MusicSelectGroup(music, 7);
    EXPECT_EQ(music.CurrentGroup, 0);
}

TEST_F(MusicFixture, EmptyUngroupedListLeavesTheTrackPlaying)
{
    MusicPlayNext(music);
    EXPECT_EQ(music.CurrentVoice, -1);
    // With no tracks, no channel is created at all.
    EXPECT_TRUE(lib.Channels.empty());
}

TEST_F(MusicFixture, ItemsOutsideTheSampleListPlayNothing)
{
    AddTracks(1);
    MusicAddGroup(music, "g");
    MusicGroupAddSample(music.Groups[0], 99);
    MusicGroupAddSample(music.Groups[0], -5);
    // Clearing RandomStart makes the order of play fixed.
    music.Groups[0].RandomStart = false;
    MusicSelectGroup(music, 0);
    MusicPlayNext(music);
    // Both item indices, 99 and -5, fall outside the one-track list. The empty Channels map shows
    // that no play got a channel, and a value of 0 here is the "no channel" value.
    EXPECT_EQ(music.Channels[0], 0);
    EXPECT_EQ(music.Channels[1], 0);
    EXPECT_TRUE(lib.Channels.empty());
}

} // namespace
