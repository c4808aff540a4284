// The sketch player: a short illustrated scene of up to 16 pictures played inside the frame of game
// layer 1. Each picture shows up enlarged at its start position, shrinks towards its base size while
// it drifts and turns, may start a voice line when it arrives and then holds for a while before the
// next one comes. The sequence comes from a sketch file under "SKETCHES\"; the overlay driver ticks
// it, plays its sounds and closes the frame at the end.
#pragma once

#include "../platform/scenegraph.h"
#include "../platform/stream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

constexpr int kSketchSlots = 16;
// One sketch in a sketch file: thirteen integers and three string[255].
constexpr size_t kSketchRecordBytes = 820;

struct TzelSketch {
    TSceneNode* Sprite = nullptr; // owned by its parent in the scene graph
    float BaseWidth = 0;
    float BaseHeight = 0;
    float X = 0;
    float Y = 0;
    float Rotation = 0;      // degrees
    float RotationSpeed = 0; // degrees per second
    float Direction = 0;     // degrees, 0 to the right, 90 upwards
    float MoveSpeed = 0;     // pixels per second at Scale 1
    float ShrinkSpeed = 0;   // decrease of Scale per second
    float ShrinkAcceleration = 0;
    float Scale = 0; // the picture is (1 + Scale) times its base size
    float Delay = 0; // seconds
    float Hold = 0;  // seconds
    ShortString<255> Text;
    ShortString<255> SoundName;
    ShortString<255> MaterialName;
    bool Finished = false;
};

struct TzelSketchManager {
    std::array<TzelSketch, kSketchSlots> Entries{};
    int32_t Count = 0;
    float Timer = 0;
    // The sketch moving or waiting; Count while the last hold runs; -1 when no sequence runs.
    int32_t Current = 0;
    // For one update: the sound name of the sketch that has just finished, "_none" for a sketch
    // without one; empty otherwise.
    std::string FinishedSound;
    bool TimerExpired = false; // for one update: the wait has just run out
    ShortString<255> FollowUpScene;
};

// The picture of one sketch under parent, drawing from library, hidden.
void SketchCreateSprite(TzelSketch& sketch, TSceneNode& parent, const TGLMaterialLibrary* library);
// Sets up the 16 pictures and empties the sequence. Run again when the frame is rebuilt, it reuses
// the pictures it made before under the same parent, so rebuilding adds nothing to the scene graph.
void SketchManagerInit(TzelSketchManager& manager, TSceneNode& parent, const TGLMaterialLibrary* library);
void SketchManagerSetMaterialLibrary(TzelSketchManager& manager, const TGLMaterialLibrary* library);
// Reads the sequence of a sketch file image. A count outside 0..16 or a file that ends before its
// follow-up scene name raises ReadError with the manager unchanged: a file is taken whole or not at
// all. Entries past the count keep what they held.
void SketchManagerReadFile(TzelSketchManager& manager, Stream& in);
// Reads the file at path ("SKETCHES\" + name); a missing file raises FileOpenError, a damaged one
// ReadError naming the file.
void SketchManagerLoadFromFile(TzelSketchManager& manager, std::string_view path);
void SketchManagerStart(TzelSketchManager& manager);
void SketchManagerShow(TzelSketchManager& manager, int32_t index);
void SketchManagerHide(TzelSketchManager& manager);
// Ends the sequence as if it had never begun: the pictures hidden, nothing left to play, no wait
// running and no follow-up scene to load.
void SketchManagerStop(TzelSketchManager& manager);
void SketchManagerUpdate(TzelSketchManager& manager, float dt);
void SketchUpdate(TzelSketch& sketch, float dt);
