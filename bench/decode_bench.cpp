// Decoding the pictures of a graphics pack: the project's BMP and TGA decoders against stb_image on
// the same 1024 x 1024 files. Each benchmark decodes with both in turn and reports the times and
// the ratio ours / stb (below 1: ours is faster).
#include "baseline.h"
#include "painted_picture.h"

#include "game/engine/texture.h"
#include "tools/formats/vkp.h"

#include <benchmark/benchmark.h>


#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wtype-limits"
#pragma GCC diagnostic ignored "-Wdouble-promotion"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#include <stb_image.h>
#pragma GCC diagnostic pop

namespace {

void BenchDecode(benchmark::State& state, const std::vector<uint8_t>& file, TImage (*decode)(Stream&))
{
    Stream in(file);
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] {
            in.Seek(0);
            TImage image = decode(in);
            benchmark::DoNotOptimize(image.Rgba.data());
        });
        timer.Time(true, [&] {
            int w = 0, h = 0, comp = 0;
            stbi_uc* pixels = stbi_load_from_memory(file.data(), int(file.size()), &w, &h, &comp, 4);
            benchmark::DoNotOptimize(pixels);
            stbi_image_free(pixels);
        });
    }
    timer.Report(state, "stb_image on the same file");
}

const TImage& Picture()
{
    static const TImage picture = PaintedPicture(1024, 1024, 128, 12345);
    return picture;
}

void BM_DecodeTgaStored(benchmark::State& state)
{
    BenchDecode(state, VkpEncodeTga(Picture(), 32, false), TgaDecode);
}

void BM_DecodeTgaRunLength(benchmark::State& state)
{
    BenchDecode(state, VkpEncodeTga(Picture(), 32, true), TgaDecode);
}

void BM_DecodeBmp24(benchmark::State& state)
{
    BenchDecode(state, VkpEncodeBmp(Picture(), 24), BitmapDecode);
}

} // namespace

BENCHMARK(BM_DecodeTgaStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeTgaRunLength)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeBmp24)->Unit(benchmark::kMillisecond);
