#include "objects_fixture.h"
#include "script_fixture.h"
#include "game/engine/texture.h"

#include <gtest/gtest.h>

TEST(ObjectTickAnimation, TimerRunsOnlyForARunningChainAndKeepsTheSurplus)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 0, 0);
    TzelObject& o = f.Obj(a);
    ObjectShowChainEntry(o, "walk0", "walk1", 40, true);
    EXPECT_EQ(o.Sprite->MaterialName, "walk0");
    EXPECT_FLOAT_EQ(o.FrameTime, 0.04f);

    ObjectTickAnimation(f.Scene, a, 0.05f); // not animating: the chain stands
    EXPECT_EQ(o.FrameTimer, 0);

    o.Animating = true;
    ObjectTickAnimation(f.Scene, a, 0.03f);
    EXPECT_FLOAT_EQ(o.FrameTimer, 0.03f); // not yet past the frame time
    ObjectTickAnimation(f.Scene, a, 0.05f);
    EXPECT_NEAR(o.FrameTimer, 0.04f, 1e-6); // 0.08 passed 0.04 once: one step per tick

    ObjectShowChainEntry(o, "walk1", "", 40, true); // the end of the chain
    ObjectTickAnimation(f.Scene, a, 0.05f);
    EXPECT_EQ(o.FrameTimer, 0);
}

TEST(ObjectTickMotion, StraightMoveSnapsOntoItsTarget)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 100, 100);
    ObjectAddCircle(f.Obj(a));
    ObjectSetTarget(f.Obj(a), 103, 100, 100);
    ObjectTickMotion(f.Scene, a, 0.03f); // 3 px to go, 3 px per tick
    TzelObject& o = f.Obj(a);
    EXPECT_EQ(o.Props[kPropX], 103);
    EXPECT_EQ(o.Props[kPropSpeed], 0);
    EXPECT_TRUE(o.Moving);          // no arrival function: the move stays marked
    EXPECT_EQ(o.Circles[0].X, 100); // the snap writes the position directly

    // A speed written later ends at once while the object stands on the old target.
    o.Props[kPropSpeed] = 50;
    ObjectTickMotion(f.Scene, a, 0.02f);
    EXPECT_EQ(o.Props[kPropX], 103);
    EXPECT_EQ(o.Props[kPropSpeed], 0);

    // With an arrival function the move is over after the snap, and the function runs.
    for (int32_t i = 0; i < 5; ++i)
        AddFunction(f.Scene, ScriptFunction("f" + std::to_string(i), {SetVar(10 + i, 1)}));
    ObjectSetTarget(f.Obj(a), 103, 50, 1000);
    f.Obj(a).ArrivalFunction = 4;
    ObjectTickMotion(f.Scene, a, 0.02f);
    EXPECT_EQ(f.Scene.Vars[14], 0); // 50 px to go, 20 px this tick
    ObjectTickMotion(f.Scene, a, 0.05f);
    EXPECT_EQ(f.Obj(a).Props[kPropY], 50);
    EXPECT_FALSE(f.Obj(a).Moving);
    EXPECT_EQ(f.Scene.Vars[14], 1);
}

TEST(ObjectTickMotion, HeadingMotionMovesAlongTheScreenAngle)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 100, 100);
    f.Obj(a).Props[kPropHeading] = 90; // up the screen
    f.Obj(a).Props[kPropSpeed] = 100;
    ObjectTickMotion(f.Scene, a, 0.05f);
    EXPECT_NEAR(f.Obj(a).Props[kPropX], 100, 1e-4);
    EXPECT_NEAR(f.Obj(a).Props[kPropY], 95, 1e-4);
}

TEST(ObjectTickMotion, VelocityGrowsAndOrientFollowsIt)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 0, 0);
    TzelObject& o = f.Obj(a);
    o.VelocitySpeed = 100;
    o.VelocityAngle = 0;
    o.Orient = 1;
    o.BoundsOn = true; // velocity alone is not kept inside the bounds
    o.BoundsMaxX = 1;
    ObjectTickMotion(f.Scene, a, 0.02f);
    EXPECT_FLOAT_EQ(o.VelocitySpeed, 102);
    EXPECT_FLOAT_EQ(o.Props[kPropX], 2);
    EXPECT_FLOAT_EQ(o.Props[kPropRotation], 90);
}

TEST(ObjectTickMotion, BoundsStopTheObjectAndMaxWinsOverMin)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 70, 100);
    TzelObject& o = f.Obj(a);
    ObjectAddCircle(o);
    o.BoundsOn = true;
    o.BoundsMinX = 100;
    o.BoundsMaxX = 50;
    o.BoundsMinY = 0;
    o.BoundsMaxY = 600;
    o.VelocitySpeed = 5;
    o.Props[kPropHeading] = 270;
    o.Props[kPropSpeed] = 1; // bounds apply only on ticks that start with a heading speed
    ObjectTickMotion(f.Scene, a, 0.01f);
    EXPECT_EQ(o.Props[kPropX], 50);
    EXPECT_EQ(o.Circles[0].X, 50); // moved with its circles
    EXPECT_EQ(o.Props[kPropSpeed], 0);
    EXPECT_EQ(o.VelocitySpeed, 0);
}

TEST(ObjectTickMotion, SpinTurnsWithoutWrapping)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", 0, 0);
    f.Obj(a).Spinning = true;
    f.Obj(a).SpinSpeed = 3600;
    f.Obj(a).Props[kPropRotation] = 350;
    ObjectTickMotion(f.Scene, a, 0.05f);
    EXPECT_FLOAT_EQ(f.Obj(a).Props[kPropRotation], 530);
}

TEST(ObjectUpdateSprite, ShownByBoundingRadiusAndPlacedByParallaxAndAnchor)
{
    ObjectsFixture f;
    const int32_t a = f.Add("a", -50, 300);
    f.Obj(a).Radius = 60;
    ObjectUpdateSprite(f.Scene, a);
    EXPECT_TRUE(f.Obj(a).Sprite->Visible); // -50 + 60 > 0
    EXPECT_EQ(f.Obj(a).Sprite->X, -50);

    f.Obj(a).Props[kPropX] = -60;
    ObjectUpdateSprite(f.Scene, a);
    EXPECT_FALSE(f.Obj(a).Sprite->Visible);
    EXPECT_EQ(f.Obj(a).Sprite->X, -50); // a hidden sprite keeps its last placement

    TzelObject& o = f.Obj(a);
    o.Props[kPropX] = 1000;
    o.Parallax = 0.5f;
    o.Props[kPropAnchorX] = 10;
    o.Props[kPropAnchorY] = 40;
    o.Props[kPropRotation] = 30;
    f.Scene.ScrollX = 400;
    ObjectUpdateSprite(f.Scene, a);
    EXPECT_TRUE(o.Sprite->Visible);
    EXPECT_EQ(o.Sprite->X, 290); // (1000 - 400) * 0.5 - 10
    EXPECT_EQ(o.Sprite->Y, 260);
    EXPECT_EQ(o.Sprite->Rotation, 30);

    o.Visible = false;
    ObjectUpdateSprite(f.Scene, a);
    EXPECT_FALSE(o.Sprite->Visible);
}

namespace {

std::vector<int32_t> LayerOrder(const ObjectsFixture& f)
{
    std::vector<int32_t> tags;
    for (const auto& child : f.Scene.Layers[1]->Children)
        tags.push_back(child->Tag);
    return tags;
}

} // namespace

TEST(SceneSortLayer, BackToFrontByYWithEqualKeysSwappingEachSort)
{
    ObjectsFixture f;
    f.Add("a", 0, 300); // 0
    f.Add("b", 0, 100); // 1
    f.Add("c", 0, 300); // 2
    f.Add("d", 0, 200); // 3
    f.Add("back", 0, 0, 0); // layers 0 and 2 are left in file order
    SceneSortLayer(f.Scene);
    EXPECT_EQ(LayerOrder(f), (std::vector<int32_t>{1, 3, 2, 0}));
    SceneSortLayer(f.Scene);
    EXPECT_EQ(LayerOrder(f), (std::vector<int32_t>{1, 3, 0, 2}));

    // After a move the order follows the new positions.
    ObjectMoveTo(f.Scene, 1, 0, 400);
    SceneSortLayer(f.Scene);
    EXPECT_EQ(LayerOrder(f), (std::vector<int32_t>{3, 2, 0, 1}));
    EXPECT_EQ(f.Scene.Layers[0]->Children.size(), 1u);
}

TEST(PlayerStepSound, TakesTheFirstPairWithASampleForTheShownMaterial)
{
    ObjectsFixture f;
    const int32_t p = f.AddPlayer(0, 0);
    f.Obj(p).Sprite->MaterialName = "step_l";
    f.Scene.StepSounds[0] = {ShortString<30>{}, ShortString<30>{}};
    f.Scene.StepSounds[0][0] = "step_l"; // a pair without a sample is passed over
    f.Scene.StepSounds[3][0] = "step_l";
    f.Scene.StepSounds[3][1] = "foot1";
    f.Scene.StepSounds[5][0] = "step_l";
    f.Scene.StepSounds[5][1] = "foot2";
    EXPECT_EQ(PlayerStepSample(f.Scene), "foot1");

    f.Obj(p).Sprite->MaterialName = "Step_l";
    EXPECT_EQ(PlayerStepSample(f.Scene), "");
    f.Scene.Player = -1;
    EXPECT_EQ(PlayerStepSample(f.Scene), "");
}

TEST(ObjectSetAnimation, ChainsRunThroughThePackEntries)
{
    ObjectsFixture f;
    AddPackEntry(f.Scene.ObjectMaterials, "a", "b", 0);
    AddPackEntry(f.Scene.ObjectMaterials, "b", "a", 0);
    AddPackEntry(f.Scene.ObjectMaterials, "c", "gone", 40);
    const int32_t o = f.Add("o", 0, 0);
    ObjectSetAnimation(f.Scene, o, "a", true);
    f.Obj(o).Animating = true;

    // A frame time of 0 moves on by one material every tick.
    for (const char* expected : {"b", "a", "b"}) {
        ObjectTickAnimation(f.Scene, o, 0.02f);
        EXPECT_EQ(f.Obj(o).Sprite->MaterialName, expected);
    }

    // A name the pack lacks changes nothing; the timer keeps running and the name is tried again.
    ObjectSetAnimation(f.Scene, o, "c", true);
    ObjectTickAnimation(f.Scene, o, 0.05f);
    EXPECT_EQ(f.Obj(o).Sprite->MaterialName, "c");
    EXPECT_EQ(f.Obj(o).NextMaterial, "gone");
    EXPECT_NEAR(f.Obj(o).FrameTimer, 0.01f, 1e-6);
    ObjectSetAnimation(f.Scene, o, "nothing", true);
    EXPECT_EQ(f.Obj(o).Sprite->MaterialName, "c");

    // The player's pictures come from the player pack, and only with a player.
    AddPackEntry(f.Scene.PlayerMaterials, "walk", "walk", 100);
    PlayerSetAnimation(f.Scene, "walk", true);
    EXPECT_EQ(f.Obj(o).Sprite->MaterialName, "c");
    f.Scene.Player = o;
    PlayerSetAnimation(f.Scene, "walk", true);
    EXPECT_EQ(f.Obj(o).Sprite->MaterialName, "walk");
    ObjectSetAnimation(f.Scene, o, "walk", true); // not in the object pack
    EXPECT_FLOAT_EQ(f.Obj(o).FrameTime, 0.1f);
}
