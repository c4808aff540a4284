#include "files.h"

#include "camera.h"
#include "record.h"
#include "script.h"
#include "walk.h"

#include "../../platform/files.h"

#include <exception>
#include <memory>
#include <string>

namespace {

// Reads a count and checks that the remaining bytes can hold that many records of at least
// minBytes each, before anything is allocated for them.
int32_t ReadCount(Stream& in, size_t minBytes)
{
    const int32_t count = in.ReadInt32();
    in.RequireCount(count, minBytes);
    return count;
}

void ReadBlocks(TzelScene& scene, Stream& in)
{
    in.ReadString(scene.Title);
    in.ReadString(scene.Description);

    SceneReadObjects(scene, in);
    SceneReadGrid(scene, in);
    SceneReadAreas(scene, in);
    SceneReadRoads(scene, in);
    const int32_t functions = ReadCount(in, kFunctionHeaderBytes);
    scene.Functions.reserve(size_t(functions));
    for (int32_t i = 0; i < functions; ++i) {
        ScriptAddFunction(scene, "");
        FunctionLoadFromStream(scene.Functions.back(), in);
    }
}

void SetKeyDefaults(TzelScene& scene)
{
    for (auto& binding : scene.KeyBindings)
        binding = TzelKeyBinding{-1, -1, -1, -1, 0};
    constexpr int32_t keys[] = {37, 39, 38, 40, 32, 2, 1}; // bindings 1 .. 7
    for (size_t i = 0; i < std::size(keys); ++i)
        scene.KeyBindings[i + 1].Key = keys[i];
}

void SetVisible(TSceneNode* node, bool visible)
{
    if (node != nullptr)
        node->Visible = visible;
}

} // namespace

void SceneReadFile(TzelScene& scene, Stream& stream)
{
    // A refused file leaves what a missing one leaves: no contents, the defaults, and the grid,
    // title and description of before.
    const auto title = scene.Title;
    const auto description = scene.Description;
    auto grid = scene.Grid;
    try {
        ReadBlocks(scene, stream);
    } catch (const ReadError&) {
        SceneClear(scene);
        SceneResetState(scene);
        scene.Title = title;
        scene.Description = description;
        scene.Grid = std::move(grid);
        throw;
    }
}

void SceneOpenFile(TzelScene& scene, std::string_view name)
{
    GameFileReadWith("scene", "SCENE\\" + std::string(name), [&](Stream& in) { SceneReadFile(scene, in); });
    scene.SceneName = name;
}

std::string SceneCheckFile(std::string_view name)
{
    const std::string path = "SCENE\\" + std::string(name);
    // Appended, not "\"" + text: GCC 12 at -O3 warns of an overlapping copy there (-Wrestrict) that
    // cannot happen.
    if (!GameFileExists(path))
        return std::string(1, '"').append(GamePathShown(path)).append("\" is missing");
    try {
        // Objects read into a record without a scene graph get no sprites.
        const auto scratch = std::make_unique<TzelScene>();
        GameFileReadWith("scene", path, [&](Stream& in) { SceneReadFile(*scratch, in); });
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

void SceneLoad(TzelScene& scene, std::string_view name)
{
    SoundStopSlots(scene.Sound);
    SceneResetState(scene);
    SceneOpenFile(scene, name);
    scene.InstantSwitch = false;
    ScriptRunFunction(scene, 0, 0, 0, false);
    WalkApplyPerspective(scene);
    CameraFollow(scene, -1);
    SceneSortLayer(scene);
    SketchManagerSetMaterialLibrary(scene.Sketches, scene.Library1);
    SceneStartFadeIn(scene);
}

void SceneClear(TzelScene& scene)
{
    SceneClearObjects(scene);
    ScriptClearFunctions(scene);
    scene.Player = -1;
    DayTimeClearTracks(scene.DayTime);
}

void SceneResetState(TzelScene& scene)
{
    ++scene.SceneSerial;
    scene.SavePicture = 0;
    scene.SkipScene.clear();
    scene.EscPressed = false;
    scene.EscWas = false;
    scene.EscNow = false;
    scene.ScrollX = 0;
    scene.ScrollTarget = 0;
    scene.SunObject = -1;
    // The four lists start empty. Their contents were released by SceneClear already; should a
    // caller have skipped it, the objects' sprites leave the scene graph here rather than linger
    // behind indexes the next scene reuses.
    SceneClearObjects(scene);
    ScriptClearFunctions(scene);
    scene.Player = -1;
    scene.ArrivalDone = true;
    scene.CameraObject = -1;
    scene.WaypointCount = 0;
    scene.WaypointIndex = -1;
    scene.Walking = false;
    scene.Wait = -1;
    scene.SwitchDelay = -1;
    scene.AutoIdle = true;
    scene.DraggedObject = -1;
    scene.ScaleY = 1;
    scene.ScaleX = 1;
    scene.ScaleBandYOn = false;
    scene.ScaleBandXOn = false;
    scene.BandRotation[0] = scene.BandRotation[1] = 0;
    scene.SuspendedFunction = -1;
    scene.Active = true;
    scene.ControlOn = true;
    scene.ControlOnSaved = true;
    scene.TickFunction = -1;
    scene.Inventory.HeldItem = -1;
    scene.Loaded = false;
    scene.ClickCooldown = -1;
    scene.SubtitleShown = false;
    scene.CloseUpActive = false;
    scene.WalkSpeed = 150;
    scene.TurnQueueCount = 0;
    for (auto& pair : scene.StepSounds)
        for (auto& name : pair)
            name.Set("");
    SetKeyDefaults(scene);
    scene.TimerFunc.fill(-1);

    SetVisible(scene.Cursor, true);
    SetVisible(scene.HeldItemSprite, false);
    InputClearMouse(scene);
    InventorySetVisible(scene.Inventory, true);
    InventoryRefresh(scene.Inventory);
    if (scene.SubtitleText != nullptr)
        HudStringSetText(*scene.SubtitleText, "");
    SetVisible(scene.SubPanel, false);
}
