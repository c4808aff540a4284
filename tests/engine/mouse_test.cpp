#include "objects_fixture.h"
#include "script_fixture.h"
#include "work_folder.h"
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

// Every area is tested when the loop reaches it: a function of an earlier area may switch a later
// one off or on before the loop gets there.
TEST(InputHandleClick, AreasUnderTheClickRunInIndexOrder)
{
    struct Area {
        float centerX;
        int32_t function;
        bool active;
    };
    struct Case {
        const char* what;
        std::vector<Area> areas;
        std::vector<int32_t> ran; // functions that ran, in index order
        bool walks;
    } cases[] = {
        {"overlapping areas all run", {{400, 3, true}, {420, 5, true}, {600, 4, true}}, {3, 5}, false},
        {"an area without a function takes the click", {{400, 0, true}}, {}, false},
        {"an inactive area lets it through", {{400, 3, false}}, {}, true},
        {"switched off by an earlier area", {{400, 1, true}, {420, 5, true}}, {1}, false},
        {"switched on by an earlier area", {{400, 2, true}, {420, 5, false}}, {2, 5}, false},
    };
    for (const Case& c : cases) {
        ScriptedFixture f;
        f.AddPlayer(100, 500);
        f.Scene.Direction = 5;
        // Function 1 switches area 1 off, function 2 switches it on; each function marks its
        // variable and writes its index to variable 10, so the last one to run is known.
        f.Scene.Functions[1] = ScriptFunction("off", {SetVar(101, 1), SetVar(10, 1), ScriptCommand(24, {1, 0})});
        f.Scene.Functions[2] = ScriptFunction("on", {SetVar(102, 1), SetVar(10, 2), ScriptCommand(24, {1, 1})});
        for (const int32_t i : {3, 4, 5})
            f.Scene.Functions[size_t(i)] = ScriptFunction("f", {SetVar(100 + i, 1), SetVar(10, i)});
        for (size_t i = 0; i < c.areas.size(); ++i) {
            AreaAdd(f.Scene, c.areas[i].centerX, 300, 100, 100);
            f.Scene.Areas[i].Function = c.areas[i].function;
            f.Scene.Areas[i].Active = c.areas[i].active;
        }
        f.Scene.Inventory.HeldItem = 4;
        f.Scene.HeldItemSprite->Visible = true;

        Click(f, 410, 300);
        std::vector<int32_t> ran;
        for (int32_t i = 0; i < 6; ++i)
            if (f.Scene.Vars[size_t(100 + i)] != 0)
                ran.push_back(i);
        EXPECT_EQ(ran, c.ran) << c.what;
        EXPECT_EQ(f.Scene.Vars[10], c.ran.empty() ? 0 : c.ran.back()) << c.what;
        EXPECT_EQ(f.Scene.Walking, c.walks) << c.what;
        EXPECT_EQ(f.Scene.Inventory.HeldItem, -1) << c.what;
        if (!c.walks) {
            EXPECT_FALSE(f.Scene.HeldItemSprite->Visible) << c.what;
        }
        EXPECT_GT(f.Scene.ClickCooldown, 0) << c.what;
    }
}

// A function that switched the scene at once ends the loop: the new scene's areas, whatever
// their indexes, do not take the click that was meant for the old one.
TEST(InputHandleClick, NoAreaRunsAfterAFunctionSwitchedTheSceneAtOnce)
{
    const WorkFolder folder;
    SceneFile next;
    next.Areas = {{100, 100, 410, 300, 0, 0}, {100, 100, 410, 300, 1, 0}};
    next.Functions = {ScriptFunction("start", {}), ScriptFunction("late", {SetVar(50, 1)})};
    folder.Write("SCENE/next.zel", SceneFileWrite(next));

    ScriptedFixture f;
    f.Scene.Functions[1] = ScriptFunction("go", {ScriptCommand(50, {0, 1}, {"next.zel"})});
    AreaAdd(f.Scene, 400, 300, 100, 100);
    f.Scene.Areas[0].Function = 1;
    AreaAdd(f.Scene, 420, 300, 100, 100);
    f.Scene.Areas[1].Function = 2;
    Click(f, 410, 300);
    EXPECT_EQ(f.Scene.SceneName, "next.zel");
    EXPECT_EQ(f.Scene.Vars[50], 0);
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
