// TzelScene: the one record holding the whole state of the running game. Created once inside the
// game shell and passed by reference to every procedure of the scene engine.
#pragma once

#include "../GLHUDString.h"
#include "../dayTime.h"
#include "../texture.h"
#include "../zelAddLoc.h"
#include "../zelLayer.h"
#include "../zelMenu.h"
#include "../zelSketch.h"
#include "../../platform/input.h"
#include "../../platform/scenegraph.h"
#include "../../platform/stream.h"
#include "../../sound/backMusic.h"
#include "../../sound/zelSound.h"
#include "grid.h"
#include "input.h"
#include "inventory.h"
#include "keys.h"
#include "objects.h"
#include "walk.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The display the game draws on: 800 x 600 screen pixels.
constexpr float kScreenWidth = 800;

constexpr int kTimerSlots = 20;
constexpr int kVarCount = 1024;
constexpr int kMaxWaypoints = 64;
constexpr int kKeyBindings = 10;

// A timer slot whose function the timer step is running. The timer is spent once it fires: while
// the run lasts the slot still holds its function (a timer the function starts again takes another
// slot), but a save made meanwhile (the game a restore keeps to fall back on) holds the slot free.
// Serial is the scene serial (scene timers) or the restore serial (global timers) when the run
// began: once the run replaced the scene or restored a game, the slot belongs to that game.
struct TFiringTimer {
    int32_t Slot = -1;
    uint32_t Serial = 0;
};

// The game a load replaces, kept while the load runs: a save of it in memory, the values a save
// does not bring back, and the entries its person and location packs held, so that a pack a failed
// read of the same name left otherwise is read again.
struct TLoadFallback {
    std::vector<uint8_t> Save; // empty: none kept
    bool Loaded = false;
    int32_t SavePicture = 0;
    bool FrameShown = false; // game layer 1's root visible
    bool PlaylistOn = false;
    bool PlaylistPlaying = false; // its current track was playing (WavePlaylistPlaying)
    int32_t PlaylistTrack = 0;
    int32_t PersonPackEntries = 0;
    int32_t LocationPackEntries = 0;
};

// How the last restore ended: none ran, the saved game came back, it was refused before anything
// changed, it was refused after the running game was cleared and the game before it came back, or
// the game before it could not be brought back either, which ends the game.
enum class TRestoreEnd : uint8_t { None, Restored, Refused, RolledBack, Lost };

// A load through the load scene that has begun and not ended: the load scene's start function may
// wait before it restores, and the load ends in a later tick. What its end needs is kept here.
struct TLoadUnderWay {
    bool Active = false;
    std::string Name;          // the save being loaded
    std::string LoadedBefore;  // LoadFileName before the load
    bool FromMenu = false;     // started from the menu's load page
    int32_t ResumeAllowed = 0; // the menu's, before the load
    uint32_t SceneSerial = 0;  // the load scene's; another scene replacing it ends the load
};

struct TWaypoint {
    int32_t X = 0;
    int32_t Y = 0;
};

struct TzelScene {
    // Where the engine reads the keyboard and mouse; set by the game shell (tests set their own).
    TInputState* Input = nullptr;

    std::array<TSceneNode*, 3> Layers{};
    TSceneNode* MenuRoot = nullptr;
    TSceneNode* FadeSprite = nullptr;
    float FadeTime = -1;
    bool FadeIn = false;
    TSceneNode* Cursor = nullptr;
    TSceneNode* HeldItemSprite = nullptr;
    bool CursorWasVisible = false;
    TSceneNode* WalkMarker = nullptr;
    float MarkerTimer = 0;
    int32_t MarkerFrame = 0;

    std::vector<TGridColumn> Grid;

    TzelMatLib ObjectMaterials;
    TGLMaterialLibrary* Library1 = nullptr;
    TzelMatLib PlayerMaterials;
    TGLMaterialLibrary* Library2 = nullptr;
    TzelMatLib InterfaceMaterials;
    TGLMaterialLibrary* Library3 = nullptr;

    TzelDayTime DayTime;
    int32_t SunObject = -1;
    TzelSound Sound;

    std::vector<TzelObject> Objects;
    int32_t ObjectCount() const { return static_cast<int32_t>(Objects.size()); }
    std::vector<TzelArea> Areas;
    int32_t AreaCount() const { return static_cast<int32_t>(Areas.size()); }
    std::vector<TzelRoad> Roads;
    int32_t RoadCount() const { return static_cast<int32_t>(Roads.size()); }
    std::vector<TzelFunction> Functions;
    int32_t FunctionCount() const { return static_cast<int32_t>(Functions.size()); }
    std::vector<TzelFunction> GlobalFunctions;
    int32_t GlobalFunctionCount() const { return static_cast<int32_t>(GlobalFunctions.size()); }

    bool Active = true;
    bool PrevActive = true;

    std::array<int32_t, kTimerSlots> TimerFunc{};
    std::array<float, kTimerSlots> TimerTime{};
    std::array<bool, kTimerSlots> TimerForce{};
    std::array<int32_t, kTimerSlots> GlobalTimerFunc{};
    std::array<float, kTimerSlots> GlobalTimerTime{};
    // The slots whose functions the timer step is running (see TFiringTimer).
    TFiringTimer FiringTimer;
    TFiringTimer FiringGlobalTimer;
    int32_t TickFunction = -1;

    int32_t GridColumns() const { return static_cast<int32_t>(Grid.size()); }
    float ScrollX = 0;
    float ScrollTarget = 0;
    ShortString<30> Title;
    ShortString<150> Description;
    std::array<int32_t, kVarCount> Vars{};

    TInventory Inventory;
    int32_t MusicGroup = -2;
    std::array<TzelGameLayer, 2> GameLayers{};
    TzelSketchManager Sketches;
    std::vector<TzelAddLoc> CloseUps;
    int32_t CloseUpCount() const { return static_cast<int32_t>(CloseUps.size()); }
    bool CloseUpActive = false;
    bool CursorHiddenBySketch = false;

    int32_t Player = -1;
    float PlayerHitHalfSize[2] = {-1, -1};
    int32_t PlayerClickFunction = -1;
    int32_t CameraObject = -1;
    std::array<TWaypoint, kMaxWaypoints> Waypoints{};
    int32_t WaypointCount = 0;
    int32_t WaypointIndex = -1;

    // Player animation and step-sound names.
    std::array<ShortString<30>, 5> StandAnimations{};
    std::array<ShortString<30>, 8> TurnAnimations4{};
    float WalkSpeed = 150;
    std::array<std::array<ShortString<30>, 2>, 16> StepSounds{};
    std::array<std::array<ShortString<30>, 5>, 8> DirectionAnimations{};
    std::array<ShortString<30>, 24> ArrivalAnimations{};
    std::array<ShortString<30>, 8> TurnAnimations{};
    std::array<ShortString<30>, 6> TurnQueue{};
    int32_t TurnQueueCount = 0;
    int32_t TurnQueuePos = -1;
    float TurnQueueTimer = 0;
    bool AutoIdle = true;

    int32_t DraggedObject = -1;
    float SwitchDelay = -1;
    float Wait = -1;
    int32_t Direction = 0;
    bool ArrivalDone = true;
    bool Walking = false;
    bool IdleAfterWait = false;
    int32_t SuspendedFunction = -1;
    int32_t ResumeCommand = 0;
    bool StopRequest = false;
    int32_t CallDepth = 0;
    int32_t ChainCalls = 0;
    int32_t SwitchDepth = 0; // instant scene switches nested in one another
    // Grows with every scene reset: a loop that runs script functions stops when a function
    // replaced the scene under it (a switch at once, a restored game).
    uint32_t SceneSerial = 0;

    // Perspective bands and the current walk speed.
    TScaleBandY ScaleBandY;
    float ScaleY = 1;
    bool ScaleBandYOn = false;
    TScaleBandX ScaleBandX;
    float BandRotation[2] = {0, 0};
    float BandScale[2] = {1, 1};
    float ScaleX = 1;
    bool ScaleBandXOn = false;
    float WalkSpeedNow = 0;

    ShortString<120> SceneName;
    ShortString<120> PrevSceneName;
    std::array<TzelKeyBinding, kKeyBindings> KeyBindings{};
    bool ControlOn = true;
    bool ControlOnSaved = true;
    bool LeftDown = false;
    bool LeftWasDown = false;
    bool RightDown = false;
    bool RightWasDown = false;
    float ClickCooldown = -1;

    TBackMusic BackMusic;

    THUDString* HintText = nullptr;
    TSceneNode* SubPanel = nullptr;
    bool SubtitlesOn = true;
    THUDString* SubtitleText = nullptr;
    bool SubtitleShown = false;
    int32_t SubtitleSample = 0;
    // Owners of the subtitle line and the item caption that SubtitleText and HintText point at.
    std::array<std::unique_ptr<THUDString>, 2> ScreenTexts;

    bool MenuShown = false;
    std::vector<int32_t> MenuItems;
    TMenuPage Menu;
    int32_t MenuPage = 0;
    std::array<int32_t, 12> SlotPicture{};
    std::array<ShortString<50>, 12> SlotCaption{};
    bool Loaded = false;
    std::string LoadFileName;
    // Set while a restore runs the saved scene's start function and reads the save, so that a
    // restore that would start another (command 34 in that function) does nothing.
    bool Restoring = false;
    // The game a load replaces, brought back when the load is refused after that game was
    // cleared; kept only while a load runs.
    TLoadFallback LoadFallback;
    TLoadUnderWay LoadUnderWay;
    TRestoreEnd LastRestore = TRestoreEnd::None;
    // Grows with every restore that replaced the running game: a global timer whose function
    // restored a game leaves the restored game's timers in their slots.
    uint32_t RestoreSerial = 0;
    int32_t MenuMusicGroup = -1;
    int32_t SavePicture = 0;
    std::string SkipScene;
    bool EscPressed = false;
    bool EscWas = false;
    bool EscNow = false;
    bool InstantSwitch = false;
    bool QuitRequest = false;
    bool VideoRequest = false;
    // A track of the playlist started outside the music timer (a refused load brought back the
    // music that played before it): the shell waits out that track from now.
    bool PlaylistRestartRequest = false;
    bool VideoPlaying = false;
    std::string VideoFile;
    // A message for the shell's error box, shown after the tick (a save that could not be written
    // or loaded); empty: none. The game goes on after it.
    std::string ErrorMessage;
    float DiagonalSlope = 1;
};

// Builds the record's scene-graph objects under root and sets every default. The material
// libraries and the pack records must exist already.
void SceneCreate(TzelScene& scene, TSceneNode& root);
// The new-game reset: sequence state, carried items and the script variables start afresh.
void SceneResetGame(TzelScene& scene);
// One frame: dt in seconds, at most 0.05.
void SceneTick(TzelScene& scene, float dt);
void SceneTickGame(TzelScene& scene, float dt);
void SceneTickMaterials(TzelScene& scene, float dt);
void SceneTickDayTime(TzelScene& scene, float dt);
// Adds a line to ErrorMessage, which the shell shows in its error box after the tick.
void SceneReportError(TzelScene& scene, std::string_view text);
