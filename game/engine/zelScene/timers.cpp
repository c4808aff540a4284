#include "timers.h"

#include "record.h"
#include "script.h"

#include <utility>

void ScriptStartTimer(TzelScene& scene, int32_t function, bool force, float seconds)
{
    if (function < 0 || function >= scene.FunctionCount())
        return;
    for (int k = 0; k < kTimerSlots; ++k) {
        if (scene.TimerFunc[k] == -1) {
            scene.TimerFunc[k] = function;
            scene.TimerTime[k] = seconds;
            scene.TimerForce[k] = force;
            return;
        }
    }
}

void ScriptStartGlobalTimer(TzelScene& scene, int32_t function, float seconds)
{
    if (function < 0 || function >= scene.GlobalFunctionCount())
        return;
    for (int k = 0; k < kTimerSlots; ++k) {
        if (scene.GlobalTimerFunc[k] == -1) {
            scene.GlobalTimerFunc[k] = function;
            scene.GlobalTimerTime[k] = seconds;
            return;
        }
    }
}

void ScriptCancelTimer(TzelScene& scene, int32_t function)
{
    if (function < 0)
        return;
    for (auto& f : scene.TimerFunc)
        if (f == function)
            f = -1;
}

void ScriptCancelGlobalTimer(TzelScene& scene, int32_t function)
{
    for (auto& f : scene.GlobalTimerFunc)
        if (f == function)
            f = -1;
}

void ScriptCancelAllTimers(TzelScene& scene) { scene.TimerFunc.fill(-1); }

void ScriptCancelAllGlobalTimers(TzelScene& scene) { scene.GlobalTimerFunc.fill(-1); }

void ScriptResetGlobalTimers(TzelScene& scene) { scene.GlobalTimerFunc.fill(-1); }

bool ScriptTimerPending(const TzelScene& scene, bool global, std::string_view name)
{
    const int32_t function = global ? ScriptFindGlobalFunction(scene, name) : ScriptFindFunction(scene, name);
    if (function < 0)
        return false;
    for (int k = 0; k < kTimerSlots; ++k)
        if ((global ? scene.GlobalTimerFunc[k] : scene.TimerFunc[k]) == function)
            return true;
    return false;
}

namespace {

// Whether slot k is the one whose function is running, in the game that started the run.
bool Firing(const TFiringTimer& firing, int k, uint32_t serial) { return firing.Slot == k && firing.Serial == serial; }

// The run of a due timer's function, from the slot that fired: however the run ends, the slot is
// freed unless it now belongs to another game.
class TTimerRun {
public:
    TTimerRun(TFiringTimer& firing, int k, int32_t& function, const uint32_t& serial)
        : firing_(firing), k_(k), function_(function), serial_(serial)
    {
        firing_ = {k, serial};
    }
    ~TTimerRun()
    {
        if (Firing(firing_, k_, serial_))
            function_ = -1;
        firing_ = {};
    }
    TTimerRun(const TTimerRun&) = delete;
    TTimerRun& operator=(const TTimerRun&) = delete;

private:
    TFiringTimer& firing_;
    const int k_;
    int32_t& function_;
    const uint32_t& serial_;
};

} // namespace

// A slot is freed only after its function has run, so a function that starts its own timer again
// gets another slot; a slot filled during the tick above k still counts down in this tick. A
// function that replaced the scene has had every slot freed already, and what stands in slot k
// now belongs to the new scene. Global slots outlive a scene change; only a function that restored
// a game leaves its slot alone, since the slot now holds the restored game's timer. A restore that
// failed brings back the game from before it, saved while the function ran: there the slot is free
// already, so the timer does not fire again.
void ScriptTickTimers(TzelScene& scene, float dt)
{
    for (int k = 0; k < kTimerSlots; ++k) {
        if (scene.TimerFunc[k] >= 0) {
            if (scene.TimerTime[k] > 0)
                scene.TimerTime[k] -= dt;
            const bool mayFire = (!scene.Walking && scene.Wait <= 0) || scene.TimerForce[k];
            if (scene.TimerTime[k] <= 0 && mayFire) {
                const TTimerRun run(scene.FiringTimer, k, scene.TimerFunc[k], scene.SceneSerial);
                ScriptRunFunction(scene, scene.TimerFunc[k], 0, dt, true);
            }
        }
        if (scene.GlobalTimerFunc[k] >= 0) {
            if (scene.GlobalTimerTime[k] > 0)
                scene.GlobalTimerTime[k] -= dt;
            if (scene.GlobalTimerTime[k] <= 0) {
                const TTimerRun run(scene.FiringGlobalTimer, k, scene.GlobalTimerFunc[k], scene.RestoreSerial);
                ScriptRunGlobalFunction(scene, scene.GlobalTimerFunc[k], 0, dt);
            }
        }
    }
    if (scene.TickFunction >= 0)
        ScriptRunFunction(scene, scene.TickFunction, 0, dt, true);
}

void ScriptClearVars(TzelScene& scene, int32_t first, int32_t count)
{
    if (first < 0 || count < 1 || int64_t(first) + count >= kVarCount)
        return;
    for (int32_t i = first; i < first + count; ++i)
        scene.Vars[size_t(i)] = 0;
}

bool ScriptVarIndexValid(int64_t index) { return index >= 0 && index < kVarCount; }

void ScriptSwapVars(TzelScene& scene, int32_t a, int32_t b)
{
    if (!ScriptVarIndexValid(a) || !ScriptVarIndexValid(b))
        return;
    std::swap(scene.Vars[size_t(a)], scene.Vars[size_t(b)]);
}

namespace {

int32_t SlotFunctionFromSave(int32_t function) { return function < 0 ? -1 : function; }

} // namespace

void ScriptSaveTimers(const TzelScene& scene, Stream& stream)
{
    for (int k = 0; k < kTimerSlots; ++k) {
        stream.WriteInt32(Firing(scene.FiringTimer, k, scene.SceneSerial) ? -1 : scene.TimerFunc[k]);
        stream.WriteFloat32(scene.TimerTime[k]);
        stream.WriteBool(scene.TimerForce[k]);
    }
}

void ScriptLoadTimers(TzelScene& scene, Stream& stream)
{
    stream.Require(kTimerSlots * 9);
    for (int k = 0; k < kTimerSlots; ++k) {
        scene.TimerFunc[k] = SlotFunctionFromSave(stream.ReadInt32());
        scene.TimerTime[k] = stream.ReadFloat32();
        scene.TimerForce[k] = stream.ReadBool();
    }
}

void ScriptSaveGlobalTimers(const TzelScene& scene, Stream& stream)
{
    for (int k = 0; k < kTimerSlots; ++k) {
        stream.WriteInt32(Firing(scene.FiringGlobalTimer, k, scene.RestoreSerial) ? -1 : scene.GlobalTimerFunc[k]);
        stream.WriteFloat32(scene.GlobalTimerTime[k]);
    }
}

void ScriptLoadGlobalTimers(TzelScene& scene, Stream& stream)
{
    stream.Require(kTimerSlots * 8);
    for (int k = 0; k < kTimerSlots; ++k) {
        scene.GlobalTimerFunc[k] = SlotFunctionFromSave(stream.ReadInt32());
        scene.GlobalTimerTime[k] = stream.ReadFloat32();
    }
}

void ScriptSaveVars(const TzelScene& scene, Stream& stream)
{
    for (const int32_t v : scene.Vars)
        stream.WriteInt32(v);
}

void ScriptLoadVars(TzelScene& scene, Stream& stream)
{
    stream.Require(kVarCount * 4);
    for (int32_t& v : scene.Vars)
        v = stream.ReadInt32();
}
