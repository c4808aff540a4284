// Path finding on a wide grid with roads, and the object and walk part of one game tick.
#include "baseline.h"

#include "game/engine/zelScene/walk.h"
#include "tests/engine/objects_fixture.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// 200 columns; a wall down column 100 with no gap, so neither a line nor a two-leg path reaches
// the far side and every road is weighed. Ten roads cross the wall at different rows.
void BuildRoadScene(ObjectsFixture& f)
{
    f.AddPlayer(100, 100);
    f.BlockColumn(100, 0, 29);
    for (int32_t c = 20; c < 200; c += 17)
        if (c != 100)
            f.BlockColumn(c, 3, 12);
    for (int32_t r = 0; r < 10; ++r) {
        RoadAdd(f.Scene);
        TzelRoad& road = f.Scene.Roads.back();
        const int32_t row = 14 + r;
        for (int32_t c = 2; c < 198; c += 6)
            RoadAddPoint(road, c, row + (c / 6) % 2);
    }
}

// Baseline: a target on the player's side of the wall, reached by a straight line.
void BM_WalkFindPathAcrossRoads(benchmark::State& state)
{
    ObjectsFixture f(200);
    BuildRoadScene(f);
    const auto find = [&f](int32_t tx, int32_t ty) {
        f.Scene.WaypointCount = 0;
        f.Scene.WaypointIndex = -1;
        f.Scene.Walking = false;
        WalkFindPath(f.Scene, tx, ty);
        benchmark::DoNotOptimize(f.Scene.WaypointCount);
    };
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(true, [&] { find(15, 25); });
        timer.Time(false, [&] { find(195, 5); });
    }
    if (f.Scene.WaypointCount == 0)
        state.SkipWithError("no road path was found");
    timer.Report(state, "a straight line on the player's side");
}
BENCHMARK(BM_WalkFindPathAcrossRoads);

// The road entry and exit as first written: the road length from the entry summed anew from the
// entry for every point, so a long road costs the square of its points.
TRoadEntryExit SummingEntryExit(const TzelScene& scene, int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t road)
{
    TRoadEntryExit result;
    const TzelRoad& r = scene.Roads[size_t(road)];
    const auto manhattan = [](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
        return std::llabs(int64_t(x1) - x2) + std::llabs(int64_t(y1) - y2);
    };
    int64_t best = 999999;
    for (int32_t k = 0; k < r.Count(); ++k) {
        const TzelRoadPoint& p = r.Points[size_t(k)];
        const int64_t d = manhattan(sx, sy, p.X, p.Y);
        if (d < best && GridLPathFree(scene, sx, sy, p.X, p.Y)) {
            best = d;
            result.Entry = k;
        }
    }
    if (result.Entry < 0)
        return result;
    best = 999999;
    for (int32_t k = 0; k < r.Count(); ++k) {
        const TzelRoadPoint& p = r.Points[size_t(k)];
        const int64_t total = int64_t(RoadLength(r, result.Entry, k)) + manhattan(tx, ty, p.X, p.Y);
        if (total < best && GridLPathFree(scene, tx, ty, p.X, p.Y)) {
            best = total;
            result.Exit = k;
        }
    }
    return result;
}

// One road of many points winding over an open 200-column floor, the start at one end and the
// target at the other: entry and exit against the summing way, in the same run.
void BM_RoadFindEntryExitLongRoad(benchmark::State& state)
{
    ObjectsFixture f(200);
    RoadAdd(f.Scene);
    TzelRoad& road = f.Scene.Roads.back();
    const int32_t points = int32_t(state.range(0));
    for (int32_t k = 0; k < points; ++k) {
        const int32_t lap = k / 190;
        RoadAddPoint(road, lap % 2 == 0 ? 5 + k % 190 : 194 - k % 190, 2 + lap % 26);
    }
    BaselineTimer timer;
    for (auto _ : state) {
        TRoadEntryExit ours, summing;
        timer.Time(false, [&] { ours = RoadFindEntryExit(f.Scene, 0, 0, 199, 29, 0); });
        timer.Time(true, [&] { summing = SummingEntryExit(f.Scene, 0, 0, 199, 29, 0); });
        if (ours.Entry != summing.Entry || ours.Exit != summing.Exit) {
            state.SkipWithError("the two ways chose different points");
            return;
        }
        benchmark::DoNotOptimize(ours);
    }
    timer.Report(state, "summing from the entry for every point");
}
BENCHMARK(BM_RoadFindEntryExitLongRoad)->Arg(60)->Arg(1000)->Arg(5000)->Unit(benchmark::kMicrosecond);

// The motion each object of the tick benchmark keeps: a kind per object, restarted when it ends.
enum class TBenchMotion { Velocity, Heading, Target, Spin };

TBenchMotion MotionOf(int32_t i) { return TBenchMotion(i % 4); }

// Starts or restarts object i's motion, turning it back toward the middle so that it stays on the
// scene and its sprite stays drawn.
void StartMotion(TzelObject& obj, int32_t i)
{
    const bool left = obj.Props[kPropX] > 800;
    switch (MotionOf(i)) {
    case TBenchMotion::Velocity:
        obj.VelocitySpeed = 1;
        obj.VelocityAngle = left ? 180.0f - float(i % 60) : float(i % 60);
        obj.Orient = 1;
        break;
    case TBenchMotion::Heading:
        obj.Props[kPropHeading] = left ? 180.0f + float(i * 7 % 60) : float(i * 7 % 60);
        obj.Props[kPropSpeed] = 40;
        break;
    case TBenchMotion::Target: ObjectSetTarget(obj, left ? 200.0f : 1400.0f, float(100 + i * 3 % 400), 30); break;
    case TBenchMotion::Spin:
        obj.Spinning = true;
        obj.SpinSpeed = 90;
        break;
    }
}

// An object stops when it meets its bounds or its target; the benchmark wants every one of them
// moving for the whole run, however long, so a stopped one starts again.
bool MotionEnded(const TzelObject& obj, int32_t i)
{
    switch (MotionOf(i)) {
    case TBenchMotion::Velocity: return obj.VelocitySpeed <= 0;
    case TBenchMotion::Heading:
    case TBenchMotion::Target: return obj.Props[kPropSpeed] <= 0;
    case TBenchMotion::Spin: return false;
    }
    return false;
}

// A scene of objects animating and moving (velocity, heading, straight moves, spins) on the three
// layers, with the player walking back and forth.
struct TickScene {
    ObjectsFixture F{80};
    int32_t Objects = 0;
    int32_t Player = -1;

    explicit TickScene(int32_t objects) : Objects(objects)
    {
        for (int32_t i = 0; i < objects; ++i) {
            const int32_t o = F.Add("obj" + std::to_string(i), float((i * 37) % 1600), float((i * 53) % 600), i % 3);
            TzelObject& obj = F.Obj(o);
            ObjectAddCircle(obj);
            ObjectShowChainEntry(obj, "frame", "frame", 40, true);
            obj.Animating = true;
            obj.BoundsOn = true;
            obj.BoundsMaxX = 1600;
            obj.BoundsMaxY = 600;
            StartMotion(obj, i);
        }
        Player = F.AddPlayer(100, 500);
        F.Scene.ScaleBandY = {200, 550, 0.5f, 1};
        F.Scene.ScaleBandYOn = true;
    }

    void Tick()
    {
        for (int32_t i = 0; i < Objects; ++i)
            if (MotionEnded(F.Obj(i), i))
                StartMotion(F.Obj(i), i);
        if (!F.Scene.Walking) {
            F.Player().Props[kPropX] = 100;
            F.Player().Props[kPropY] = 500;
            WalkFindPath(F.Scene, 70, 20);
        }
        SceneTickGame(F.Scene, 0.016f);
        benchmark::DoNotOptimize(F.Obj(Player).Props[kPropX]);
    }
};

// One game tick with 200 objects: clicks, animation and motion of every object, the player's wait,
// walk step and turns, scripts, camera with sprite placement and perspective, the back-to-front
// sort, keys and timers. Baseline: the same tick of the same scene with the player alone.
void BM_GameTick200Objects(benchmark::State& state)
{
    TickScene full(200);
    TickScene alone(0);
    BaselineTimer timer;
    int64_t stopped = 0;
    for (auto _ : state) {
        timer.Time(false, [&] { full.Tick(); });
        timer.Time(true, [&] { alone.Tick(); });
    }
    for (int32_t i = 0; i < full.Objects; ++i)
        stopped += MotionEnded(full.F.Obj(i), i) ? 1 : 0;
    state.counters["stopped"] = double(stopped);
    timer.Report(state, "the same tick with the player alone");
}
BENCHMARK(BM_GameTick200Objects);

} // namespace
