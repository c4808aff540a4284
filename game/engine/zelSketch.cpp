#include "zelSketch.h"

#include "../platform/files.h"

#include <cmath>
#include <numbers>
#include <string>

namespace {

void ReadSketch(TzelSketch& sketch, Stream& in)
{
    // Every integer of the file is held as a float; the two times come in milliseconds.
    const auto next = [&in] { return float(in.ReadInt32()); };
    sketch.BaseWidth = next();
    sketch.BaseHeight = next();
    sketch.X = next();
    sketch.Y = next();
    sketch.Rotation = next();
    sketch.RotationSpeed = next();
    sketch.Direction = next();
    sketch.MoveSpeed = next();
    sketch.ShrinkSpeed = next();
    sketch.ShrinkAcceleration = next();
    sketch.Scale = next();
    sketch.Delay = next() / 1000.0f;
    sketch.Hold = next() / 1000.0f;
    in.ReadString(sketch.Text);
    in.ReadString(sketch.SoundName);
    in.ReadString(sketch.MaterialName);
}

} // namespace

void SketchCreateSprite(TzelSketch& sketch, TSceneNode& parent, const TGLMaterialLibrary* library)
{
    sketch.Sprite = SceneNodeAdd(parent, TNodeKind::Sprite);
    sketch.Sprite->Library = library;
    sketch.Sprite->Visible = false;
}

void SketchManagerInit(TzelSketchManager& manager, TSceneNode& parent, const TGLMaterialLibrary* library)
{
    for (TzelSketch& sketch : manager.Entries) {
        if (sketch.Sprite != nullptr && sketch.Sprite->Parent == &parent) {
            // A rebuilt frame: the picture keeps its place in the drawing order.
            sketch.Sprite->Library = library;
            sketch.Sprite->Visible = false;
            continue;
        }
        if (sketch.Sprite != nullptr)
            SceneNodeFree(sketch.Sprite);
        SketchCreateSprite(sketch, parent, library);
    }
    manager.Count = 0;
    manager.Current = -1;
}

void SketchManagerSetMaterialLibrary(TzelSketchManager& manager, const TGLMaterialLibrary* library)
{
    for (TzelSketch& sketch : manager.Entries)
        if (sketch.Sprite != nullptr)
            sketch.Sprite->Library = library;
}

void SketchManagerReadFile(TzelSketchManager& manager, Stream& in)
{
    const int32_t count = in.ReadInt32();
    if (count < 0 || count > kSketchSlots)
        throw ReadError("sketch file: " + std::to_string(count) + " sketches");
    in.RequireCount(count, kSketchRecordBytes);
    std::array<TzelSketch, kSketchSlots> entries = manager.Entries;
    for (int32_t i = 0; i < count; ++i)
        ReadSketch(entries[size_t(i)], in);
    const auto followUp = in.ReadString<255>();
    manager.Count = count;
    manager.Entries = entries;
    manager.FollowUpScene = followUp;
}

void SketchManagerLoadFromFile(TzelSketchManager& manager, std::string_view path)
{
    // A damaged file is refused whole: the script command stops with the error, which names the
    // file, and the sequence loaded before stays.
    GameFileReadWith("sketch file", path, [&manager](Stream& in) { SketchManagerReadFile(manager, in); });
}

void SketchManagerStart(TzelSketchManager& manager)
{
    if (manager.Count <= 0)
        return;
    manager.Current = 0;
    SketchManagerShow(manager, 0);
}

void SketchManagerShow(TzelSketchManager& manager, int32_t index)
{
    if (index < 0 || index >= manager.Count)
        return;
    TzelSketch& sketch = manager.Entries[size_t(index)];
    sketch.Finished = false;
    if (sketch.Sprite == nullptr)
        return;
    // Size and rotation follow with the sketch's first update.
    sketch.Sprite->Visible = true;
    sketch.Sprite->X = sketch.X;
    sketch.Sprite->Y = sketch.Y;
    sketch.Sprite->MaterialName = sketch.MaterialName.Str();
}

void SketchManagerHide(TzelSketchManager& manager)
{
    for (TzelSketch& sketch : manager.Entries)
        if (sketch.Sprite != nullptr)
            sketch.Sprite->Visible = false;
}

void SketchManagerStop(TzelSketchManager& manager)
{
    SketchManagerHide(manager);
    manager.Count = 0;
    manager.Current = -1;
    manager.Timer = 0;
    manager.FinishedSound.clear();
    manager.TimerExpired = false;
    manager.FollowUpScene = "";
}

void SketchUpdate(TzelSketch& sketch, float dt)
{
    if (sketch.Finished)
        return;
    // Worked out in double and stored as float, so that a scale shrinking in even steps reaches 0
    // on the step that should take it there rather than one step later.
    double d = dt;
    sketch.ShrinkSpeed = float(sketch.ShrinkSpeed + d * sketch.ShrinkAcceleration);
    const double old = sketch.Scale;
    sketch.Scale = float(old - d * sketch.ShrinkSpeed);
    if (sketch.Scale <= 0) {
        // Only the part of the step up to where the scale reached 0 moves the picture. A scale that
        // did not change at all gives a step of length 0 rather than 0 / 0.
        const double fall = old - sketch.Scale;
        d = fall != 0 ? d * old / fall : 0;
        sketch.Finished = true;
    }
    const double angle = std::numbers::pi * sketch.Direction / 180.0;
    const double travel = sketch.MoveSpeed * d * sketch.Scale;
    sketch.X = float(sketch.X + std::cos(angle) * travel);
    sketch.Y = float(sketch.Y - std::sin(angle) * travel);
    sketch.Rotation = float(sketch.Rotation + sketch.RotationSpeed * d);
    if (sketch.Sprite == nullptr)
        return;
    sketch.Sprite->Width = sketch.BaseWidth * sketch.Scale + sketch.BaseWidth;
    sketch.Sprite->Height = sketch.BaseHeight * sketch.Scale + sketch.BaseHeight;
    sketch.Sprite->X = sketch.X;
    sketch.Sprite->Y = sketch.Y;
    sketch.Sprite->Rotation = sketch.Rotation;
}

void SketchManagerUpdate(TzelSketchManager& manager, float dt)
{
    manager.FinishedSound.clear();
    manager.TimerExpired = false;
    // A sketch index past the 16 entries (a shorter file loaded while the last hold ran) cannot
    // move: the sequence then ends as after its last sketch.
    if (manager.Timer <= 0 && manager.Current != manager.Count && manager.Current < kSketchSlots) {
        if (manager.Current < 0)
            return;
        TzelSketch& sketch = manager.Entries[size_t(manager.Current)];
        SketchUpdate(sketch, dt);
        if (!sketch.Finished)
            return;
        manager.Timer = sketch.Hold;
        manager.FinishedSound = sketch.SoundName.Empty() ? std::string("_none") : sketch.SoundName.Str();
        ++manager.Current;
        if (manager.Current < manager.Count) {
            manager.Timer += manager.Entries[size_t(manager.Current)].Delay;
            SketchManagerShow(manager, manager.Current);
        }
        return;
    }
    manager.Timer -= dt;
    if (manager.Timer <= 0) {
        manager.TimerExpired = true;
        manager.Timer = 0;
        if (manager.Current >= manager.Count)
            manager.Current = -1;
    }
}
