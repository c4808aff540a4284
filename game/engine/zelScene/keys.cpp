#include "keys.h"

#include "camera.h"
#include "files.h"
#include "menu.h"
#include "record.h"
#include "save.h"
#include "script.h"

#include "../../platform/files.h"

namespace {

bool KeyDown(TzelScene& scene, int32_t key)
{
    return scene.Input != nullptr && key >= 0 && InputKeyTest(*scene.Input, key);
}

void RunBindingFunction(TzelScene& scene, int32_t function, float dt)
{
    ScriptRunFunction(scene, function, 0, dt, true);
}

void TickBinding(TzelScene& scene, TzelKeyBinding& binding, float dt)
{
    if (KeyDown(scene, binding.Key)) {
        if (binding.State < 2)
            binding.State += 1;
        if (binding.State == 1 && binding.Press > 0)
            RunBindingFunction(scene, binding.Press, dt);
        else if (binding.State == 2 && binding.Hold > 0)
            RunBindingFunction(scene, binding.Hold, dt);
    } else if (binding.State == 3) {
        binding.State = 0;
    } else if (binding.State == 2) {
        binding.State = 3;
        if (binding.Release != -1)
            RunBindingFunction(scene, binding.Release, dt);
    }
}

// Esc released while the player has no control skips the cut scene: a fade out into SkipScene.
void SkipCutScene(TzelScene& scene)
{
    if (!scene.EscPressed || scene.SkipScene.empty())
        return;
    scene.Wait = -1;
    if (!scene.InstantSwitch)
        scene.PrevSceneName = scene.SceneName;
    scene.FadeTime = 1;
    scene.FadeIn = false;
    scene.SwitchDelay = 1;
    scene.SceneName = scene.SkipScene;
}

} // namespace

void InputResetKeys(TzelScene& scene)
{
    for (TzelKeyBinding& binding : scene.KeyBindings)
        binding.State = 0;
}

void InputTickKeys(TzelScene& scene, float dt)
{
    if (scene.ControlOn) {
        for (TzelKeyBinding& binding : scene.KeyBindings) {
            TickBinding(scene, binding, dt);
            // A function that took player control away ends the bindings of this tick.
            if (!scene.ControlOn)
                break;
        }
        if (KeyDown(scene, VK_F5)) {
            scene.DayTime.Time += dt / 4;
            if (scene.DayTime.Time > 1)
                scene.DayTime.Time -= 1;
        }
        InputHandleSystemKeys(scene);
        return;
    }
    SkipCutScene(scene);
    // The queries drop presses made while the player had no control.
    for (const TzelKeyBinding& binding : scene.KeyBindings)
        KeyDown(scene, binding.Key);
}

void InputHandleSystemKeys(TzelScene& scene)
{
    if (scene.EscPressed && scene.SavePicture >= 1) {
        scene.Menu.ResumeAllowed = 1;
        MenuOpenAt(scene, kMenuMainPage);
    }
    if (KeyDown(scene, VK_F2))
        SaveWriteGame(scene, kQuickSaveName);
    // Without a quick save the key does nothing; one that cannot be loaded (also a folder of its
    // name, or a file where the save folder should be) is refused with the reason, and the running
    // game stays.
    if (KeyDown(scene, VK_F3) && (GamePathExists(SavePath(kQuickSaveName)) || SaveFolderUnusable()))
        SaveLoadThroughLoadScene(scene, kQuickSaveName);
}
