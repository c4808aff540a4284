/*
 * Turns the condition opcodes 101 to 121 into a yes/no value. ConditionEvaluate picks the test by
 * opcode and reads scene state: objects, variables, inventory, sound sequences, time of day and
 * timers. RunCondition, registered for each of these opcodes, passes a value to ScriptSetCondition
 * only when the evaluation gives one, so an empty result leaves the flag as it was. ConditionValue
 * and Compare serve the equality test 103 and the greater-than test 104.
 */
#include "conditions.h"

#include "commands.h"
#include "input.h"
#include "record.h"
#include "script.h"
#include "timers.h"

namespace {

// A1 itself after "INT", else the variable A1.
std::optional<int32_t> ConditionValue(const TzelScene& scene, int32_t a, std::string_view s)
{
    // A1 of 5 with S1 "INT" gives 5, while any other S1 gives Vars[5]. An out-of-range variable
    // index gives an empty result.
    if (s == "INT")
        return a;
    if (a < 0 || a >= kVarCount)
        return std::nullopt;
    return scene.Vars[size_t(a)];
}

std::optional<bool> Compare(const TzelScene& scene, const TzelCommand& c, bool greater)
{
    const std::optional<int32_t> left = ConditionValue(scene, c.A1(), c.S1());
    const std::optional<int32_t> right = ConditionValue(scene, c.A2(), c.S2());
    if (!left || !right)
        return std::nullopt;
    // With Vars[2] = 7 compared against "INT" 3, opcode 104 is true and 103 is false.
    return greater ? *left > *right : *left == *right;
}

void RunCondition(TzelScene& scene, const TzelCommand& command, float)
{
    if (const std::optional<bool> value = ConditionEvaluate(scene, command)) {
        ScriptSetCondition(scene, *value);
    }
}

} // namespace

std::optional<bool> ConditionEvaluate(TzelScene& scene, const TzelCommand& c)
{
    // The time is scaled by 1000 so that it matches A1's units: a Time of 0.25 becomes 250, and
    // opcode 119 with A1 of 200 is then true.
    const double timeOfDay = 1000.0 * double(scene.DayTime.Time);
    switch (c.Opcode) {
    case 101: {
        const int32_t index = ObjectFind(scene, c.S1());
        if (!ObjectValid(scene, index))
            return std::nullopt;
        const TSceneNode* sprite = scene.Objects[size_t(index)].Sprite;
        // An object that exists but has no sprite gives false, not an empty result.
        return sprite != nullptr && sprite->MaterialName == c.S2();
    }
    case 102:
        return scene.PrevSceneName == c.S1();
    case 103:
        return Compare(scene, c, false);
    case 104:
        return Compare(scene, c, true);
    case 105:
        return !scene.Active;
    case 106: {
        const int32_t a = ObjectFind(scene, c.S1());
        const int32_t b = ObjectFind(scene, c.S2());
        if (!ObjectValid(scene, a) || !ObjectValid(scene, b))
            return std::nullopt;
        return ObjectsTouch(scene, a, b);
    }
    case 107:
        return scene.Active && scene.PrevActive;
    case 108:
        return scene.Active || scene.PrevActive;
    case 109:
        return scene.Inventory.HeldItem == c.A1();
    case 110:
        return InventoryFindItem(scene.Inventory, c.A1()) >= 0;
    case 111:
        return SoundSeqHasMore(scene.Sound, c.S1());
    case 112:
        return ObjectFind(scene, c.S1()) == scene.DraggedObject;
    case 113: {
        const int32_t index = ObjectFind(scene, c.S1());
        // Unlike 101 and 106, a missing input or object gives false here, so the flag is still
        // set.
        if (scene.Input == nullptr || !ObjectValid(scene, index))
            return false;
        return ObjectContainsPoint(scene, InputWorldX(scene, scene.Input->MouseX), scene.Input->MouseY, index);
    }
    case 114:
        return scene.Loaded;
    case 115:
        return !scene.Loaded;
    case 116:
        return ObjectFind(scene, c.S1()) >= 0;
    case 117:
        // A percentage chance: an A1 of 30 is true when the roll is below 30.
        return ScriptRandom(100) < c.A1();
    case 118:
        // A1 chooses the first (0) or second (1) combine slot, which is compared with A2; any
        // other A1 gives an empty result.
        if (c.A1() == 0)
            return scene.Inventory.CombineFirst == c.A2();
        if (c.A1() == 1)
            return scene.Inventory.CombineSecond == c.A2();
        return std::nullopt;
    case 119:
        return double(c.A1()) < timeOfDay;
    case 120:
        return double(c.A1()) > timeOfDay;
    case 121:
        if (c.A1() == 0 || c.A1() == 1)
            return ScriptTimerPending(scene, c.A1() == 1, c.S1());
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void CommandsRegisterConditions(TCommandTable& table)
{
    // Maps each of the 21 opcodes from 101 to 121 to the same handler.
    for (int opcode = 101; opcode <= 121; ++opcode)
        table[size_t(opcode)] = RunCondition;
}
