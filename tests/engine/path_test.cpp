#include "objects_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>

namespace {

std::vector<std::pair<int32_t, int32_t>> Path(const TzelScene& scene)
{
    std::vector<std::pair<int32_t, int32_t>> points;
    for (int32_t i = 0; i < scene.WaypointCount; ++i)
        points.emplace_back(scene.Waypoints[size_t(i)].X, scene.Waypoints[size_t(i)].Y);
    return points;
}

using Points = std::vector<std::pair<int32_t, int32_t>>;

// Player at cell (5, 5); a wall down column 10 from row 0 to 25 keeps lines and L paths to the
// right half from crossing above row 26.
struct WallFixture : ObjectsFixture {
    WallFixture()
    {
        AddPlayer(100, 100);
        BlockColumn(10, 0, 25);
    }
    void Road(std::initializer_list<TzelRoadPoint> points)
    {
        RoadAdd(Scene);
        for (const auto& p : points)
            RoadAddPoint(Scene.Roads.back(), p.X, p.Y);
    }
};

} // namespace

TEST(WalkFindPath, StraightLineGivesTheTargetCornerAlone)
{
    ObjectsFixture f;
    f.AddPlayer(100, 100);
    WalkFindPath(f.Scene, 15, 15); // 315 degrees
    EXPECT_EQ(Path(f.Scene), (Points{{300, 300}}));
    EXPECT_TRUE(f.Scene.Walking);
    EXPECT_FALSE(f.Scene.ControlOn);
    EXPECT_EQ(f.Scene.WaypointIndex, 0);
    EXPECT_FLOAT_EQ(f.Player().Props[kPropHeading], 315);
}

TEST(WalkFindPath, TwoLegPathSlantsAsFarAsAnAllowedLineReaches)
{
    // (2,2) to (6,12) is too steep for a line: four columns give a slant of one row, then
    // straight down column 6.
    ObjectsFixture f;
    f.AddPlayer(40, 40);
    WalkFindPath(f.Scene, 6, 12);
    EXPECT_EQ(Path(f.Scene), (Points{{120, 60}, {120, 240}}));

    // Horizontal leg first blocked: the vertical leg comes first, slanted two columns toward
    // column 6 (a third would be steeper than 15 degrees off the vertical).
    ObjectsFixture g;
    g.AddPlayer(40, 40);
    g.Block(4, 2);
    WalkFindPath(g.Scene, 6, 12);
    EXPECT_EQ(Path(g.Scene), (Points{{80, 240}, {120, 240}}));
}

TEST(WalkFindPath, TheSlantedLegItselfMustBeFree)
{
    // (2,2) to (12,3) crosses the blocked (9,3). Slanting the first leg by the whole row would
    // walk that same line; it goes straight across to column 12 instead.
    ObjectsFixture f;
    f.AddPlayer(40, 40);
    f.Block(9, 3);
    WalkFindPath(f.Scene, 12, 3);
    EXPECT_EQ(Path(f.Scene), (Points{{240, 40}, {240, 60}}));
}

TEST(WalkFindPath, IgnoresNearBlockedOwnAndUnreachableTargets)
{
    WallFixture f;
    f.Block(5, 20);
    for (const auto& [tx, ty] : std::vector<std::pair<int32_t, int32_t>>{{6, 6}, {5, 5}, {5, 20}, {20, 5}}) {
        WalkFindPath(f.Scene, tx, ty);
        EXPECT_FALSE(f.Scene.Walking) << tx << "," << ty;
        EXPECT_EQ(f.Scene.WaypointCount, 0);
    }
    EXPECT_TRUE(f.Scene.ControlOn);
}

TEST(WalkFindPath, ThePlayersOwnCellNeverBlocks)
{
    ObjectsFixture f;
    f.AddPlayer(100, 100);
    f.Block(5, 5);
    WalkFindPath(f.Scene, 5, 15);
    EXPECT_EQ(Path(f.Scene), (Points{{100, 300}}));
    EXPECT_EQ(GridCellAt(f.Scene, 5, 5), kCellBlocked); // given back after the search
}

TEST(WalkFindPath, TakesTheCheapestRoadWhenNothingElseReaches)
{
    WallFixture f;
    f.Road({{5, 28}, {15, 28}});          // cost 23 + 33
    f.Road({{5, 27}, {10, 27}, {15, 27}}); // cost 22 + 32
    WalkFindPath(f.Scene, 15, 5);
    // Down to the road, then slanted two rows up toward the target's column and up to it.
    EXPECT_EQ(Path(f.Scene), (Points{{100, 540}, {300, 500}, {300, 100}}));
    EXPECT_TRUE(f.Scene.Walking);

    // Points 0 and 1 of road 1 both total 32 to the target: the lower index is the exit.
    const TRoadEntryExit ends = RoadFindEntryExit(f.Scene, 5, 5, 15, 5, 1);
    EXPECT_EQ(ends.Entry, 0);
    EXPECT_EQ(ends.Exit, 0);
    EXPECT_EQ(RoadFindEntryExit(f.Scene, 5, 5, 15, 5, 9).Entry, -1);
}

TEST(RoadFindEntryExit, ExitWeighsTheRoadBackFromTheEntryToo)
{
    // A U-shaped road entered at its last point: every candidate exit lies behind the entry, and
    // its distance along the road counts the same as one ahead would.
    struct Case {
        int32_t tx, ty;
        int32_t exit;
    } cases[] = {
        {32, 10, 3}, // back along the U costs more than walking from the entry: the entry is the exit
        {5, 27, 2},  // one point back ties with the entry itself: the lower index wins
    };
    for (const Case& c : cases) {
        ObjectsFixture f;
        RoadAdd(f.Scene);
        for (const auto& [x, y] : Points{{30, 12}, {30, 25}, {5, 25}, {5, 12}})
            RoadAddPoint(f.Scene.Roads.back(), x, y);
        const TRoadEntryExit ends = RoadFindEntryExit(f.Scene, 3, 10, c.tx, c.ty, 0);
        EXPECT_EQ(ends.Entry, 3) << c.tx << "," << c.ty;
        EXPECT_EQ(ends.Exit, c.exit) << c.tx << "," << c.ty;
    }
}

TEST(WalkFindPath, EqualRoadCostsTakeTheLowerNumberedRoad)
{
    // Both roads cost 54; they differ in the first waypoint.
    for (const bool swapped : {false, true}) {
        WallFixture f;
        f.Road({{swapped ? 6 : 5, 27}});
        f.Road({{swapped ? 5 : 6, 27}});
        WalkFindPath(f.Scene, 15, 5);
        ASSERT_GE(f.Scene.WaypointCount, 2);
        EXPECT_EQ(Path(f.Scene)[0] == (std::pair<int32_t, int32_t>{100, 540}), !swapped);
    }
}

TEST(WalkFindPath, RoadPointsOnThePlayersCellAreSkipped)
{
    WallFixture f;
    f.Road({{5, 8}, {5, 5}, {5, 27}, {10, 27}});
    WalkFindPath(f.Scene, 15, 5);
    EXPECT_EQ(Path(f.Scene), (Points{{100, 160}, {100, 540}, {300, 500}, {300, 100}}));
}

TEST(WalkFindPath, ARoadLongerThanTheWaypointListIsRefusedWhole)
{
    // The player's pocket (columns 0-1) and the target's (78-79) are walled off; only a zigzag
    // road of 77 points joins them.
    ObjectsFixture f(80);
    f.AddPlayer(20, 20);
    f.BlockColumn(2, 0, 29);
    f.BlockColumn(77, 0, 29);
    RoadAdd(f.Scene);
    TzelRoad& road = f.Scene.Roads.back();
    RoadAddPoint(road, 1, 27);
    for (int32_t c = 2; c <= 76; ++c)
        RoadAddPoint(road, c, c % 2 == 0 ? 26 : 27);
    RoadAddPoint(road, 78, 27);

    // A walk under way keeps the waypoint it is heading for.
    f.Scene.Waypoints[0] = {500, 300};
    f.Scene.WaypointCount = 1;
    f.Scene.WaypointIndex = 0;
    f.Scene.Walking = true;
    WalkFindPath(f.Scene, 78, 1);
    EXPECT_EQ(f.Scene.WaypointCount, 0);
    EXPECT_EQ(f.Scene.Waypoints[0].X, 500);
    EXPECT_EQ(f.Scene.WaypointIndex, 0);

    // Cut to 60 points the same road fits.
    road.Points.resize(59);
    RoadAddPoint(road, 78, 27);
    WalkFindPath(f.Scene, 78, 1);
    EXPECT_GT(f.Scene.WaypointCount, 50);
    EXPECT_LE(f.Scene.WaypointCount, kMaxWaypoints);
    EXPECT_EQ(Path(f.Scene).back(), (std::pair<int32_t, int32_t>{1560, 20}));
}

TEST(WalkFindPath, SkipsAWaypointThePlayerAlreadyStandsOn)
{
    ObjectsFixture f;
    f.AddPlayer(55, 55); // cell (2,2), 5 px from the corner (60,60)
    f.Block(2, 7);       // refuses the line to (3,12)
    WalkFindPath(f.Scene, 3, 12);
    EXPECT_EQ(Path(f.Scene), (Points{{60, 60}, {60, 240}}));
    EXPECT_EQ(f.Scene.WaypointIndex, 1);

    // A target within 50 px changes nothing, not even the skip.
    f.Scene.WaypointIndex = 0;
    WalkFindPath(f.Scene, 3, 3);
    EXPECT_EQ(f.Scene.WaypointIndex, 0);
}

TEST(WalkAddWaypoint, MergesStraightRunsAndDropsNearRepeats)
{
    struct Case { const char* what; Points in, out; } cases[] = {
        {"vertical run collapses", {{0, 0}, {0, 40}, {0, 80}}, {{0, 0}, {0, 80}}},
        {"horizontal run collapses", {{0, 0}, {40, 0}, {80, 0}, {120, 0}}, {{0, 0}, {120, 0}}},
        {"a corner is kept", {{0, 0}, {40, 0}, {40, 40}}, {{0, 0}, {40, 0}, {40, 40}}},
        {"a repeat is dropped", {{0, 0}, {0, 0}}, {{0, 0}}},
        {"within 10 px on both axes", {{0, 0}, {9, -9}, {10, 0}}, {{0, 0}, {10, 0}}},
        {"a run folding back onto its start", {{0, 0}, {0, 40}, {0, 5}}, {{0, 0}}},
    };
    for (const auto& c : cases) {
        ObjectsFixture f;
        for (const auto& [x, y] : c.in)
            EXPECT_TRUE(WalkAddWaypoint(f.Scene, x, y));
        EXPECT_EQ(Path(f.Scene), c.out) << c.what;
    }

    ObjectsFixture full;
    for (int32_t i = 0; i < kMaxWaypoints; ++i)
        EXPECT_TRUE(WalkAddWaypoint(full.Scene, 20 * i, 20 * (i % 2)));
    EXPECT_FALSE(WalkAddWaypoint(full.Scene, 5000, 0));
    EXPECT_EQ(full.Scene.WaypointCount, kMaxWaypoints);
}

TEST(WalkFindPath, RandomGridsNeverWalkThroughABlockedCell)
{
    std::mt19937 rng(20261216);
    int paths = 0;
    int twoLeg = 0;
    for (int round = 0; round < 1000; ++round) {
        ObjectsFixture f;
        for (int32_t c = 0; c < 40; ++c)
            for (int32_t r = 0; r < kGridRows; ++r)
                if (rng() % 100 < 15)
                    f.Block(c, r);
        const int32_t sx = int32_t(rng() % 40), sy = int32_t(rng() % 30);
        const int32_t tx = int32_t(rng() % 40), ty = int32_t(rng() % 30);
        GridSetCell(f.Scene, sx, sy, 0);
        f.AddPlayer(float(sx * kGridCell), float(sy * kGridCell));
        WalkFindPath(f.Scene, tx, ty);
        if (f.Scene.WaypointCount == 0)
            continue;
        ++paths;
        twoLeg += f.Scene.WaypointCount == 2;
        EXPECT_LE(f.Scene.WaypointCount, 2);
        const TWaypoint last = f.Scene.Waypoints[size_t(f.Scene.WaypointCount - 1)];
        EXPECT_EQ(last.X, tx * kGridCell);
        EXPECT_EQ(last.Y, ty * kGridCell);
        EXPECT_NE(GridCellAt(f.Scene, tx, ty), kCellBlocked);
        int32_t cx = sx, cy = sy;
        for (int32_t i = 0; i < f.Scene.WaypointCount; ++i) {
            const TWaypoint w = f.Scene.Waypoints[size_t(i)];
            ASSERT_EQ(w.X % kGridCell, 0);
            ASSERT_EQ(w.Y % kGridCell, 0);
            const int32_t nx = w.X / kGridCell, ny = w.Y / kGridCell;
            EXPECT_TRUE(GridLineFree(f.Scene, cx, cy, nx, ny))
                << "leg " << i << " (" << cx << "," << cy << ")-(" << nx << "," << ny << ") round " << round;
            cx = nx;
            cy = ny;
        }
    }
    EXPECT_GT(paths, 100);
    EXPECT_GT(twoLeg, 20);
}

TEST(WalkFindPath, WildPositionsTargetsAndRoadPointsBuildNothing)
{
    // Positions and road points come from files and scripts unchecked.
    struct Case { float px, py; int32_t tx, ty; } cases[] = {
        {std::nanf(""), 100, 20, 20},
        {3e38f, -3e38f, 20, 20},
        {100, 100, INT32_MAX, INT32_MIN},
        {100, 100, -40, 5},
    };
    for (const auto& c : cases) {
        WallFixture f;
        f.Player().Props[kPropX] = c.px;
        f.Player().Props[kPropY] = c.py;
        f.Road({{INT32_MAX, INT32_MIN}, {5, 27}, {INT32_MIN, INT32_MAX}, {10, 27}});
        WalkFindPath(f.Scene, c.tx, c.ty);
        EXPECT_FALSE(f.Scene.Walking) << c.px << "," << c.py << " to " << c.tx << "," << c.ty;
    }

    // A road whose far points are wild still leads the player where its near ones go.
    WallFixture f;
    f.Road({{INT32_MAX, INT32_MIN}, {5, 27}, {INT32_MIN, INT32_MAX}, {10, 27}});
    WalkFindPath(f.Scene, 15, 5);
    EXPECT_TRUE(f.Scene.Walking);
    EXPECT_EQ(RoadLength(f.Scene.Roads[0], 0, 3), INT32_MAX);
}
