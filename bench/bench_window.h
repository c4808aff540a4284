// The GL window a benchmark draws in, with its renderer, on the offscreen video driver unless
// another is chosen.
#pragma once

#include "game/platform/renderer.h"
#include "game/platform/window.h"

#include <benchmark/benchmark.h>

// Opens the window and sets the renderer up in it; false, with the benchmark marked as skipped,
// when no GL window can be had.
inline bool BenchWindowOpen(benchmark::State& state, TGameWindow& window, TRenderer& renderer, const char* title)
{
    WindowPreferHeadless();
    if (!WindowCreate(window, title)) {
        state.SkipWithError("no GL window");
        return false;
    }
    RendererInit(renderer, window.Width, window.Height);
    return true;
}
