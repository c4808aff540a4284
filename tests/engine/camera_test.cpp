/*
 * Checks how the camera sets the scene's horizontal scroll. It covers following the player or a
 * chosen object within the scene's edges, keeping the old target when nothing is followed, and
 * clamping direct scroll changes. It also checks the fade and scene-switch countdowns run by
 * SceneTickTransition, and that the game tick resumes once both have ended.
 */
#include "game/engine/zelScene/camera.h"

#include "scene_fixture.h"

#include <gtest/gtest.h>

// Every expected scroll equals the player's X less 400, held between 0 and 20 times the columns
// less 800. For example, 60 columns with X 1000 give 600, capped to 400, while 40 columns cap at
// 0. A fresh fixture reaches its target in one call.
TEST(Camera, FollowsThePlayerWithinTheSceneEdges)
{
    struct Case {
        int32_t columns;
        float playerX;
        float scroll;
    } cases[] = {
        {40, 700, 0}, {40, 100, 0}, {60, 1000, 400}, {60, 300, 0}, {60, 700, 300}, {20, 900, 0},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        TzelScene& s = f.S();
        f.PlacePlayer(c.columns, c.playerX);
        CameraFollow(s, 0.02f);
        EXPECT_EQ(s.ScrollX, c.scroll) << c.columns << " columns, player at " << c.playerX;
        EXPECT_EQ(s.ScrollTarget, c.scroll);
    }
}

TEST(Camera, FollowedObjectWinsOverThePlayerAndNoneKeepsTheTarget)
{
    SceneFixture f;
    TzelScene& s = f.S();
    GridSetColumns(s, 100);
    s.Objects.resize(2);
    s.Objects[0].Props[1] = 500;
    s.Objects[1].Props[1] = 1400;
    s.Player = 0;
    s.CameraObject = 1;
    // The object at 1400 gives 1000, inside the 1200 limit of 100 columns; following the player at
    // 500 would have given 100.
    CameraFollow(s, 0.02f);
    EXPECT_EQ(s.ScrollX, 1000);

    s.CameraObject = -1;
    s.Player = -1;
    s.ScrollTarget = 250;
    CameraFollow(s, 0.02f);
    EXPECT_EQ(s.ScrollX, 250);
    // A jump starts from the current scroll.
    s.ScrollX = 40;
    CameraFollow(s, -1);
    EXPECT_EQ(s.ScrollX, 40);
    // An index past the objects is no object.
    s.Player = 5;
    CameraFollow(s, 0.02f);
    EXPECT_EQ(s.ScrollX, 40);

    // With 100 columns the limits are 0 and 1200, so 5000 clamps to 1200 and -30 to 0.
    CameraApplyScroll(s, 5000);
    EXPECT_EQ(s.ScrollX, 1200);
    CameraApplyScroll(s, -30);
    EXPECT_EQ(s.ScrollX, 0);
}

TEST(Transition, FadeInRunsHalfASecondOnTheInterfaceMaterial)
{
    SceneFixture f;
    TzelScene& s = f.S();
    s.FadeTime = 1;
    s.FadeIn = true;
    // The numbers fit FadeTime falling by twice dt, with alpha equal to FadeTime when fading in
    // and to 1 minus FadeTime when fading out. Here 1 - 0.2 gives 0.8, 0.4 s gives 0.2, and the
    // last 0.15 s crosses zero.
    SceneTickTransition(s, 0.1f);
    EXPECT_TRUE(s.FadeSprite->Visible);
    EXPECT_FLOAT_EQ(f.Library3.Materials[0].Diffuse.A, 0.8f);
    for (int i = 0; i < 3; ++i)
        SceneTickTransition(s, 0.1f);
    EXPECT_FLOAT_EQ(f.Library3.Materials[0].Diffuse.A, 0.2f);
    SceneTickTransition(s, 0.15f);
    EXPECT_EQ(s.FadeTime, -1);
    EXPECT_FALSE(s.FadeSprite->Visible);
    EXPECT_EQ(f.Library3.Materials[0].Diffuse.A, 0);

    s.FadeTime = 1;
    s.FadeIn = false;
    SceneTickTransition(s, 0.1f);
    EXPECT_FLOAT_EQ(f.Library3.Materials[0].Diffuse.A, 0.2f);
    SceneTickTransition(s, 0.5f);
    EXPECT_EQ(f.Library3.Materials[0].Diffuse.A, 1);
}

TEST(Transition, CountdownLandingOnZeroEndsLikeOneBelowZero)
{
    SceneFixture f;
    TzelScene& s = f.S();
    s.FadeTime = 0.5f;
    s.FadeIn = true;
    s.SwitchDelay = 0.5f;
    SceneTickTransition(s, 0.25f); // both land exactly on 0
    EXPECT_LT(s.SwitchDelay, 0);
    EXPECT_EQ(s.FadeTime, -1);
    EXPECT_FALSE(s.FadeSprite->Visible);

    // A value that is exactly 0 on entry ends at once, even with no time passing.
    s.FadeTime = 0;
    s.SwitchDelay = 0;
    SceneTickTransition(s, 0);
    EXPECT_LT(s.SwitchDelay, 0);
    EXPECT_LT(s.FadeTime, 0);
    s.Wait = 1;
    SceneTick(s, 0.05f);
    EXPECT_FLOAT_EQ(s.Wait, 0.95f); // the game runs again
}

TEST(Transition, InstantSwitchEndsSwitchAndFadeAtTheNextTick)
{
    SceneFixture f;
    TzelScene& s = f.S();
    s.InstantSwitch = true;
    s.SwitchDelay = 1;
    s.FadeTime = 1;
    SceneTickTransition(s, 0.01f);
    EXPECT_LT(s.SwitchDelay, 0);
    EXPECT_EQ(s.FadeTime, -1);
}
