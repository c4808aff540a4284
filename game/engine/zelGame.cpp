#include "zelGame.h"

#include "texture.h"
#include "zelScene/files.h"
#include "zelScene/input.h"
#include "zelScene/save.h"

#include "../platform/files.h"
#include "../platform/ini.h"
#include "../platform/input.h"
#include "../platform/random.h"
#include "../platform/picture.h"

#include <climits>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

const char* const kTroubleshootingPointer = "See \"Troubleshooting\" in the README.";
const char* const kWrongFolderAdvice = "Start it in the game folder, or through the launcher beside it.";

namespace {

constexpr float kMaxFrameStep = 0.05f;
constexpr int32_t kScreenshotSlots = 10000;

// The asynchronous key test; without an input state every key is up.
bool ShellKeyTest(TzelGame& game, int32_t vk)
{
    return game.Scene.Input != nullptr && InputKeyTest(*game.Scene.Input, vk);
}

// What the frame reported (a save that could not be written or loaded), as the box takes it;
// taken from the scene, which reports nothing more.
std::string ShellTakeReport(TzelScene& scene)
{
    const std::string text = Utf8ToCp1251(scene.ErrorMessage);
    scene.ErrorMessage.clear();
    return text;
}

// The frame handler as the clock calls it. An error escaping the frame leaves the game where it
// cannot go on: the clock stops, the box says why, after what the frame had reported before it,
// and the game ends with a failure rather than leave a window that takes no input.
void ShellGuardedProgress(TzelGame& game, float deltaTime)
{
    try {
        ShellCadencerProgress(game, deltaTime);
    } catch (const std::exception& e) {
        CadencerSetEnabled(game.Cadencer, false);
        game.ExitCode = kGameFailedExitCode;
        const std::string reported = ShellTakeReport(game.Scene);
        if (game.Form != nullptr) {
            game.Form->ShowMessage(TMessageKind::Error,
                                   reported.empty() ? ShellFailureText(e) : reported + "\r\r" + ShellFailureText(e));
            game.Form->Close();
        }
    }
}

// The files the game writes into the save folder: the twelve slots and the quick save.
std::vector<std::string> ShellSaveFileNames(const TzelScene& scene)
{
    std::vector<std::string> names;
    for (int32_t slot = 1; slot <= kSaveSlotCount; ++slot)
        names.push_back(SaveSlotFileName(scene, slot));
    names.emplace_back(kQuickSaveName);
    return names;
}

// Print Screen: a screenshot that cannot be written (a read-only folder, a full disk) is reported
// and the game goes on; while the key stays down and every frame fails again, the error is shown
// once.
void ShellTakeScreenshot(TzelGame& game)
{
    try {
        ShellSaveScreenshot(game);
        game.ScreenshotFailed = false;
    } catch (const std::exception& e) {
        if (!game.ScreenshotFailed && game.Form != nullptr)
            game.Form->ShowMessage(TMessageKind::Error, Utf8ToCp1251(e.what()));
        game.ScreenshotFailed = true;
    }
}

// The music timer's wait after the playlist's track last started: the track's length and a 10 s
// gap. It is stored back as CurrentLength, so that without a track each wait is 10 s longer than
// the last; held below the timer's range.
int32_t MusicTrackWait(TBackMusic& music)
{
    constexpr int32_t kTrackGap = 10000;
    music.CurrentLength = music.CurrentLength > INT32_MAX - kTrackGap ? INT32_MAX : music.CurrentLength + kTrackGap;
    return music.CurrentLength;
}

} // namespace

void ShellInit(TzelGame& game, TFormHost& form, TSceneViewer& viewer)
{
    form.SetScreenSaverEnabled(false);
    game.Form = &form;
    game.Viewer = &viewer;

    game.VideoTimer.Interval = kVideoWatchInterval;
    game.VideoTimer.Enabled = false;
    game.VideoTimer.OnTimer = [&game] { ShellVideoWatchTick(game); };

    ShellLoadPacks(game);

    game.SceneGraph = std::make_unique<TSceneNode>();
    game.Camera = SceneNodeAdd(*game.SceneGraph, TNodeKind::DummyCube);
    game.Root = SceneNodeAdd(*game.SceneGraph, TNodeKind::DummyCube);

    game.Cadencer.MaxDeltaTime = kMaxFrameStep;
    game.Cadencer.OnProgress = [&game](float dt) { ShellGuardedProgress(game, dt); };
    CadencerSetEnabled(game.Cadencer, true);

    game.MusicTimer.OnTimer = [&game] { ShellMusicTimerTick(game); };
    TimerSetInterval(game.MusicTimer, kIdleMusicInterval, game.Now);
    TimerSetEnabled(game.MusicTimer, true, game.Now);

    SceneCreate(game.Scene, *game.Root);
    SoundInit(game.Scene.Sound);
    game.WaveList = TWaveList{};
    game.WaveList.Library = &SoundLibraryOf(game.Scene.Sound);
    game.Scene.BackMusic.WaveList = &game.WaveList;
    ShellLoadOptions(game);
    // A save the program was killed in the middle of left its temporary file beside the slot; the
    // player's own files in the folder stay.
    GameRemoveUnfinishedWrites(kSaveFolder, ShellSaveFileNames(game.Scene));
    SceneLoad(game.Scene, kStartScene);
}

void ShellLoadPacks(TzelGame& game)
{
    for (TGLMaterialLibrary& library : game.Libraries)
        library = TGLMaterialLibrary{};
    game.Scene.Library1 = &game.Libraries[0];
    game.Scene.Library2 = &game.Libraries[1];
    game.Scene.Library3 = &game.Libraries[2];
    game.Scene.Menu.Library = &game.Libraries[3];
    TzelScene& scene = game.Scene;
    PackLoadFromFile(scene.PlayerMaterials, kPersonPackFile);
    PackBuildMaterials(scene.PlayerMaterials, *scene.Library2);
    // The location pack is still empty here; scripts load it later.
    PackBuildMaterials(scene.ObjectMaterials, *scene.Library1);
    PackLoadFromFile(scene.InterfaceMaterials, kInterfacePackFile);
    PackBuildMaterials(scene.InterfaceMaterials, *scene.Library3);
}

void ShellSetVideoVolume(TzelGame& game, TMediaPlayer& player)
{
    game.MediaPlayer = &player;
    player.SetVolume(game.Scene.Sound.SoundVolume);
}

void ShellClockStep(TzelGame& game, double now)
{
    game.Now = now;
    TimerStep(game.VideoTimer, now);
    TimerStep(game.MusicTimer, now);
    CadencerStep(game.Cadencer, now);
}

bool ShellFrameChanges(const TzelGame& game)
{
    const bool videoShown = game.Viewer != nullptr && !game.Viewer->Visible;
    return game.Cadencer.Enabled || videoShown;
}

void ShellCadencerProgress(TzelGame& game, float deltaTime)
{
    TzelScene& scene = game.Scene;
    if (!scene.VideoPlaying) {
        if (ShellKeyTest(game, VK_SNAPSHOT))
            ShellTakeScreenshot(game);
        else
            game.ScreenshotFailed = false;
        SceneTick(scene, deltaTime);
    }
    if (!scene.ErrorMessage.empty()) {
        // A save that could not be written or read: the box, and the game goes on.
        const std::string text = ShellTakeReport(scene);
        if (game.Form != nullptr)
            game.Form->ShowMessage(TMessageKind::Error, text);
    }
    if (scene.PlaylistRestartRequest) {
        scene.PlaylistRestartRequest = false;
        ShellMusicTimerRestart(game);
    }
    if (!scene.BackMusic.PlaylistOn)
        TimerSetInterval(game.MusicTimer, kIdleMusicInterval, game.Now);
    if (scene.QuitRequest) {
        // Only the menu's quit gives the screen saver back; any other way out leaves it off.
        if (game.Form != nullptr) {
            game.Form->SetScreenSaverEnabled(true);
            game.Form->Close();
        }
    } else if (scene.VideoRequest) {
        ShellStartVideo(game);
    }
}

void ShellStartVideo(TzelGame& game)
{
    TzelScene& scene = game.Scene;
    CadencerSetEnabled(game.Cadencer, false);
    if (game.Viewer != nullptr)
        game.Viewer->Visible = false;
    scene.VideoRequest = false;
    scene.VideoPlaying = true;
    TimerSetEnabled(game.VideoTimer, true, game.Now);
    if (game.MediaPlayer != nullptr) {
        game.MediaPlayer->Close();
        game.MediaPlayer->SetUrl("video\\" + scene.VideoFile);
    }
}

void ShellVideoWatchTick(TzelGame& game)
{
    TzelScene& scene = game.Scene;
    if (scene.Input != nullptr)
        scene.Input->CursorVisible = false;
    // The music fades and changes tracks during the video too.
    SoundUpdateMusic(scene.Sound, float(game.VideoTimer.Interval) / 1000.0f);

    const int32_t state = game.MediaPlayer != nullptr ? game.MediaPlayer->PlayState() : kPlayStateUndefined;
    const bool ended = (scene.VideoPlaying && state < kPlayStatePlaying) || state == kPlayStateMediaEnded ||
                       ShellKeyTest(game, VK_ESCAPE) || ShellKeyTest(game, VK_LBUTTON) ||
                       ShellKeyTest(game, VK_RBUTTON);
    if (!ended)
        return;
    CadencerSetEnabled(game.Cadencer, true);
    if (game.MediaPlayer != nullptr)
        game.MediaPlayer->Stop();
    if (game.Viewer != nullptr)
        game.Viewer->Visible = true;
    scene.VideoPlaying = false;
    TimerSetEnabled(game.VideoTimer, false, game.Now);
    // The press that ended the video, and any made during it, must not act in the scene too.
    InputSpendPresses(scene);
}

void ShellMusicTimerTick(TzelGame& game)
{
    TBackMusic& music = game.Scene.BackMusic;
    if (!music.PlaylistOn) {
        TimerSetInterval(game.MusicTimer, kIdleMusicInterval, game.Now);
        return;
    }
    // One step, and a second whenever the draw below 1 gives 0 — which it always does.
    ++music.CurrentTrack;
    if (RandomBelow(GameRandom(), 1) == 0)
        ++music.CurrentTrack;
    if (music.CurrentTrack > WavePlaylistCount(music) - 1)
        music.CurrentTrack = 0;
    WavePlaylistPlayTrack(music, music.CurrentTrack);
    TimerSetInterval(game.MusicTimer, MusicTrackWait(music), game.Now);
}

void ShellMusicTimerRestart(TzelGame& game)
{
    // A timer disabled and enabled again waits its whole interval from now, also where the
    // interval stays the same.
    TimerSetEnabled(game.MusicTimer, false, game.Now);
    TimerSetInterval(game.MusicTimer, MusicTrackWait(game.Scene.BackMusic), game.Now);
    TimerSetEnabled(game.MusicTimer, true, game.Now);
}

void ShellLoadOptions(TzelGame& game)
{
    constexpr std::string_view file = "options.ini";
    constexpr std::string_view section = "options";
    game.Scene.SubtitlesOn = IniReadInteger(file, section, "sub_titles", 1) > 0;
    game.Scene.Sound.SoundVolume = IniReadInteger(file, section, "sound_volume", 100);
    game.Scene.Sound.Music.Volume = IniReadInteger(file, section, "music_volume", 70);
    game.Freq = IniReadInteger(file, section, "freq", 75);
    game.AutoFreq = IniReadInteger(file, section, "auto_freq", 1) > 0;
}

bool ShellInGameFolder()
{
    return GamePathExists(kPersonPackFile) || GamePathExists(kInterfacePackFile) ||
           GamePathExists("SCENE\\" + std::string(kStartScene));
}

std::string ShellErrorText(const std::exception& error, std::string_view folder, bool gameFolder)
{
    std::string text = error.what();
    // A missing file: the box says where the game looked. Where none of the game's files are
    // there, the game was most often started from the wrong place.
    if (dynamic_cast<const FileMissingError*>(&error) != nullptr) {
        text += "\r\rThe game looks for its files in the working folder \"" + std::string(folder) + "\".";
        if (!gameFolder)
            text += "\r" + std::string(kWrongFolderAdvice);
    }
    return Utf8ToCp1251(text + "\r\r" + kTroubleshootingPointer);
}

std::string ShellFailureText(const std::exception& error)
{
    std::error_code ignored;
    return ShellErrorText(error, std::filesystem::current_path(ignored).string(), ShellInGameFolder());
}

std::string ShellScreenshotName(int32_t n)
{
    char name[32];
    std::snprintf(name, sizeof name, "screen_%04d.bmp", int(n));
    return name;
}

void ShellSaveScreenshot(TzelGame& game)
{
    for (int32_t n = 0; n < kScreenshotSlots; ++n) {
        const std::string name = ShellScreenshotName(n);
        if (GamePathExists(name))
            continue;
        if (game.Form != nullptr)
            BmpWrite(name, game.Form->ReadFrame());
        return;
    }
}
