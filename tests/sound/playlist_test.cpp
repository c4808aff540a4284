// The wave playlist: track files and their lengths, loading, playing and stopping, and the game
// shell's music timer stepping it.
#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/engine/zelGame.h"
#include "game/engine/zelScene/save.h"
#include "game/platform/openal/openal_sound.h"
#include "game/sound/backMusic.h"
#include "tests/engine/shell_fakes.h"
#include "tools/formats/scene.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A wave file made chunk by chunk, so that its header can say what a test needs.
struct WaveBytes {
    Stream Out;
    WaveBytes()
    {
        Out.WriteBytes("RIFF", 4);
        Out.WriteUInt32(0);
        Out.WriteBytes("WAVE", 4);
    }
    WaveBytes& Format(uint32_t bytesPerSecond, uint32_t size = 16)
    {
        Out.WriteBytes("fmt ", 4);
        Out.WriteUInt32(size);
        const uint8_t head[8] = {1, 0, 1, 0, 0x40, 0x1f, 0, 0}; // PCM, mono, 8000 Hz
        Out.WriteBytes(head, std::min<size_t>(size, 8));
        if (size >= 12)
            Out.WriteUInt32(bytesPerSecond);
        for (uint32_t i = 12; i < size; ++i)
            Out.WriteByte(i == 12 ? 1 : i == 14 ? 8 : 0); // block align 1, 8 bits
        return *this;
    }
    WaveBytes& Chunk(const char* tag, uint32_t size, uint32_t present)
    {
        Out.WriteBytes(tag, 4);
        Out.WriteUInt32(size);
        for (uint32_t i = 0; i < present; ++i)
            Out.WriteByte(0x80);
        return *this;
    }
    WaveBytes& Data(uint32_t size) { return Chunk("data", size, size); }
    std::vector<uint8_t> Bytes() { return Out.TakeBytes(); }
};

// A mono 16-bit tone at 8000 Hz: 16000 bytes of data per second.
std::vector<uint8_t> ToneWav(int32_t ms)
{
    return WriteWav(MakeTone(ms, 400, 0.5f, 8000), 1, 8000);
}

struct WavePlaylist : ::testing::Test {
    TGameFolder Folder;
    TFakeSoundLibrary Library;
    TWaveList List{&Library, {}};
    TBackMusic Music;

    WavePlaylist() { Music.WaveList = &List; }
    void WriteTrack(int32_t track, const std::vector<uint8_t>& bytes)
    {
        Folder.Write(WavePlaylistTrackPath(track), bytes);
    }
    // Tracks 0 to 6, track i lasting (i + 1) * 100 ms.
    void WriteSevenTracks()
    {
        for (int32_t i = 0; i < 7; ++i)
            WriteTrack(i, ToneWav((i + 1) * 100));
    }
    const TFakeSoundLibrary::Channel& ChannelOf(int32_t track) { return Library.At(List.Items[size_t(track)].Channel); }
};

} // namespace

TEST(WavePlaylistFiles, TracksAreNumberedFromOneWithTwoDigits)
{
    EXPECT_EQ(WavePlaylistTrackPath(0), "zelSound\\music\\_back_01.wav");
    EXPECT_EQ(WavePlaylistTrackPath(6), "zelSound\\music\\_back_07.wav");
    EXPECT_EQ(WavePlaylistTrackPath(9), "zelSound\\music\\_back_10.wav");
}

TEST(WavePlaylistFiles, LengthIsTheDataOverTheAverageByteRate)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t ms;
    } cases[] = {
        {"ten seconds of tone", ToneWav(10000), 10000},
        {"1.5 ms rounds up", WaveBytes().Format(2000).Data(3).Bytes(), 2},
        {"2.5 ms rounds to even", WaveBytes().Format(2000).Data(5).Bytes(), 2},
        {"no byte rate", WaveBytes().Format(0).Data(4).Bytes(), 0},
        {"longer format, odd chunk padded before the data",
         WaveBytes().Format(1000, 18).Chunk("LIST", 3, 4).Data(1000).Bytes(), 1000},
    };
    for (auto& c : cases) {
        Stream in(c.bytes);
        EXPECT_EQ(WavePlaylistReadLength(in), c.ms) << c.what;
    }
}

TEST(WavePlaylistFiles, DamagedWavesAreRefused)
{
    std::vector<uint8_t> notRiff = ToneWav(10);
    notRiff[0] = 'X';
    std::vector<uint8_t> notWave = ToneWav(10);
    notWave[8] = 'X';
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"empty", {}},
        {"not RIFF", notRiff},
        {"not WAVE", notWave},
        {"header only", WaveBytes().Bytes()},
        {"data before its format", WaveBytes().Data(4).Format(1000).Bytes()},
        {"format too short", WaveBytes().Format(1000, 10).Data(4).Bytes()},
        {"data larger than the file", WaveBytes().Format(1000).Chunk("data", 0xFFFFFFF0u, 8).Bytes()},
        {"chunk past the end", WaveBytes().Format(1000).Chunk("LIST", 0x7FFFFFFFu, 2).Bytes()},
    };
    for (auto& c : cases) {
        Stream in(c.bytes);
        EXPECT_THROW(WavePlaylistReadLength(in), ReadError) << c.what;
    }
}

TEST_F(WavePlaylist, LoadingFillsTheListAndLeavesThePlaylistOff)
{
    WriteSevenTracks();
    Music.PlaylistOn = true;
    Music.CurrentTrack = 5;
    WavePlaylistLoad(Music, 7);
    EXPECT_FALSE(Music.PlaylistOn);
    EXPECT_EQ(Music.CurrentTrack, 0);
    EXPECT_EQ(Music.TrackLengths, (std::vector<int32_t>{100, 200, 300, 400, 500, 600, 700}));
    ASSERT_EQ(List.Count(), 7);
    ASSERT_EQ(Library.Loaded.size(), 7u);
    EXPECT_EQ(Library.Loaded[0], "zelSound\\music\\_back_01.wav");
    EXPECT_EQ(Library.Loaded[6], "zelSound\\music\\_back_07.wav");

    // Loading again replaces the tracks instead of adding to them.
    Music.PlaylistOn = true;
    WavePlaylistPlayTrack(Music, 0);
    const int32_t channel = List.Items[0].Channel;
    WavePlaylistLoad(Music, 7);
    EXPECT_EQ(List.Count(), 7);
    EXPECT_EQ(List.Items.size(), 7u);
    EXPECT_EQ(Library.Unloaded.size(), 7u);
    EXPECT_EQ(Library.ChannelStatus(channel), 0);
    EXPECT_EQ(Music.TrackLengths.size(), 7u);
}

// Music that cannot be read only stays silent: a missing, empty, cut or garbled track keeps its
// place in the list with no sound and the length 0, and the tracks after it load as usual.
TEST_F(WavePlaylist, AMissingOrDamagedTrackIsSilentAndTheOthersLoad)
{
    WriteSevenTracks();
    std::filesystem::remove(Folder.Path / "zelSound/music/_back_02.wav");
    WriteTrack(2, {});
    WriteTrack(3, WaveBytes().Format(1000).Chunk("data", 100000, 10).Bytes());
    std::vector<uint8_t> noise(3000);
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = uint8_t(i * 131 + 7);
    WriteTrack(4, noise);
    EXPECT_NO_THROW(WavePlaylistLoad(Music, 7));
    ASSERT_EQ(List.Count(), 7);
    EXPECT_EQ(Music.TrackLengths, (std::vector<int32_t>{100, 0, 0, 0, 0, 600, 700}));
    for (const int32_t bad : {1, 2, 3, 4})
        EXPECT_EQ(List.Items[size_t(bad)].Sample, 0) << bad;
    // The library never sees a bad track.
    EXPECT_EQ(Library.Loaded, (std::vector<std::string>{"zelSound\\music\\_back_01.wav",
                                                         "zelSound\\music\\_back_06.wav",
                                                         "zelSound\\music\\_back_07.wav"}));

    // A silent track plays nothing and takes no time; the good ones play as usual.
    Music.PlaylistOn = true;
    WavePlaylistPlayTrack(Music, 5);
    EXPECT_EQ(Music.CurrentLength, 600);
    WavePlaylistPlayTrack(Music, 3);
    EXPECT_EQ(Music.CurrentTrack, 3);
    EXPECT_EQ(Music.CurrentLength, 0);
    EXPECT_EQ(Library.Playing(), 0);
}

TEST_F(WavePlaylist, PlayingStartsOneTrackOnceAtItsVolume)
{
    WriteSevenTracks();
    WavePlaylistLoad(Music, 7);

    // Off: nothing plays.
    WavePlaylistPlayTrack(Music, 2);
    EXPECT_EQ(Library.Channels.size(), 0u);
    EXPECT_EQ(Music.CurrentLength, 0);

    Music.PlaylistOn = true;
    WavePlaylistPlayTrack(Music, 2);
    EXPECT_EQ(Music.CurrentTrack, 2);
    EXPECT_EQ(Music.CurrentLength, 300);
    EXPECT_EQ(List.Items[2].Volume, -1600);
    const auto& first = ChannelOf(2);
    EXPECT_EQ(first.Sample, List.Items[2].Sample);
    EXPECT_TRUE(first.Started);
    EXPECT_FALSE(first.Loop);
    EXPECT_EQ(first.Volumes, std::vector<int32_t>{16}); // 16 dB down is a sixth of the amplitude

    // The next track takes over alone.
    const int32_t firstChannel = List.Items[2].Channel;
    WavePlaylistPlayTrack(Music, 5);
    EXPECT_EQ(Library.Playing(), 1);
    EXPECT_EQ(Library.ChannelStatus(firstChannel), 0);
    EXPECT_EQ(Library.ChannelStatus(List.Items[5].Channel), 1);
    EXPECT_EQ(Music.CurrentLength, 600);

    // A track outside the list touches nothing.
    for (const int32_t bad : {-1, 7, 1000}) {
        WavePlaylistPlayTrack(Music, bad);
        EXPECT_EQ(Music.CurrentTrack, 5) << bad;
        EXPECT_EQ(Library.Playing(), 1) << bad;
    }
}

TEST_F(WavePlaylist, OnWithoutTracksPlaysNothingAndKeepsTheLength)
{
    Music.PlaylistOn = true;
    Music.CurrentLength = 1234;
    WavePlaylistPlayTrack(Music, 0);
    EXPECT_EQ(Music.CurrentLength, 1234);
    EXPECT_TRUE(Library.Channels.empty());

    TBackMusic unbound;
    unbound.PlaylistOn = true;
    WavePlaylistLoad(unbound, 7);
    WavePlaylistPlayTrack(unbound, 0);
    WavePlaylistStop(unbound);
    EXPECT_EQ(WavePlaylistCount(unbound), 0);
}

TEST_F(WavePlaylist, StoppingSilencesTheTracksOnlyWhileOn)
{
    WriteSevenTracks();
    WavePlaylistLoad(Music, 7);
    Music.PlaylistOn = true;
    WavePlaylistPlayTrack(Music, 1);
    const int32_t channel = List.Items[1].Channel;

    // Switched off by a script without stopping: a stop then changes nothing.
    Music.PlaylistOn = false;
    WavePlaylistStop(Music);
    EXPECT_EQ(Library.ChannelStatus(channel), 1);
    EXPECT_FALSE(Music.PlaylistOn);

    Music.PlaylistOn = true;
    WavePlaylistStop(Music);
    EXPECT_EQ(Library.ChannelStatus(channel), 0);
    EXPECT_FALSE(Music.PlaylistOn);
    EXPECT_EQ(Music.CurrentTrack, 1);
}

TEST_F(WavePlaylist, TheShellsMusicTimerStepsThroughTheLoadedTracks)
{
    Folder.WriteStartFiles();
    WriteSevenTracks();
    FakeFormHost host;
    TSceneViewer viewer{true, true};
    auto game = std::make_unique<TzelGame>();
    game->Scene.Sound.Library = &Library;
    ShellInit(*game, host, viewer);
    TBackMusic& music = game->Scene.BackMusic;
    ASSERT_EQ(music.WaveList, &game->WaveList);
    EXPECT_EQ(game->WaveList.Library, &Library);

    WavePlaylistLoad(music, 7);
    music.PlaylistOn = true;
    music.CurrentTrack = 3;
    ShellMusicTimerTick(*game);
    EXPECT_EQ(music.CurrentTrack, 5);
    EXPECT_EQ(game->MusicTimer.Interval, 600 + 10000);
    const int32_t channel = game->WaveList.Items[5].Channel;
    EXPECT_EQ(Library.ChannelStatus(channel), 1);

    // Past the last track it starts over at the first.
    ShellMusicTimerTick(*game);
    EXPECT_EQ(music.CurrentTrack, 0);
    EXPECT_EQ(game->MusicTimer.Interval, 100 + 10000);
    EXPECT_EQ(Library.ChannelStatus(channel), 0);
    EXPECT_EQ(Library.ChannelStatus(game->WaveList.Items[0].Channel), 1);
}

// A load refused after the running game was cleared brings back the game before it with its music:
// the track that played then, stopped by the start function of the refused save's scene (command 37)
// or by its loading the playlist again (35), plays again at once, and the music timer waits out its
// length and the 10 s gap from then, while the game runs on frame by frame. Music that did not play
// is not started: a scene that left the track playing keeps it and the timer's wait as they were,
// and so does the gap after a track.
TEST_F(WavePlaylist, ARefusedLoadPlaysAgainAtOnceTheTrackThatPlayedBeforeIt)
{
    struct Case {
        const char* what;
        std::vector<TzelCommand> starts; // the start function of the refused save's scene
        int32_t track;                   // the track the timer started last, before F3 is pressed
        bool playingBefore;              // it plays when F3 is pressed, else its gap runs
        bool startedAgain;
    } cases[] = {
        {"the playlist stopped", {ScriptCommand(37)}, 5, true, true},
        {"the playlist loaded again", {ScriptCommand(35)}, 5, true, true},
        {"the playlist stopped and loaded again", {ScriptCommand(37), ScriptCommand(35)}, 5, true, true},
        {"the first track, the playlist stopped", {ScriptCommand(37)}, 0, true, true},
        {"the playlist left playing", {}, 5, true, false},
        {"the playlist stopped in the gap after a track", {ScriptCommand(37)}, 5, false, false},
    };
    constexpr double kFrame = 0.02;
    Folder.WriteStartFiles();
    WriteSevenTracks();
    SceneFile start;
    start.Title = "init";
    start.Functions = {ScriptFunction("start", {})};
    Folder.Write("SCENE\\init.zel", SceneFileWrite(start));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneFile failing;
        failing.Title = "failing";
        failing.Functions = {ScriptFunction("start", {})};
        failing.Functions[0].Commands = c.starts;
        Folder.Write("SCENE\\failing.zel", SceneFileWrite(failing));
        FakeFormHost host;
        TSceneViewer viewer{true, true};
        TInputState input;
        auto game = std::make_unique<TzelGame>();
        game->Scene.Sound.Library = &Library;
        game->Scene.Input = &input;
        ShellInit(*game, host, viewer);
        TzelScene& scene = game->Scene;
        TBackMusic& music = scene.BackMusic;
        for (int i = 0; i < 40; ++i) // the fade-in
            game->Cadencer.OnProgress(0.05f);
        ASSERT_TRUE(scene.ControlOn);
        // A script of the scene loads the playlist and turns it on, as command 35 does; the timer,
        // stepping two tracks at a time, starts the case's track at 10 s.
        WavePlaylistLoad(music, 7);
        music.PlaylistOn = true;
        game->Now = 10;
        music.CurrentTrack = (c.track + 5) % 7;
        ShellMusicTimerTick(*game);
        ASSERT_EQ(music.CurrentTrack, c.track);
        const int32_t wait = (c.track + 1) * 100 + 10000;
        const int32_t following = c.track + 2 > 6 ? 0 : c.track + 2;
        const int32_t before = game->WaveList.Items[size_t(c.track)].Channel;
        if (!c.playingBefore)
            Library.Finish(before);
        const size_t channels = Library.Channels.size();
        const double due = game->MusicTimer.Due;
        ASSERT_DOUBLE_EQ(due, 10 + wait / 1000.0);
        // A quick save that names the failing scene and is cut after its header.
        std::vector<uint8_t> save = SaveBuildGame(scene, "").TakeBytes();
        save.resize(kSaveHeaderBytes + 10);
        const std::string name = "failing.zel";
        save[329] = uint8_t(name.size());
        std::copy(name.begin(), name.end(), save.begin() + 330);
        Folder.Write("save\\quick.save", save);

        game->Now = 15;
        InputKeyEvent(input, VK_F3, true);
        game->Cadencer.OnProgress(0.05f);
        InputKeyEvent(input, VK_F3, false);
        ASSERT_EQ(host.Messages.size(), 1u);
        EXPECT_NE(host.Messages[0].second.find("is damaged or does not fit its scene"), std::string::npos)
            << host.Messages[0].second;
        EXPECT_EQ(scene.SceneName.Str(), "init.zel");
        EXPECT_TRUE(music.PlaylistOn);
        EXPECT_EQ(music.CurrentTrack, c.track);
        EXPECT_EQ(game->WaveList.Count(), 7);
        const int32_t after = game->WaveList.Items[size_t(c.track)].Channel;
        EXPECT_EQ(Library.Channels.size() > channels, c.startedAgain);
        EXPECT_EQ(after == before, c.playingBefore && !c.startedAgain); // the same channel plays on
        for (int32_t track = 0; track < 7; ++track)
            EXPECT_EQ(Library.ChannelStatus(game->WaveList.Items[size_t(track)].Channel) == 1,
                      track == c.track && c.playingBefore)
                << track;
        EXPECT_EQ(game->MusicTimer.Interval, wait);
        EXPECT_TRUE(game->MusicTimer.Enabled);
        const double next = c.startedAgain ? 15 + wait / 1000.0 : due;
        EXPECT_DOUBLE_EQ(game->MusicTimer.Due, next);
        // The game runs on frame by frame as the shell's loop drives it; the timer's next firing
        // comes at its time, and not before.
        int32_t frames = 0;
        for (double now = 15 + kFrame; now < next - kFrame / 2; now += kFrame, ++frames)
            ShellClockStep(*game, now);
        EXPECT_GT(frames, 200);
        EXPECT_EQ(music.CurrentTrack, c.track);
        EXPECT_EQ(Library.ChannelStatus(after), c.playingBefore ? 1 : 0);
        ShellClockStep(*game, next);
        EXPECT_EQ(music.CurrentTrack, following);
        EXPECT_EQ(Library.ChannelStatus(game->WaveList.Items[size_t(following)].Channel), 1);
    }
}

TEST(WavePlaylistOpenAL, ATrackIsHeardAtASixthOfItsLevel)
{
    TGameFolder folder;
    constexpr int kRate = TOpenALSoundLibrary::kRate;
    folder.Write(WavePlaylistTrackPath(0), WriteWav(MakeTone(1000, 441, 0.5f, kRate), 1, kRate));
    TOpenALSoundLibrary lib{TSoundOutput::Loopback};
    lib.Init();
    TWaveList list{&lib, {}};
    TBackMusic music;
    music.WaveList = &list;
    WavePlaylistLoad(music, 1);
    EXPECT_EQ(music.TrackLengths, std::vector<int32_t>{1000});
    music.PlaylistOn = true;
    WavePlaylistPlayTrack(music, 0);

    const std::vector<float> mix = lib.Render(kRate / 10);
    double sum = 0;
    for (size_t i = 0; i < mix.size(); i += 2)
        sum += double(mix[i]) * mix[i];
    const double rms = std::sqrt(sum / double(mix.size() / 2));
    EXPECT_NEAR(rms, 0.16 * 0.5 / std::sqrt(2.0), 0.01);

    WavePlaylistStop(music);
    EXPECT_EQ(lib.ChannelStatus(list.Items[0].Channel), 0);
}
