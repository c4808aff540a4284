// The game shell: starts everything in order, owns the game clock and the two timers, runs the
// scene tick once per frame, carries out the scene's quit and video requests, plays video inserts,
// paces the wave playlist, reads the options and saves screenshots.
#pragma once

#include "zelScene/record.h"

#include "../platform/clock.h"
#include "../platform/media_player.h"
#include "../platform/messages.h"
#include "../platform/scenegraph.h"

#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <string_view>

// What the game needs of the window system around the main form. The program gives the SDL
// window; tests give a fake that records what was asked of it.
class TFormHost {
public:
    virtual ~TFormHost() = default;
    // Closing the form ends the program.
    virtual void Close() = 0;
    virtual void SetScreenSaverEnabled(bool enabled) = 0;
    virtual void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;
    // The picture the viewer shows now, as RGBA rows top-down.
    virtual TImage ReadFrame() = 0;
    // The program's message box with one OK button; text in Windows-1251.
    virtual void ShowMessage(TMessageKind kind, std::string_view text) = 0;
};

// The scene viewer: the scene graph is drawn while it is visible, the media player's picture while
// it is hidden.
struct TSceneViewer {
    bool OpenGLAvailable = false;
    bool Visible = true;
};

// The exit code of a game that cannot go on: a data file it needs, at start or in play, is missing
// or damaged.
constexpr int32_t kGameFailedExitCode = 1;
// The last sentence of the error box of such a game: the README section that helps.
extern const char* const kTroubleshootingPointer;
// What the box of a missing file says where the working folder holds no game.
extern const char* const kWrongFolderAdvice;

// The files the start reads first: the two packs ShellLoadPacks reads and the first scene. Where
// none of them is there, the working folder holds no game.
constexpr std::string_view kPersonPackFile = "GFX\\person.vkp";
constexpr std::string_view kInterfacePackFile = "system.vkp";
constexpr std::string_view kStartScene = "init.zel";

constexpr int32_t kVideoWatchInterval = 100;
constexpr int32_t kIdleMusicInterval = 5000;

struct TzelGame {
    TFormHost* Form = nullptr;
    TSceneViewer* Viewer = nullptr;
    TMediaPlayer* MediaPlayer = nullptr;
    TTimer VideoTimer;
    TzelScene Scene;
    std::unique_ptr<TSceneNode> SceneGraph; // the scene graph's top object
    TSceneNode* Camera = nullptr;
    TCadencer Cadencer;
    TSceneNode* Root = nullptr;
    TTimer MusicTimer;
    // The wave playlist's tracks; the scene's playlist points here.
    TWaveList WaveList;
    int32_t Freq = 75;
    bool AutoFreq = true;
    // The main loop's time for the frame under way (seconds of ClockSeconds): the shell starts and
    // restarts its timers against it and never reads the clock itself.
    double Now = 0;
    // Libraries 1 (location), 2 (player character), 3 (interface) and the menu's, in that order.
    std::array<TGLMaterialLibrary, 4> Libraries;
    // The screenshot of the last frame could not be written and its error was shown: a key held
    // down does not show it again on every frame.
    bool ScreenshotFailed = false;
    // The program's exit code once the form has closed: kGameFailedExitCode after an error escaped
    // a frame and ended the game.
    int32_t ExitCode = 0;
};

// The whole start of the game, in order; a file that cannot be opened raises FileOpenError out of
// it, leaving the steps after it undone.
void ShellInit(TzelGame& game, TFormHost& form, TSceneViewer& viewer);
void ShellLoadPacks(TzelGame& game);
// Stores the player and gives it the effects volume from the options.
void ShellSetVideoVolume(TzelGame& game, TMediaPlayer& player);
// One step of the main loop's clock at time now: the two timers, then the game clock's frame.
void ShellClockStep(TzelGame& game, double now);
// Whether the picture may have changed since the last frame: while the clock runs or a video shows.
// A game whose clock an error stopped draws nothing new, so the loop need not draw.
bool ShellFrameChanges(const TzelGame& game);
// One frame of the game clock. The clock runs it guarded: an error that escapes it (a data file a
// scene switch or a script command reads, missing or damaged) is shown in the error box, after
// what the frame had reported before it, and then the game ends with kGameFailedExitCode. Errors a
// step handles itself (a save that cannot be written or loaded) do not escape it: the scene reports
// them (ErrorMessage, UTF-8), and the box shows them after the frame.
void ShellCadencerProgress(TzelGame& game, float deltaTime);
// The text of the error box for an error that ends the game, at start or in play (Windows-1251, CR
// line breaks; folder in UTF-8): the error; for a data file that is missing, the working folder the
// game looked in, and where gameFolder is false (it holds no game) where to start the game; then
// the README section that helps.
std::string ShellErrorText(const std::exception& error, std::string_view folder, bool gameFolder);
// ShellErrorText for the working folder as it is now.
std::string ShellFailureText(const std::exception& error);
// Whether the working folder holds a game: any of the files the start reads first is there.
bool ShellInGameFolder();
void ShellStartVideo(TzelGame& game);
// Every 100 ms while a video plays, and at once on each play-state change of the player.
void ShellVideoWatchTick(TzelGame& game);
void ShellMusicTimerTick(TzelGame& game);
// The scene started the playlist's current track itself (PlaylistRestartRequest): the music timer
// waits out that track from now, as after a firing that started it.
void ShellMusicTimerRestart(TzelGame& game);
void ShellLoadOptions(TzelGame& game);
// Writes the frame under the first name that is free (nothing of that name exists, file or
// folder); raises FileOpenError when it cannot be written.
void ShellSaveScreenshot(TzelGame& game);
// The name of screenshot n: "screen_0000.bmp" to "screen_9999.bmp".
std::string ShellScreenshotName(int32_t n);
