#include "game/engine/zelScene/conditions.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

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
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    std::optional<bool> Eval(const TzelCommand& c) { return ConditionEvaluate(*scene, c); }
};

} // namespace

TEST_F(ConditionsFixture, ComparisonsOfNumbersAndVariables)
{
    scene->Vars[7] = 5;
    scene->Vars[3] = 9;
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
    scene->DayTime.Time = 0.6f;
    EXPECT_EQ(Eval(Condition(119, 500)), true);
    EXPECT_EQ(Eval(Condition(120, 500)), false);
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
    EXPECT_EQ(Eval(Condition(110, 4)), true);
    EXPECT_EQ(Eval(Condition(110, 6)), false);
    EXPECT_EQ(Eval(Condition(109, -1)), true);
    EXPECT_EQ(Eval(Condition(118, 0, {}, 2)), true);
    EXPECT_EQ(Eval(Condition(118, 1, {}, 6)), true);
    EXPECT_EQ(Eval(Condition(118, 1, {}, 2)), false);
    EXPECT_EQ(Eval(Condition(118, 2, {}, 2)), std::nullopt);
}

TEST_F(ConditionsFixture, FlagsSceneNamesAndChance)
{
    scene->Active = false;
    scene->PrevActive = true;
    EXPECT_EQ(Eval(Condition(105)), true);
    EXPECT_EQ(Eval(Condition(107)), false);
    EXPECT_EQ(Eval(Condition(108)), true);
    scene->Loaded = true;
    EXPECT_EQ(Eval(Condition(114)), true);
    EXPECT_EQ(Eval(Condition(115)), false);
    scene->PrevSceneName = "hall.zel";
    EXPECT_EQ(Eval(Condition(102, 0, "hall.zel")), true);
    EXPECT_EQ(Eval(Condition(102, 0, "hall.ze")), false);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Eval(Condition(117, 0)), false);
        EXPECT_EQ(Eval(Condition(117, 100)), true);
    }
}
