/*
 * Exercises the scene grid: reading and writing cells, the blocking tests along straight segments,
 * lines and L-shaped paths, road lengths, placing the player on a start cell, and reading the grid
 * and roads from a scene stream. Each test builds its scene in an ObjectsFixture, blocks cells
 * with Block or GridSetCell, and checks what the free-path functions report. The cell values 0, 2,
 * 3, -5 and 1000 do not block, and cells outside the grid read as kCellBlocked.
 */
#include "objects_fixture.h"
#include "tools/formats/scene_records.h"

#include <gtest/gtest.h>

TEST(GridLineFree, AngleGateDecidesWhetherCellsAreExamined)
{
    // The first expectation, on an empty grid, shows whether the line passes the angle gate at
    // all. (10,3) is refused although nothing blocks it, (3,3) lies on the exact diagonal, and
    // (1,10) is about 6 degrees off the vertical axis.
    struct Case { int x2, y2; bool examinesCells; } cases[] = {
        {10, 1, true},  // about 354 degrees: within 15 of the axis
        {10, 3, false}, // about 343 degrees: refused without looking
        {3, 3, true},   // exactly 315 degrees
        {1, 10, true},  // about 276 degrees
    };
    for (const auto& c : cases) {
        ObjectsFixture f;
        EXPECT_EQ(GridLineFree(f.Scene, 0, 0, c.x2, c.y2), c.examinesCells) << c.x2 << "," << c.y2;
        f.Block(c.x2, c.y2); // the end cell belongs to the line
        EXPECT_FALSE(GridLineFree(f.Scene, 0, 0, c.x2, c.y2)) << c.x2 << "," << c.y2;
    }
}

TEST(GridLineFree, MidpointRowRoundsHalfToEven)
{
    // On (0,0)-(10,1) column 5 lies at row 0.5, which rounds to row 0.
    ObjectsFixture f;
    f.Block(5, 1);
    // Column 5 maps to row 0, so blocking row 1 there changes nothing.
    EXPECT_TRUE(GridLineFree(f.Scene, 0, 0, 10, 1));
    GridSetCell(f.Scene, 5, 1, 0);
    f.Block(5, 0);
    EXPECT_FALSE(GridLineFree(f.Scene, 0, 0, 10, 1));
}

TEST(GridTests, ACellToItselfIsNeverFree)
{
    ObjectsFixture f;
    EXPECT_FALSE(GridSegmentFree(f.Scene, 3, 4, 3, 4));
    EXPECT_FALSE(GridLineFree(f.Scene, 3, 4, 3, 4));
    EXPECT_FALSE(GridLPathFree(f.Scene, 3, 4, 3, 4));
    EXPECT_FALSE(GridSegmentFree(f.Scene, 0, 0, 2, 2)); // a diagonal is no segment
}

TEST(GridTests, OnlyTheValueOneBlocks)
{
    ObjectsFixture f;
    for (const int32_t v : {0, 2, 3, -5, 1000}) {
        GridSetCell(f.Scene, 4, 0, v);
        // (4,0) is also the start cell of the vertical line, so its value is read by both checks.
        EXPECT_TRUE(GridSegmentFree(f.Scene, 0, 0, 8, 0)) << v;
        EXPECT_TRUE(GridLineFree(f.Scene, 4, 0, 4, 9)) << v;
    }
    f.Block(4, 0);
    EXPECT_FALSE(GridSegmentFree(f.Scene, 0, 0, 8, 0));
    // Reversing the direction still reads the end cell (4,0), so the segment is blocked either
    // way.
    EXPECT_FALSE(GridSegmentFree(f.Scene, 8, 0, 4, 0)); // both ends are part of the segment
}

TEST(GridLPathFree, EitherCornerWillDo)
{
    ObjectsFixture f;
    EXPECT_TRUE(GridLPathFree(f.Scene, 2, 2, 9, 2)); // one row: the straight segment
    f.Block(5, 2);
    EXPECT_FALSE(GridLPathFree(f.Scene, 2, 2, 9, 2));

    f.Block(2, 6); // the vertical-first form (2,2)-(2,8)-(6,8) is blocked
    EXPECT_FALSE(GridCornerPathFree(f.Scene, 2, 2, 2, 8, 6, 8));
    EXPECT_TRUE(GridLPathFree(f.Scene, 2, 3, 6, 8)); // horizontal first: (2,3)-(6,3)-(6,8)
    f.Block(6, 5);
    // (6,5) lies on the vertical leg of the horizontal-first form, so now both corner forms are
    // blocked.
    EXPECT_FALSE(GridLPathFree(f.Scene, 2, 3, 6, 8));
}

TEST(GridCells, OutsideTheGridReadsBlockedAndIsNeverWritten)
{
    // The grid has 4 entries in Grid, and writes outside it are dropped rather than growing it.
    ObjectsFixture f(4);
    EXPECT_EQ(GridCellAt(f.Scene, 4, 0), kCellBlocked);
    EXPECT_EQ(GridCellAt(f.Scene, 0, 30), kCellBlocked);
    EXPECT_EQ(GridCellAt(f.Scene, -1, 0), kCellBlocked);
    GridSetCell(f.Scene, 4, 0, 7);
    GridSetCell(f.Scene, 0, -1, 7);
    EXPECT_EQ(f.Scene.Grid.size(), 4u);
    EXPECT_FALSE(GridSegmentFree(f.Scene, 0, 0, 6, 0)); // a line off the grid does not leave it
}

TEST(RoadLength, ManhattanLengthBetweenTwoPointsEitherWay)
{
    TzelRoad road;
    RoadAddPoint(road, 0, 0);
    RoadAddPoint(road, 3, 0);
    RoadAddPoint(road, 3, 4);
    RoadAddPoint(road, 1, 5);
    EXPECT_EQ(road.Count(), 4);
    // From point 0 to point 3 the length is |3-0| + |4-0| + |1-3| + |5-4| = 3 + 4 + 3.
    EXPECT_EQ(RoadLength(road, 0, 3), 3 + 4 + 3);
    EXPECT_EQ(RoadLength(road, 3, 0), 10);
    EXPECT_EQ(RoadLength(road, 1, 2), 4);
    EXPECT_EQ(RoadLength(road, 2, 2), 0);
    // Indices outside 0..3 give 0 instead of a length.
    EXPECT_EQ(RoadLength(road, -1, 2), 0);
    EXPECT_EQ(RoadLength(road, 0, 4), 0);
}

TEST(PlayerPlaceAtStart, TheLastColumnWithAStartCellWins)
{
    ObjectsFixture f;
    const int32_t p = f.AddPlayer(333, 333);
    ObjectAddCircle(f.Player());
    // There are start cells in column 5 and twice in column 12. The player lands at 240, 400,
    // which at 20 pixels a cell is column 12, row 20, so the higher column wins and the row-20
    // cell is chosen over row 25.
    GridSetCell(f.Scene, 5, 10, kCellStart);
    GridSetCell(f.Scene, 12, 20, kCellStart);
    GridSetCell(f.Scene, 12, 25, kCellStart);
    PlayerPlaceAtStart(f.Scene);
    EXPECT_EQ(f.Obj(p).Props[kPropX], 240);
    EXPECT_EQ(f.Obj(p).Props[kPropY], 400);
    EXPECT_EQ(f.Obj(p).Circles[0].X, 240); // placed with ObjectMoveTo

    ObjectsFixture none;
    none.AddPlayer(333, 333);
    // Without any start cell, the player keeps its position.
    PlayerPlaceAtStart(none.Scene);
    EXPECT_EQ(none.Player().Props[kPropX], 333);
}

TEST(GridBlocks, ReadGridAndRoadsFromASceneFile)
{
    SceneGridSpec grid = MakeSceneGrid(3);
    grid.Set(1, 29, 1);
    grid.Set(2, 0, 2);
    Stream out;
    WriteSceneGrid(out, grid);
    WriteSceneRoads(out, {{{1, 2}, {3, 4}}, {}, {{5, 6}}});
    // The grid and the roads sit back to back in one stream and are read in the same order.
    // Nothing left over means each reader consumed exactly its own block.
    Stream in(out.TakeBytes());

    ObjectsFixture f;
    SceneReadGrid(f.Scene, in);
    SceneReadRoads(f.Scene, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(f.Scene.GridColumns(), 3);
    EXPECT_EQ(GridCellAt(f.Scene, 1, 29), 1);
    EXPECT_EQ(GridCellAt(f.Scene, 2, 0), 2);
    EXPECT_EQ(GridCellAt(f.Scene, 0, 0), 0);
    ASSERT_EQ(f.Scene.RoadCount(), 3);
    EXPECT_EQ(f.Scene.Roads[0].Count(), 2);
    EXPECT_EQ(f.Scene.Roads[0].Points[1].Y, 4);
    EXPECT_EQ(f.Scene.Roads[1].Count(), 0);
    EXPECT_EQ(f.Scene.Roads[2].Points[0].X, 5);
}

TEST(GridBlocks, ShortOrHostileCountsEndWithAReadError)
{
    // Serialises the given 32-bit integers into bytes, so each case below is a raw sequence of
    // counts.
    auto ints = [](std::initializer_list<int32_t> values) {
        Stream s;
        for (const int32_t v : values)
            s.WriteInt32(v);
        return s.TakeBytes();
    };
    struct Case { const char* what; bool grid; std::vector<uint8_t> data; } cases[] = {
        {"negative columns", true, ints({-1})},
        {"columns beyond the file", true, ints({1000000, 0, 0})},
        {"cut inside a column", true, ints({1, 0, 0, 0})},
        {"empty file", true, {}},
        {"negative road count", false, ints({-3})},
        {"huge road count", false, ints({0x7fffffff, 0})},
        {"huge point count", false, ints({1, 0x10000000, 1, 2})},
        {"cut inside a point", false, ints({1, 2, 1, 2, 3})},
    };
    // Each case has a count below zero, a count larger than the remaining bytes could hold, or
    // data cut short, and each must raise ReadError.
    for (auto& c : cases) {
        ObjectsFixture f;
        Stream in(c.data);
        if (c.grid)
            EXPECT_THROW(SceneReadGrid(f.Scene, in), ReadError) << c.what;
        else
            EXPECT_THROW(SceneReadRoads(f.Scene, in), ReadError) << c.what;
    }
}
