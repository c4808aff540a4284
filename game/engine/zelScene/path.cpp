// Path finding: a straight line, a two-leg path or a road, tried in this order. There is no
// general search: what these three cannot reach is unreachable.
#include "grid.h"
#include "objects.h"
#include "record.h"
#include "walk.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

namespace {

constexpr float kClickRadius = 50;      // a target closer than this to the player is ignored
constexpr float kLongestTick = 0.05f;   // the longest tick the game clock delivers
constexpr int32_t kNoCost = 999999;
constexpr int32_t kMergeDistance = 10;  // a waypoint this close on both axes to the last is dropped

int32_t Sign(float v) { return v < 0 ? -1 : 1; }

// Road points come from the file unchecked; distances are taken wide so that none overflows.
int64_t Manhattan(int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    return std::llabs(int64_t(x1) - x2) + std::llabs(int64_t(y1) - y2);
}

// The top-left pixel of a cell, held inside the int32 range.
int32_t CellToPixel(int32_t cell) { return int32_t(std::clamp<int64_t>(int64_t(cell) * kGridCell, INT32_MIN, INT32_MAX)); }

using TwoLeg = std::array<TWaypoint, 2>;

// The sideways reach of a slanted first leg: `run` cells along the main leg, `gap` cells (signed)
// between the start and the target across it. lineFree(k) tests the straight line to the cell k
// cells sideways. The leg slants as far toward the target as a free line at an allowed angle
// reaches; the line finally walked is examined too, so it never crosses a blocked cell.
template <typename LineFree>
float SlantReach(const TzelScene& scene, int32_t run, int32_t gap, LineFree lineFree)
{
    float s = float(run) * scene.DiagonalSlope;
    if (gap < 0)
        s = -s;
    if (float(std::abs(gap)) < std::fabs(s))
        s = float(gap);
    const int32_t dir = Sign(s);
    for (int32_t k = 0; s != 0 && float(k) <= std::fabs(s); ++k) {
        if (!lineFree(k * dir)) {
            s = float((k - 1) * dir);
            break;
        }
    }
    return s;
}

// The corner and end waypoints of a two-leg path from cell 1 to cell 2: slanted toward the
// target's row (or column), then straight along the target's column (or row).
std::optional<TwoLeg> TwoLegWaypoints(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const TWaypoint end{kGridCell * x2, kGridCell * y2};
    if (GridCornerPathFree(scene, x1, y1, x2, y1, x2, y2)) {
        const float s = SlantReach(scene, std::abs(x2 - x1), y2 - y1,
                                   [&](int32_t d) { return GridLineFree(scene, x1, y1, x2, y1 + d); });
        return TwoLeg{TWaypoint{kGridCell * x2, SceneRoundToInt(float(kGridCell) * (float(y1) + s))}, end};
    }
    if (GridCornerPathFree(scene, x1, y1, x1, y2, x2, y2)) {
        const float s = SlantReach(scene, std::abs(y2 - y1), x2 - x1,
                                   [&](int32_t d) { return GridLineFree(scene, x1, y1, x1 + d, y2); });
        return TwoLeg{TWaypoint{SceneRoundToInt(float(kGridCell) * (float(x1) + s)), kGridCell * y2}, end};
    }
    return std::nullopt;
}

// Adds both waypoints of a two-leg path; false when the list overflowed.
bool AddTwoLeg(TzelScene& scene, const TwoLeg& leg)
{
    const bool first = WalkAddWaypoint(scene, leg[0].X, leg[0].Y);
    const bool second = WalkAddWaypoint(scene, leg[1].X, leg[1].Y);
    return first && second;
}

// The walk along a chosen road: to its entry, along its points to the exit, then to the target.
// False when the waypoints did not fit the list.
bool WalkAlongRoad(TzelScene& scene, int32_t sx, int32_t sy, int32_t tx, int32_t ty, const TzelRoad& road,
                   const TRoadEntryExit& ends)
{
    const TzelRoadPoint& e = road.Points[size_t(ends.Entry)];
    const TzelRoadPoint& x = road.Points[size_t(ends.Exit)];
    bool fits = true;
    if (sx != e.X && sy != e.Y) {
        const auto leg = TwoLegWaypoints(scene, sx, sy, e.X, e.Y);
        if (leg)
            fits = AddTwoLeg(scene, *leg) && fits;
    } else {
        fits = WalkAddWaypoint(scene, kGridCell * e.X, kGridCell * e.Y) && fits;
    }
    const int32_t step = ends.Exit > ends.Entry ? 1 : -1;
    for (int32_t k = ends.Entry; k != ends.Exit;) {
        k += step;
        const TzelRoadPoint& p = road.Points[size_t(k)];
        if (p.X == sx && p.Y == sy)
            continue;
        fits = WalkAddWaypoint(scene, CellToPixel(p.X), CellToPixel(p.Y)) && fits;
    }
    const auto leg = TwoLegWaypoints(scene, x.X, x.Y, tx, ty);
    if (leg)
        fits = AddTwoLeg(scene, *leg) && fits;
    return fits;
}

} // namespace

bool WalkAddWaypoint(TzelScene& scene, int32_t x, int32_t y)
{
    int32_t n = scene.WaypointCount;
    if (n < 0 || n > kMaxWaypoints)
        n = scene.WaypointCount = 0;
    bool add = true;
    if (n > 0) {
        const TWaypoint l = scene.Waypoints[size_t(n - 1)];
        add = x != l.X || y != l.Y;
        if (n >= 2) {
            const TWaypoint m = scene.Waypoints[size_t(n - 2)];
            // Three points on one vertical or horizontal line: the middle one goes.
            if ((l.X == m.X && x == l.X) || (l.Y == m.Y && y == l.Y)) {
                n -= 1;
                scene.WaypointCount = n;
                add = true;
            }
        }
        const TWaypoint last = scene.Waypoints[size_t(n - 1)];
        if (std::llabs(int64_t(x) - last.X) < kMergeDistance && std::llabs(int64_t(y) - last.Y) < kMergeDistance)
            add = false;
    }
    if (!add)
        return true;
    if (n >= kMaxWaypoints)
        return false;
    scene.Waypoints[size_t(n)] = {x, y};
    scene.WaypointCount = n + 1;
    return true;
}

bool WalkTwoLegPath(TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const auto leg = TwoLegWaypoints(scene, x1, y1, x2, y2);
    if (!leg)
        return false;
    AddTwoLeg(scene, *leg);
    return true;
}

TRoadEntryExit RoadFindEntryExit(const TzelScene& scene, int32_t sx, int32_t sy, int32_t tx, int32_t ty,
                                 int32_t road)
{
    TRoadEntryExit result;
    if (road < 0 || road >= scene.RoadCount())
        return result;
    const TzelRoad& r = scene.Roads[size_t(road)];
    const int32_t count = r.Count();
    int64_t best = kNoCost;
    for (int32_t k = 0; k < count; ++k) {
        const TzelRoadPoint& p = r.Points[size_t(k)];
        const int64_t d = Manhattan(sx, sy, p.X, p.Y);
        if (d < best && GridLPathFree(scene, sx, sy, p.X, p.Y)) {
            best = d;
            result.Entry = k;
        }
    }
    if (result.Entry < 0)
        return result;
    // The road length from the entry to point k is the difference of the lengths from the road's
    // start to each, so one running sum serves every point: a long road costs its points, not
    // their square. Held at the int32 limit, as RoadLength holds it.
    const auto step = [&r](int32_t k) {
        const TzelRoadPoint& a = r.Points[size_t(k - 1)];
        const TzelRoadPoint& b = r.Points[size_t(k)];
        return Manhattan(a.X, a.Y, b.X, b.Y);
    };
    int64_t toEntry = 0;
    for (int32_t k = 1; k <= result.Entry; ++k)
        toEntry += step(k);
    best = kNoCost;
    int64_t fromStart = 0;
    for (int32_t k = 0; k < count; ++k) {
        if (k > 0)
            fromStart += step(k);
        const TzelRoadPoint& p = r.Points[size_t(k)];
        const int64_t along = std::min<int64_t>(std::llabs(fromStart - toEntry), INT32_MAX);
        const int64_t total = along + Manhattan(tx, ty, p.X, p.Y);
        if (total < best && GridLPathFree(scene, tx, ty, p.X, p.Y)) {
            best = total;
            result.Exit = k;
        }
    }
    return result;
}

void WalkFindPath(TzelScene& scene, int32_t tx, int32_t ty)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    const TzelObject& player = scene.Objects[size_t(scene.Player)];
    const float px = player.Props[kPropX];
    const float py = player.Props[kPropY];
    // A position that is no number (from a corrupt file) could never arrive anywhere.
    if (!std::isfinite(px) || !std::isfinite(py))
        return;
    const float dx = px - float(kGridCell) * float(tx);
    const float dy = py - float(kGridCell) * float(ty);
    if (std::sqrt(dx * dx + dy * dy) < kClickRadius)
        return;

    const int32_t sx = SceneRoundToInt(px) / kGridCell;
    const int32_t sy = SceneRoundToInt(py) / kGridCell;
    // The player's own cell never blocks its way out.
    const int32_t startValue = GridCellAt(scene, sx, sy);
    GridSetCell(scene, sx, sy, 0);

    if (!(tx == sx && ty == sy) && GridCellAt(scene, tx, ty) != kCellBlocked) {
        scene.WaypointCount = 0;
        if (GridLineFree(scene, sx, sy, tx, ty)) {
            scene.Waypoints[0] = {kGridCell * tx, kGridCell * ty};
            scene.WaypointCount = 1;
            scene.WaypointIndex = 0;
            WalkStart(scene);
        } else if (WalkTwoLegPath(scene, sx, sy, tx, ty)) {
            WalkStart(scene);
        } else {
            int64_t best = kNoCost;
            int32_t chosen = -1;
            TRoadEntryExit chosenEnds;
            for (int32_t r = 0; r < scene.RoadCount(); ++r) {
                const TRoadEntryExit ends = RoadFindEntryExit(scene, sx, sy, tx, ty, r);
                if (ends.Entry < 0 || ends.Exit < 0)
                    continue;
                const TzelRoad& road = scene.Roads[size_t(r)];
                const TzelRoadPoint& e = road.Points[size_t(ends.Entry)];
                const TzelRoadPoint& x = road.Points[size_t(ends.Exit)];
                const int64_t cost = int64_t(RoadLength(road, ends.Entry, ends.Exit)) + Manhattan(sx, sy, e.X, e.Y) +
                                     Manhattan(tx, ty, x.X, x.Y);
                if (cost < best) {
                    best = cost;
                    chosen = r;
                    chosenEnds = ends;
                }
            }
            if (chosen >= 0) {
                // A road path longer than the waypoint list is refused whole: the walk under way,
                // if any, keeps the waypoints it is following.
                const auto kept = scene.Waypoints;
                if (WalkAlongRoad(scene, sx, sy, tx, ty, scene.Roads[size_t(chosen)], chosenEnds)) {
                    WalkStart(scene);
                } else {
                    scene.Waypoints = kept;
                    scene.WaypointCount = 0;
                }
            }
        }
    }

    GridSetCell(scene, sx, sy, startValue);

    // A player already within two of the longest steps of its waypoint goes on to the next, so
    // that a new path does not first turn it back to where it stands.
    const int32_t w = scene.WaypointIndex;
    if (w >= 0 && w < scene.WaypointCount - 1) {
        const TzelObject& p = scene.Objects[size_t(scene.Player)];
        const double h = double(p.Props[kPropHeading]) * std::numbers::pi / 180.0;
        const float reach = kLongestTick * scene.WalkSpeedNow * 2;
        const TWaypoint& wp = scene.Waypoints[size_t(w)];
        if (std::fabs(float(wp.X) - p.Props[kPropX]) <= float(std::fabs(std::cos(h))) * reach &&
            std::fabs(float(wp.Y) - p.Props[kPropY]) <= float(std::fabs(std::sin(h))) * reach)
            scene.WaypointIndex += 1;
    }
}
