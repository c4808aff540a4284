#include "conditions.h"

#include "commands.h"
#include "record.h"
#include "../../platform/random.h"

namespace {

// A1 itself after "INT", else the variable A1.
std::optional<int32_t> ConditionValue(const TzelScene& scene, int32_t a, std::string_view s)
{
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
    return greater ? *left > *right : *left == *right;
}

void RunCondition(TzelScene& scene, const TzelCommand& command, float)
{
    if (const std::optional<bool> value = ConditionEvaluate(scene, command)) {
        // Later: ScriptSetCondition (scene, *value).
        (void)value;
    }
}

} // namespace

std::optional<bool> ConditionEvaluate(TzelScene& scene, const TzelCommand& c)
{
    const double timeOfDay = 1000.0 * double(scene.DayTime.Time);
    switch (c.Opcode) {
    case 101: // Later: ObjectFind (S1), the name of its sprite's material equals S2.
        return std::nullopt;
    case 102:
        return scene.PrevSceneName == c.S1();
    case 103:
        return Compare(scene, c, false);
    case 104:
        return Compare(scene, c, true);
    case 105:
        return !scene.Active;
    case 106: // Later: both ObjectFind, both visible and ObjectsTouch.
        return std::nullopt;
    case 107:
        return scene.Active && scene.PrevActive;
    case 108:
        return scene.Active || scene.PrevActive;
    case 109:
        return scene.Inventory.HeldItem == c.A1();
    case 110:
        return InventoryFindItem(scene.Inventory, c.A1()) >= 0;
    case 111: // Later: SoundSeqHasMore (Sound, S1).
        return std::nullopt;
    case 112: // Later: ObjectFind (S1) = DraggedObject.
        return std::nullopt;
    case 113: // Later: ObjectContainsPoint (ObjectFind (S1), mouse x + rounded ScrollX, mouse y).
        return std::nullopt;
    case 114:
        return scene.Loaded;
    case 115:
        return !scene.Loaded;
    case 116: // Later: ObjectFind (S1) >= 0.
        return std::nullopt;
    case 117:
        return int64_t(RandomBelow(GameRandom(), 100)) < c.A1();
    case 118:
        if (c.A1() == 0)
            return scene.Inventory.CombineFirst == c.A2();
        if (c.A1() == 1)
            return scene.Inventory.CombineSecond == c.A2();
        return std::nullopt;
    case 119:
        return double(c.A1()) < timeOfDay;
    case 120:
        return double(c.A1()) > timeOfDay;
    case 121: // Later: ScriptTimerPending for the scene (A1 = 0) or global (A1 = 1) function named S1.
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void CommandsRegisterConditions(TCommandTable& table)
{
    for (int opcode = 101; opcode <= 121; ++opcode)
        table[size_t(opcode)] = RunCondition;
}
