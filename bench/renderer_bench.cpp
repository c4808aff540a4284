// Frame cost of the renderer: many small blended sprites, and one full-screen textured quad, each
// against an empty frame (clear and finish) drawn in the same run; and a 1200 x 600 backdrop
// uploaded anew for its frame, against the same frame with the texture already there. Runs headless on the offscreen
// video driver unless another is chosen.
#include "baseline.h"

#include "game/platform/random.h"
#include "game/platform/renderer.h"
#include "game/platform/window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

std::shared_ptr<const TImage> Gradient(int32_t w, int32_t h)
{
    auto image = std::make_shared<TImage>();
    image->Width = w;
    image->Height = h;
    image->Rgba.reserve(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            image->Rgba.insert(image->Rgba.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y), uint8_t(x + y)});
    return image;
}

struct TBenchScene {
    TGameWindow Window;
    TRenderer Renderer;
    TGLMaterialLibrary Library;
    TSceneNode Root;
};

// One window for the whole run: creating a context per benchmark would dominate small cases.
TBenchScene* Scene()
{
    static std::unique_ptr<TBenchScene> scene;
    if (!scene) {
        WindowPreferHeadless();
        scene = std::make_unique<TBenchScene>();
        if (!WindowCreate(scene->Window, "renderer bench"))
            return nullptr;
        RendererInit(scene->Renderer, 800, 600);
        TGLLibMaterial& sprite = MaterialLibraryAddTextureMaterial(scene->Library, "sprite", Gradient(64, 64));
        sprite.TextureFormat = TTextureFormat::RGBA;
        sprite.BlendingMode = TBlendingMode::Transparency;
        MaterialLibraryAddTextureMaterial(scene->Library, "background", Gradient(1024, 1024));
    }
    return scene->Window.GLReady ? scene.get() : nullptr;
}

void RunFrames(benchmark::State& state, TBenchScene& scene)
{
    RendererRender(scene.Renderer, scene.Root); // uploads the textures outside the timing
    RendererFinish(scene.Renderer);
    const TSceneNode empty;
    BaselineTimer timer;
    for (auto _ : state) {
        for (const bool baseline : {false, true})
            timer.Time(baseline, [&] {
                RendererRender(scene.Renderer, baseline ? empty : scene.Root);
                RendererFinish(scene.Renderer);
            });
    }
    SceneNodeClearChildren(scene.Root);
    timer.Report(state, "an empty frame");
}

void BM_Sprites(benchmark::State& state)
{
    TBenchScene* scene = Scene();
    if (scene == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    TRandom rng;
    RandomSetSeed(rng, 1);
    for (int64_t i = 0; i < state.range(0); ++i) {
        TSceneNode* s = SceneNodeAdd(scene->Root, TNodeKind::Sprite);
        s->Library = &scene->Library;
        s->MaterialName = "sprite";
        s->X = float(RandomBelow(rng, 800));
        s->Y = float(RandomBelow(rng, 600));
        s->Width = s->Height = 64;
        s->Rotation = float(RandomBelow(rng, 360));
    }
    RunFrames(state, *scene);
}
BENCHMARK(BM_Sprites)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

void BM_FullScreenQuad(benchmark::State& state)
{
    TBenchScene* scene = Scene();
    if (scene == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    TSceneNode* s = SceneNodeAdd(scene->Root, TNodeKind::Sprite);
    s->Library = &scene->Library;
    s->MaterialName = "background";
    s->X = 400;
    s->Y = 300;
    s->Width = 800;
    s->Height = 600;
    RunFrames(state, *scene);
}
BENCHMARK(BM_FullScreenQuad)->Unit(benchmark::kMicrosecond);

} // namespace

// Arg: 0 an opaque picture (RGB), 1 a picture with its own alpha (RGBA), 2 one whose alpha comes
// from its colours (RGBA, black transparent).
void BM_TextureUpload(benchmark::State& state)
{
    TBenchScene* scene = Scene();
    if (scene == nullptr) {
        state.SkipWithError("no GL context");
        return;
    }
    TGLMaterialLibrary library;
    TGLLibMaterial& m = MaterialLibraryAddTextureMaterial(library, "backdrop", Gradient(1200, 600));
    if (state.range(0) > 0)
        m.TextureFormat = TTextureFormat::RGBA;
    if (state.range(0) > 1)
        m.ImageAlpha = TImageAlpha::SuperBlackTransparent;
    TSceneNode* s = SceneNodeAdd(scene->Root, TNodeKind::Sprite);
    s->Library = &library;
    s->MaterialName = "backdrop";
    s->X = 400;
    s->Y = 300;
    s->Width = 1200;
    s->Height = 600;
    RendererRender(scene->Renderer, scene->Root);
    RendererFinish(scene->Renderer);
    BaselineTimer timer;
    for (auto _ : state) {
        for (const bool baseline : {false, true})
            timer.Time(baseline, [&] {
                if (!baseline)
                    ++m.Revision;
                RendererRender(scene->Renderer, scene->Root);
                RendererFinish(scene->Renderer);
            });
    }
    SceneNodeClearChildren(scene->Root);
    timer.Report(state, "the same frame with the texture already uploaded");
}
BENCHMARK(BM_TextureUpload)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
