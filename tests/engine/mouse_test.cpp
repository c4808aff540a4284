#include "objects_fixture.h"
#include "script_fixture.h"
#include "tools/formats/scene_records.h"

#include <gtest/gtest.h>

namespace {

// One game tick with the mouse as given.
void ClickTick(ObjectsFixture& f, int32_t x, int32_t y, bool left, bool right = false, float dt = 0.05f)
{
    f.Mouse(x, y, left, right);
    SceneTickGame(f.Scene, dt);
}

// A press in one tick and the release in the next.
void Click(ObjectsFixture& f, int32_t x, int32_t y, float dt = 0.05f)
{
    ClickTick(f, x, y, true, false, dt);
    ClickTick(f, x, y, false, false, dt);
}

void RightClick(ObjectsFixture& f)
{
    ClickTick(f, 0, 0, false, true);
    ClickTick(f, 0, 0, false, false);
}

} // namespace

TEST(AreaContainsPoint, StrictOnAllFourEdges)
{
    TzelArea a;
    a.CenterX = 100;
    a.CenterY = 50;
    a.Width = 40;
    a.Height = 20;
    a.Active = true;
    struct Case { int32_t x, y; bool inside; } cases[] = {
        {100, 50, true}, {81, 41, true}, {119, 59, true},
        {80, 50, false}, {120, 50, false}, {100, 40, false}, {100, 60, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AreaContainsPoint(a, c.x, c.y), c.inside) << c.x << "," << c.y;
    a.Active = false;
    EXPECT_FALSE(AreaContainsPoint(a, 100, 50));
}

TEST(InputWorldX, ScrollAddedAndRoundedHalfToEven)
{
    ObjectsFixture f;
    f.Scene.ScrollX = 0.5f;
    EXPECT_EQ(InputWorldX(f.Scene, 0), 0);  // 0.5
    EXPECT_EQ(InputWorldX(f.Scene, 1), 2);  // 1.5
    EXPECT_EQ(InputWorldX(f.Scene, 2), 2);  // 2.5
    f.Scene.ScrollX = 200.25f;
    EXPECT_EQ(InputWorldX(f.Scene, 10), 210);
}

TEST(AreaSetActive, IndexesOutOfRangeTouchNothing)
{
    ObjectsFixture f;
    AreaAdd(f.Scene, 10, 10, 5, 5);
    AreaSetActive(f.Scene, 1, false);
    AreaSetActive(f.Scene, -1, false);
    EXPECT_TRUE(f.Scene.Areas[0].Active);
    AreaSetActive(f.Scene, 0, false);
    EXPECT_FALSE(f.Scene.Areas[0].Active);
}

TEST(InputHandleClick, OverlappingAreasAllTakeTheClick)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    AreaAdd(f.Scene, 400, 300, 100, 100);
    f.Scene.Areas[0].Function = 3;
    AreaAdd(f.Scene, 420, 300, 100, 100);
    f.Scene.Areas[1].Function = 5;
    AreaAdd(f.Scene, 600, 300, 50, 50); // elsewhere
    EXPECT_EQ(InputAreasAt(f.Scene, 410, 300), (std::vector<int32_t>{0, 1}));

    Click(f, 410, 300);
    EXPECT_FALSE(f.Scene.Walking); // taken by the areas
    EXPECT_FALSE(f.Scene.HeldItemSprite->Visible);
    EXPECT_GT(f.Scene.ClickCooldown, 0);
}

TEST(InputHandleClick, AnAreaWithoutAFunctionStillTakesTheClick)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    AreaAdd(f.Scene, 400, 300, 100, 100);
    Click(f, 400, 300);
    EXPECT_FALSE(f.Scene.Walking);

    // Inactive, it lets the click through to the floor.
    AreaSetActive(f.Scene, 0, false);
    f.Scene.ClickCooldown = -1;
    Click(f, 400, 300);
    EXPECT_TRUE(f.Scene.Walking);
    EXPECT_EQ(f.Scene.Waypoints[0].X, 400);
    EXPECT_EQ(f.Scene.Waypoints[0].Y, 300);
}

TEST(InputHandleClick, FloorClickWalksToTheCellUnderTheScrolledPointer)
{
    ObjectsFixture f(80);
    f.AddPlayer(700, 300); // the camera keeps it in the middle: scrolled by 300
    f.Scene.SuspendedFunction = 2;
    Click(f, 519, 319); // world (819, 319): cell (40, 15)
    EXPECT_TRUE(f.Scene.Walking);
    EXPECT_EQ(f.Scene.Waypoints[0].X, 800);
    EXPECT_EQ(f.Scene.Waypoints[0].Y, 300);
    EXPECT_EQ(f.Scene.SuspendedFunction, -1); // an accepted click drops a suspended function
}

TEST(InputHandleClick, AReleaseDuringTheCooldownOrAWaitIsLost)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    AreaAdd(f.Scene, 700, 100, 40, 40); // takes the first click
    Click(f, 700, 100);
    EXPECT_GT(f.Scene.ClickCooldown, 0);

    Click(f, 400, 300); // released 0.1 s after the accepted click
    EXPECT_FALSE(f.Scene.Walking);
    ClickTick(f, 400, 300, false); // the cooldown runs out; no release is kept for later
    ClickTick(f, 400, 300, false);
    EXPECT_EQ(f.Scene.ClickCooldown, -1);
    EXPECT_FALSE(f.Scene.Walking);

    f.Scene.Wait = 0.5f;
    Click(f, 400, 300);
    EXPECT_FALSE(f.Scene.Walking);
    EXPECT_EQ(f.Scene.ClickCooldown, -1); // a click in a wait does not start the cooldown

    f.Scene.Wait = -1;
    Click(f, 400, 300); // pressed and released again
    EXPECT_TRUE(f.Scene.Walking);
}

TEST(InputHandleClick, AClickWhileWalkingStopsTheWalkAndStartsNoOther)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    f.Scene.Direction = 5; // facing up-right already: no turn wait holds the clicks
    Click(f, 400, 300);
    ASSERT_TRUE(f.Scene.Walking);
    EXPECT_FALSE(f.Scene.ControlOn);
    ClickTick(f, 0, 0, false);
    ClickTick(f, 0, 0, false);
    ClickTick(f, 0, 0, false);
    ClickTick(f, 0, 0, false);

    Click(f, 700, 100);
    EXPECT_FALSE(f.Scene.Walking);
    EXPECT_TRUE(f.Scene.ControlOn);
    EXPECT_EQ(f.Scene.WaypointCount, 0);
    EXPECT_GT(f.Scene.ClickCooldown, 0);
}

TEST(InputHandleRightClick, StopsAWalkWithoutPlayerControl)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    f.Scene.Direction = 5; // facing up-right already: no turn wait holds the clicks
    Click(f, 400, 300);
    ASSERT_TRUE(f.Scene.Walking);
    for (int i = 0; i < 4; ++i)
        ClickTick(f, 0, 0, false);
    RightClick(f);
    EXPECT_FALSE(f.Scene.Walking);
    EXPECT_GT(f.Scene.ClickCooldown, 0);
}

TEST(InputHandleRightClick, EndsAWaitOnlyWhileASubtitleShows)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    f.Scene.Wait = 2;
    f.Scene.IdleAfterWait = true;
    RightClick(f);
    EXPECT_GT(f.Scene.Wait, 1);
    EXPECT_TRUE(f.Scene.IdleAfterWait);

    f.Scene.SubtitleShown = true;
    RightClick(f);
    EXPECT_EQ(f.Scene.Wait, -1);
    EXPECT_FALSE(f.Scene.IdleAfterWait);
    EXPECT_EQ(f.Scene.ClickCooldown, -1); // the skip does not start the cooldown
}

TEST(InputHandleClick, AHiddenCursorMutesTheButtonUnlessSomethingIsDragged)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    f.Scene.Cursor->Visible = false;
    Click(f, 400, 300);
    EXPECT_FALSE(f.Scene.Walking);

    f.Scene.DraggedObject = 0;
    Click(f, 400, 300);
    EXPECT_TRUE(f.Scene.Walking);
}

TEST(InputTickEnd, AnEscReleaseLastsExactlyOneTick)
{
    ObjectsFixture f;
    const bool esc[] = {true, true, false, false, false};
    const bool pressed[] = {false, false, true, false, false};
    for (size_t i = 0; i < 5; ++i) {
        InputKeyEvent(f.Input, VK_ESCAPE, esc[i]);
        InputTickEnd(f.Scene, 0.05f);
        EXPECT_EQ(f.Scene.EscPressed, pressed[i]) << i;
    }
}

TEST(InputClearMouse, ForgetsAHeldButton)
{
    ObjectsFixture f;
    f.AddPlayer(100, 500);
    ClickTick(f, 400, 300, true);
    InputClearMouse(f.Scene);
    ClickTick(f, 400, 300, false); // no release is seen
    EXPECT_FALSE(f.Scene.Walking);
}

TEST(SceneReadAreas, ReadsRecordsAndRefusesHostileCounts)
{
    Stream out;
    WriteSceneAreas(out, {{40, 20, 100, 50, 7, 3}, {10, 10, 5, 5, 0, 0}});
    Stream in(out.TakeBytes());
    ObjectsFixture f;
    SceneReadAreas(f.Scene, in);
    ASSERT_EQ(f.Scene.AreaCount(), 2);
    const TzelArea& a = f.Scene.Areas[0];
    EXPECT_EQ(a.Width, 40);
    EXPECT_EQ(a.Height, 20);
    EXPECT_EQ(a.CenterX, 100);
    EXPECT_EQ(a.CenterY, 50);
    EXPECT_EQ(a.Function, 7);
    EXPECT_EQ(a.CursorNumber, 3);
    EXPECT_TRUE(a.Active);

    for (const int32_t count : {-1, 2, 0x7fffffff}) {
        Stream bad;
        bad.WriteInt32(count);
        bad.WriteInt32(0);
        ObjectsFixture g;
        Stream hostile(bad.TakeBytes());
        EXPECT_THROW(SceneReadAreas(g.Scene, hostile), ReadError) << count;
    }
}

namespace {

// Scene functions 0 to 5 that each mark their variable 100 + index; the tests replace some.
struct ScriptedFixture : ObjectsFixture {
    ScriptedFixture()
    {
        for (int32_t i = 0; i < 6; ++i)
            AddFunction(Scene, ScriptFunction("f" + std::to_string(i), {SetVar(100 + i, 1)}));
        Scene.Wait = -1;
        Scene.Inventory.HeldItem = -1;
    }
};

} // namespace

TEST(InputHandleClick, OverlappingAreasRunTheirFunctionsInIndexOrder)
{
    ScriptedFixture f;
    f.Scene.Functions[3] = ScriptFunction("three", {SetVar(10, 3), SetVar(20, 1)});
    f.Scene.Functions[5] = ScriptFunction("five", {SetVar(10, 5)});
    AreaAdd(f.Scene, 400, 300, 100, 100);
    f.Scene.Areas[0].Function = 3;
    AreaAdd(f.Scene, 420, 300, 100, 100);
    f.Scene.Areas[1].Function = 5;
    Click(f, 410, 300);
    EXPECT_EQ(f.Scene.Vars[20], 1);
    EXPECT_EQ(f.Scene.Vars[10], 5); // five ran after three

    // An area with function 0 runs nothing: function 0 is the scene's start function.
    ScriptedFixture g;
    AreaAdd(g.Scene, 400, 300, 100, 100);
    Click(g, 400, 300);
    EXPECT_EQ(g.Scene.Vars[100], 0);
}

TEST(InputHandleClick, ScreenButtonsWorkWithoutPlayerControlAndTakeNoCooldown)
{
    ScriptedFixture f;
    InventoryCreate(f.Scene.Inventory, f.Root, nullptr);
    AddGlobalFunction(f.Scene, ScriptFunction("button", {SetVar(30, 7)}));
    InventoryAddButton(f.Scene.Inventory, 0, "map", 700, 100, 60, 40, "m", "mh", "mp");
    f.Scene.ControlOn = false;
    f.Scene.Inventory.HeldItem = 4;
    Click(f, 700, 100);
    EXPECT_EQ(f.Scene.Vars[30], 7);
    EXPECT_EQ(f.Scene.Inventory.HeldItem, -1);
    EXPECT_EQ(f.Scene.ClickCooldown, -1);
}

TEST(InputHandleClick, ASlotSelectsTheItemItShows)
{
    ScriptedFixture f;
    f.AddPlayer(100, 300);
    TInventory& inv = f.Scene.Inventory;
    InventoryCreate(inv, f.Root, nullptr);
    for (int32_t id = 1; id <= 15; ++id)
        InventoryAddItem(inv, id);
    inv.FirstVisible = 2;
    AddGlobalFunction(f.Scene, ScriptFunction("unused", {}));
    AddGlobalFunction(f.Scene, ScriptFunction("slot", {AddVar(31, 1)}));
    inv.SlotFunction = 1;

    for (int i = 0; i < 40; ++i) // the panel slides in under the pointer
        ClickTick(f, 400, 590, false);
    struct Case { int32_t slot, id; } cases[] = {{0, 3}, {10, 13}};
    for (const auto& c : cases) {
        inv.HeldItem = -1;
        f.Scene.ClickCooldown = -1;
        const TVector2 centre = InventorySlotCentre(inv, c.slot);
        Click(f, int32_t(centre.X), int32_t(centre.Y));
        EXPECT_EQ(inv.HeldItem, c.id) << c.slot;
    }
    EXPECT_EQ(f.Scene.Vars[31], 2);
    EXPECT_FALSE(f.Scene.Walking);
}

TEST(InputHandleClick, AClickOnThePlayerRunsItsFunctionAndGoesNoFurther)
{
    ScriptedFixture f;
    f.AddPlayer(400, 300);
    ObjectUpdateSprite(f.Scene, f.Scene.Player);
    f.Scene.PlayerHitHalfSize[0] = 20;
    f.Scene.PlayerHitHalfSize[1] = 40;
    AddGlobalFunction(f.Scene, ScriptFunction("hero", {AddVar(40, 1)}));
    f.Scene.PlayerClickFunction = 0;
    AreaAdd(f.Scene, 400, 300, 100, 100);
    f.Scene.Areas[0].Function = 2;
    EXPECT_TRUE(InputMouseOverPlayer(f.Scene, 419, 339));
    EXPECT_FALSE(InputMouseOverPlayer(f.Scene, 420, 300));

    Click(f, 410, 300);
    EXPECT_EQ(f.Scene.Vars[40], 1);
    EXPECT_EQ(f.Scene.Vars[102], 0);      // the area under the player is not reached
    EXPECT_EQ(f.Scene.ClickCooldown, -1); // and no cooldown starts

    f.Scene.ControlOn = false; // without control the player is not clickable
    Click(f, 410, 300);
    EXPECT_EQ(f.Scene.Vars[40], 1);
    EXPECT_GT(f.Scene.ClickCooldown, 0);
}
