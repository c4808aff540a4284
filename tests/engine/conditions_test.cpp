/*
 * Tests the scene's condition evaluator opcode by opcode. Each TzelCommand built by Condition goes
 * through ConditionEvaluate, whose optional result is true, false, or empty when no decision could
 * be made. The first fixture owns a bare default scene. The second builds named objects through
 * ObjectsFixture and also runs commands through ScriptExecute, to check how a condition's result
 * shifts into the Active and PrevActive flags. Truth yields a comparison with a known outcome, so
 * the flag opcodes 105, 107 and 108 can be driven from chosen inputs.
 */
#include "objects_fixture.h"

#include "game/engine/zelScene/conditions.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Packs the opcode and up to two number/string argument pairs into a command; arguments left out
// stay 0 and empty.
TzelCommand Condition(int32_t opcode, int32_t a1 = 0, std::string_view s1 = {}, int32_t a2 = 0,
                      std::string_view s2 = {})
{
    TzelCommand c;
    c.Opcode = opcode;
    c.A[0] = a1;
    c.A[1] = a2;
    c.S[0] = s1;
    c.S[1] = s2;
    return c;
}

struct ConditionsFixture : ::testing::Test {
    // Each test gets a fresh default scene, so Vars, flags and inventory start from their
    // defaults.
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    // Returns the evaluator's optional as is, so an empty result stays distinct from false in the
    // comparisons.
    std::optional<bool> Eval(const TzelCommand& c) { return ConditionEvaluate(*scene, c); }
};

} // namespace

TEST_F(ConditionsFixture, ComparisonsOfNumbersAndVariables)
{
    // Only Vars[7] and Vars[3] are given values; the other variables read 0, as the second case
    // relies on.
    scene->Vars[7] = 5;
    scene->Vars[3] = 9;
    // A string of exactly "INT" makes its number a literal, and any other string, empty or "int",
    // makes it a variable index. Opcode 103 tests equality and 104 tests the first value greater
    // than the second. Indices 1024 and -1 give an empty result.
    const struct {
        TzelCommand command;
        std::optional<bool> value;
    } cases[] = {
        {Condition(103, 5, "INT", 7, ""), true},      // 5 = Vars[7]
        {Condition(103, 5, "int", 7, "INT"), false},  // "int" names a variable: Vars[5] = 0
        {Condition(104, 3, "INT", 5, "INT"), false},
        {Condition(104, 5, "INT", 3, "INT"), true},
        {Condition(104, 3, "", 7, ""), true},         // Vars[3] 9 > Vars[7] 5
        {Condition(103, 1024, "", 0, "INT"), std::nullopt}, // no such variable: flags stay
        {Condition(104, 0, "INT", -1, ""), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.command), c.value) << c.command.A1() << " " << c.command.A2();
}

TEST_F(ConditionsFixture, TimeOfDayAtEqualityIsNeitherBeforeNorAfter)
{
    // Against 500, a time of 0.6 passes 119 and fails 120, so the argument is compared as
    // thousandths of a day.
    scene->DayTime.Time = 0.6f;
    EXPECT_EQ(Eval(Condition(119, 500)), true);
    EXPECT_EQ(Eval(Condition(120, 500)), false);
    // At exactly 0.5 neither 119 nor 120 holds, as the test name says.
    scene->DayTime.Time = 0.5f;
    EXPECT_EQ(Eval(Condition(119, 500)), false);
    EXPECT_EQ(Eval(Condition(120, 500)), false);
}

TEST_F(ConditionsFixture, InventoryConditions)
{
    InventoryAddItem(scene->Inventory, 4);
    scene->Inventory.HeldItem = -1;
    InventorySelectItem(scene->Inventory, 6);
    InventorySelectItem(scene->Inventory, 2);
    // 110 asks whether the inventory holds an item: 4 was added, while 6 was only selected.
    EXPECT_EQ(Eval(Condition(110, 4)), true);
    EXPECT_EQ(Eval(Condition(110, 6)), false);
    EXPECT_EQ(Eval(Condition(109, -1)), true);
    // 118 checks an item against a slot of the selection history: slot 0 holds the latest
    // selection (2), slot 1 the one before (6), and slot 2 gives no decision.
    EXPECT_EQ(Eval(Condition(118, 0, {}, 2)), true);
    EXPECT_EQ(Eval(Condition(118, 1, {}, 6)), true);
    EXPECT_EQ(Eval(Condition(118, 1, {}, 2)), false);
    EXPECT_EQ(Eval(Condition(118, 2, {}, 2)), std::nullopt);
}

TEST_F(ConditionsFixture, FlagsSceneNamesAndChance)
{
    // 105, 107 and 108 read the flags alone. With Active false and PrevActive true, 105 gives true
    // (not Active), 107 gives false (both) and 108 gives true (either).
    scene->Active = false;
    scene->PrevActive = true;
    EXPECT_EQ(Eval(Condition(105)), true);
    EXPECT_EQ(Eval(Condition(107)), false);
    EXPECT_EQ(Eval(Condition(108)), true);
    scene->Loaded = true;
    // 114 holds and 115 fails once the scene is Loaded.
    EXPECT_EQ(Eval(Condition(114)), true);
    EXPECT_EQ(Eval(Condition(115)), false);
    scene->PrevSceneName = "hall.zel";
    // 102 compares the previous scene's name exactly, so a prefix of it does not match.
    EXPECT_EQ(Eval(Condition(102, 0, "hall.zel")), true);
    EXPECT_EQ(Eval(Condition(102, 0, "hall.ze")), false);
    // 117 is a chance, so its endpoints are tried fifty times each: 0 never passes and 100 always
    // does.
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Eval(Condition(117, 0)), false);
        EXPECT_EQ(Eval(Condition(117, 100)), true);
    }
}

namespace {

// Shares the object fixture's scene, so object conditions can refer to names added with Add.
struct ConditionFlagsFixture : ObjectsFixture, ::testing::Test {
    std::optional<bool> Eval(const TzelCommand& c) { return ConditionEvaluate(Scene, c); }
    // Runs the command as a script step, the path through which a condition's result lands in
    // Active and PrevActive.
    void Run(const TzelCommand& c) { ScriptExecute(Scene, c, 0); }
    void Flags(bool active, bool prev)
    {
        Scene.Active = active;
        Scene.PrevActive = prev;
    }
};

// Compares literal 1 with literal 1 or 2, so the result is exactly value.
TzelCommand Truth(bool value) { return Condition(103, 1, "INT", value ? 1 : 2, "INT"); }

} // namespace

TEST_F(ConditionFlagsFixture, TwoConditionsCombineWithAndOrNot)
{
    for (const bool x : {false, true}) {
        for (const bool y : {false, true}) {
            const struct {
                int32_t opcode;
                bool active;
            } combos[] = {{107, x && y}, {108, x || y}};
            // After Truth(x) and Truth(y), Active holds y and PrevActive holds x. The combining
            // opcode writes x && y or x || y into Active and pushes the old Active, y, into
            // PrevActive, just as any other condition does.
            for (const auto& combo : combos) {
                Run(Truth(x));
                Run(Truth(y));
                Run(Condition(combo.opcode));
                EXPECT_EQ(Scene.Active, combo.active) << x << y << combo.opcode;
                EXPECT_EQ(Scene.PrevActive, y);
            }
        }
        // 105 negates Active alone: Active becomes !x and the old Active, x, moves to PrevActive.
        Run(Truth(x));
        Run(Condition(105));
        EXPECT_EQ(Scene.Active, !x);
        EXPECT_EQ(Scene.PrevActive, x);
    }
}

TEST_F(ConditionFlagsFixture, FailedLookupsLeaveBothFlags)
{
    Add("door", 100, 100);
    // Each gives no decision: an unknown name in 101 or in either place of 106, selection slot 2
    // in 118, a first argument of 2 in 121, and variable 5000 in 103.
    const TzelCommand failing[] = {
        Condition(101, 0, "nobody", 0, "door_open"), Condition(106, 0, "door", 0, "nobody"),
        Condition(106, 0, "nobody", 0, "door"),      Condition(118, 2, {}, 5),
        Condition(121, 2, "anything"),               Condition(103, 5000, "", 1, "INT"),
    };
    for (const TzelCommand& c : failing) {
        // Active false with PrevActive true would change under any shift, so an unchanged pair
        // shows that nothing was written.
        Flags(false, true);
        Run(c);
        EXPECT_FALSE(Scene.Active) << c.Opcode;
        EXPECT_TRUE(Scene.PrevActive) << c.Opcode;
    }
}

TEST_F(ConditionFlagsFixture, ObjectConditions)
{
    const int32_t door = Add("door", 100, 100);
    const int32_t key = Add("key", 120, 100);
    // Both objects get a circle for the overlap test 106; door and key sit 20 apart on the same
    // row.
    ObjectAddCircle(Obj(door));
    ObjectAddCircle(Obj(key));
    Obj(door).Sprite->MaterialName = "door_open";

    // 101 compares an object's sprite material name with the second string.
    EXPECT_EQ(Eval(Condition(101, 0, "door", 0, "door_open")), true);
    EXPECT_EQ(Eval(Condition(101, 0, "door", 0, "door_shut")), false);
    EXPECT_EQ(Eval(Condition(106, 0, "door", 0, "key")), true);
    // An invisible key no longer counts as overlapping the door under 106.
    Obj(key).Visible = false;
    EXPECT_EQ(Eval(Condition(106, 0, "door", 0, "key")), false);
    // 116 matches names exactly: "Key" gives false rather than an empty result.
    EXPECT_EQ(Eval(Condition(116, 0, "key")), true);
    EXPECT_EQ(Eval(Condition(116, 0, "Key")), false);

    EXPECT_EQ(Eval(Condition(112, 0, "nobody")), true); // -1 equals nothing dragged
    Scene.DraggedObject = key;
    EXPECT_EQ(Eval(Condition(112, 0, "key")), true);
    // Once key is dragged, the unknown name's -1 no longer matches.
    EXPECT_EQ(Eval(Condition(112, 0, "nobody")), false);

    Scene.ScrollX = 59.5f; // mouse x 60 lies at world x 120 (119.5 rounds to even)
    Mouse(60, 100, false);
    // 113 tests whether the mouse, shifted by the rounded scroll, lies on the named object; at
    // mouse x 200 the world x is 260, off the key.
    EXPECT_EQ(Eval(Condition(113, 0, "key")), true);
    EXPECT_EQ(Eval(Condition(113, 0, "nobody")), false);
    Mouse(200, 100, false);
    EXPECT_EQ(Eval(Condition(113, 0, "key")), false);
}

TEST_F(ConditionFlagsFixture, PendingTimersOfSceneAndGlobalFunctions)
{
    // Every timer slot is cleared to -1 first, so only the timer started below can count.
    Scene.TimerFunc.fill(-1);
    Scene.GlobalTimerFunc.fill(-1);
    ScriptAddFunction(Scene, "entry");
    ScriptAddFunction(Scene, "bell");
    ScriptAddGlobalFunction(Scene, "bell");
    Scene.Walking = true; // a due timer waits for the walk and is still pending
    ScriptStartTimer(Scene, 1, false, 0);
    // bell is registered both as a scene and as a global function, yet only first argument 0 finds
    // the started timer, so that argument picks which table is checked.
    EXPECT_EQ(Eval(Condition(121, 0, "bell")), true);
    EXPECT_EQ(Eval(Condition(121, 1, "bell")), false);
    EXPECT_EQ(Eval(Condition(121, 0, "nothing")), false);
}
