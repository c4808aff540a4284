/*
 * Drives player commands straight through the command table with dt 0. It starts on a bare scene
 * for grid fills, name tables, settings and turns, then uses an ObjectsFixture scene for placing,
 * animating and walking the player. The last test runs a script whose walk command suspends it,
 * ticks the game until the walk ends, and checks that the run resumes only then.
 */
#include "objects_fixture.h"
#include "script_fixture.h"

#include "game/engine/zelScene/commands.h"
#include "game/engine/zelScene/record.h"
#include "tools/formats/scene.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct PlayerCommandsFixture : ::testing::Test {
    std::unique_ptr<TzelScene> scene = std::make_unique<TzelScene>();

    void Run(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<const char*> s = {})
    {
        // Builds the command by hand, filling A and S in order from the lists.
        TzelCommand c;
        c.Opcode = opcode;
        size_t i = 0;
        for (const int32_t v : a)
            c.A[i++] = v;
        i = 0;
        for (const char* v : s)
            c.S[i++] = v;
        CommandTableGet()[size_t(opcode)](*scene, c, 0);
    }
};

} // namespace

TEST_F(PlayerCommandsFixture, GridFillCoversItsRectangleAndStaysInTheGrid)
{
    GridSetColumns(*scene, 40);
    // Sub-operation 3 fills the inclusive rectangle from (A2, A3) to (A4, A5) with A6; here it
    // covers a single cell.
    Run(2, {3, 5, 6, 5, 6, 1});
    EXPECT_EQ(scene->Grid[5][6], 1);
    int32_t blocked = 0;
    for (const auto& column : scene->Grid)
        for (const int32_t cell : column)
            blocked += cell;
    EXPECT_EQ(blocked, 1);

    // With 40 columns the far corner clamps to column 39, row 29.
    Run(2, {3, 38, 28, 45, 35, 2}); // runs past the last column and row
    EXPECT_EQ(scene->Grid[39][29], 2);
    // Negative corners clamp to 0, covering cell (0, 0).
    Run(2, {3, -3, -3, 0, 0, 1});
    EXPECT_EQ(scene->Grid[0][0], 1);
    Run(2, {3, 7, 7, 6, 9, 1}); // A4 < A2: nothing
    EXPECT_EQ(scene->Grid[7][7], 0);
}

TEST_F(PlayerCommandsFixture, SettingsAndNameTablesIgnoreIndexesOutsideTheirTables)
{
    // Step sounds form a 16 by 2 table: index 16, column 2 and index -1 write nothing.
    Run(2, {2, 15, 1}, {"step.ogg"});
    EXPECT_EQ(scene->StepSounds[15][1].Str(), "step.ogg");
    Run(2, {2, 16, 0}, {"x"});
    Run(2, {2, 0, 2}, {"x"});
    Run(2, {2, -1, 0}, {"x"});
    EXPECT_EQ(scene->StepSounds[0][0].Str(), "");
    EXPECT_EQ(scene->StepSounds[0][1].Str(), "");

    // Direction rows run from 0 to 7: row 8 and -1 are rejected, and row 7 takes the five names.
    Run(43, {4, 8}, {"a", "b", "c", "d", "e"});
    Run(43, {4, -1}, {"a", "b", "c", "d", "e"});
    for (const auto& row : scene->DirectionAnimations)
        EXPECT_EQ(row[0].Str(), "");
    Run(43, {4, 7}, {"a", "b", "c", "d", "e"});
    EXPECT_EQ(scene->DirectionAnimations[7][4].Str(), "e");
    // A1 8 fills turn animations 4 to 7 from four names, and A1 7 sets entry 0.
    Run(43, {8}, {"t4", "t5", "t6", "t7"});
    Run(43, {7}, {"t0"});
    EXPECT_EQ(scene->TurnAnimations[0].Str(), "t0");
    EXPECT_EQ(scene->TurnAnimations[7].Str(), "t7");
    Run(43, {0}, {"arrive"});
    EXPECT_EQ(scene->ArrivalAnimations[0].Str(), "arrive");

    Run(2, {-1, 20, 40});
    EXPECT_EQ(scene->PlayerHitHalfSize[1], 40);
    Run(2, {1, 90});
    EXPECT_EQ(scene->WalkSpeed, 90);
    Run(11, {1});
    EXPECT_TRUE(scene->AutoIdle);
    Run(2, {70}, {"s0", "s1", "s2", "s3", "s4"});
    EXPECT_EQ(scene->StandAnimations[4].Str(), "s4");
    Run(4, {}, {"i5", "i6", "i7", "x"});
    EXPECT_EQ(scene->TurnAnimations4[2].Str(), "i7");
}

TEST_F(PlayerCommandsFixture, MakingThePlayerFacesItDownAndTurnsWaitForTheirIdleFrame)
{
    scene->Direction = 0;
    // An unknown name still turns Direction to 3.
    Run(1, {}, {"nobody"});
    EXPECT_EQ(scene->Direction, 3);

    Run(9, {3});
    EXPECT_FLOAT_EQ(scene->Wait, 0.081f);
    Run(9, {4});
    EXPECT_EQ(scene->TurnQueueCount, 3); // T4, 4.1 and the idle frame
    EXPECT_FLOAT_EQ(scene->Wait, 0.16f);
    Run(9, {9});
    EXPECT_EQ(scene->Direction, 4);
    Run(6, {6});
    EXPECT_EQ(scene->Direction, 6);
}

namespace {

struct PlayerObjectCommandsFixture : ObjectsFixture, ::testing::Test {
    void Run(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s = {})
    {
        CommandTableGet()[size_t(opcode)](Scene, ScriptCommand(opcode, a, s), 0);
    }
};

} // namespace

TEST_F(PlayerObjectCommandsFixture, PlacingAndAnimatingThePlayer)
{
    const int32_t hero = Add("hero", 100, 100);
    ObjectAddCircle(Obj(hero));
    Run(7, {5, 5}); // no player yet
    EXPECT_EQ(Obj(hero).Props[kPropX], 100);

    Scene.Direction = 0;
    Run(1, {}, {"hero"});
    EXPECT_EQ(Scene.Player, hero);
    EXPECT_EQ(Scene.Direction, 3);

    // The numbers fit 20 units per cell: cell (5, 6) puts the player at (100, 120), and its hit
    // circle follows.
    Run(7, {5, 6});
    EXPECT_EQ(Obj(hero).Props[kPropX], 100);
    EXPECT_EQ(Obj(hero).Props[kPropY], 120);
    EXPECT_EQ(Obj(hero).Circles[0].X, 100);
    Block(8, 8);
    // A blocked cell, a negative column and column 40 past the grid all leave the player in place.
    Run(7, {8, 8});
    Run(7, {-1, 3});
    Run(7, {40, 3}); // outside the grid counts as blocked
    EXPECT_EQ(Obj(hero).Props[kPropX], 100);

    Obj(hero).Sprite->MaterialName = "hero_idle";
    Obj(hero).Animating = false;
    // An empty name keeps the current material and restarts the animation.
    Run(10, {}, {""});
    EXPECT_EQ(Obj(hero).Sprite->MaterialName, "hero_idle");
    EXPECT_TRUE(Obj(hero).Animating);
}

TEST_F(PlayerObjectCommandsFixture, PerspectiveBandsInThousandths)
{
    // Scales come in thousandths: 500 gives 0.5 and 1200 gives 1.2. Band 0 runs along Y and band 1
    // along X, and sub-operation 2 sets the two rotations.
    Run(42, {0, 300, 500, 500, 1000});
    EXPECT_TRUE(Scene.ScaleBandYOn);
    EXPECT_EQ(Scene.ScaleBandY.Y2, 500);
    EXPECT_FLOAT_EQ(Scene.ScaleBandY.Scale1, 0.5f);
    Run(42, {1, 100, 700, 800, 1200});
    EXPECT_TRUE(Scene.ScaleBandXOn);
    EXPECT_EQ(Scene.ScaleBandX.X1, 100);
    EXPECT_FLOAT_EQ(Scene.BandScale[1], 1.2f);
    Run(42, {2, -5, 5});
    EXPECT_EQ(Scene.BandRotation[0], -5);
    EXPECT_EQ(Scene.BandRotation[1], 5);
}

// Command 8 in a blocking run: the run suspends before its next command while the player walks,
// goes on when the walk is over, and the player stands in its arrival pose.
TEST_F(PlayerObjectCommandsFixture, AWalkHoldsTheBlockingRunUntilThePlayerArrives)
{
    AddPlayer(100, 300);
    Scene.Direction = 1; // facing the way it walks: no turn wait
    Scene.ArrivalAnimations[1] = "arrive_right";
    AddPackEntry(Scene.PlayerMaterials, "arrive_right", "", 100);
    AddFunction(Scene, ScriptFunction("go", {ScriptCommand(8, {10, 15}), AddVar(1, 1)}));

    // The walk command suspends the run with command 1 as the resume point.
    ScriptRunFunction(Scene, 0, 0, 0, false);
    ASSERT_TRUE(Scene.Walking);
    EXPECT_EQ(Scene.SuspendedFunction, 0);
    EXPECT_EQ(Scene.ResumeCommand, 1);
    int ticks = 0;
    // Vars[1] stays 0 on every tick while walking; the 100-tick cap only bounds the loop.
    for (; Scene.Walking && ticks < 100; ++ticks) {
        EXPECT_EQ(Scene.Vars[1], 0) << "tick " << ticks;
        SceneTickGame(Scene, 0.05f);
    }
    EXPECT_GT(ticks, 5);
    // Cell (10, 15) is (200, 300), so the player walked right along its row.
    EXPECT_EQ(Player().Props[kPropX], 200);
    EXPECT_EQ(Player().Props[kPropY], 300);
    EXPECT_EQ(Scene.Vars[1], 1);
    EXPECT_EQ(Scene.SuspendedFunction, -1);
    EXPECT_EQ(Player().Sprite->MaterialName, "arrive_right");
}
