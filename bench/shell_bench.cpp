// Start-up of the game to its first drawn frame on the sample data, and one frame of the scene tick
// on an empty scene.
#include "game/engine/main.h"
#include "game/engine/zelScene/record.h"
#include "game/platform/renderer.h"
#include "game/platform/window.h"
#include "tools/formats/caption.h"
#include "tools/formats/sample.h"
#include "tools/formats/sound.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// The sample game in a folder of its own, made the working folder while it lives.
struct SampleFolder {
    fs::path Previous = fs::current_path();
    fs::path Path = fs::temp_directory_path() / ("zel_shell_bench_" + std::to_string(::getpid()));
    SampleFolder()
    {
        fs::remove_all(Path);
        fs::create_directories(Path);
        WriteSamplePacks(Path.string());
        WriteSampleScene(Path.string());
        WriteSampleInventory(Path.string());
        if (!fs::exists(Path / "SFX" / "Comments" / "comments.dat"))
            WriteFile(Path / "SFX" / "Comments" / "comments.dat", WriteSubtitleTable({}));
        fs::current_path(Path);
    }
    ~SampleFolder()
    {
        fs::current_path(Previous);
        fs::remove_all(Path);
    }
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
    for (auto _ : state) {
        TGameWindow window;
        if (!WindowCreate(window, "KRGAME")) {
            state.SkipWithError("no GL window");
            return;
        }
        TRenderer renderer;
        RendererInit(renderer, window.Width, window.Height);
        QuietHost host;
        const auto form = std::make_unique<TMainForm>();
        form->Host = &host;
        form->GLSV.OpenGLAvailable = true;
        MainFormCreate(*form);
        if (form->Game.SceneGraph != nullptr)
            RendererRender(renderer, *form->Game.SceneGraph);
        // Reading the frame back waits until it is really drawn.
        benchmark::DoNotOptimize(RendererReadFrame(renderer).Rgba.data());

        state.PauseTiming();
        RendererShutdown(renderer);
        WindowDestroy(window);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartupToFirstFrame)->Unit(benchmark::kMillisecond);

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
    for (auto _ : state) {
        SceneTick(*scene, 0.02f);
        benchmark::DoNotOptimize(scene->Wait);
    }
}
BENCHMARK(BM_SceneTickEmptyScene);

} // namespace
