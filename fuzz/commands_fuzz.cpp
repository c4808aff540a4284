// Arbitrary command records run against a loaded scene: every 195 bytes of input are one command
// of a scene function, run blocking, then free, then as a global function, with the ticks between.
#include "fresh_record.h"

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"
#include "tools/formats/scene.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// What the scene's sprites and the engine's input reads point at; outlives the scene.
struct SceneWorld {
    TSceneNode Root;
    TGLMaterialLibrary Library1, Library2, Library3;
    TInputState Input;
};

// The scene file every input starts from, written once.
const std::vector<uint8_t>& SceneBytes()
{
    // Built by the lambda on the first call and kept for the whole process, so every input starts
    // from the same scene bytes without writing them again.
    static const std::vector<uint8_t> bytes = [] {
        SceneFile file;
        file.Title = "fuzz";
        file.Grid.resize(60);
        file.Grid[2][20] = 2;
        for (size_t r = 0; r < 10; ++r)
            file.Grid[30][r] = 1;
        SceneObjectSpec hero;
        hero.Name = "hero";
        hero.Width = 64;
        hero.Height = 128;
        hero.Circles = {{40, 400, 20}};
        SceneObjectSpec box = hero;
        box.Name = "box";
        box.Layer = 2;
        box.X = 300;
        box.Circles = {{300, 400, 30}, {320, 380, 5}};
        file.Objects = {hero, box};
        file.Areas = {{100, 100, 300, 400, 1, 2}, {50, 50, 310, 410, 0, 3}};
        file.Roads = {{{{2, 20}, {10, 20}, {10, 25}, {40, 25}}}};
        // "start" sits at index 0 because LoadScene runs function 0 to set the scene up before any
        // input is read.
        file.Functions = {ScriptFunction("start", {ScriptCommand(18, {0, 2, 1, 2}), ScriptCommand(1, {}, {"hero"})}),
                          ScriptFunction("a", {ScriptCommand(19, {1, 1, 1}), ScriptCommand(15, {100})}),
                          ScriptFunction("b", {ScriptCommand(39, {0}), ScriptCommand(19, {2, 1, 1})}),
                          ScriptFunction("", {ScriptCommand(19, {3, 1, 1})})};
        return SceneFileWrite(file);
    }();
    return bytes;
}

void LoadScene(SceneWorld& world, TzelScene& scene)
{
    // Each layer gets its own node under the world's root, and the library and input pointers are
    // set before the file is read.
    for (auto& layer : scene.Layers)
        layer = SceneNodeAdd(world.Root, TNodeKind::DummyCube);
    scene.Library1 = &world.Library1;
    scene.Library2 = &world.Library2;
    scene.Library3 = &world.Library3;
    scene.Input = &world.Input;
    scene.GlobalTimerFunc.fill(-1);
    SceneResetState(scene);
    Stream stream(SceneBytes());
    SceneReadFile(scene, stream);
    ScriptRunFunction(scene, 0, 0, 0, false);
    ScriptAddGlobalFunction(scene, "a");
    // One extra command is added to the global function "a", so the fuzz global added later lands
    // at the last index and not at 0.
    FunctionAddCommand(scene.GlobalFunctions.back(), 19);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The world is declared before the scene, so it is destroyed after it and the layer nodes,
    // libraries and input the scene points at stay valid while the scene is torn down.
    SceneWorld world;
    const FreshRecord<TzelScene> scene;
    LoadScene(world, *scene);
    Stream in(std::vector<uint8_t>(data, data + size));
    TzelFunction fuzz;
    fuzz.Name = "fuzz";
    // Only whole commands are read. With 195-byte commands, 400 bytes give two commands and the
    // last 10 bytes are dropped.
    while (in.Remaining() >= kCommandBytes) {
        FunctionAddCommand(fuzz, in.ReadInt32());
        CommandReadArguments(fuzz.Commands.back(), in);
    }
    ScriptAddFunction(*scene, "fuzz");
    // The named slot is overwritten with the whole fuzz function, and its index is the last one.
    scene->Functions.back() = fuzz;
    const int32_t index = scene->FunctionCount() - 1;
    ScriptAddGlobalFunction(*scene, "fuzz");
    scene->GlobalFunctions.back() = fuzz;
    const int32_t global = scene->GlobalFunctionCount() - 1;

    try {
        ScriptRunFunction(*scene, index, 0, 0.02f, false);
        // These are eight steps of 0.25 s, two seconds in all. Wait is lowered by hand before each
        // resume, so commands that wait are picked up again.
        for (int tick = 0; tick < 8; ++tick) {
            scene->Wait -= 0.25f;
            ScriptResume(*scene, 0.25f);
            ScriptTickTimers(*scene, 0.25f);
        }
        ScriptRunFunction(*scene, index, 0, 0.02f, true);
        ScriptRunGlobalFunction(*scene, global, 0, 0.02f);
        // A 1000-second step lets any timer set by the commands fire.
        ScriptTickTimers(*scene, 1000);
    } catch (const ReadError&) {
    } catch (const FileOpenError&) {
        // Commands that open files (scene switches, restores) find none here.
    }
    return 0;
}
