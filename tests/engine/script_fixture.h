// A headless scene for script tests: the per-scene defaults set, functions built in code, and the
// script steps of the game tick run by hand.
#pragma once

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"
#include "tools/formats/scene.h"

#include <memory>

inline std::unique_ptr<TzelScene> NewScene()
{
    auto scene = std::make_unique<TzelScene>();
    scene->GlobalTimerFunc.fill(-1);
    SceneResetState(*scene);
    return scene;
}

// A scene with the three object layers under a root of its own, for files with objects.
struct ScriptScene {
    std::unique_ptr<TSceneNode> Root = std::make_unique<TSceneNode>();
    std::unique_ptr<TzelScene> Scene = std::make_unique<TzelScene>();

    TzelScene* operator->() const { return Scene.get(); }
    TzelScene& operator*() const { return *Scene; }
};

inline ScriptScene NewLayeredScene()
{
    ScriptScene s;
    for (auto& layer : s.Scene->Layers)
        layer = SceneNodeAdd(*s.Root, TNodeKind::DummyCube);
    s.Scene->GlobalTimerFunc.fill(-1);
    SceneResetState(*s.Scene);
    return s;
}

inline void AddFunction(TzelScene& scene, const TzelFunction& function)
{
    ScriptAddFunction(scene, function.Name.View());
    scene.Functions.back() = function;
}

inline void AddGlobalFunction(TzelScene& scene, const TzelFunction& function)
{
    ScriptAddGlobalFunction(scene, function.Name.View());
    scene.GlobalFunctions.back() = function;
}

// The script steps of one game tick, in the tick's order.
inline void TickScript(TzelScene& scene, float dt)
{
    if (scene.Player >= 0)
        ScriptTickWait(scene, dt);
    else
        scene.Wait -= dt;
    ScriptResume(scene, dt);
    ScriptTickTimers(scene, dt);
}

// Commands used as markers and steps in the tests.
inline TzelCommand AddVar(int32_t var, int32_t value) { return ScriptCommand(19, {var, 1, value}); }
inline TzelCommand SetVar(int32_t var, int32_t value) { return ScriptCommand(18, {var, 1, value}); }
inline TzelCommand WaitMs(int32_t ms) { return ScriptCommand(15, {ms}); }
inline TzelCommand Stop() { return ScriptCommand(39, {0}); }
inline TzelCommand CallScene(std::string_view name) { return ScriptCommand(16, {0}, {name}); }
inline TzelCommand CallGlobal(std::string_view name) { return ScriptCommand(16, {1}, {name}); }
