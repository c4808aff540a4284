// Start-up of the game to its first drawn frame on the whole sample game folder, against opening the
// window and drawing an empty first frame; one frame of the scene tick on an empty scene, against
// the game part of that tick alone; and the frame of a switch to a scene whose location pack has
// grown to a real game's size, against reading and decoding that pack.
#include "baseline.h"
#include "bench_folder.h"
#include "bench_window.h"
#include "large_pack.h"

#include "game/engine/main.h"
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/platform/renderer.h"
#include "game/platform/window.h"
#include "tools/formats/sample.h"
#include "tools/formats/vkp.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

// The sample game in a folder of its own, made the working folder while it lives.
struct SampleFolder {
    BenchFolder Folder{"zel_shell_bench"};
    SampleFolder() { WriteSampleGame(Folder.Path.string()); }
};

class QuietHost : public TFormHost {
public:
    void Close() override {}
    void SetScreenSaverEnabled(bool) override {}
    void SetBounds(int32_t, int32_t, int32_t, int32_t) override {}
    TImage ReadFrame() override { return {}; }
    void ShowMessage(TMessageKind, std::string_view) override {}
};

void BM_StartupToFirstFrame(benchmark::State& state)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const SampleFolder folder;
    BaselineTimer timer;
    for (auto _ : state) {
        for (const bool baseline : {false, true}) {
            TGameWindow window;
            TRenderer renderer;
            QuietHost host;
            std::unique_ptr<TMainForm> form;
            bool opened = false;
            timer.Time(baseline, [&] {
                if (!WindowCreate(window, "KRGAME"))
                    return;
                opened = true;
                RendererInit(renderer, window.Width, window.Height);
                if (!baseline) {
                    form = std::make_unique<TMainForm>();
                    form->Host = &host;
                    form->GLSV.OpenGLAvailable = true;
                    MainFormCreate(*form);
                }
                const TSceneNode empty;
                const bool started = form != nullptr && form->Game.SceneGraph != nullptr;
                RendererRender(renderer, started ? *form->Game.SceneGraph : empty);
                // Reading the frame back waits until it is really drawn.
                benchmark::DoNotOptimize(RendererReadFrame(renderer).Rgba.data());
            });
            if (!opened) {
                state.SkipWithError("no GL window");
                return;
            }
            form.reset();
            RendererShutdown(renderer);
            WindowDestroy(window);
        }
    }
    timer.Report(state, "opening the window and drawing an empty first frame");
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

// The frame in which the game switches to its courtyard when the courtyard's pack has grown to
// about 40 MB with pictures of a real game's sizes: the scene cleared, the next one loaded with its
// replace of the location pack (script command 49), and its first frame drawn, which uploads the
// pictures it shows.
void BM_SceneSwitchLargePack(benchmark::State& state)
{
    const SampleFolder folder;
    TVkpFile pack = SampleLocationPack();
    AddLargePackEntries(pack, int(state.range(0)));
    SampleWriteFile("GFX/court.vkp", VkpWrite(pack));
    TGameWindow window;
    TRenderer renderer;
    if (!BenchWindowOpen(state, window, renderer, "KRGAME"))
        return;
    QuietHost host;
    auto form = std::make_unique<TMainForm>();
    form->Host = &host;
    form->GLSV.OpenGLAvailable = true;
    MainFormCreate(*form);
    TzelGame& game = form->Game;
    std::vector<uint8_t> floorBuffer;
    std::vector<TImage> floor;
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] {
            SceneClear(game.Scene);
            SceneLoad(game.Scene, "court.zel");
            RendererRender(renderer, *game.SceneGraph);
            RendererFinish(renderer);
        });
        timer.Time(true, [&] { PackFloorLoad("GFX/court.vkp", floorBuffer, floor); });
    }
    form.reset();
    RendererShutdown(renderer);
    WindowDestroy(window);
    timer.Report(state, "reading the location pack once and decoding each picture once");
}
BENCHMARK(BM_SceneSwitchLargePack)->Arg(40)->Unit(benchmark::kMillisecond);

void BM_SceneTickEmptyScene(benchmark::State& state)
{
    const SampleFolder folder;
    TSceneNode root;
    TGLMaterialLibrary library1, library2, library3;
    TInputState input;
    const auto scene = std::make_unique<TzelScene>();
    scene->Library1 = &library1;
    scene->Library2 = &library2;
    scene->Library3 = &library3;
    scene->Input = &input;
    SceneCreate(*scene, root);
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] { SceneTick(*scene, 0.02f); });
        timer.Time(true, [&] { SceneTickGame(*scene, 0.02f); });
        benchmark::DoNotOptimize(scene->Wait);
    }
    timer.Report(state, "the game part of the tick alone");
}
BENCHMARK(BM_SceneTickEmptyScene);

} // namespace
