#include "game/engine/zelScene/cursor.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct CursorFixture : ::testing::Test {
    TSceneNode root;
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    TInputState input;

    void SetUp() override
    {
        scene->Input = &input;
        scene->Cursor = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->HeldItemSprite = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->WalkMarker = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->WalkMarker->Visible = false;
        scene->Grid.resize(40);
        scene->Player = 0;
        scene->FadeTime = -1;
        scene->Wait = -1;
    }
    void MoveMouse(int32_t x, int32_t y)
    {
        input.MouseX = x;
        input.MouseY = y;
        CursorUpdate(*scene);
    }
};

} // namespace

TEST_F(CursorFixture, CursorAndHeldItemFollowTheMouse)
{
    scene->Inventory.HeldItem = 7;
    MoveMouse(100, 200);
    EXPECT_EQ(scene->Cursor->X, 122);
    EXPECT_EQ(scene->Cursor->Y, 222);
    EXPECT_EQ(scene->Cursor->MaterialName, "cursor01");
    EXPECT_TRUE(scene->HeldItemSprite->Visible);
    EXPECT_EQ(scene->HeldItemSprite->MaterialName, "inv_007");
    EXPECT_EQ(scene->HeldItemSprite->X, 147);
    EXPECT_EQ(scene->HeldItemSprite->Y, 180);
    for (const int32_t none : {0, -1}) {
        scene->Inventory.HeldItem = none;
        MoveMouse(100, 200);
        EXPECT_FALSE(scene->HeldItemSprite->Visible);
    }
    CursorSetShape(*scene, 12);
    EXPECT_EQ(scene->Cursor->MaterialName, "cursor012");
}

TEST_F(CursorFixture, WalkMarkerShowsOnFreeCellsWhileThePlayerIsReady)
{
    MoveMouse(300, 200);
    EXPECT_TRUE(scene->WalkMarker->Visible);
    EXPECT_EQ(scene->WalkMarker->X, 352);
    EXPECT_EQ(scene->WalkMarker->Y, 216);

    scene->ScrollX = 300.5f; // rounds to 300 (halves to even): column (300 + 300) / 20
    scene->Grid[30][10] = 1;
    MoveMouse(300, 200);
    EXPECT_FALSE(scene->WalkMarker->Visible);
    scene->ScrollX = 0;

    const struct {
        int32_t player;
        float wait;
        bool walking;
        float fade;
        bool cursorShown;
    } hidden[] = {
        {-1, -1, false, -1, true}, {0, 0.5f, false, -1, true}, {0, -1, true, -1, true},
        {0, -1, false, 0.5f, true}, {0, -1, false, -1, false},
    };
    for (const auto& h : hidden) {
        scene->Player = h.player;
        scene->Wait = h.wait;
        scene->Walking = h.walking;
        scene->FadeTime = h.fade;
        scene->Cursor->Visible = h.cursorShown;
        MoveMouse(300, 200);
        EXPECT_FALSE(scene->WalkMarker->Visible);
    }
}

TEST_F(CursorFixture, MarkerOutsideTheGridStaysHidden)
{
    scene->Grid.resize(10); // narrower than the screen
    MoveMouse(700, 200);
    EXPECT_FALSE(scene->WalkMarker->Visible);
    MoveMouse(100, 650);
    EXPECT_FALSE(scene->WalkMarker->Visible);
}

TEST_F(CursorFixture, MarkerAdvancesEveryThirdTickAtFiftyFramesASecond)
{
    WalkMarkerAnimate(*scene, 0.02f); // hidden: nothing
    EXPECT_EQ(scene->MarkerFrame, 0);
    scene->WalkMarker->Visible = true;
    const int32_t frames[] = {1, 1, 1, 2, 2, 2, 3};
    for (const int32_t frame : frames) {
        WalkMarkerAnimate(*scene, 0.02f);
        EXPECT_EQ(scene->MarkerFrame, frame);
    }
    EXPECT_EQ(scene->WalkMarker->MaterialName, "p_feet_0003");
    scene->MarkerFrame = 7;
    scene->MarkerTimer = 0;
    WalkMarkerAnimate(*scene, 0.02f);
    EXPECT_EQ(scene->WalkMarker->MaterialName, "p_feet_0000");
}
