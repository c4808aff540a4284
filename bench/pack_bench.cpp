// Replacing a graphics pack as script command 49 does, on generated packs of about 10, 40 and
// 100 MB made of pictures of a real game's sizes (1200 x 600 backdrops and 256 x 256 sprites, TGA
// stored and run-length), against the floor: the same file read once into a buffer of its size and
// every picture decoded once with the game's own decoders. Both sides replace what they loaded
// before, so each runs on the memory the previous run left, and both read into a buffer kept from
// their previous run (the game's of the largest piece it reads at once, the floor's of the whole
// file), so that neither pays page faults for its read that the other does not; the new pages of
// each side are counted to show it.
//
// BM_PackReplace: time and new pages per replace with the allocator as it comes.
// BM_PackReplaceWarmHeap: the same with the heap kept (nothing handed back to the system), so that
// neither side pays page faults and the figure is the work alone: replace / floor is ours/base. Run
// with repetitions, the median is the one to read.
// BM_PackReplaceMemory: resident memory once a pack is loaded (steady) and its peak during a
// replace over it, both above what the process held before the pack, and the peak above the steady
// state, against the floor's, in MB; and the steady memory against the decoded pixels and the file.
#include "baseline.h"
#include "bench_folder.h"
#include "large_pack.h"

#include "game/engine/texture.h"
#include "tools/formats/vkp.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr const char* kPackGamePath = "GFX\\bench.vkp";
constexpr const char* kPackFilePath = "GFX/bench.vkp";

std::vector<uint8_t> BenchPack(int megabytes)
{
    TVkpFile file;
    file.PackName = "bench";
    AddLargePackEntries(file, megabytes);
    return VkpWrite(file);
}

// The pack in a folder of its own, made the working folder while it lives.
struct PackFolder {
    BenchFolder Folder{"zel_pack_bench"};
    size_t FileSize = 0;
    explicit PackFolder(int megabytes)
    {
        std::filesystem::create_directories("GFX");
        const std::vector<uint8_t> bytes = BenchPack(megabytes);
        std::ofstream(kPackFilePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        FileSize = bytes.size();
    }
};

void FloorLoad(std::vector<uint8_t>& buffer, std::vector<TImage>& pictures)
{
    PackFloorLoad(kPackFilePath, buffer, pictures);
}

// Pages the process has taken from the system so far (minor and major faults).
long PagesTaken()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// A field of /proc/self/status in kB ("VmRSS", "VmHWM").
double StatusMegabytes(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t length = std::strlen(field);
    while (std::getline(status, line))
        if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':')
            return std::stod(line.substr(length + 1)) / 1024.0;
    return 0;
}

// Resident memory now, with the freed memory handed back first, so that it counts what is held.
double HeldMegabytes()
{
    malloc_trim(0);
    return StatusMegabytes("VmRSS");
}

// Starts the peak of resident memory afresh from the present figure.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void RunReplace(benchmark::State& state)
{
    const PackFolder folder(int(state.range(0)));
    TzelMatLib pack;
    TGLMaterialLibrary library;
    std::vector<uint8_t> floorBuffer;
    std::vector<TImage> floor;
    PackReplace(pack, &library, kPackGamePath);
    FloorLoad(floorBuffer, floor);
    BaselineTimer timer;
    long oursPages = 0;
    long floorPages = 0;
    for (auto _ : state) {
        long before = PagesTaken();
        timer.Time(false, [&] { PackReplace(pack, &library, kPackGamePath); });
        oursPages += PagesTaken() - before;
        before = PagesTaken();
        timer.Time(true, [&] { FloorLoad(floorBuffer, floor); });
        floorPages += PagesTaken() - before;
    }
    const double n = state.iterations() > 0 ? double(state.iterations()) : 1.0;
    state.counters["ours_pages"] = double(oursPages) / n;
    state.counters["base_pages"] = double(floorPages) / n;
    state.counters["file_MB"] = double(folder.FileSize) / 1048576.0;
    timer.Report(state, "the file read once into a buffer of its size, each picture decoded once");
}

void BM_PackReplace(benchmark::State& state) { RunReplace(state); }

// glibc hands large blocks back to the system when they are freed and maps them again on the next
// allocation; kept, the replace measures the reading and decoding alone.
void BM_PackReplaceWarmHeap(benchmark::State& state)
{
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    RunReplace(state);
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    mallopt(M_MMAP_MAX, 65536);
}

size_t PixelBytes(const std::vector<TImage>& pictures)
{
    size_t bytes = 0;
    for (const TImage& p : pictures)
        bytes += p.Rgba.size();
    return bytes;
}

void BM_PackReplaceMemory(benchmark::State& state)
{
    const PackFolder folder(int(state.range(0)));
    for (auto _ : state) {
        {
            const double start = HeldMegabytes();
            TzelMatLib pack;
            TGLMaterialLibrary library;
            PackReplace(pack, &library, kPackGamePath);
            const double loaded = HeldMegabytes();
            ResetPeak();
            PackReplace(pack, &library, kPackGamePath);
            const double peak = StatusMegabytes("VmHWM");
            const double steady = HeldMegabytes();
            state.counters["ours_steady_MB"] = steady - start;
            state.counters["ours_peak_MB"] = peak - start;
            state.counters["ours_peak_over_steady_MB"] = peak - loaded;
        }
        {
            const double start = HeldMegabytes();
            // The floor's buffer lives through each load only, as the game's does.
            std::vector<TImage> floor;
            const auto floorLoad = [&] {
                std::vector<uint8_t> buffer;
                FloorLoad(buffer, floor);
            };
            floorLoad();
            const double loaded = HeldMegabytes();
            ResetPeak();
            floorLoad();
            const double peak = StatusMegabytes("VmHWM");
            const double steady = HeldMegabytes();
            state.counters["base_steady_MB"] = steady - start;
            state.counters["base_peak_MB"] = peak - start;
            state.counters["base_peak_over_steady_MB"] = peak - loaded;
            state.counters["pixels_MB"] = double(PixelBytes(floor)) / 1048576.0;
            state.counters["file_MB"] = double(folder.FileSize) / 1048576.0;
        }
    }
    state.counters["ours_steady/pixels"] = state.counters["ours_steady_MB"] / state.counters["pixels_MB"];
    state.counters["ours_steady/file"] = state.counters["ours_steady_MB"] / state.counters["file_MB"];
    state.SetLabel("baseline: the file read into a buffer of its size, each picture decoded once");
}

} // namespace

BENCHMARK(BM_PackReplace)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackReplaceWarmHeap)->Arg(10)->Arg(40)->Arg(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackReplaceMemory)->Arg(10)->Arg(40)->Arg(100)->Iterations(1)->Unit(benchmark::kMillisecond);
