#include "game/engine/zelGame.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"
#include "game/platform/files.h"
#include "tools/formats/scene.h"

#include "shell_fakes.h"
#include "work_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

TEST(Shell, InitCreatesTheClockTimersAndSceneGraphInOrder)
{
    ShellFixture f;
    TzelGame& g = f.G();
    EXPECT_EQ(f.Host.ScreenSaver, std::vector<bool>{false});
    EXPECT_EQ(g.VideoTimer.Interval, 100);
    EXPECT_FALSE(g.VideoTimer.Enabled);
    EXPECT_EQ(g.MusicTimer.Interval, 5000);
    EXPECT_TRUE(g.MusicTimer.Enabled);
    EXPECT_TRUE(g.Cadencer.Enabled);
    EXPECT_FLOAT_EQ(g.Cadencer.MaxDeltaTime, 0.05f);
    ASSERT_NE(g.SceneGraph, nullptr);
    ASSERT_EQ(g.SceneGraph->Children.size(), 2u);
    EXPECT_EQ(g.SceneGraph->Children[0].get(), g.Camera);
    EXPECT_EQ(g.SceneGraph->Children[1].get(), g.Root);
    EXPECT_EQ(g.Scene.Layers[0]->Parent, g.Root);
    EXPECT_EQ(g.Scene.Library3, &g.Libraries[2]);
    EXPECT_EQ(g.MediaPlayer, &f.Player);
}

// A save the program was killed in leaves its temporary file; the next start removes it and keeps
// the saves.
// The temporaries of the game's own saves go; a player's file that only ends the same way stays.
TEST(Shell, StartRemovesUnfinishedSavesAndNothingElse)
{
    const std::vector<uint8_t> whole{1, 2, 3};
    ShellFixture f({}, [&](const WorkFolder& folder) {
        for (const char* name : {"slot03.save.tmp", "slot12.save.tmp", "quick.save.tmp", "notes.tmp", "slot13.save.tmp"})
            folder.Write("save/" + std::string(name), std::vector<uint8_t>{1});
        folder.Write("save/slot03.save", whole);
    });
    for (const char* removed : {"slot03.save.tmp", "slot12.save.tmp", "quick.save.tmp"})
        EXPECT_FALSE(f.Folder.Exists("save/" + std::string(removed))) << removed;
    for (const char* kept : {"notes.tmp", "slot13.save.tmp"})
        EXPECT_TRUE(f.Folder.Exists("save/" + std::string(kept))) << kept;
    EXPECT_EQ(f.Folder.Read("save/slot03.save"), whole);
}

TEST(Shell, OptionsAreTakenAsTheyAreWithTheirDefaults)
{
    struct Case {
        const char* ini;
        bool subtitles;
        int32_t freq;
        bool autoFreq;
        int32_t soundVolume, musicVolume;
    } cases[] = {
        {"", true, 75, true, 100, 70},
        {"[other]\nfreq=90\nsound_volume=5\n", true, 75, true, 100, 70},
        {"[options]\nsub_titles=0\nfreq=85\nauto_freq=0\nsound_volume=40\nmusic_volume=25\n", false, 85, false,
         40, 25},
        {"[options]\nsub_titles=-3\nfreq=abc\nauto_freq=7\nmusic_volume=150\n", false, 0, true, 100, 150},
        {"[OPTIONS]\nfreq=1000\nauto_freq=-1\nsub_titles=2\nsound_volume=-10\n", true, 1000, false, -10, 70},
    };
    for (const Case& c : cases) {
        ShellFixture f(c.ini);
        EXPECT_EQ(f.S().SubtitlesOn, c.subtitles) << c.ini;
        EXPECT_EQ(f.G().Freq, c.freq) << c.ini;
        EXPECT_EQ(f.G().AutoFreq, c.autoFreq) << c.ini;
        EXPECT_EQ(f.S().Sound.SoundVolume, c.soundVolume) << c.ini;
        EXPECT_EQ(f.S().Sound.Music.Volume, c.musicVolume) << c.ini;
        EXPECT_EQ(f.Player.Volume(), c.soundVolume) << c.ini; // the video plays at the effects volume
    }
}

TEST(Shell, ScreenshotsTakeTheFirstFreeNumber)
{
    for (const auto& [n, name] : {std::pair{0, "screen_0000.bmp"}, {7, "screen_0007.bmp"}, {42, "screen_0042.bmp"},
                                  {999, "screen_0999.bmp"}, {1234, "screen_1234.bmp"}, {9999, "screen_9999.bmp"}})
        EXPECT_EQ(ShellScreenshotName(n), name);

    ShellFixture f;
    f.Folder.Write("screen_0000.bmp", std::string("x"));
    f.Folder.Write("screen_0002.bmp", std::string("x"));
    // Holding Print Screen writes one picture per frame, each under the next free number.
    f.Press(VK_SNAPSHOT);
    ShellCadencerProgress(f.G(), 0.02f);
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_TRUE(f.Folder.Exists("screen_0001.bmp"));
    EXPECT_TRUE(f.Folder.Exists("screen_0003.bmp"));
    EXPECT_FALSE(f.Folder.Exists("screen_0004.bmp"));

    // The file is the viewer's picture as a 32-bit bitmap.
    Stream bmp = GameFileRead("screen_0001.bmp");
    EXPECT_EQ(bmp.ReadByte(), 'B');
    EXPECT_EQ(bmp.ReadByte(), 'M');
    bmp.Seek(18);
    EXPECT_EQ(bmp.ReadInt32(), 4);
    EXPECT_EQ(bmp.ReadInt32(), 2);
    bmp.Seek(28);
    EXPECT_EQ(bmp.ReadUInt16(), 32);

    // A released key after its press was seen writes nothing more.
    InputKeyEvent(f.Input, VK_SNAPSHOT, false);
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_FALSE(f.Folder.Exists("screen_0004.bmp"));
}

TEST(Shell, ScreenshotNumbersSkipNamesTakenByAnything)
{
    ShellFixture f;
    std::filesystem::create_directories(f.Folder.Path / "screen_0000.bmp");
    std::filesystem::create_symlink("nowhere", f.Folder.Path / "SCREEN_0001.BMP");
    f.Press(VK_SNAPSHOT);
    f.G().Cadencer.OnProgress(0.02f);
    EXPECT_TRUE(f.Host.Messages.empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(f.Folder.Path / "screen_0002.bmp"));
}

// A screenshot that cannot be written shows its error once, naming the cause, and the game goes on:
// the clock keeps running and the frame after it ticks the scene.
TEST(Shell, AFailedScreenshotIsShownOnceAndTheGameGoesOn)
{
    ShellFixture f;
    // A folder where the screenshot's temporary file would go: every write fails.
    std::filesystem::create_directories(f.Folder.Path / "screen_0000.bmp.tmp");
    f.Press(VK_SNAPSHOT); // held down over three frames
    for (int k = 0; k < 3; ++k)
        f.G().Cadencer.OnProgress(0.02f);
    EXPECT_TRUE(f.G().Cadencer.Enabled);
    ASSERT_EQ(f.Host.Messages.size(), 1u);
    EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Error);
    EXPECT_NE(f.Host.Messages[0].second.find("Is a directory"), std::string::npos) << f.Host.Messages[0].second;
    EXPECT_NE(f.Host.Messages[0].second.find("screen_0000.bmp"), std::string::npos);

    // Released and pressed again: a new failure is shown again.
    InputKeyEvent(f.Input, VK_SNAPSHOT, false);
    f.G().Cadencer.OnProgress(0.02f);
    f.Press(VK_SNAPSHOT);
    f.G().Cadencer.OnProgress(0.02f);
    EXPECT_EQ(f.Host.Messages.size(), 2u);
    EXPECT_TRUE(f.G().Cadencer.Enabled);
}

TEST(Shell, NoScreenshotWhenEveryNumberIsTaken)
{
    ShellFixture f;
    for (int32_t n = 0; n < 10000; ++n)
        std::ofstream(f.Folder.Path / ShellScreenshotName(n)).put('x');
    const auto count = [&] {
        return std::distance(std::filesystem::directory_iterator(f.Folder.Path), std::filesystem::directory_iterator{});
    };
    const auto before = count();
    ShellSaveScreenshot(f.G());
    EXPECT_EQ(count(), before);
}

TEST(Shell, QuitWinsOverAVideoRequestedInTheSameTick)
{
    ShellFixture f;
    f.S().QuitRequest = true;
    f.S().VideoRequest = true;
    f.S().VideoFile = "intro.avi";
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_TRUE(f.Host.Closed);
    EXPECT_EQ(f.Host.ScreenSaver, (std::vector<bool>{false, true}));
    EXPECT_FALSE(f.S().VideoPlaying);
    EXPECT_TRUE(f.Player.Calls.empty() || f.Player.Calls.back().rfind("url", 0) != 0);
}

TEST(Shell, VideoRequestStopsTheClockAndStartsThePlayer)
{
    ShellFixture f;
    f.S().VideoRequest = true;
    f.S().VideoFile = "intro.avi";
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_FALSE(f.Host.Closed);
    EXPECT_FALSE(f.G().Cadencer.Enabled);
    EXPECT_FALSE(f.Viewer.Visible);
    EXPECT_FALSE(f.S().VideoRequest);
    EXPECT_TRUE(f.S().VideoPlaying);
    EXPECT_TRUE(f.G().VideoTimer.Enabled);
    ASSERT_GE(f.Player.Calls.size(), 2u);
    EXPECT_EQ(f.Player.Calls[f.Player.Calls.size() - 2], "close");
    EXPECT_EQ(f.Player.Calls.back(), "url video\\intro.avi");

    // While it plays no scene tick runs: the script wait stands still.
    f.S().Wait = 1;
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_EQ(f.S().Wait, 1);
}

TEST(Shell, VideoWatchEndsTheVideoOnlyForItsReasons)
{
    struct Case {
        const char* name;
        bool playing;
        int32_t state;
        int32_t key; // 0: none
        bool ends;
    } cases[] = {
        {"opening", true, kPlayStateTransitioning, 0, false},
        {"playing", true, kPlayStatePlaying, 0, false},
        {"stopped", true, kPlayStateStopped, 0, true},
        {"paused", true, kPlayStatePaused, 0, true},
        {"undefined", true, kPlayStateUndefined, 0, true},
        {"media ended", true, kPlayStateMediaEnded, 0, true},
        {"Esc", true, kPlayStatePlaying, VK_ESCAPE, true},
        {"left button", true, kPlayStatePlaying, VK_LBUTTON, true},
        {"right button", true, kPlayStatePlaying, VK_RBUTTON, true},
        {"other key", true, kPlayStatePlaying, VK_SPACE, false},
        // The play-state handler also runs without a video.
        {"no video, stopped", false, kPlayStateStopped, 0, false},
        {"no video, media ended", false, kPlayStateMediaEnded, 0, true},
        {"no video, Esc", false, kPlayStateStopped, VK_ESCAPE, true},
    };
    for (const Case& c : cases) {
        ShellFixture f;
        if (c.playing) {
            f.S().VideoRequest = true;
            f.S().VideoFile = "a.avi";
            ShellCadencerProgress(f.G(), 0.02f);
        }
        f.Player.State = c.state;
        f.Player.Calls.clear();
        f.Input.CursorVisible = true;
        if (c.key != 0)
            f.Press(c.key);
        f.Press('A');
        InputKeyEvent(f.Input, 'A', false);
        ShellVideoWatchTick(f.G());
        EXPECT_FALSE(f.Input.CursorVisible) << c.name;
        EXPECT_EQ(f.G().Cadencer.Enabled, c.ends || !c.playing) << c.name;
        EXPECT_EQ(f.S().VideoPlaying, c.playing && !c.ends) << c.name;
        EXPECT_EQ(f.Viewer.Visible, c.ends || !c.playing) << c.name;
        EXPECT_EQ(f.G().VideoTimer.Enabled, c.playing && !c.ends) << c.name;
        EXPECT_EQ(f.Player.Calls, c.ends ? std::vector<std::string>{"stop"} : std::vector<std::string>{}) << c.name;
        // A press made during the video is dropped when it ends, kept otherwise.
        EXPECT_EQ(InputKeyTest(f.Input, 'A'), !c.ends) << c.name;
    }
}

TEST(Shell, FramesChangeOnlyWhileTheClockRunsOrAVideoShows)
{
    ShellFixture f;
    EXPECT_TRUE(ShellFrameChanges(f.G()));
    // A video stops the clock, but its pictures keep coming.
    f.S().VideoRequest = true;
    f.S().VideoFile = "a.avi";
    ShellCadencerProgress(f.G(), 0.02f);
    ASSERT_FALSE(f.G().Cadencer.Enabled);
    EXPECT_TRUE(ShellFrameChanges(f.G()));
    // A game whose clock an error stopped shows the same picture: nothing to draw.
    f.Viewer.Visible = true;
    EXPECT_FALSE(ShellFrameChanges(f.G()));
}

// A data file that cannot be read in play, met by a scene switch or by a script command: the game
// cannot go on, so after the box it ends with a failure instead of standing still in a window that
// takes no input. The box tells a missing file, with where the game looked, from a damaged one.
TEST(Shell, ErrorEscapingATickShowsTheBoxAndEndsTheGameWithAFailure)
{
    struct Case {
        const char* what;
        std::function<void(ShellFixture&)> prepare;
        const char* message;
        bool missing;
    } cases[] = {
        {"a scene switch to a scene that is not there",
         [](ShellFixture& f) {
             f.S().SceneName = "nowhere.zel";
             f.S().SwitchDelay = 0.01f;
         },
         "Cannot open file \"SCENE/nowhere.zel\". No such file or directory", true},
        {"a script loading a damaged pack",
         [](ShellFixture& f) {
             const std::filesystem::path bad = f.Folder.Path / "GFX" / "bad.vkp";
             std::filesystem::copy_file(f.Folder.Path / "GFX" / "person.vkp", bad);
             std::filesystem::resize_file(bad, std::filesystem::file_size(bad) / 2);
             ScriptAddFunction(f.S(), "load");
             f.S().Functions.back() = ScriptFunction("load", {ScriptCommand(49, {0}, {"bad.vkp"})});
             ScriptStartTimer(f.S(), f.S().FunctionCount() - 1, true, 0.01f);
         },
         "graphics pack \"GFX/bad.vkp\" is damaged: ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture f;
        f.S().FadeTime = -1;
        c.prepare(f);
        f.G().Cadencer.OnProgress(0.05f);
        EXPECT_FALSE(f.G().Cadencer.Enabled);
        EXPECT_TRUE(f.Host.Closed);
        EXPECT_EQ(f.G().ExitCode, kGameFailedExitCode);
        ASSERT_EQ(f.Host.Messages.size(), 1u);
        EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Error);
        const std::string text = Cp1251ToUtf8(f.Host.Messages[0].second);
        EXPECT_EQ(text.rfind(c.message, 0), 0u) << text;
        EXPECT_EQ(text.find("working folder \"" + std::filesystem::current_path().string() + "\"") != std::string::npos,
                  c.missing)
            << text;
        EXPECT_NE(text.find(kTroubleshootingPointer), std::string::npos) << text;
    }
}

// What the frame had reported before an error ended the game (a load refused, a save not written)
// is shown too, in the box's code page, before the error.
TEST(Shell, ErrorEndingTheGameShowsWhatTheFrameReportedBeforeIt)
{
    ShellFixture f;
    f.S().FadeTime = -1;
    const std::string reported = "Cannot load the saved game \"save/slot01.save\": the scene \"SCENE/башня.zel\" is damaged";
    SceneReportError(f.S(), reported);
    f.S().SceneName = "nowhere.zel";
    f.S().SwitchDelay = 0.01f;
    f.G().Cadencer.OnProgress(0.05f);
    EXPECT_TRUE(f.Host.Closed);
    EXPECT_EQ(f.G().ExitCode, kGameFailedExitCode);
    ASSERT_EQ(f.Host.Messages.size(), 1u);
    const std::string text = Cp1251ToUtf8(f.Host.Messages[0].second);
    EXPECT_EQ(text.rfind(reported + "\r\rCannot open file \"SCENE/nowhere.zel\". No such file or directory", 0), 0u) << text;
    EXPECT_TRUE(f.S().ErrorMessage.empty());
}

// Music is not among those files: playlist tracks made missing, empty, cut or garbled during play
// and loaded again by a script keep the game going, and the music timer steps past the silent
// tracks with its 10 s gap, never faster.
TEST(Shell, BadPlaylistTracksLoadedInPlayKeepTheGame)
{
    ShellFixture f;
    f.S().FadeTime = -1;
    const std::filesystem::path music = f.Folder.Path / "zelSound" / "music";
    std::filesystem::remove(music / "_back_01.wav");
    std::filesystem::resize_file(music / "_back_02.wav", 0);
    std::filesystem::resize_file(music / "_back_03.wav", std::filesystem::file_size(music / "_back_03.wav") / 2);
    std::string noise(5000, '\0');
    for (size_t i = 0; i < noise.size(); ++i)
        noise[i] = char(i * 131 + 7);
    f.Folder.Write("zelSound/music/_back_04.wav", noise);
    ScriptAddFunction(f.S(), "music");
    f.S().Functions.back() = ScriptFunction("music", {ScriptCommand(35)});
    ScriptStartTimer(f.S(), f.S().FunctionCount() - 1, true, 0.01f);
    f.G().Cadencer.OnProgress(0.05f);

    TBackMusic& playlist = f.S().BackMusic;
    EXPECT_EQ(f.G().WaveList.Count(), 7);
    EXPECT_TRUE(playlist.PlaylistOn);
    for (const int32_t bad : {0, 1, 2, 3})
        EXPECT_EQ(playlist.TrackLengths[size_t(bad)], 0) << bad;
    EXPECT_GT(playlist.TrackLengths[4], 0);

    // From the last track the timer goes on to the first two silent ones, then to a good one.
    playlist.CurrentTrack = 6;
    for (const int32_t track : {0, 2, 4}) {
        f.G().MusicTimer.OnTimer();
        EXPECT_EQ(playlist.CurrentTrack, track);
        EXPECT_EQ(f.G().MusicTimer.Interval, playlist.TrackLengths[size_t(track)] + 10000) << track;
        f.G().Cadencer.OnProgress(0.05f);
    }
    EXPECT_TRUE(f.G().Cadencer.Enabled);
    EXPECT_FALSE(f.Host.Closed);
    EXPECT_EQ(f.G().ExitCode, 0);
    EXPECT_TRUE(f.Host.Messages.empty());
}

// F2 without a "save" folder: the error box after the tick, and the clock runs on.
TEST(Shell, AFailedQuickSaveShowsTheBoxAndTheGameGoesOn)
{
    ShellFixture f;
    std::filesystem::remove_all(f.Folder.Path / "save");
    f.S().FadeTime = -1;
    f.S().ControlOn = true;
    f.Press(VK_F2);
    f.G().Cadencer.OnProgress(0.05f);
    EXPECT_TRUE(f.G().Cadencer.Enabled);
    ASSERT_EQ(f.Host.Messages.size(), 1u);
    EXPECT_EQ(f.Host.Messages[0].first, TMessageKind::Error);
    EXPECT_NE(f.Host.Messages[0].second.find("quick.save"), std::string::npos);
    EXPECT_TRUE(f.S().ErrorMessage.empty());
}

TEST(Shell, MusicTimerPacesThePlaylist)
{
    ShellFixture f;
    TBackMusic& music = f.S().BackMusic;
    // The sample's start scene starts its playlist; the steps below begin from an empty one.
    WavePlaylistStop(music);
    WaveListClear(f.G().WaveList);
    music.TrackLengths.clear();
    music.CurrentTrack = 0;
    music.CurrentLength = 0;
    f.G().MusicTimer.Interval = 5000;
    // Off: every firing only keeps the 5 s interval.
    ShellMusicTimerTick(f.G());
    EXPECT_EQ(f.G().MusicTimer.Interval, 5000);
    EXPECT_EQ(music.CurrentTrack, 0);

    // On without a playable track: each firing waits 10 s longer than the last.
    music.PlaylistOn = true;
    for (const int32_t expected : {10000, 20000, 30000}) {
        ShellMusicTimerTick(f.G());
        EXPECT_EQ(f.G().MusicTimer.Interval, expected);
        EXPECT_EQ(music.CurrentLength, expected);
    }

    // The track advances by two per firing and starts at 0 past the last loaded one.
    f.G().WaveList.Items.resize(7);
    music.TrackLengths.assign(7, 1000);
    struct Step {
        int32_t from, to;
    } steps[] = {{0, 2}, {2, 4}, {4, 6}, {5, 0}, {6, 0}};
    for (const Step& step : steps) {
        music.CurrentTrack = step.from;
        ShellMusicTimerTick(f.G());
        EXPECT_EQ(music.CurrentTrack, step.to) << step.from;
    }

    // A frame keeps the long interval while the playlist is on and sets 5 s once a script turns
    // it off; the timer waits the new interval from then.
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_NE(f.G().MusicTimer.Interval, 5000);
    music.PlaylistOn = false;
    f.G().Now = 1000.0;
    ShellCadencerProgress(f.G(), 0.02f);
    EXPECT_EQ(f.G().MusicTimer.Interval, 5000);
    EXPECT_DOUBLE_EQ(f.G().MusicTimer.Due, 1005.0);
}

TEST(Shell, TimersAndClockRunOnTheLoopsTime)
{
    ShellFixture f;
    TzelGame& g = f.G();
    // The loop's time alone moves the game: each frame gets the time since the last step, at most
    // 0.05 s, and the music timer fires 5 s after it was set.
    g.Now = 50.0;
    TimerSetInterval(g.MusicTimer, 1, g.Now);
    TimerSetInterval(g.MusicTimer, kIdleMusicInterval, g.Now);
    int fired = 0;
    g.MusicTimer.OnTimer = [&] { ++fired; };
    std::vector<float> frames;
    const auto progress = g.Cadencer.OnProgress;
    g.Cadencer.OnProgress = [&](float dt) {
        frames.push_back(dt);
        progress(dt);
    };
    for (const double now : {50.0, 50.02, 52.0, 54.99})
        ShellClockStep(g, now);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NEAR(frames[0], 0.02f, 1e-5);
    EXPECT_FLOAT_EQ(frames[1], 0.05f);
    EXPECT_EQ(fired, 0);
    ShellClockStep(g, 55.0);
    EXPECT_EQ(fired, 1);
    EXPECT_DOUBLE_EQ(g.Now, 55.0);

    // A video requested in a frame starts its watch timer on that frame's time.
    f.S().VideoRequest = true;
    f.S().VideoFile = "a.avi";
    ShellClockStep(g, 56.0);
    EXPECT_TRUE(g.VideoTimer.Enabled);
    EXPECT_DOUBLE_EQ(g.VideoTimer.Due, 56.1);
}
