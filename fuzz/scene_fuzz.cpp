// Scene files from arbitrary bytes: the reader must refuse what it cannot read with ReadError, and
// a file it accepts must run its start function and a few ticks of timers without harm.
#include "fresh_record.h"

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSceneNode root; // outlives the scene, whose sprites hang in it
    const FreshRecord<TzelScene> scene;
    for (auto& layer : scene->Layers)
        layer = SceneNodeAdd(root, TNodeKind::DummyCube);
    scene->GlobalTimerFunc.fill(-1);
    SceneResetState(*scene);
    Stream stream(std::vector<uint8_t>(data, data + size));
    try {
        SceneReadFile(*scene, stream);
    } catch (const ReadError&) {
        if (scene->FunctionCount() != 0 || scene->ObjectCount() != 0)
            __builtin_trap(); // a refused file must leave the scene empty
        return 0;
    }
    try {
        ScriptRunFunction(*scene, 0, 0, 0, false);
        for (int tick = 0; tick < 4; ++tick) {
            scene->Wait -= 0.5f;
            ScriptResume(*scene, 0.5f);
            ScriptTickTimers(*scene, 0.5f);
        }
    } catch (const ReadError&) {
    } catch (const FileOpenError&) {
        // Commands that open files (scene switches, restores) find none here.
    }
    return 0;
}
