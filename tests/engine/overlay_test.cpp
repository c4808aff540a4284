#include "scene_fixture.h"
#include "script_fixture.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/objects.h"
#include "game/engine/zelScene/overlays.h"

#include <gtest/gtest.h>

namespace {

struct OverlayFixture : SceneFixture, ::testing::Test {
    void Run(std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {})
    {
        ScriptExecute(S(), ScriptCommand(38, a, s), 0.02f);
    }
    void MouseAt(int32_t x, int32_t y)
    {
        Input.MouseX = x;
        Input.MouseY = y;
    }
    // Button down on one tick, up on the next.
    void Click(float dt = 0.02f)
    {
        InputKeyEvent(Input, VK_LBUTTON, true);
        SceneTick(S(), dt);
        InputKeyEvent(Input, VK_LBUTTON, false);
        SceneTick(S(), dt);
    }
    const TzelGameLayer& Frame() { return S().GameLayers[1]; }
};

int32_t ChildIndex(const TSceneNode& root, const TSceneNode* node)
{
    for (size_t i = 0; i < root.Children.size(); ++i)
        if (root.Children[i].get() == node)
            return int32_t(i);
    return -1;
}

} // namespace

TEST_F(OverlayFixture, LayersSitInTheDrawingOrderAndTheFrameStartsHidden)
{
    EXPECT_EQ(ChildIndex(Root, S().GameLayers[0].Root), 0);
    EXPECT_EQ(ChildIndex(Root, S().Layers[0]), 1);
    const int32_t frame = ChildIndex(Root, Frame().Root);
    EXPECT_EQ(frame, ChildIndex(Root, S().FadeSprite) + 1);
    EXPECT_EQ(ChildIndex(Root, S().SubPanel), frame + 1);

    ASSERT_EQ(Frame().SpriteCount(), 7);
    EXPECT_FALSE(Frame().Root->Visible);
    EXPECT_EQ(Frame().Library, &Library3);
    EXPECT_EQ(Frame().MainIndex, 2);
    EXPECT_EQ(Frame().MainWidth, 800);
    EXPECT_EQ(Frame().FollowerAIndex, 3);
    EXPECT_EQ(Frame().FollowerBX, 382);
    EXPECT_EQ(Frame().CoverIndex, 5);
    EXPECT_EQ(Frame().EdgeIndex, 6);
    EXPECT_EQ(Frame().Sprites[0]->MaterialName, "mbl_bgr2");
    EXPECT_EQ(Frame().Sprites[6]->Height, 610);

    // Views hang under the frame's root, hidden.
    Run({6});
    ASSERT_EQ(S().CloseUpCount(), 1);
    EXPECT_EQ(S().CloseUps[0].Root->Parent, Frame().Root);
    EXPECT_FALSE(S().CloseUps[0].Root->Visible);
    EXPECT_EQ(S().CloseUps[0].Sprites[0]->Library, &Library3);
}

// A view built by script takes the mouse: its area runs the copied function while the scene's area
// below it and the player's walk get nothing, until the view's own way back hides it.
TEST_F(OverlayFixture, ShownViewTakesTheClicksAndTheGameTickStandsStill)
{
    TzelScene& s = S();
    PlacePlayer(40, 100);
    s.Objects[0].Props[kPropY] = 500;
    AddFunction(s, ScriptFunction("start", {}));
    AddFunction(s, ScriptFunction("take", {SetVar(1, 7), ScriptCommand(38, {13, 0, 1, 1})}));
    AddFunction(s, ScriptFunction("back", {ScriptCommand(38, {11, 0})}));
    AddFunction(s, ScriptFunction("mark", {SetVar(2, 1)}));
    AreaAdd(s, 400, 300, 200, 200);
    s.Areas[0].Function = 3;

    Run({6});
    Run({7, 0, 400, 300, 256, 256}, {"note"});
    Run({7, 0, 400, 200, 64, 64}, {"key"});
    Run({13, 0, 1, 0});
    Run({8, 0}, {"take"});
    Run({8, 0}, {"back"});
    Run({8, 0}, {"nothing"});
    Run({9, 0, 400, 300, 100, 100, 5}, {"take"});
    Run({9, 0, 700, 550, 100, 50, 3}, {"back"});
    Run({10, 0});
    const TzelAddLoc& view = s.CloseUps[0];
    ASSERT_EQ(view.FunctionCount, 2);
    ASSERT_EQ(view.AreaCount, 2);
    EXPECT_FALSE(view.Sprites[1]->Visible);

    MouseAt(400, 300);
    SceneTick(s, 0.02f);
    EXPECT_TRUE(s.CloseUpActive);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor05");
    Click();
    EXPECT_EQ(s.Vars[1], 7);
    EXPECT_TRUE(view.Sprites[1]->Visible);
    EXPECT_EQ(s.Vars[2], 0);
    EXPECT_EQ(s.ClickCooldown, -1);

    MouseAt(600, 450); // off the view's areas: the click is nobody's
    Click();
    SceneTick(s, 0.02f);
    EXPECT_FALSE(s.Walking);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor01");

    MouseAt(700, 550);
    Click();
    EXPECT_FALSE(CloseUpShown(view));
    EXPECT_TRUE(s.CloseUpActive); // decided before the function hid the view
    SceneTick(s, 0.02f);
    EXPECT_FALSE(s.CloseUpActive);

    // With the view gone the same clicks reach the scene.
    MouseAt(400, 300);
    Click();
    EXPECT_EQ(s.Vars[2], 1);
    SceneTick(s, 0.25f);
    MouseAt(600, 450);
    Click();
    EXPECT_TRUE(s.Walking);
}

TEST_F(OverlayFixture, SlidingFrameHoldsTheScreenAndTheCursorComesBackAfter)
{
    TzelScene& s = S();
    Run({15, 1});
    EXPECT_TRUE(Frame().Root->Visible);
    s.Cursor->Visible = false;
    s.CursorHiddenBySketch = true;
    LayerStartOpen(s.GameLayers[1]);
    for (int tick = 0; tick < 9; ++tick) {
        SceneTick(s, 0.05f);
        EXPECT_TRUE(s.CloseUpActive);
        EXPECT_FALSE(s.Cursor->Visible);
    }
    SceneTick(s, 0.05f);
    EXPECT_FALSE(Frame().Running);
    EXPECT_FALSE(s.CloseUpActive);
    EXPECT_TRUE(s.Cursor->Visible);
    EXPECT_FALSE(s.CursorHiddenBySketch);
    Run({15, 0});
    EXPECT_FALSE(Frame().Root->Visible);
}

// Also when the earlier view's function shows the later one again, which is shown already.
TEST_F(OverlayFixture, TwoShownViewsEachTestTheirOwnClicksAndTheLaterSetsTheCursor)
{
    TzelScene& s = S();
    AddFunction(s, ScriptFunction("a", {AddVar(1, 1), ScriptCommand(38, {10, 1})}));
    AddFunction(s, ScriptFunction("b", {AddVar(1, 10)}));
    for (const auto& [name, cursor] : {std::pair{"a", 4}, {"b", 6}}) {
        Run({6});
        const int32_t v = s.CloseUpCount() - 1;
        Run({8, v}, {name});
        Run({9, v, 400, 300, 50, 50, cursor}, {name});
        Run({10, v});
    }
    MouseAt(400, 300);
    Click();
    EXPECT_EQ(s.Vars[1], 11);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor06");
}

// A view's function that hides both views on a release leaves the later view untested that tick,
// still remembering the press; shown again later, it must not take that for a click of its own.
TEST_F(OverlayFixture, ViewHiddenByAnotherViewsFunctionForgetsThePressWhenShownAgain)
{
    TzelScene& s = S();
    AddFunction(s, ScriptFunction("close both", {AddVar(1, 1), ScriptCommand(38, {11, 0}), ScriptCommand(38, {11, 1})}));
    AddFunction(s, ScriptFunction("b", {AddVar(1, 10)}));
    for (const char* name : {"close both", "b"}) {
        Run({6});
        const int32_t v = s.CloseUpCount() - 1;
        Run({8, v}, {name});
        Run({9, v, 400, 300, 50, 50, 2}, {name});
        Run({10, v});
    }
    MouseAt(400, 300);
    Click();
    EXPECT_EQ(s.Vars[1], 1);
    EXPECT_FALSE(CloseUpShown(s.CloseUps[1]));

    Run({10, 1});
    SceneTick(s, 0.02f);
    SceneTick(s, 0.02f);
    EXPECT_EQ(s.Vars[1], 1);
    // Its own clicks still count.
    Click();
    EXPECT_EQ(s.Vars[1], 11);
}
