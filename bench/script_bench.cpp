// Commands per second of a long free run: the interpreter's loop, the opcode gate and table, and
// the fresh lookup of every command; against the same variable work written directly in C++.
#include "baseline.h"

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/script.h"
#include "tools/formats/scene.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

static void BM_ScriptFreeRun(benchmark::State& state)
{
    auto scene = std::make_unique<TzelScene>();
    SceneResetState(*scene);
    ScriptAddFunction(*scene, "long");
    TzelFunction& f = scene->Functions.back();
    const int64_t count = state.range(0);
    for (int64_t i = 0; i < count; ++i) {
        switch (i % 4) {
        case 0: f.Commands.push_back(ScriptCommand(19, {int32_t(i % 1000), 1, 1})); break;
        case 1: f.Commands.push_back(ScriptCommand(18, {int32_t(i % 1000), 3, 1, 2, 3})); break;
        case 2: f.Commands.push_back(ScriptCommand(44, {2, 5, 6})); break;
        default: f.Commands.push_back(ScriptCommand(15, {0})); break;
        }
    }
    // The baseline does what the commands do to the variables, as plain code: the floor an
    // interpreter is measured against.
    std::vector<int32_t> vars(scene->Vars.size());
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] { ScriptRunFunction(*scene, 0, 0, 0.02f, true); });
        timer.Time(true, [&] {
            for (int64_t i = 0; i < count; ++i) {
                const size_t v = size_t(i % 1000);
                switch (i % 4) {
                case 0: vars[v] = 1; break;
                case 1: vars[v] = vars[v] == 1 ? 2 : 3; break;
                case 2: vars[5] = vars[6]; break;
                default: break;
                }
            }
            benchmark::ClobberMemory();
        });
        benchmark::DoNotOptimize(scene->Vars[0]);
        benchmark::DoNotOptimize(vars.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    timer.Report(state, "the same variable work as plain C++");
}
BENCHMARK(BM_ScriptFreeRun)->Arg(10000)->Arg(100000);
