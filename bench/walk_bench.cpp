// Path finding on a wide grid with roads, and the object and walk part of one game tick.
#include "tests/engine/objects_fixture.h"

#include <benchmark/benchmark.h>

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

void BM_WalkFindPathAcrossRoads(benchmark::State& state)
{
    ObjectsFixture f(200);
    BuildRoadScene(f);
    for (auto _ : state) {
        f.Scene.WaypointCount = 0;
        f.Scene.WaypointIndex = -1;
        f.Scene.Walking = false;
        WalkFindPath(f.Scene, 195, 5);
        benchmark::DoNotOptimize(f.Scene.WaypointCount);
    }
    if (f.Scene.WaypointCount == 0)
        state.SkipWithError("no road path was found");
}
BENCHMARK(BM_WalkFindPathAcrossRoads);

// 200 objects on the three layers, all animating and moving (velocity, heading, straight moves,
// spins); the player walks. One game tick: clicks, animation and motion of every object, the
// player's wait, walk step and turns, scripts, camera with sprite placement and perspective, the
// back-to-front sort, keys and timers.
void BM_GameTick200Objects(benchmark::State& state)
{
    ObjectsFixture f(80);
    for (int32_t i = 0; i < 200; ++i) {
        const int32_t o = f.Add("obj" + std::to_string(i), float((i * 37) % 1600), float((i * 53) % 600), i % 3);
        TzelObject& obj = f.Obj(o);
        ObjectAddCircle(obj);
        ObjectShowChainEntry(obj, "frame", "frame", 40, true);
        obj.Animating = true;
        switch (i % 4) {
        case 0: obj.VelocitySpeed = 1; obj.VelocityAngle = float(i); obj.Orient = 1; break;
        case 1: obj.Props[kPropHeading] = float(i * 7 % 360); obj.Props[kPropSpeed] = 40; break;
        case 2: ObjectSetTarget(obj, 800, 300, 30); break;
        default: obj.Spinning = true; obj.SpinSpeed = 90; break;
        }
        obj.BoundsOn = true;
        obj.BoundsMaxX = 1600;
        obj.BoundsMaxY = 600;
    }
    const int32_t player = f.AddPlayer(100, 500);
    f.Scene.ScaleBandY = {200, 550, 0.5f, 1};
    f.Scene.ScaleBandYOn = true;
    for (auto _ : state) {
        if (!f.Scene.Walking) {
            f.Player().Props[kPropX] = 100;
            f.Player().Props[kPropY] = 500;
            WalkFindPath(f.Scene, 70, 20);
        }
        SceneTickGame(f.Scene, 0.016f);
        benchmark::DoNotOptimize(f.Obj(player).Props[kPropX]);
    }
}
BENCHMARK(BM_GameTick200Objects);

} // namespace
