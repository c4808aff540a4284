/*
 * Tests how CursorUpdate places the cursor, the held-item sprite and the walk marker from the
 * mouse. It also covers how the cursor shape is picked from areas and the player, and how
 * WalkMarkerAnimate steps the marker frames. CursorFixture builds the three sprite nodes under its
 * own root, gives the scene its input state and a 40-column grid, and leaves the player ready with
 * no fade or wait; MoveMouse writes the mouse position and runs one update. CursorShapeFixture
 * uses the object fixture's scene with a player and adds areas that carry a chosen cursor number.
 */
#include "objects_fixture.h"

#include "game/engine/zelScene/cursor.h"
#include "game/engine/zelScene/record.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct CursorFixture : ::testing::Test {
    TSceneNode root;
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();
    TInputState input;

    // Player 0 with FadeTime and Wait at -1 is the state in which the marker may show; the hidden
    // cases below each break one part of it.
    void SetUp() override
    {
        scene->Input = &input;
        scene->Cursor = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->HeldItemSprite = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->WalkMarker = SceneNodeAdd(root, TNodeKind::Sprite);
        scene->WalkMarker->Visible = false;
        GridSetColumns(*scene, 40);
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
    // The cursor sits 22 right of and 22 below the mouse, and the held item sits 47 right and 20
    // above. Shape names are "cursor0" followed by the number, and item 7 shows as "inv_007".
    scene->Inventory.HeldItem = 7;
    MoveMouse(100, 200);
    EXPECT_EQ(scene->Cursor->X, 122);
    EXPECT_EQ(scene->Cursor->Y, 222);
    EXPECT_EQ(scene->Cursor->MaterialName, "cursor01");
    EXPECT_TRUE(scene->HeldItemSprite->Visible);
    EXPECT_EQ(scene->HeldItemSprite->MaterialName, "inv_007");
    EXPECT_EQ(scene->HeldItemSprite->X, 147);
    EXPECT_EQ(scene->HeldItemSprite->Y, 180);
    // Both 0 and -1 count as holding nothing and hide the item sprite.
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
    // With no scroll, mouse 300,200 puts the marker at 352,216.
    MoveMouse(300, 200);
    EXPECT_TRUE(scene->WalkMarker->Visible);
    EXPECT_EQ(scene->WalkMarker->X, 352);
    EXPECT_EQ(scene->WalkMarker->Y, 216);

    scene->ScrollX = 300.5f; // rounds to 300 (halves to even): column (300 + 300) / 20
    // That cell, column 30 and row 200 / 20 = 10, is set to 1, and the marker hides over it.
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
    // Each row breaks one condition: no player, a pending wait, walking, a running fade, or a
    // hidden cursor.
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
    // With 10 columns of 20 the grid ends at world x 200, so mouse x 700 is off it; y 650 lies
    // outside its rows.
    GridSetColumns(*scene, 10); // narrower than the screen
    MoveMouse(700, 200);
    EXPECT_FALSE(scene->WalkMarker->Visible);
    MoveMouse(100, 650);
    EXPECT_FALSE(scene->WalkMarker->Visible);
}

TEST_F(CursorFixture, MarkerAdvancesEveryThirdTickAtFiftyFramesASecond)
{
    // At 0.02 seconds a tick the frame first steps on tick 1 and then after ticks 4 and 7. The
    // names read "p_feet_" with a four-digit frame, and a step from frame 7 wraps to 0.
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

namespace {

struct CursorShapeFixture : ObjectsFixture, ::testing::Test {
    void SetUp() override
    {
        // The player stands at 400,400, but its sprite is moved to 400,360, where the player's hit
        // box is then tested.
        Scene.WalkMarker = SceneNodeAdd(Root, TNodeKind::Sprite);
        Scene.FadeTime = -1;
        Scene.Wait = -1;
        AddPlayer(400, 400);
        Scene.Objects[0].Sprite->X = 400;
        Scene.Objects[0].Sprite->Y = 360;
    }
    std::string ShapeAt(int32_t x, int32_t y)
    {
        Input.MouseX = x;
        Input.MouseY = y;
        CursorUpdate(Scene);
        return Scene.Cursor->MaterialName;
    }
    // The area is centred on cx, cy with full width w and height h, so Area(220, 200, 100, 100)
    // covers x 170 to 270.
    void Area(float cx, float cy, float w, float h, int32_t cursor)
    {
        AreaAdd(Scene, cx, cy, w, h);
        Scene.Areas.back().CursorNumber = cursor;
    }
};

} // namespace

TEST_F(CursorShapeFixture, FirstAreaInIndexOrderThenPlayerAboveAll)
{
    // Where areas overlap, the lower index wins. At x 260 only the second area covers the mouse.
    // Any area's cursor hides the walk marker, and with none active the plain cursor01 returns and
    // the marker shows.
    Area(200, 200, 100, 100, 5);
    Area(220, 200, 100, 100, 12); // overlaps the first
    EXPECT_EQ(ShapeAt(200, 200), "cursor05");
    EXPECT_FALSE(Scene.WalkMarker->Visible);
    EXPECT_EQ(ShapeAt(260, 200), "cursor012");
    Scene.Areas[0].Active = false;
    EXPECT_EQ(ShapeAt(200, 200), "cursor012");
    Scene.Areas[1].Active = false;
    EXPECT_EQ(ShapeAt(200, 200), "cursor01");
    EXPECT_TRUE(Scene.WalkMarker->Visible);

    Area(400, 360, 100, 100, 7); // under the player's box
    // The player's box, half sizes 20 by 40 around its sprite, is tested before the areas and
    // gives cursor00.
    Scene.PlayerHitHalfSize[0] = 20;
    Scene.PlayerHitHalfSize[1] = 40;
    EXPECT_EQ(ShapeAt(400, 360), "cursor00");
    EXPECT_FALSE(Scene.WalkMarker->Visible);
    Scene.PlayerHitHalfSize[0] = 0; // the player test switched off
    EXPECT_EQ(ShapeAt(400, 360), "cursor07");
}

TEST_F(CursorShapeFixture, TopRightCornerKeepsThePlainCursor)
{
    Area(740, 40, 40, 40, 3);
    // Exactly 740,40 keeps the plain cursor inside the area, while 5 pixels left of it or below it
    // gives the area's cursor 3.
    EXPECT_EQ(ShapeAt(740, 40), "cursor01");
    EXPECT_TRUE(Scene.WalkMarker->Visible);
    EXPECT_EQ(ShapeAt(735, 40), "cursor03");
    EXPECT_FALSE(Scene.WalkMarker->Visible);
    EXPECT_EQ(ShapeAt(740, 45), "cursor03");
}

TEST_F(CursorShapeFixture, AreasAreTestedInWorldCoordinates)
{
    Area(500, 200, 40, 40, 4);
    // The mouse x plus ScrollX is compared with the areas, so screen x 200 is world x 500 and
    // screen x 500 misses.
    Scene.ScrollX = 300;
    EXPECT_EQ(ShapeAt(200, 200), "cursor04");
    EXPECT_EQ(ShapeAt(500, 200), "cursor01");
}

TEST_F(CursorShapeFixture, DraggedObjectFollowsTheMouseWithoutTheScroll)
{
    const int32_t cup = Add("cup", 0, 0);
    Scene.DraggedObject = cup;
    Scene.ScrollX = 300;
    ShapeAt(250, 120);
    // The dragged object's X and Y props take the raw mouse position, with no scroll added.
    EXPECT_EQ(Obj(cup).Props[kPropX], 250);
    EXPECT_EQ(Obj(cup).Props[kPropY], 120);
}
