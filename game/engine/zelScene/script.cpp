/*
 * Keeps the scene's function list and the global function list, and runs their commands one by one
 * through ScriptExecute. A blocking run stops before a command while a wait is pending or the
 * player walks, and stores the function and the command in SuspendedFunction and ResumeCommand.
 * ScriptResume goes on from there once both are clear, and ScriptTickWait counts that wait down.
 * ScriptMakeGlobal copies scene functions into the global list, which a save writes and reads as
 * one block.
 */
#include "script.h"

#include "facing.h"
#include "record.h"

#include "../../platform/random.h"
#include "../../sound/findByName.h"

#include <vector>

namespace {

void AppendFunction(std::vector<TzelFunction>& list, std::string_view name)
{
    TzelFunction function;
    function.Name = name;
    list.push_back(std::move(function));
}

// Only a Wait above zero holds a run: zero, or the -1 that ends a wait, lets it go on.
bool RunHolds(const TzelScene& scene) { return scene.Wait > 0 || scene.Walking; }

} // namespace

void ScriptAddFunction(TzelScene& scene, std::string_view name)
{
    AppendFunction(scene.Functions, name);
}

void ScriptAddGlobalFunction(TzelScene& scene, std::string_view name)
{
    // A name already in the list adds nothing, so the first global of a name keeps its place and
    // its commands.
    if (ScriptFindGlobalFunction(scene, name) < 0)
        AppendFunction(scene.GlobalFunctions, name);
}

int32_t ScriptFindFunction(const TzelScene& scene, std::string_view name)
{
    return FindByName(scene.Functions, name);
}

int32_t ScriptFindGlobalFunction(const TzelScene& scene, std::string_view name)
{
    return FindByName(scene.GlobalFunctions, name);
}

void ScriptMakeGlobal(TzelScene& scene, int32_t function)
{
    if (function < 0 || function >= scene.FunctionCount())
        return;
    const int32_t before = scene.GlobalFunctionCount();
    // The name is compared as it is stored, cut to 30 characters.
    ScriptAddGlobalFunction(scene, scene.Functions[size_t(function)].Name.View());
    // The commands are copied only when a new entry was appended, which is then at index before.
    // An existing global of that name keeps its own commands.
    if (scene.GlobalFunctionCount() > before) {
        const TzelFunction& source = scene.Functions[size_t(function)];
        TzelFunction& target = scene.GlobalFunctions[size_t(before)];
        target.Commands = source.Commands;
    }
}

void ScriptClearFunctions(TzelScene& scene)
{
    for (auto& function : scene.Functions)
        FunctionClear(function);
    // Each function is cleared through FunctionClear before the list itself is emptied.
    scene.Functions.clear();
}

void ScriptRunCommand(TzelScene& scene, int32_t function, int32_t command, float dt)
{
    if (function < 0 || function >= scene.FunctionCount())
        return;
    const TzelFunction& f = scene.Functions[size_t(function)];
    if (command < 0 || command >= f.CommandCount())
        return;
    ScriptExecute(scene, f.Commands[size_t(command)], dt);
}

// Each command is looked up afresh by index: a command may replace the whole list (a scene
// switched at once, a game restored), and the run then goes on with what stands there now.
void ScriptRunFunction(TzelScene& scene, int32_t function, int32_t startCommand, float dt, bool freeMode)
{
    if (function < 0 || function >= scene.FunctionCount())
        return;
    const int32_t count = scene.Functions[size_t(function)].CommandCount();
    if (startCommand < 0 || startCommand >= count)
        return;
    // Active starts true so the first command passes the condition gate. It is set true again at
    // the end, so a condition the last command left false does not carry into the next run.
    scene.Active = true;
    for (int32_t k = startCommand; k < count; ++k) {
        // Example: with Wait at 0.5 before command 3, the run stores function and 3 and returns.
        // ScriptResume later restarts it at command 3. A free run never stops here.
        if (!freeMode && RunHolds(scene)) {
            scene.SuspendedFunction = function;
            scene.ResumeCommand = k;
            return;
        }
        // The request is cleared before each command, so only a stop raised by this command ends
        // the run.
        scene.StopRequest = false;
        ScriptRunCommand(scene, function, k, dt);
        if (scene.StopRequest) {
            scene.StopRequest = false;
            break;
        }
    }
    // A free run, such as a timer's, leaves a suspended blocking run in place to be resumed later.
    if (!freeMode)
        scene.SuspendedFunction = -1;
    scene.Active = true;
}

// A global run neither suspends nor reads the stop request: a stop inside it is left for the
// scene function that called it.
void ScriptRunGlobalFunction(TzelScene& scene, int32_t function, int32_t startCommand, float dt)
{
    if (function < 0 || function >= scene.GlobalFunctionCount())
        return;
    const int32_t count = scene.GlobalFunctions[size_t(function)].CommandCount();
    if (startCommand < 0 || startCommand >= count)
        return;
    scene.Active = true;
    for (int32_t k = startCommand; k < count; ++k) {
        // Both checks are made again at each step because a command may have replaced or shortened
        // the global list. The run then ends instead of reading past it.
        if (function >= scene.GlobalFunctionCount())
            return;
        const TzelFunction& f = scene.GlobalFunctions[size_t(function)];
        if (k >= f.CommandCount())
            return;
        ScriptExecute(scene, f.Commands[size_t(k)], dt);
    }
}

void ScriptResume(TzelScene& scene, float dt)
{
    if (scene.Wait <= 0 && !scene.Walking && scene.SuspendedFunction >= 0)
        ScriptRunFunction(scene, scene.SuspendedFunction, scene.ResumeCommand, dt, false);
}

void ScriptSetCondition(TzelScene& scene, bool value)
{
    // PrevActive keeps the gate as it was before this condition.
    scene.PrevActive = scene.Active;
    scene.Active = value;
}

void ScriptTickWait(TzelScene& scene, float dt)
{
    // A negative Wait means no wait is counting, and it is left as it is.
    if (scene.Wait < 0)
        return;
    scene.Wait -= dt;
    if (scene.Wait <= 0) {
        // The idle stand animation plays once when the wait runs out, and only if IdleAfterWait
        // asked for it.
        if (scene.IdleAfterWait) {
            PlayerSetAnimation(scene, scene.StandAnimations[3].View(), true);
            scene.IdleAfterWait = false;
        }
        WalkUpdateFacing(scene);
    }
}

void ScriptSaveGlobalFunctions(const TzelScene& scene, Stream& stream)
{
    stream.WriteInt32(scene.GlobalFunctionCount());
    for (int32_t i = 0; i < scene.GlobalFunctionCount(); ++i)
        FunctionSaveToStream(scene.GlobalFunctions[size_t(i)], stream);
}

void ScriptLoadGlobalFunctions(TzelScene& scene, Stream& stream)
{
    const int32_t count = stream.ReadInt32();
    // The count is checked against the stream before the list is sized from it.
    stream.RequireCount(count, kFunctionHeaderBytes);
    // Read into a fresh list first so that a short block leaves the old list untouched.
    std::vector<TzelFunction> list(size_t(count), TzelFunction{});
    for (auto& function : list)
        FunctionLoadFromStream(function, stream);
    scene.GlobalFunctions = std::move(list);
}

// Divided in double, then narrowed: 1500 ms gives 1.5.
float ScriptSeconds(int32_t milliseconds) { return float(double(milliseconds) / 1000.0); }

// Example: n 6 gives a value from 0 to 5.
int32_t ScriptRandom(int32_t n) { return n <= 0 ? 0 : int32_t(RandomBelow(GameRandom(), uint32_t(n))); }
