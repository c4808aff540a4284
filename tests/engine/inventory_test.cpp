/*
 * Drives the inventory: carried item ids and the slot sprites that show them, picking up and
 * combining items, the panel sliding toward the mouse, hit tests on slots and screen buttons, the
 * caption shown over a slot, and the byte blocks for buttons and captions. InventoryFixture builds
 * an inventory under a bare scene node and points the scene's hint text at a node it owns.
 * InventoryScriptFixture uses a full ObjectsFixture scene, so that script opcodes and mouse clicks
 * reach the same inventory. Carry adds items and then calls InventoryRefresh to update the slots,
 * and Show lays them out fully raised.
 */
#include "objects_fixture.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/inventory.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "tools/formats/caption.h"
#include "tools/formats/scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct InventoryFixture : ::testing::Test {
    TSceneNode root;
    // The scene lives on the heap and inv refers into it, so the reference stays valid for as long
    // as the fixture lives.
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    TInventory& inv = scene->Inventory;
    THUDString hint;

    void SetUp() override
    {
        // Creates the panel and slot sprites under root, with a null third argument.
        InventoryCreate(inv, root, nullptr);
        hint.Node = SceneNodeAdd(root, TNodeKind::Custom);
        // InventoryShowCaption writes into the scene's hint text. Pointing that at this
        // fixture-owned node lets the tests read its position, text and visibility.
        scene->HintText = &hint;
    }
    void Carry(int32_t first, int32_t count)
    {
        for (int32_t id = first; id < first + count; ++id)
            InventoryAddItem(inv, id);
        InventoryRefresh(inv);
    }
    void Show()
    {
        // Slide 0 is the fully raised panel. Laying out at once puts the slots where clicks and
        // captions expect them, without waiting for the slide.
        inv.Slide = 0;
        InventoryLayout(inv);
    }
};

} // namespace

TEST_F(InventoryFixture, PickUpThenCombineRecordsTheSmallerIdFirst)
{
    EXPECT_EQ(inv.CombineFirst, 0); // zeroed until the first pick-up
    inv.HeldItem = -1;
    InventorySelectItem(inv, 5);
    EXPECT_EQ(inv.HeldItem, 5);
    // Selecting the held item again keeps it in hand and resets the combine pair to -1.
    InventorySelectItem(inv, 5);
    EXPECT_EQ(inv.HeldItem, 5);
    EXPECT_EQ(inv.CombineFirst, -1);
    EXPECT_EQ(inv.CombineSecond, -1);
    // A different item empties the hand and records the pair in ascending order, 3 before 5, even
    // though 5 was picked first.
    InventorySelectItem(inv, 3);
    EXPECT_EQ(inv.HeldItem, -1);
    EXPECT_EQ(inv.CombineFirst, 3);
    EXPECT_EQ(inv.CombineSecond, 5);
}

TEST(InventoryItemMaterialName, PadsToThreeDigits)
{
    const TInventory inv;
    const struct {
        int32_t id;
        const char* name;
    } cases[] = {{9, "inv_009"}, {10, "inv_010"}, {99, "inv_099"}, {100, "inv_100"}, {1234, "inv_1234"}};
    for (const auto& c : cases)
        EXPECT_EQ(InventoryItemMaterialName(inv, c.id), c.name) << c.id;
}

TEST_F(InventoryFixture, RemovalScrollsOnlyWhenMoreThanTwelveRemain)
{
    Carry(1, 13);
    InventoryRemoveAt(inv, 0);
    EXPECT_EQ(inv.ItemCount(), 12);
    EXPECT_EQ(inv.FirstVisible, 0);

    InventoryAddItem(inv, 20);
    InventoryAddItem(inv, 21);
    // Items 2..13 plus 20 and 21 make 14. Removing position 0 leaves 13, one more than the twelve
    // slots, so FirstVisible moves to 1.
    InventoryRemoveAt(inv, 0); // 14 carried, 13 remain
    InventoryRefresh(inv);
    EXPECT_EQ(inv.ItemCount(), 13);
    EXPECT_EQ(inv.FirstVisible, 1);
    EXPECT_EQ(inv.SlotSprites[0]->MaterialName, "inv_004"); // the second item of 3, 4, ..., 21
    EXPECT_EQ(inv.SlotSprites[11]->MaterialName, "inv_021");

    for (const int32_t outside : {-1, 13}) {
        // Positions below 0 or at ItemCount() are ignored.
        InventoryRemoveAt(inv, outside);
        EXPECT_EQ(inv.ItemCount(), 13);
    }
    InventoryRemoveAt(inv, InventoryFindItem(inv, 99)); // not carried: position -1
    EXPECT_EQ(inv.ItemCount(), 13);
}

TEST_F(InventoryFixture, RefreshShowsFilledSlotsOnly)
{
    Carry(7, 2);
    EXPECT_TRUE(inv.SlotSprites[0]->Visible);
    EXPECT_EQ(inv.SlotSprites[1]->MaterialName, "inv_008");
    EXPECT_FALSE(inv.SlotSprites[2]->Visible);
    InventoryClearItems(inv);
    EXPECT_FALSE(inv.SlotSprites[0]->Visible);
    EXPECT_EQ(InventoryFindItem(inv, 7), -1);
}

TEST_F(InventoryFixture, ClearingTheListShowsNewItemsFromTheFirstSlot)
{
    Carry(1, 14);
    // Fourteen items less one leave 13, so the strip has scrolled by one.
    InventoryRemoveAt(inv, 0);
    ASSERT_EQ(inv.FirstVisible, 1);
    // Clearing also resets FirstVisible, because the single new item appears in slot 0.
    InventoryClearItems(inv);
    Carry(30, 1);
    EXPECT_TRUE(inv.SlotSprites[0]->Visible);
    EXPECT_EQ(inv.SlotSprites[0]->MaterialName, "inv_030");
}

TEST_F(InventoryFixture, PanelFollowsTheMouseNearTheBottomEdge)
{
    ASSERT_EQ(inv.Slide, 1);
    // Hidden, the panel sits 64 pixels lower than fully raised: its Y is 568 + 64 * Slide.
    EXPECT_EQ(inv.Panel->Y, 632);
    InventorySlide(inv, 550, 0.05f); // hidden panel, mouse above the band: stays down
    EXPECT_EQ(inv.Slide, 1);
    // At y 551 the mouse is in the bottom band. With dt 0.05, Slide falls by 0.3, from 1 to 0.7,
    // and the slots follow 5 pixels below the panel.
    InventorySlide(inv, 551, 0.05f);
    EXPECT_FLOAT_EQ(inv.Slide, 0.7f);
    EXPECT_FLOAT_EQ(inv.Panel->Y, 568 + 64 * 0.7f);
    EXPECT_FLOAT_EQ(inv.SlotSprites[0]->Y, 573 + 64 * 0.7f);
    // A whole-second step overshoots and is clamped to 0.
    InventorySlide(inv, 551, 1);
    EXPECT_EQ(inv.Slide, 0);
    // Fully up the top edge is 536: the mouse over the panel keeps it up, above it lets it go.
    InventorySlide(inv, 540, 0.05f);
    EXPECT_EQ(inv.Slide, 0);
    InventorySlide(inv, 536, 0.05f);
    EXPECT_FLOAT_EQ(inv.Slide, 0.3f);
    InventorySlide(inv, 536, 1);
    EXPECT_EQ(inv.Slide, 1);
}

TEST_F(InventoryFixture, SlotBoxesAreStrictAndTheLastSlotLiesOffScreen)
{
    Carry(1, 12);
    Show();
    // Slot 0 is centred at (94, 573) with a half-size of 24, and its edges do not count: x 70 and
    // y 549 lie on them and miss.
    EXPECT_EQ(InventorySlotAt(inv, 94, 573), 0);
    EXPECT_EQ(InventorySlotAt(inv, 70, 573), -1); // on the left edge of slot 0
    EXPECT_EQ(InventorySlotAt(inv, 71, 573), 0);
    EXPECT_EQ(InventorySlotAt(inv, 94, 549), -1);
    EXPECT_GT(inv.SlotSprites[11]->X, 800);
    EXPECT_TRUE(inv.SlotSprites[11]->Visible);
    // Slots are 200/3 apart, so slot 10's centre is about 760.7 and its box ends near 784.7. Slot
    // 11's box starts near 803.3, past x 799, although that slot is still visible.
    EXPECT_EQ(InventorySlotAt(inv, 784, 573), 10);
    EXPECT_EQ(InventorySlotAt(inv, 799, 573), -1); // slot 11 starts past the screen
    InventorySetVisible(inv, false);
    // A hidden inventory reports no slot anywhere.
    EXPECT_EQ(InventorySlotAt(inv, 94, 573), -1);
}

TEST_F(InventoryFixture, CaptionFollowsTheFilledSlotUnderTheMouse)
{
    Carry(1, 2);
    Show();
    InventoryShowCaption(*scene, 161, 573); // slot 1
    EXPECT_TRUE(hint.Node->Visible);
    // The caption is centred on slot 1's centre and placed at y 525, 48 pixels above it.
    EXPECT_FLOAT_EQ(hint.Node->X, 94 + 200.0f / 3);
    EXPECT_EQ(hint.Node->Y, 525);
    InventoryShowCaption(*scene, 227, 573); // slot 2 is empty
    EXPECT_FALSE(hint.Node->Visible);
    InventoryShowCaption(*scene, 94, 573);
    EXPECT_TRUE(hint.Node->Visible);
    InventorySetVisible(inv, false);
    // Hiding the inventory also hides the caption, even over a filled slot.
    InventoryShowCaption(*scene, 94, 573);
    EXPECT_FALSE(hint.Node->Visible);
}

TEST_F(InventoryFixture, CaptionNearTheLeftEdgeMovesRightToX32)
{
    // Glyphs 14 pixels wide: a 12-letter caption is 168 pixels, a 3-letter one 42.
    HudStringSetFontWidths(hint, std::vector<uint8_t>(256, 12), 256);
    // Alignment 1 centres the text on X, which the left-edge arithmetic below relies on.
    hint.Alignment = 1;
    hint.Node->Height = 16;
    inv.Captions[0] = "Pocket watch";
    inv.Captions[1] = "Key";
    Carry(1, 2);
    Show();
    InventoryShowCaption(*scene, 94, 573);
    EXPECT_EQ(HudStringGetText(hint), "Pocket watch");
    EXPECT_FLOAT_EQ(hint.Node->X, 116); // its centred left edge would lie at x 10
    InventoryShowCaption(*scene, 161, 573);
    EXPECT_EQ(HudStringGetText(hint), "Key");
    EXPECT_FLOAT_EQ(hint.Node->X, 94 + 200.0f / 3);
}

TEST_F(InventoryFixture, ScreenButtonsHoverInListOrder)
{
    InventoryAddButton(inv, 4, "map", 100, 100, 40, 40, "map_n", "map_h", "map_p");
    InventoryAddButton(inv, 5, "book", 110, 100, 40, 40, "book_n", "book_h", "book_p");
    InventoryAddButton(inv, 6, "map", 0, 0, 1, 1, "x", "x", "x"); // name taken: nothing changes
    ASSERT_EQ(inv.ButtonCount(), 2);
    EXPECT_EQ(inv.Buttons[0].Function, 4);
    EXPECT_EQ(InventoryFindButton(inv, "book"), 1);
    // Name lookup is case-sensitive.
    EXPECT_EQ(InventoryFindButton(inv, "Book"), -1);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, ""); // first set by the per-tick step

    // Button boxes are centred on their X and Y: map spans 80..120 across and book 90..130. x 115
    // lies in both, and map, first in list order, takes the hover.
    InventoryUpdateButtons(inv, 115, 100, false, 0);
    EXPECT_EQ(inv.HoveredButton, 0);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, "map_h");
    EXPECT_EQ(inv.Buttons[1].Sprite->MaterialName, "book_n");

    // With the mouse down, the hovered button shows its pressed material.
    InventoryUpdateButtons(inv, 115, 100, true, 0);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, "map_p");

    InventorySetButtonVisible(inv, 0, false);
    InventorySetButtonVisible(inv, 7, false); // no such button
    InventoryUpdateButtons(inv, 115, 100, false, 0);
    // The hidden button is skipped, so book, next in list order, is hovered, and map goes back to
    // its normal material.
    EXPECT_EQ(inv.HoveredButton, 1);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, "map_n");
    EXPECT_EQ(inv.Buttons[1].Sprite->MaterialName, "book_h");

    InventoryUpdateButtons(inv, 130, 120, false, 0); // on the lower edge of "book"
    // Book's box is 90..130 by 80..120 and its edges do not count, so no button is hovered.
    EXPECT_EQ(inv.HoveredButton, -1);

    InventorySetVisible(inv, false);
    // A hidden inventory hovers no button.
    InventoryUpdateButtons(inv, 115, 100, false, 0);
    EXPECT_EQ(inv.HoveredButton, -1);
}

TEST_F(InventoryFixture, ButtonBlockRoundTripsAndSurvivesAButtonNamedLikeThePlaceholder)
{
    InventoryAddButton(inv, 3, "def", 10, 20, 30, 40, "n", "h", "p");
    InventoryAddButton(inv, 8, "exit", 50, 60, 70, 80, "en", "eh", "ep");
    InventorySetButtonVisible(inv, 1, false);
    inv.SlotFunction = 9;
    Stream out;
    InventoryWriteButtons(inv, out);
    // The block is a 4-byte button count, each button's fixed-size record, then the 4-byte slot
    // function.
    EXPECT_EQ(out.Size(), 4 + 2 * kHudButtonBytes + 4);

    TSceneNode otherRoot;
    TInventory restored;
    InventoryCreate(restored, otherRoot, nullptr);
    // This button exists before reading and must be replaced, not kept alongside the buttons that
    // are read.
    InventoryAddButton(restored, 1, "old", 0, 0, 1, 1, "", "", "");
    Stream in(out.TakeBytes());
    InventoryReadButtons(restored, in);
    ASSERT_EQ(restored.ButtonCount(), 2);
    EXPECT_EQ(restored.Buttons[0].Name.Str(), "def");
    EXPECT_EQ(restored.Buttons[1].Name.Str(), "exit");
    EXPECT_EQ(restored.Buttons[1].Function, 8);
    EXPECT_EQ(restored.Buttons[1].PressedMaterial.Str(), "ep");
    const TSceneNode& sprite = *restored.Buttons[1].Sprite;
    // The hidden state, position, size and materials all come back, and the sprite shows the
    // normal material.
    EXPECT_FALSE(sprite.Visible);
    EXPECT_EQ(sprite.MaterialName, "en");
    EXPECT_EQ(sprite.X, 50);
    EXPECT_EQ(sprite.Height, 80);
    EXPECT_EQ(restored.SlotFunction, 9);
    EXPECT_EQ(restored.Root->Children.size(), 1u + kInventorySlots + 2); // the old button is freed
}

TEST_F(InventoryFixture, CorruptButtonBlocksEndInReadError)
{
    InventoryAddButton(inv, 3, "a", 10, 20, 30, 40, "n", "h", "p");
    Stream good;
    InventoryWriteButtons(inv, good);
    std::vector<uint8_t> cut = good.Bytes();
    // Keeps the count and only the first 100 bytes after it.
    cut.resize(4 + 100);
    std::vector<uint8_t> hostile = {0xff, 0xff, 0xff, 0x7f}; // two billion buttons
    // Four 0xff bytes read as -1, a count below zero.
    std::vector<uint8_t> negative = {0xff, 0xff, 0xff, 0xff};
    for (auto* bytes : {&cut, &hostile, &negative}) {
        Stream in(*bytes);
        EXPECT_THROW(InventoryReadButtons(inv, in), ReadError);
    }
}

TEST(InventoryCaptions, ShortFileFillsTheLeadingEntries)
{
    TInventory inv;
    inv.Captions[3] = "kept";
    std::vector<uint8_t> bytes = CaptionFileBytes({"Key", "Old lamp", "", "Rope"});
    bytes.resize(33 + 4); // entry 0 whole, of entry 1 the length byte and "Old"
    Stream in(bytes);
    InventoryReadCaptions(inv, in);
    EXPECT_EQ(inv.Captions[0].Str(), "Key");
    // The length byte is kept, even though only three of its eight characters arrived.
    EXPECT_EQ(inv.Captions[1].Length, 8);
    EXPECT_EQ(inv.Captions[1].Str().substr(0, 3), "Old");
    // Entries 2 and 3 were never reached, so their earlier values survive.
    EXPECT_EQ(inv.Captions[3].Str(), "kept");

    // Entries are 33 bytes each, a length byte and 32 characters, so offset 33 * 63 is the length
    // byte of entry 63.
    std::vector<uint8_t> full = CaptionFileBytes({"A"});
    full[33 * 63] = 200; // a hostile length byte counts as the capacity
    full.insert(full.end(), 50, 'x'); // bytes after the table are not read
    Stream whole(full);
    InventoryReadCaptions(inv, whole);
    EXPECT_EQ(inv.Captions[0].Str(), "A");
    // A whole table rewrites entry 3 as well, so its earlier text is gone.
    EXPECT_EQ(inv.Captions[3].Str(), "");
    EXPECT_EQ(inv.Captions[63].Str().size(), 32u);
}

namespace {

// Items and screen buttons as scripts and clicks reach them.
struct InventoryScriptFixture : ObjectsFixture, ::testing::Test {
    TInventory& inv = Scene.Inventory;

    void SetUp() override
    {
        // Sets up the same starting state by hand: nothing held, and the panel fully raised and
        // laid out.
        InventoryCreate(inv, Root, nullptr);
        inv.HeldItem = -1;
        inv.Slide = 0;
        InventoryLayout(inv);
        Scene.ClickCooldown = -1;
        Scene.Wait = -1;
        ScriptAddGlobalFunction(Scene, "none");
        ScriptAddGlobalFunction(Scene, "count");
        // Global function 1, "count", runs a single opcode-19 command on variable 9. The tests
        // below read Vars[9] as its run count, 1 after the first run and 2 after the second.
        Scene.GlobalFunctions[1].Commands.push_back(ScriptCommand(19, {9, 1, 1}));
    }
    void Run(int32_t opcode, std::initializer_list<int32_t> a)
    {
        // Calls the opcode's handler straight from the command table, outside any script, with the
        // arguments as given.
        CommandTableGet()[size_t(opcode)](Scene, ScriptCommand(opcode, a), 0);
    }
    void Click(int32_t x, int32_t y)
    {
        // A click is a press tick followed by a release tick. The cooldown is set back to -1
        // afterwards, so each Click starts from the same state.
        Mouse(x, y, true);
        InputHandleClick(Scene, 0.02f);
        Mouse(x, y, false);
        InputHandleClick(Scene, 0.02f);
        Scene.ClickCooldown = -1;
    }
    std::vector<int32_t> Items() const { return inv.Items; }
};

} // namespace

TEST_F(InventoryScriptFixture, GiveSwapAndTakeRefreshTheSlots)
{
    // Opcode 3 takes an item id and an id to replace. A second argument of 0 appends the item,
    // while -1 or an id not carried does nothing.
    Run(3, {4, 0});
    Run(3, {4, 0}); // carried already: no double
    Run(3, {6, 0});
    EXPECT_EQ(Items(), (std::vector<int32_t>{4, 6}));
    EXPECT_EQ(inv.SlotSprites[1]->MaterialName, "inv_006");

    Run(3, {9, 4}); // 9 takes the place of 4
    EXPECT_EQ(Items(), (std::vector<int32_t>{9, 6}));
    EXPECT_EQ(inv.SlotSprites[0]->MaterialName, "inv_009");
    Run(3, {7, 5}); // 5 is not carried
    Run(3, {7, -1});
    Run(3, {6, 9}); // 6 is carried already
    EXPECT_EQ(Items(), (std::vector<int32_t>{9, 6}));

    // Opcode 13 takes an item away and ignores ids that are not carried. The slots are refreshed,
    // so 6 moves into slot 0.
    Run(13, {9});
    Run(13, {42});
    EXPECT_EQ(Items(), (std::vector<int32_t>{6}));
    EXPECT_EQ(inv.SlotSprites[0]->MaterialName, "inv_006");
    EXPECT_FALSE(inv.SlotSprites[1]->Visible);

    // Opcode 30 hides the whole inventory.
    Run(30, {});
    EXPECT_FALSE(inv.Root->Visible);
}

TEST_F(InventoryScriptFixture, SlotClicksPickUpAndCombineThenRunTheSlotFunction)
{
    for (int32_t id = 1; id <= 15; ++id)
        InventoryAddItem(inv, id);
    // Removing the last of 15 leaves 14, two more than the slots, so slot 0 shows item 3 and slot
    // 10 shows item 13.
    InventoryRemoveAt(inv, 14); // 14 remain, FirstVisible 2: slot 0 shows item 3
    InventoryRefresh(inv);
    ASSERT_EQ(inv.FirstVisible, 2);
    // SlotFunction 1 is "count", so each slot click adds one to Vars[9].
    inv.SlotFunction = 1;
    AddPlayer(100, 300); // a click the slots leave unhandled would walk it
    const TVector2 slot0 = InventorySlotCentre(inv, 0);
    Click(int32_t(slot0.X), int32_t(slot0.Y));
    EXPECT_EQ(inv.HeldItem, 3);
    EXPECT_EQ(Scene.Vars[9], 1);

    const TVector2 slot10 = InventorySlotCentre(inv, 10);
    // Clicking a second item combines it with the held one and runs the slot function again. The
    // slots handle the click, so the player does not walk.
    Click(int32_t(slot10.X), int32_t(slot10.Y));
    EXPECT_EQ(inv.HeldItem, -1);
    EXPECT_EQ(inv.CombineFirst, 3);
    EXPECT_EQ(inv.CombineSecond, 13);
    EXPECT_EQ(Scene.Vars[9], 2);
    EXPECT_FALSE(Scene.Walking);
}

TEST_F(InventoryScriptFixture, ScreenButtonsTakeClicksWithoutPlayerControl)
{
    InventoryAddButton(inv, 1, "map", 700, 100, 40, 40, "n", "h", "p");
    Scene.ControlOn = false;
    inv.HeldItem = 3;
    Mouse(700, 100, true);
    InputHandleClick(Scene, 0.02f);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, "h"); // pressed shows only with control
    Mouse(700, 100, false);
    InputHandleClick(Scene, 0.02f);
    // Releasing on the button runs function 1 even without player control, and empties the hand.
    EXPECT_EQ(Scene.Vars[9], 1);
    EXPECT_EQ(inv.HeldItem, -1);
    EXPECT_EQ(Scene.ClickCooldown, -1); // a button click starts no cooldown

    Scene.ControlOn = true;
    Mouse(700, 100, true);
    InputHandleClick(Scene, 0.02f);
    EXPECT_EQ(inv.Buttons[0].Sprite->MaterialName, "p");
}
