/*
 * Holds the walk grid as columns of kGridRows cell values and the roads as lists of cell points.
 * It tests whether the player can pass between two cells: axis lines cell by cell, other lines
 * sampled along every row and column after an angle check, and L-shaped paths through one corner.
 * Every test reads cells through GridCellAt, so a cell off the grid counts as blocked. The
 * scene-file readers check each count against the bytes left before sizing anything.
 */
#include "grid.h"

#include "objects.h"
#include "record.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

namespace {

bool CellInside(const TzelScene& scene, int32_t x, int32_t y)
{
    return x >= 0 && x < scene.GridColumns() && y >= 0 && y < kGridRows;
}

bool CellBlocked(const TzelScene& scene, int32_t x, int32_t y) { return GridCellAt(scene, x, y) == kCellBlocked; }

} // namespace

void GridSetColumns(TzelScene& scene, int32_t n)
{
    if (n < 0)
        n = 0;
    // Existing columns keep their cells, and new ones are value-initialised to 0, which is
    // walkable. A negative count gives an empty grid in which every cell reads as blocked.
    scene.Grid.resize(size_t(n), TGridColumn{});
}

int32_t GridCellAt(const TzelScene& scene, int32_t x, int32_t y)
{
    if (!CellInside(scene, x, y))
        return kCellBlocked;
    return scene.Grid[size_t(x)][size_t(y)];
}

void GridSetCell(TzelScene& scene, int32_t x, int32_t y, int32_t value)
{
    if (CellInside(scene, x, y))
        scene.Grid[size_t(x)][size_t(y)] = value;
}

void RoadAdd(TzelScene& scene)
{
    scene.Roads.emplace_back();
}

void RoadAddPoint(TzelRoad& road, int32_t x, int32_t y)
{
    road.Points.push_back({x, y});
}

int32_t RoadLength(const TzelRoad& road, int32_t i, int32_t j)
{
    const int32_t count = road.Count();
    if (i < 0 || i >= count || j < 0 || j >= count || i == j)
        return 0;
    // Points come from the file unchecked: summed wide and held at the int32 limit.
    int64_t length = 0;
    // Sums the horizontal plus vertical distance of each step between points i and j, in either
    // order: points (0,0), (3,4), (3,1) give 7 + 3 = 10 from index 0 to 2.
    for (int32_t k = std::min(i, j) + 1; k <= std::max(i, j); ++k) {
        const TzelRoadPoint& a = road.Points[size_t(k - 1)];
        const TzelRoadPoint& b = road.Points[size_t(k)];
        length += std::llabs(int64_t(b.X) - a.X) + std::llabs(int64_t(b.Y) - a.Y);
    }
    return int32_t(std::min<int64_t>(length, INT32_MAX));
}

bool GridSegmentFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Both end cells are tested. A zero-length or diagonal segment matches neither branch and
    // returns false.
    if (x1 == x2 && y1 != y2) {
        for (int32_t r = std::min(y1, y2); r <= std::max(y1, y2); ++r)
            if (CellBlocked(scene, x1, r))
                return false;
        return true;
    }
    if (y1 == y2 && x1 != x2) {
        for (int32_t c = std::min(x1, x2); c <= std::max(x1, x2); ++c)
            if (CellBlocked(scene, c, y1))
                return false;
        return true;
    }
    return false;
}

bool GridAngleAllowed(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const float a = SceneAngleTo(float(x1), float(y1), float(x2), float(y2));
    // Near-horizontal lines pass at once. Other angles must lie within 15 degrees of a multiple of
    // 45, so 40 is allowed and 20 is refused.
    if (a < 15 || a > 345)
        return true;
    // Strictly inside 15 degrees of a diagonal or axis; exactly 15 degrees off is refused.
    for (const float centre : {45.0f, 90.0f, 135.0f, 180.0f, 225.0f, 270.0f, 315.0f})
        if (a > centre - 15 && a < centre + 15)
            return true;
    return false;
}

bool GridLineFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x1 == x2 || y1 == y2)
        return GridSegmentFree(scene, x1, y1, x2, y2);
    if (!GridAngleAllowed(scene, x1, y1, x2, y2))
        return false;
    // The differences are taken in double, so subtracting two int32 values cannot overflow.
    const float k = float(double(y2) - y1) / float(double(x2) - x1);
    const float b = float(y1) - float(x1) * k;
    // The line y = kx + b is sampled once per row and once per column, each sample rounded to a
    // cell, so neither a steep nor a shallow line skips a cell. From (0,0) to (2,4), with k = 2,
    // the rows test x = 0, 0.5, 1, 1.5, 2 and the columns test y = 0, 2, 4.
    for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y) {
        const float q = (float(y) - b) / k;
        if (CellBlocked(scene, SceneRoundToInt(q), y))
            return false;
    }
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
        const float q = float(x) * k + b;
        if (CellBlocked(scene, x, SceneRoundToInt(q)))
            return false;
    }
    return true;
}

bool GridCornerPathFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2,
                        int32_t y2)
{
    // A first leg of zero length is accepted here because GridSegmentFree refuses it, which lets a
    // straight path use its start as the corner.
    const bool firstLeg = GridSegmentFree(scene, x1, y1, cx, cy) || (cx == x1 && cy == y1);
    return firstLeg && GridSegmentFree(scene, cx, cy, x2, y2);
}

bool GridLPathFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    // Tries the corner in the start's column first, then the corner in the start's row.
    return GridCornerPathFree(scene, x1, y1, x1, y2, x2, y2) || GridCornerPathFree(scene, x1, y1, x2, y1, x2, y2);
}

void PlayerPlaceAtStart(TzelScene& scene)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    // Every column's topmost start cell moves the player, so the last column holding one wins.
    for (int32_t c = 0; c < scene.GridColumns(); ++c) {
        for (int32_t r = 0; r < kGridRows; ++r) {
            if (scene.Grid[size_t(c)][size_t(r)] == kCellStart) {
                // Cell to world pixels: column 3, row 5 goes to (60, 100).
                ObjectMoveTo(scene, scene.Player, float(c * kGridCell), float(r * kGridCell));
                break;
            }
        }
    }
}

void SceneReadGrid(TzelScene& scene, Stream& in)
{
    const int32_t columns = in.ReadInt32();
    // Each column needs its 120 bytes left in the stream before the resize allocates it.
    in.RequireCount(columns, sizeof(int32_t) * kGridRows);
    GridSetColumns(scene, columns);
    for (TGridColumn& column : scene.Grid)
        in.ReadInt32s(column);
}

void SceneReadRoads(TzelScene& scene, Stream& in)
{
    const int32_t roads = in.ReadInt32();
    in.RequireCount(roads, sizeof(int32_t)); // each road holds at least its point count
    for (int32_t r = 0; r < roads; ++r) {
        RoadAdd(scene);
        TzelRoad& road = scene.Roads.back();
        const int32_t points = in.ReadInt32();
        // Each point is two int32 values, 8 bytes, and the count is checked before the reserve.
        in.RequireCount(points, 2 * sizeof(int32_t));
        road.Points.reserve(size_t(points));
        for (int32_t p = 0; p < points; ++p) {
            const int32_t x = in.ReadInt32();
            const int32_t y = in.ReadInt32();
            RoadAddPoint(road, x, y);
        }
    }
}
