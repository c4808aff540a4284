/*
 * Tests the scene record through its public calls: which root children SceneCreate builds, in what
 * order, and with which defaults; what SceneResetGame clears; and which parts SceneTick runs in
 * each state. Each test builds a fresh SceneFixture and works on its scene through S().
 */
#include "scene_fixture.h"

#include <gtest/gtest.h>

TEST(SceneCreate, BuildsTheRootChildrenInDrawingOrderAndSetsTheDefaults)
{
    SceneFixture f;
    TzelScene& s = f.S();
    // The nodes are listed in the order they must appear under the root. The loop needs each index
    // to be strictly larger than the last, so a node that is missing, swapped or hung elsewhere
    // fails.
    const TSceneNode* order[] = {s.Layers[0], s.Layers[1], s.Layers[2], s.FadeSprite, s.SubPanel,
                                 s.Inventory.Root, s.MenuRoot, s.Cursor, s.HeldItemSprite, s.WalkMarker};
    // Starts below every valid index, so the first node passes whatever index it has.
    int32_t last = -1;
    for (const TSceneNode* node : order) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Parent, &f.Root);
        EXPECT_GT(SceneNodeIndex(*node), last);
        last = SceneNodeIndex(*node);
    }
    EXPECT_EQ(s.FadeSprite->MaterialName, "absblack");
    EXPECT_EQ(s.FadeSprite->Library, &f.Library3);
    EXPECT_FALSE(s.FadeSprite->Visible);
    EXPECT_EQ(s.FadeSprite->Width, 800);
    EXPECT_EQ(s.FadeSprite->X, 400);
    EXPECT_EQ(s.SubPanel->Y, 480);
    EXPECT_EQ(s.Cursor->MaterialName, "cursor01");
    EXPECT_EQ(s.WalkMarker->MaterialName, "p_feet_0000");
    EXPECT_FALSE(s.WalkMarker->Visible);
    EXPECT_EQ(s.FadeTime, -1);
    ASSERT_GE(s.MenuItems.size(), 16u);
    for (size_t i = 0; i < 16; ++i)
        EXPECT_EQ(s.MenuItems[i], -1);
    EXPECT_EQ(s.Title, "Default");
    EXPECT_EQ(s.MusicGroup, -2);
    EXPECT_EQ(s.MenuMusicGroup, -1);
    EXPECT_EQ(s.PlayerClickFunction, -1);
    EXPECT_EQ(s.PlayerHitHalfSize[0], -1);
    EXPECT_EQ(s.DiagonalSlope, 1.0f);
    EXPECT_FALSE(s.QuitRequest);
    EXPECT_TRUE(s.VideoFile.empty());
}

TEST(SceneResetGame, ClearsVariables0To1022AndKeeps1023)
{
    SceneFixture f;
    TzelScene& s = f.S();
    s.Vars.fill(5);
    s.PlayerClickFunction = 3;
    SceneResetGame(s);
    // fill(5) set every variable; after the reset, indices 0 to 1022 must read 0 and only index
    // 1023 still holds the 5.
    for (int32_t i = 0; i < 1023; ++i)
        ASSERT_EQ(s.Vars[size_t(i)], 0) << i;
    EXPECT_EQ(s.Vars[1023], 5);
    EXPECT_EQ(s.PlayerClickFunction, -1);
}

// Each state of the tick runs only its own part: the script wait runs down in the game tick alone,
// the fade in the transition tick alone. The end step runs in all of them: an Esc held over one
// tick and released in the next counts as pressed.
TEST(SceneTick, StatesRunOnlyTheirOwnPart)
{
    struct Case {
        const char* name;
        bool menu, fading, overlay;
        bool waitRunsDown, fadeRuns;
    } cases[] = {
        {"game", false, false, false, true, false},
        {"menu open", true, false, false, false, false},
        {"menu open during a fade", true, true, false, false, false},
        {"transition pending", false, true, false, false, true},
        {"overlay holds the screen", false, false, true, false, false},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        TzelScene& s = f.S();
        s.Wait = 1;
        s.MenuShown = c.menu;
        if (c.overlay) {
            // The overlay tick decides on every tick: a shown close-up view holds the screen.
            CloseUpAdd(s);
            CloseUpShow(s.CloseUps.back());
        }
        if (c.fading) {
            s.FadeTime = 1;
            s.FadeIn = true;
        }
        // Esc goes down in the first tick and up in the second; EscPressed must be set after the
        // release in every state, including the menu and overlay ones.
        InputKeyEvent(f.Input, VK_ESCAPE, true);
        SceneTick(s, 0.05f);
        InputKeyEvent(f.Input, VK_ESCAPE, false);
        SceneTick(s, 0.05f);
        // Two ticks of 0.05 take a running wait from 1 to 0.9; in the other states it stays at 1.
        EXPECT_FLOAT_EQ(s.Wait, c.waitRunsDown ? 0.9f : 1.0f) << c.name;
        if (c.fading) {
            // A running fade here drops by 0.1 per tick of 0.05, so two ticks bring 1 to 0.8.
            EXPECT_FLOAT_EQ(s.FadeTime, c.fadeRuns ? 0.8f : 1.0f) << c.name;
        }
        EXPECT_TRUE(s.EscPressed) << c.name;
    }
}

TEST(SceneTick, PendingSwitchHoldsTheGameAndTheCamera)
{
    SceneFixture f;
    TzelScene& s = f.S();
    f.PlacePlayer(60, 1000);
    // A positive SwitchDelay marks a pending switch: the tick takes it from 1 to 0.9 and the
    // camera stays at 0. At -1 the next tick scrolls to 400.
    s.SwitchDelay = 1;
    SceneTick(s, 0.05f);
    EXPECT_EQ(s.ScrollX, 0);
    EXPECT_FLOAT_EQ(s.SwitchDelay, 0.9f);
    s.SwitchDelay = -1;
    SceneTick(s, 0.05f);
    EXPECT_EQ(s.ScrollX, 400);
}
