/*
 * Drives object and area script commands straight through the command table against an
 * ObjectsFixture scene, with a chosen dt. The tests check property and variable writes and their
 * index limits, and moves that carry hit circles along. They also cover visibility and animation
 * flags, function slots named by script, and area switches.
 */
#include "objects_fixture.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/script.h"
#include "tools/formats/scene.h"

#include <gtest/gtest.h>

namespace {

struct ObjectCommandsFixture : ObjectsFixture, ::testing::Test {
    void Run(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {},
             float dt = 0)
    {
        // Calls the table entry for the opcode directly, skipping the script runner, so dt reaches
        // the command unchanged.
        CommandTableGet()[size_t(opcode)](Scene, ScriptCommand(opcode, a, s), dt);
    }
};

} // namespace

TEST_F(ObjectCommandsFixture, PropertyWritesKeepToTheTableAndAnchorsCarryThePosition)
{
    const int32_t box = Add("box", 100, 200);
    // Command 51 writes A2 values, taken from A3 onward, into properties starting at A1. Writing
    // the anchor here moves X from 100 to 110.
    Run(51, {12, 1, 10}, {"box"});
    EXPECT_EQ(Obj(box).Props[kPropAnchorX], 10);
    EXPECT_EQ(Obj(box).Props[kPropX], 110);

    Run(51, {14, 2, 60, 80}, {"box"});
    EXPECT_FLOAT_EQ(Obj(box).Radius, 50);

    Run(51, {28, 5, 1, 2, 3, 4, 5}, {"box"}); // P28 and P29 exist, P30 on do not
    EXPECT_EQ(Obj(box).Props[28], 1);
    EXPECT_EQ(Obj(box).Props[29], 2);
    // Start -2 drops the first two values, so 9 lands in property 0.
    Run(51, {-2, 3, 7, 8, 9}, {"box"});
    EXPECT_EQ(Obj(box).Props[0], 9);
    Run(51, {0, 100, 1, 2, 3, 4, 5, 6, 7}, {"box"}); // a count past the seven values stops there
    EXPECT_EQ(Obj(box).Props[6], 7);
    EXPECT_EQ(Obj(box).Props[7], 0);

    Run(61, {1, 2, 5, -5}, {"box"});
    EXPECT_EQ(Obj(box).Props[kPropX], 7);
    Run(60, {20, 2, 0, 1}, {"box"});
    EXPECT_EQ(Obj(box).Props[20], 0);
    EXPECT_EQ(Obj(box).Props[21], 0);
}

TEST_F(ObjectCommandsFixture, PropertiesAndVariablesRoundHalvesToEven)
{
    const int32_t box = Add("box", 0, 0);
    Obj(box).Props[6] = 2.5f;
    Obj(box).Props[7] = 3.5f;
    // 2.5 rounds to 2 and 3.5 to 4; command 65 then copies variable 11 back into property 8.
    Run(64, {10, 6}, {"box"});
    Run(64, {11, 7}, {"box"});
    EXPECT_EQ(Scene.Vars[10], 2);
    EXPECT_EQ(Scene.Vars[11], 4);
    Run(65, {11, 8}, {"box"});
    EXPECT_EQ(Obj(box).Props[8], 4);
    // Variable indexes 1024 and -1 and property indexes 30 and -1 lie outside the tables, so
    // neither direction writes.
    for (const auto& bad : {std::pair{1024, 6}, std::pair{-1, 6}, std::pair{10, 30}, std::pair{10, -1}}) {
        Run(64, {bad.first, bad.second}, {"box"});
        Run(65, {bad.first, bad.second}, {"box"});
    }
    EXPECT_EQ(Scene.Vars[10], 2);
}

TEST_F(ObjectCommandsFixture, MovesTakeTheHitCirclesAlong)
{
    const int32_t ball = Add("ball", 100, 100);
    Add("post", 300.6f, 199.5f);
    Add("", 700, 500); // an unnamed object is no base point for an empty S2
    ObjectAddCircle(Obj(ball));

    Run(57, {50, -20}, {"ball"}, 0); // a scene load runs with dt 0
    EXPECT_EQ(Obj(ball).Props[kPropX], 100);
    // Velocity is per second: half a second at (50, -20) takes X to 125 and the circle's Y to 90.
    Run(57, {50, -20}, {"ball"}, 0.5f);
    EXPECT_EQ(Obj(ball).Props[kPropX], 125);
    EXPECT_EQ(Obj(ball).Circles[0].Y, 90);

    Run(62, {5, 6, 0, 0}, {"ball", ""});
    EXPECT_EQ(Obj(ball).Props[kPropX], 5);
    EXPECT_EQ(Obj(ball).Props[kPropY], 6);
    // post at (300.6, 199.5) rounds to (301, 200), and adding (5, 6) gives (306, 206).
    Run(62, {5, 6, 0, 0}, {"ball", "post"}); // from the other object's position, rounded
    EXPECT_EQ(Obj(ball).Props[kPropX], 306);
    EXPECT_EQ(Obj(ball).Props[kPropY], 206);
    EXPECT_EQ(Obj(ball).Circles[0].X, 306);

    // The target (306, 0) lies straight up from (306, 206), which the heading reports as 90.
    Run(66, {306, 0, 80}, {"ball"});
    EXPECT_TRUE(Obj(ball).Moving);
    EXPECT_EQ(Obj(ball).Props[kPropSpeed], 80);
    EXPECT_FLOAT_EQ(Obj(ball).Props[kPropHeading], 90);
}

TEST_F(ObjectCommandsFixture, FlagsAndSlots)
{
    const int32_t cat = Add("cat", 100, 100);
    ScriptAddFunction(Scene, "entry");
    ScriptAddFunction(Scene, "arrived");
    Run(53, {}, {"cat"});
    EXPECT_FALSE(Obj(cat).Visible);
    EXPECT_FALSE(Obj(cat).Sprite->Visible);
    Run(52, {}, {"cat"});
    EXPECT_TRUE(Obj(cat).Visible);
    EXPECT_TRUE(Obj(cat).Sprite->Visible);
    Obj(cat).Props[kPropX] = 2000; // off screen: shown, but its sprite stays hidden
    Run(52, {}, {"cat"});
    EXPECT_FALSE(Obj(cat).Sprite->Visible);

    Obj(cat).Sprite->MaterialName = "cat_sit";
    // An empty S2 leaves the material as it is while starting the animation.
    Run(54, {}, {"cat", ""});
    EXPECT_EQ(Obj(cat).Sprite->MaterialName, "cat_sit");
    EXPECT_TRUE(Obj(cat).Animating);
    Run(58, {0}, {"cat"});
    EXPECT_FALSE(Obj(cat).Animating);

    Run(55, {45, 30, 1}, {"cat"});
    EXPECT_EQ(Obj(cat).VelocitySpeed, 30);
    Run(56, {1, 10, 20, 30, 40}, {"cat"});
    EXPECT_TRUE(Obj(cat).BoundsOn);
    EXPECT_EQ(Obj(cat).BoundsMaxY, 40);
    Run(56, {2}, {"cat"});
    EXPECT_TRUE(Obj(cat).BoundsOn);
    Run(67, {0, 90}, {"cat"});
    EXPECT_TRUE(Obj(cat).Spinning);
    Run(67, {1}, {"cat"});
    EXPECT_FALSE(Obj(cat).Spinning);

    Run(59, {1, 0}, {"cat", "arrived"});
    EXPECT_EQ(Obj(cat).ArrivalFunction, 1);
    // A name missing from the scene's functions resets the slot to -1, as an unknown object does
    // for command 28 below.
    Run(59, {1, 0}, {"cat", "missing"});
    EXPECT_EQ(Obj(cat).ArrivalFunction, -1);

    Run(63, {}, {"cat"});
    EXPECT_EQ(Scene.DraggedObject, cat);
    Run(28, {}, {"cat"});
    EXPECT_EQ(Scene.CameraObject, cat);
    Run(28, {}, {"nobody"});
    EXPECT_EQ(Scene.CameraObject, -1);
}

TEST_F(ObjectCommandsFixture, AreaSwitchesAndFunctions)
{
    AreaAdd(Scene, 100, 100, 50, 50);
    ScriptAddFunction(Scene, "entry");
    ScriptAddFunction(Scene, "look");
    Run(24, {0, 0});
    EXPECT_FALSE(Scene.Areas[0].Active);
    // A1 -1 sets area A2's function from the name in S1, while A1 0 turned area 0 off.
    Run(24, {-1, 0}, {"look"});
    EXPECT_EQ(Scene.Areas[0].Function, 1);
    Run(24, {-1, 0}, {"missing"});
    EXPECT_EQ(Scene.Areas[0].Function, -1);
    Run(24, {-1, 5}, {"look"}); // no area 5
    Run(24, {-2, 0}, {"look"});
    EXPECT_EQ(Scene.Areas[0].Function, -1);

    Scene.Areas[0].Active = true;
    // An unknown sequence name still turns area 0 off; the call naming area 3, which does not
    // exist, must only not fail.
    Run(29, {0}, {"no_such_sequence"});
    EXPECT_FALSE(Scene.Areas[0].Active);
    Run(29, {3}, {"no_such_sequence"});
}
