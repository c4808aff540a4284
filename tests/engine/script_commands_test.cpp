/*
 * Script commands run one at a time through ScriptExecute on a fresh scene from NewScene, each
 * test checking what one opcode leaves in the scene: variable set and add (18, 19), swap, copy and
 * random draw (44), key bindings by function name (20, 21), calls, waits and plain settings, and
 * inventory give, swap and take (3, 13). The tests that check random draws seed the shared
 * GameRandom and step a copy of it, so the expected values and the final seed can be compared with
 * what the command drew.
 */
#include "script_fixture.h"

#include "game/platform/random.h"

#include <gtest/gtest.h>

TEST(ScriptCommands, SetAndAddVariables)
{
    auto scene = NewScene();
    // A1 is the first variable, A2 the count and A3 onward the values: Vars[10..12] become 5, 6, 7
    // and their neighbours 9 and 13 stay 0.
    ScriptExecute(*scene, ScriptCommand(18, {10, 3, 5, 6, 7}), 0);
    EXPECT_EQ(scene->Vars[9], 0);
    EXPECT_EQ(scene->Vars[10], 5);
    EXPECT_EQ(scene->Vars[11], 6);
    EXPECT_EQ(scene->Vars[12], 7);
    EXPECT_EQ(scene->Vars[13], 0);

    // Adds A3 onward to the range: Vars[11] goes 6 + 10 = 16 and Vars[12] goes 7 - 20 = -13.
    ScriptExecute(*scene, ScriptCommand(19, {11, 2, 10, -20}), 0);
    EXPECT_EQ(scene->Vars[11], 16);
    EXPECT_EQ(scene->Vars[12], -13);

    ScriptExecute(*scene, ScriptCommand(18, {0, 7, 1, 2, 3, 4, 5, 6, 7}), 0);
    EXPECT_EQ(scene->Vars[6], 7) << "seven values, A3 to A9";
}

TEST(ScriptCommands, VariableCommandsTouchNothingOutsideTheTable)
{
    struct Case {
        const char* what;
        TzelCommand command;
    } cases[] = {
        {"count 0", ScriptCommand(18, {1, 0, 9})},
        {"negative count", ScriptCommand(18, {1, -3, 9})},
        {"count beyond A9", ScriptCommand(18, {1, 8, 9, 9, 9, 9, 9, 9, 9})},
        {"add beyond A9", ScriptCommand(19, {1, 100, 9})},
        {"first past the end", ScriptCommand(18, {1024, 1, 9})},
        {"first far out", ScriptCommand(19, {int32_t(0x7ffffffe), 7, 9, 9, 9, 9, 9, 9, 9})},
        {"swap out", ScriptCommand(44, {1, 2000, 3, 0, 0})},
        {"swap negative", ScriptCommand(44, {1, 3, -1, 0, 0})},
        {"copy out", ScriptCommand(44, {2, 1024, 3})},
        {"copy from out", ScriptCommand(44, {2, 3, -7})},
        {"draw out", ScriptCommand(44, {3, -1, 10})},
        {"other sub-operation", ScriptCommand(44, {4, 3, 4})},
    };
    // Every variable starts at 1 so that any write shows; each case's command must leave all of
    // them, with no partial write, even when only its count or its index is out of range.
    for (const auto& c : cases) {
        auto scene = NewScene();
        scene->Vars.fill(1);
        ScriptExecute(*scene, c.command, 0);
        for (int i = 0; i < kVarCount; ++i)
            ASSERT_EQ(scene->Vars[size_t(i)], 1) << c.what << " var " << i;
    }

    // A range running off the end sets the part inside.
    auto scene = NewScene();
    // Three values from index 1022: 4 and 5 land in the last two slots, and the 6 that would fall
    // past the end is dropped.
    ScriptExecute(*scene, ScriptCommand(18, {1022, 3, 4, 5, 6}), 0);
    EXPECT_EQ(scene->Vars[1022], 4);
    EXPECT_EQ(scene->Vars[1023], 5);
}

TEST(ScriptCommands, SwapCopyAndDrawVariables)
{
    auto scene = NewScene();
    for (int i = 0; i < 20; ++i)
        scene->Vars[size_t(i)] = 100 + i;

    // The copy steps in step with GameRandom, so its draws predict the command's.
    RandomSetSeed(GameRandom(), 1234);
    TRandom expected = GameRandom();
    const int32_t second = 10 + int32_t(RandomBelow(expected, 5)); // drawn first
    const int32_t first = 0 + int32_t(RandomBelow(expected, 4));
    // Sub-operation 1 picks one index from A2 plus a draw below A4 (0..3) and one from A3 plus a
    // draw below A5 (10..14), then swaps the two values; the equal seeds show exactly two draws
    // were taken.
    ScriptExecute(*scene, ScriptCommand(44, {1, 0, 10, 4, 5}), 0);
    EXPECT_EQ(GameRandom().Seed, expected.Seed);
    EXPECT_EQ(scene->Vars[size_t(first)], 100 + second);
    EXPECT_EQ(scene->Vars[size_t(second)], 100 + first);

    // Sub-operation 2 copies Vars[A3] into Vars[A2]: Vars[19] takes 118 from Vars[18].
    ScriptExecute(*scene, ScriptCommand(44, {2, 19, 18}), 0);
    EXPECT_EQ(scene->Vars[19], 118);

    const int32_t draw = int32_t(RandomBelow(expected, 6));
    // Sub-operation 3 stores a draw below A3 (here 0..5) in Vars[A2].
    ScriptExecute(*scene, ScriptCommand(44, {3, 17, 6}), 0);
    EXPECT_EQ(scene->Vars[17], draw);
    ScriptExecute(*scene, ScriptCommand(44, {3, 16, 0}), 0);
    EXPECT_EQ(scene->Vars[16], 0);
    EXPECT_EQ(GameRandom().Seed, expected.Seed) << "a draw below 0 takes no step";
}

TEST(ScriptCommands, KeyBindingsByName)
{
    auto scene = NewScene();
    // Functions get indices in the order added: zero 0, one 1, two 2.
    AddFunction(*scene, ScriptFunction("zero", {}));
    AddFunction(*scene, ScriptFunction("one", {}));
    AddFunction(*scene, ScriptFunction("two", {}));
    const auto before = scene->KeyBindings;

    // Binds the Press of bindings A1..A5 to the named functions; an unknown name gives -1, and the
    // Release and Key of a binding stay as they were.
    ScriptExecute(*scene, ScriptCommand(20, {1, 2, 3, 4, 5}, {"one", "missing", "two", "zero", "one"}), 0);
    EXPECT_EQ(scene->KeyBindings[1].Press, 1);
    EXPECT_EQ(scene->KeyBindings[2].Press, -1);
    EXPECT_EQ(scene->KeyBindings[3].Press, 2);
    EXPECT_EQ(scene->KeyBindings[4].Press, 0);
    EXPECT_EQ(scene->KeyBindings[5].Press, 1);
    EXPECT_EQ(scene->KeyBindings[1].Release, -1);
    EXPECT_EQ(scene->KeyBindings[1].Key, 37);

    // Bindings outside the ten are left out; the other pairs still bind.
    ScriptExecute(*scene, ScriptCommand(21, {-1, 10, 0, 1000000, 9}, {"one", "one", "two", "one", "two"}), 0);
    // Indices -1, 10 and 1000000 fall outside 0..9 and are skipped, while 0 and 9 bind to function
    // 2.
    EXPECT_EQ(scene->KeyBindings[0].Release, 2);
    EXPECT_EQ(scene->KeyBindings[9].Release, 2);
    for (int b = 1; b <= 8; ++b)
        EXPECT_EQ(scene->KeyBindings[size_t(b)].Release, before[size_t(b)].Release) << b;
}

TEST(ScriptCommands, CallsTimersWaitAndPlainSettings)
{
    auto scene = NewScene();
    AddFunction(*scene, ScriptFunction("f", {AddVar(1, 1)}));
    AddGlobalFunction(*scene, ScriptFunction("g", {AddVar(2, 1)}));

    // With A1 0 a local function runs and with 1 a global one; f as a global name and A1 3 run
    // nothing, so each variable rises only once.
    ScriptExecute(*scene, ScriptCommand(16, {0}, {"f"}), 0);
    ScriptExecute(*scene, ScriptCommand(16, {1}, {"g"}), 0);
    ScriptExecute(*scene, ScriptCommand(16, {1}, {"f"}), 0); // not a global name
    ScriptExecute(*scene, ScriptCommand(16, {3}, {"f"}), 0);
    EXPECT_EQ(scene->Vars[1], 1);
    EXPECT_EQ(scene->Vars[2], 1);
    // After A1 2 with f, a global search finds f at index 1, after g at 0.
    ScriptExecute(*scene, ScriptCommand(16, {2}, {"f"}), 0);
    EXPECT_EQ(ScriptFindGlobalFunction(*scene, "f"), 1);

    // The wait is given in milliseconds and kept in seconds.
    ScriptExecute(*scene, WaitMs(1500), 0);
    EXPECT_EQ(scene->Wait, 1.5f);
    ScriptExecute(*scene, ScriptCommand(17, {500, 7}, {"f"}), 0);
    EXPECT_FALSE(ScriptTimerPending(*scene, false, "f"));

    ScriptExecute(*scene, ScriptCommand(12, {3}), 0);
    EXPECT_EQ(scene->SavePicture, 3);
    ScriptExecute(*scene, ScriptCommand(27, {}, {"mov05.zel"}), 0);
    EXPECT_EQ(scene->SkipScene, "mov05.zel");
    ScriptExecute(*scene, ScriptCommand(23, {0}), 0);
    EXPECT_FALSE(scene->ControlOn);
    EXPECT_FALSE(scene->ControlOnSaved);
    // Command 23 sets ControlOn and ControlOnSaved together, both off for 0 and both on for 1.
    ScriptExecute(*scene, ScriptCommand(23, {1}), 0);
    EXPECT_TRUE(scene->ControlOn);
    EXPECT_TRUE(scene->ControlOnSaved);

    TSceneNode root;
    scene->Cursor = SceneNodeAdd(root, TNodeKind::Sprite);
    scene->HeldItemSprite = SceneNodeAdd(root, TNodeKind::Sprite);
    ScriptExecute(*scene, ScriptCommand(31), 0);
    EXPECT_FALSE(scene->Cursor->Visible);
    EXPECT_FALSE(scene->HeldItemSprite->Visible);
    // Resetting the state shows the cursor again but leaves the held item hidden.
    SceneResetState(*scene);
    EXPECT_TRUE(scene->Cursor->Visible);
    EXPECT_FALSE(scene->HeldItemSprite->Visible);
}

TEST(ScriptCommands, GiveSwapAndTakeItems)
{
    struct Case {
        const char* what;
        int32_t item, replaced;
        std::vector<int32_t> after;
    } cases[] = {
        {"give", 9, 0, {4, 5, 9}},
        {"give one carried", 5, 0, {4, 5}},
        {"swap for a carried item", 9, 5, {4, 9}},
        {"swap for an item not carried", 9, 7, {4, 5}},
        {"swap in a carried item", 4, 5, {4, 5}},
        {"negative", 9, -1, {4, 5}},
    };
    for (const auto& c : cases) {
        auto scene = NewScene();
        TSceneNode root;
        TInventory& inv = scene->Inventory;
        for (auto& slot : inv.SlotSprites)
            slot = SceneNodeAdd(root, TNodeKind::Sprite);
        InventoryAddItem(inv, 4);
        InventoryAddItem(inv, 5);
        // Hiding slot 0 first shows whether the command redrew the panel.
        inv.SlotSprites[0]->Visible = false;
        // A2 0 gives the item unless it is carried; a positive A2 replaces that item only if it is
        // carried and the new one is not; a negative A2 changes nothing.
        ScriptExecute(*scene, ScriptCommand(3, {c.item, c.replaced}), 0);
        EXPECT_EQ(inv.Items, c.after) << c.what;
        EXPECT_EQ(inv.ItemCount(), int32_t(c.after.size())) << c.what;
        EXPECT_TRUE(inv.SlotSprites[0]->Visible) << c.what << ": the panel is refreshed in every case";
    }

    auto scene = NewScene();
    InventoryAddItem(scene->Inventory, 4);
    InventoryAddItem(scene->Inventory, 5);
    // Taking item 7, which is not carried, changes nothing; taking 4 leaves only 5.
    ScriptExecute(*scene, ScriptCommand(13, {7}), 0);
    ScriptExecute(*scene, ScriptCommand(13, {4}), 0);
    EXPECT_EQ(scene->Inventory.Items, std::vector<int32_t>{5});
}
