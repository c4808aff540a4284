// The OpenAL library on its offline mixer: what comes out of the mix is measured.
#include "game_folder.h"

#include "game/platform/openal/openal_sound.h"
#include "game/sound/zelSound.h"
#include "game/platform/files.h"
#include "tools/formats/sample.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr int kRate = TOpenALSoundLibrary::kRate;
// The RMS of a sine is its peak divided by √2, about 0.354 for a peak of 0.5.
constexpr float kToneRms = 0.5f / 1.41421356f; // a sine of peak 0.5

struct Level {
    double Left = 0, Right = 0;
};

// The mix is read as interleaved stereo: even floats go to the left, odd floats to the right. Sums
// are kept in double. An empty mix divides 0 by 0 frames.
Level Rms(const std::vector<float>& mix)
{
    Level l;
    const size_t frames = mix.size() / 2;
    for (size_t i = 0; i < frames; ++i) {
        l.Left += double(mix[i * 2]) * mix[i * 2];
        l.Right += double(mix[i * 2 + 1]) * mix[i * 2 + 1];
    }
    l.Left = std::sqrt(l.Left / double(frames));
    l.Right = std::sqrt(l.Right / double(frames));
    return l;
}

// The Loopback output mixes only when Render is called, so every level and position below is
// measured after a known number of frames.
struct OpenALFixture : ::testing::Test {
    TGameFolder folder;
    TOpenALSoundLibrary lib{TSoundOutput::Loopback};

    OpenALFixture() { lib.Init(); }

    // A mono tone at 441 Hz (whole periods in every 100 ms block) as WAV and as OGG.
    void WriteTone(const std::string& name, int32_t ms)
    {
        const auto tone = MakeTone(ms, 441, 0.5f, kRate);
        // The same tone is written under both extensions, so each test picks the format by the
        // path it loads.
        folder.Write("SFX\\OGG\\" + name + ".wav", WriteWav(tone, 1, kRate));
        folder.Write("SFX\\OGG\\" + name + ".ogg", WriteOggVorbis(tone, 1, kRate));
    }
    // The frame count multiplies before it divides, so 100 ms becomes kRate / 10 frames with no
    // rounding in between.
    Level RenderMs(int ms) { return Rms(lib.Render(kRate * ms / 1000)); }
};

TEST_F(OpenALFixture, LengthsAndPositionsAreExact)
{
    WriteTone("t", 1000);
    // The third path differs only in case and separators, and it is expected to open the same OGG
    // file.
    for (const char* file : {"SFX\\OGG\\t.ogg", "SFX\\OGG\\t.wav", "sfx/ogg/T.OGG"}) {
        const int32_t h = lib.SampleLoadFile(file);
        ASSERT_NE(h, 0) << file;
        EXPECT_EQ(lib.SampleGetFileLengthMs(h), 1000) << file;
        const int32_t c = lib.SamplePlay(h, false, true);
        EXPECT_EQ(lib.ChannelGetLengthMs(c), 1000);
        lib.Render(kRate / 4);
        EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 250) << file;
        // ChannelGetPlayPosition answers in frames, while the Ms getter answers in milliseconds.
        EXPECT_EQ(lib.ChannelGetPlayPosition(c), kRate / 4);
        EXPECT_EQ(lib.ChannelStatus(c), 1);
        lib.Render(kRate);
        // 1.25 s have been rendered against a 1 s sound. An ended channel reports position 0.
        EXPECT_EQ(lib.ChannelStatus(c), 0) << "ended";
        EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 0);
    }
}

TEST_F(OpenALFixture, VolumeAndPanFollowTheBalanceLaw)
{
    WriteTone("t", 2000);
    const int32_t c = lib.SamplePlay(lib.SampleLoadFile("SFX\\OGG\\t.wav"), true, true);
    struct Case {
        int32_t volume, pan;
        double left, right;
    } cases[] = {{100, 50, 1, 1}, {40, 50, 0.4, 0.4}, {100, 75, 0.5, 1}, {80, 40, 0.8, 0.64},
                 {100, 0, 1, 0}, {100, 100, 0, 1}, {0, 50, 0, 0}};
    for (const auto& k : cases) {
        lib.ChannelSetVolume(c, k.volume);
        lib.ChannelSetPan(c, k.pan);
        // These 20 ms are rendered and thrown away before the measurement.
        lib.Render(kRate / 50); // let the mixer's gain ramp settle
        const Level l = RenderMs(100);
        EXPECT_NEAR(l.Left, kToneRms * k.left, 0.003) << k.volume << "/" << k.pan;
        EXPECT_NEAR(l.Right, kToneRms * k.right, 0.003) << k.volume << "/" << k.pan;
    }
    // The last case set the volume to 0, and the loop flag still comes from SamplePlay.
    EXPECT_EQ(lib.ChannelGetVolume(c), 0);
    EXPECT_TRUE(lib.ChannelGetLoop(c));
}

TEST_F(OpenALFixture, LongSamplesStreamWithExactPositions)
{
    WriteTone("long", 10000);
    const int32_t h = lib.SampleLoadFile("SFX\\OGG\\long.ogg");
    EXPECT_EQ(lib.SampleGetFileLengthMs(h), 10000);

    const int32_t once = lib.SamplePlay(h, false, true);
    EXPECT_NEAR(RenderMs(100).Left, kToneRms, 0.003);
    // 100 ms plus 9.4 s puts the position at 9.5 s.
    lib.Render(kRate * 94 / 10);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(once), 9500);
    EXPECT_NEAR(RenderMs(100).Right, kToneRms, 0.003); // no gap where chunks meet
    // 9.6 s plus 0.5 s passes the 10 s end of a channel that does not loop.
    lib.Render(kRate / 2);
    EXPECT_EQ(lib.ChannelStatus(once), 0);

    const int32_t looped = lib.SamplePlay(h, true, false);
    // Positions are given in frames, so kRate × 9 is 9 s.
    lib.ChannelSetPlayPosition(looped, kRate * 9);
    lib.ChannelStart(looped);
    // 9 s plus 1.5 s on a 10 s loop wraps round to 0.5 s.
    lib.Render(kRate * 3 / 2);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(looped), 500); // round the end to the start again
    EXPECT_NEAR(RenderMs(100).Left, kToneRms, 0.003);
    lib.ChannelPause(looped, true);
    EXPECT_EQ(lib.ChannelStatus(looped), 2);
    lib.Render(kRate * 2);
    lib.ChannelPause(looped, false);
    // The 100 ms measured before the pause took the position to 600 ms; the two paused seconds
    // added nothing.
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(looped), 600);
    lib.ChannelSetPlayPosition(looped, kRate * 4);
    lib.Render(kRate / 4);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(looped), 4250);
    lib.ChannelSetLoop(looped, false);
    // From 4.25 s, with looping turned off, six seconds run past the end.
    lib.Render(kRate * 6);
    EXPECT_EQ(lib.ChannelStatus(looped), 0);
}

TEST_F(OpenALFixture, PauseHoldsThePositionAndHeldChannelsWaitForStart)
{
    WriteTone("t", 1000);
    const int32_t h = lib.SampleLoadFile("SFX\\OGG\\t.ogg");
    const int32_t c = lib.SamplePlay(h, false, true);
    lib.Render(kRate / 10);
    lib.ChannelPause(c, true);
    EXPECT_EQ(lib.ChannelStatus(c), 2);
    EXPECT_LT(RenderMs(100).Left, 1e-6);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 100);
    lib.ChannelPause(c, false);
    lib.Render(kRate / 10);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 200);

    // The getter's frames and the setter's frames share a unit, so the saved position carries over
    // to the new channel as it is.
    const int32_t saved = lib.ChannelGetPlayPosition(c);
    const int32_t again = lib.SamplePlay(h, false, false);
    // A channel created without start still reports status 1, but its position does not move until
    // ChannelStart.
    EXPECT_EQ(lib.ChannelStatus(again), 1);
    lib.ChannelSetPlayPosition(again, saved);
    lib.Render(kRate / 10);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(again), 200); // held: it has not moved
    lib.ChannelStart(again);
    lib.Render(kRate / 10);
    EXPECT_EQ(lib.ChannelGetPlayPositionMs(again), 300);

    // Stopping the handle ends both of its channels, including the one that was never stopped on
    // its own.
    lib.SampleStop(h);
    EXPECT_EQ(lib.ChannelStatus(c), 0);
    EXPECT_EQ(lib.ChannelStatus(again), 0);
}

TEST_F(OpenALFixture, AChannelMovedWhilePausedStaysPausedAndResumesThere)
{
    WriteTone("long", 10000); // streamed
    WriteTone("t", 3000);     // decoded whole
    // Each case is a streamed OGG, an OGG decoded whole, and a WAV.
    for (const char* file : {"SFX\\OGG\\long.ogg", "SFX\\OGG\\t.ogg", "SFX\\OGG\\t.wav"}) {
        const int32_t c = lib.SamplePlay(lib.SampleLoadFile(file), false, true);
        lib.Render(kRate / 10);
        lib.ChannelPause(c, true);
        lib.ChannelSetPlayPosition(c, kRate * 2);
        EXPECT_EQ(lib.ChannelStatus(c), 2) << file;
        EXPECT_LT(RenderMs(100).Left, 1e-6) << file;
        EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 2000) << file;
        lib.ChannelStart(c); // a start does not end a pause
        EXPECT_EQ(lib.ChannelStatus(c), 2) << file;
        lib.ChannelPause(c, false);
        EXPECT_EQ(lib.ChannelStatus(c), 1) << file;
        EXPECT_NEAR(RenderMs(100).Left, kToneRms, 0.003) << file;
        // Playback resumes from the moved position: 2000 ms plus the 100 ms just rendered.
        EXPECT_EQ(lib.ChannelGetPlayPositionMs(c), 2100) << file;
        lib.ChannelStop(c);
    }
}

TEST_F(OpenALFixture, BadFilesGiveSilentHandles)
{
    WriteTone("t", 300);
    const auto good = WriteOggVorbis(MakeTone(300, 441, 0.5f, kRate), 1, kRate);
    folder.Write("SFX\\OGG\\junk.ogg", std::vector<uint8_t>(500, 0x4f));
    folder.Write("SFX\\OGG\\empty.ogg", std::vector<uint8_t>{});
    // Only the first 60 bytes of a valid OGG file are kept.
    folder.Write("SFX\\OGG\\cut.ogg", std::vector<uint8_t>(good.begin(), good.begin() + 60));
    std::vector<uint8_t> wav = WriteWav(MakeTone(300, 441, 0.5f, kRate), 1, kRate);
    wav[40] = 0xff; // a data size far beyond the file
    wav[41] = 0xff;
    wav[42] = 0xff;
    wav[43] = 0x7f;
    folder.Write("SFX\\OGG\\long.wav", wav);
    for (const char* file :
         {"SFX\\OGG\\none.ogg", "SFX\\OGG\\junk.ogg", "SFX\\OGG\\empty.ogg", "SFX\\OGG\\cut.ogg", "..\\x.ogg"}) {
        const int32_t h = lib.SampleLoadFile(file);
        EXPECT_EQ(h, 0) << file;
        // Playing handle 0 is expected to give channel 0.
        EXPECT_EQ(lib.SamplePlay(h, false, true), 0);
    }
    const int32_t lying = lib.SampleLoadFile("SFX\\OGG\\long.wav");
    EXPECT_EQ(lib.SampleGetFileLengthMs(lying), 300); // what the file holds, not what it claims

    // An OGG file that claims days of sound is held to what its size can carry, and plays.
    const auto liar = WriteOggVorbis(MakeTone(300, 441, 0.5f, kRate), 1, kRate, int64_t(1) << 40);
    folder.Write("SFX\\OGG\\liar.ogg", liar);
    const int32_t big = lib.SampleLoadFile("SFX\\OGG\\liar.ogg");
    ASSERT_NE(big, 0);
    // The bound allows at most 256 frames per byte of file, turned into milliseconds. It is
    // computed in int64_t so the product cannot overflow.
    EXPECT_LE(int64_t(lib.SampleGetFileLengthMs(big)), int64_t(liar.size()) * 256 * 1000 / kRate);
    const int32_t c = lib.SamplePlay(big, false, true);
    EXPECT_EQ(lib.ChannelStatus(c), 1);
    // One second is rendered, well past the 300 ms the file actually holds.
    lib.Render(kRate);
    EXPECT_EQ(lib.ChannelStatus(c), 0);
    // Channel 0 and unknown channels answer 0 and change nothing.
    for (const int32_t c : {0, 12345, -1}) {
        lib.ChannelStop(c);
        lib.ChannelPause(c, true);
        lib.ChannelSetVolume(c, 50);
        EXPECT_EQ(lib.ChannelStatus(c), 0);
    }
}

// The engine on the real mixer: slots, positional and day-and-night levels, music fades.
struct EngineMixFixture : OpenALFixture {
    TzelSound sound;

    EngineMixFixture()
    {
        WriteTone("t", 3000);
        std::vector<TBankSampleSpec> samples;
        for (int i = 0; i < 9; ++i)
            samples.push_back({"s" + std::to_string(i), true, "t.wav", 0});
        folder.Write("SFX\\mix.bnk", WriteSoundBank(samples, {}));
        sound.Library = &lib;
        SoundInit(sound);
        SoundLoadBank(sound, "SFX\\mix.bnk");
    }
    // Discards 20 ms so gain changes can settle, then measures 100 ms.
    Level Settled()
    {
        lib.Render(kRate / 50);
        return RenderMs(100);
    }
};

TEST_F(EngineMixFixture, NinthStartIsDroppedAndTheEightPlayOn)
{
    sound.SoundVolume = 10;
    for (int i = 0; i < 9; ++i)
        SoundPlaySample(sound, i);
    // Eight in-phase tones at volume 10 sum to 0.8 of one tone at full volume.
    EXPECT_NEAR(Settled().Left, kToneRms * 0.8, 0.005);
    for (const auto& slot : sound.Slots)
        EXPECT_EQ(lib.ChannelStatus(slot.Channel), 1);
    // A result of -1 means no slot is free.
    EXPECT_EQ(SoundFindFreeSlot(sound), -1);
}

TEST_F(EngineMixFixture, PositionalSoundIsSilentAtItsRadiusAndPansGently)
{
    // The asserted levels fit a source at x 1000, y 300 with a radius of 250. A listener at 750 is
    // 250 away, where silence is expected; at 875 the listener is 125 away and the expected level
    // is 0.5.
    SoundPlayPositional(sound, 0, 1000, 300, 250);
    EXPECT_LT(Settled().Left, 1e-4); // silent until the first update
    SoundUpdatePositional(sound, 750, 300);
    const Level far = Settled();
    EXPECT_LT(far.Left + far.Right, 1e-4);

    SoundUpdatePositional(sound, 875, 300); // half the radius, the source to the right
    const Level mid = Settled();
    EXPECT_NEAR(mid.Right, kToneRms * 0.5, 0.003);
    // Pan 55 lowers the left side to (100 - 55) / 50 = 0.9.
    EXPECT_NEAR(mid.Left, kToneRms * 0.5 * 0.9, 0.003); // pan 55
    SoundUpdatePositional(sound, 1125, 300);
    const Level other = Settled();
    // At 1125 the listener is mirrored about the source, so the two sides swap.
    EXPECT_NEAR(other.Left, mid.Right, 0.003);
    EXPECT_NEAR(other.Right, mid.Left, 0.003);
}

TEST_F(EngineMixFixture, InverseDayNightSoundFollowsTheNight)
{
    sound.SoundVolume = 60;
    SoundPlayDayNight(sound, 0, true);
    SoundUpdateDayNight(sound, 100);
    EXPECT_LT(Settled().Left, 1e-4);
    SoundUpdateDayNight(sound, 0);
    // A day level of 0 gives the full SoundVolume of 60, so the level is 0.6. A day level of 25
    // gives 0.6 × 0.75 = 0.45.
    EXPECT_NEAR(Settled().Left, kToneRms * 0.6, 0.003);
    SoundUpdateDayNight(sound, 25);
    EXPECT_NEAR(Settled().Right, kToneRms * 0.45, 0.003);
}

TEST_F(EngineMixFixture, MusicCrossFadeOverTime)
{
    folder.Write("SFX\\OGG\\long.wav", WriteWav(MakeTone(8000, 441, 0.5f, kRate), 1, kRate));
    sound.Music.Volume = 80;
    MusicAddSample(sound.Music, "long.wav");
    MusicAddSample(sound.Music, "long.wav");
    MusicPlayNext(sound.Music);
    for (int step = 1; step <= 4; ++step) {
        SoundUpdateMusic(sound, 0.5f);
        // Each 0.5 s step adds 0.25 to the music level. Step 4 reaches 0.8 × 1, the full music
        // volume of 80.
        EXPECT_NEAR(Settled().Left, kToneRms * 0.8 * 0.25 * step, 0.004) << step;
    }
    MusicPlayNext(sound.Music);
    SoundUpdateMusic(sound, 1.0f);
    // The two voices started apart, so their tones do not add up: each voice's level is checked.
    EXPECT_EQ(lib.ChannelGetVolume(sound.Music.Channels[0]), 40);
    EXPECT_EQ(lib.ChannelGetVolume(sound.Music.Channels[1]), 40);
    // A further 1.1 s makes 2.1 s in total, which takes the old voice below 0. It is then expected
    // to have stopped, leaving the new voice at full level.
    SoundUpdateMusic(sound, 1.1f);
    EXPECT_EQ(lib.ChannelStatus(sound.Music.Channels[0]), 0);
    EXPECT_NEAR(Settled().Left, kToneRms * 0.8, 0.004);
}

} // namespace

namespace {

TEST(SampleSoundData, BankSubtitlesAndMusicLoad)
{
    TGameFolder folder;
    WriteSampleSound(".");
    TOpenALSoundLibrary lib(TSoundOutput::Loopback);
    TzelSound sound;
    sound.Library = &lib;
    SoundLoadComments(sound, "comments.dat");
    SoundInit(sound);
    SoundLoadBank(sound, "SFX\\start.bnk");
    const int32_t q = SoundFindSeq(sound, "talk");
    ASSERT_GE(q, 0);
    // The comment's bytes are converted from code page 1251 before they are compared with the
    // UTF-8 text.
    EXPECT_EQ(Cp1251ToUtf8(SoundSeqNextComment(sound, q)), "Добрый вечер! Я давно ждал вас у этой двери.");
    EXPECT_EQ(SoundSeqPlayNext(sound, q), 2200);
    for (int32_t i = 0; i < sound.SampleCount(); ++i)
        EXPECT_GT(SoundSampleLengthMs(sound, i), 0) << i;
    MusicAddSample(sound.Music, "music_day1.ogg");
    EXPECT_EQ(lib.SampleGetFileLengthMs(sound.Music.Samples[0]), 12000);
}

} // namespace

namespace {

TEST(OpenALDevice, WithoutASoundDeviceChannelsStillRunInRealTime)
{
    // OpenAL reads its driver list once per process, at its first use: the run without a driver
    // happens in a fresh copy of this program, whatever ran here before.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto run = [] {
        ::setenv("ALSOFT_DRIVERS", "nosuchdriver", 1);
        TGameFolder folder;
        folder.Write("SFX\\OGG\\beep.wav", WriteWav(MakeTone(150, 441, 0.5f, kRate), 1, kRate));
        TOpenALSoundLibrary lib(TSoundOutput::Device);
        lib.Init();
        // A device opening here means the driver setting had no effect, so the child reports
        // failure.
        if (lib.HasDevice()) {
            std::fprintf(stderr, "a device opened\n");
            return 1;
        }
        const int32_t c = lib.SamplePlay(lib.SampleLoadFile("SFX\\OGG\\beep.wav"), false, true);
        if (lib.ChannelStatus(c) != 1) {
            std::fprintf(stderr, "the channel did not start\n");
            return 1;
        }
        // A limit that only catches a channel that never ends: far above the tone's 0.15 s.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        // Polls every 10 ms, because with no device the channel is expected to run in real time.
        while (lib.ChannelStatus(c) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (lib.ChannelStatus(c) != 0) {
            std::fprintf(stderr, "the channel never ended\n");
            return 1;
        }
        return 0;
    };
    // std::_Exit ends the child with run's result and runs no destructors or atexit handlers. The
    // test needs exit code 0 and accepts any output on stderr.
    EXPECT_EXIT(std::_Exit(run()), ::testing::ExitedWithCode(0), "");
}

} // namespace
