// From the request of a video to its first frame on the screen. The player loads its library and
// starts its engine only when the first video is asked for, so that video waits longer than the
// ones after it: a new player's first video against the next video on the same player. The
// library itself is loaded once per process, so only the first run of this benchmark in a process
// includes loading it (counter library_loaded).
#include "baseline.h"
#include "bench_folder.h"
#include "bench_window.h"

#include "game/platform/media_player.h"
#include "game/platform/renderer.h"
#include "game/platform/window.h"
#include "tools/formats/avi.h"
#include "tools/formats/sample.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <thread>

namespace {

// Red above, blue below, a second of it.
std::vector<uint8_t> Clip()
{
    TImage picture{160, 120, {}};
    for (int i = 0; i < 160 * 120; ++i)
        picture.Rgba.insert(picture.Rgba.end(), i < 160 * 60 ? std::initializer_list<uint8_t>{230, 20, 10, 255}
                                                              : std::initializer_list<uint8_t>{10, 20, 230, 255});
    return AviWriteRaw(std::vector<TImage>(10, picture), 10);
}

bool ShowsTheClip(const TImage& frame)
{
    const uint8_t* top = &frame.Rgba[(100 * 800 + 400) * 4];
    const uint8_t* bottom = &frame.Rgba[(500 * 800 + 400) * 4];
    return top[0] > 200 && top[2] < 60 && bottom[2] > 200 && bottom[0] < 60;
}

// Asks for the clip and draws as the game's loop does until its first frame is on the screen;
// false when it did not come within 10 s.
bool PlayToFirstFrame(TMediaPlayer& player, TGameWindow& window, TRenderer& renderer)
{
    player.Close();
    player.SetUrl("video\\clip.avi");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        player.Poll();
        player.Render(window.Width, window.Height);
        if (ShowsTheClip(RendererReadFrame(renderer)))
            return true;
        WindowSwap(window);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void BM_FirstVideoFrame(benchmark::State& state)
{
    const BenchFolder folder("zel_video_bench");
    SampleWriteFile("video/clip.avi", Clip());
    TGameWindow window;
    TRenderer renderer;
    if (!BenchWindowOpen(state, window, renderer, "video bench"))
        return;
    bool libraryLoaded = false;
    bool shown = true;
    BaselineTimer timer;
    for (auto _ : state) {
        libraryLoaded |= dlopen("libmpv.so.2", RTLD_LAZY | RTLD_NOLOAD) == nullptr;
        std::unique_ptr<TMediaPlayer> player = MediaPlayerCreate("null");
        timer.Time(false, [&] { shown &= PlayToFirstFrame(*player, window, renderer); });
        RendererRender(renderer, TSceneNode{});
        timer.Time(true, [&] { shown &= PlayToFirstFrame(*player, window, renderer); });
        player.reset();
    }
    RendererShutdown(renderer);
    WindowDestroy(window);
    if (!shown)
        state.SkipWithError("the clip's first frame never showed");
    state.counters["library_loaded"] = libraryLoaded ? 1 : 0;
    timer.Report(state, "the next video on the same player");
}

} // namespace

BENCHMARK(BM_FirstVideoFrame)->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
