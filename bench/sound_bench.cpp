// Sound costs, each against a baseline measured in the same run: loading a bank of 200 one-second
// voice lines and decoding every sample through our layer against reading and decoding the same
// files with stb_vorbis; our decoder alone against stb_vorbis; starting a long track (it streams)
// against decoding it whole; and the per-frame sound updates against the same updates with every
// slot idle.
#include "game/platform/openal/openal_sound.h"
#include "game/platform/openal/sound_decode.h"
#include "game/sound/zelSound.h"
#include "tools/formats/sound.h"

#include "baseline.h"

#include <benchmark/benchmark.h>

#include <stb/stb_vorbis.h> // Debian ships the whole decoder, implementation included, here

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int kBankSamples = 200;

// A game folder with the bank "SFX\big.bnk" of 200 distinct one-second OGG files; made once.
struct BankFolder {
    std::filesystem::path Root;
    std::vector<std::vector<uint8_t>> Files;

    BankFolder()
    {
        Root = std::filesystem::temp_directory_path() / ("zel_sound_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(Root / "SFX" / "OGG");
        std::vector<TBankSampleSpec> samples;
        for (int i = 0; i < kBankSamples; ++i) {
            const std::string name = "line" + std::to_string(i) + ".ogg";
            Files.push_back(WriteOggVorbis(MakeTone(1000, 200.0f + float(i) * 7.0f, 0.4f), 1, 44100));
            Write("SFX/OGG/" + name, Files.back());
            samples.push_back({"line" + std::to_string(i), false, name, 0});
        }
        Write("SFX/big.bnk", WriteSoundBank(samples, {{"all", false, {0, 1, 2}}}));
        Write("SFX/OGG/track.ogg", WriteOggVorbis(MakeTone(30000, 220.0f, 0.3f), 1, 44100));
        std::filesystem::current_path(Root);
    }
    ~BankFolder() { std::filesystem::remove_all(Root); }

    void Write(const std::string& path, const std::vector<uint8_t>& bytes) const
    {
        std::ofstream out(Root / path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
};

BankFolder& Folder()
{
    static BankFolder folder;
    return folder;
}

// The sound record on the offline mixer, with the big bank loaded.
struct BenchSound {
    TOpenALSoundLibrary Lib{TSoundOutput::Loopback};
    TzelSound Sound;

    BenchSound()
    {
        Folder();
        Sound.Library = &Lib;
        SoundInit(Sound);
        SoundLoadBank(Sound, "SFX\\big.bnk");
    }
};

// Reads a file of the bank folder whole, as the baseline's share of the work our layer does.
std::vector<uint8_t> ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int StbDecode(const std::vector<uint8_t>& file)
{
    int channels = 0, rate = 0;
    short* pcm = nullptr;
    const int frames = stb_vorbis_decode_memory(file.data(), int(file.size()), &channels, &rate, &pcm);
    std::free(pcm);
    return frames;
}

// The bank loaded and every one of its samples decoded, as playing each would first do, against
// reading the same 200 files and decoding them with stb_vorbis.
void BM_SoundLoadBank200(benchmark::State& state)
{
    BenchSound bench;
    TzelSound& sound = bench.Sound;
    const std::filesystem::path root = Folder().Root;
    BaselineTimer timer;
    int64_t frames = 0;
    for (auto _ : state) {
        timer.Time(false, [&] {
            sound.BankName.Set(""); // forces a full reload of the same bank
            SoundLoadBank(sound, "SFX\\big.bnk");
            for (const TzelSoundSample& sample : sound.Samples)
                bench.Lib.ChannelStop(bench.Lib.SamplePlay(sample.Handle, false, false));
        });
        timer.Time(true, [&] {
            for (int i = 0; i < kBankSamples; ++i)
                frames += StbDecode(ReadWhole(root / "SFX" / "OGG" / ("line" + std::to_string(i) + ".ogg")));
        });
    }
    benchmark::DoNotOptimize(frames);
    state.SetItemsProcessed(state.iterations() * kBankSamples);
    timer.Report(state, "reading and decoding the same files with stb_vorbis");
}
BENCHMARK(BM_SoundLoadBank200)->Unit(benchmark::kMillisecond);

// Our decoder (libvorbisfile) alone against stb_vorbis, on the same 200 files in memory.
void BM_VorbisfileDecode200(benchmark::State& state)
{
    const auto& files = Folder().Files;
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] {
            for (const auto& f : files)
                benchmark::DoNotOptimize(SoundDecodeOgg(f).Frames.size());
        });
        timer.Time(true, [&] {
            for (const auto& f : files)
                benchmark::DoNotOptimize(StbDecode(f));
        });
    }
    state.SetItemsProcessed(state.iterations() * kBankSamples);
    timer.Report(state, "stb_vorbis on the same files");
}
BENCHMARK(BM_VorbisfileDecode200)->Unit(benchmark::kMillisecond);

// Starting a 30-second music track for the first time: it streams, so the cost is that of its
// first chunks, not of the whole file.
void BM_StartLongTrack(benchmark::State& state)
{
    BenchSound bench;
    TOpenALSoundLibrary& lib = bench.Lib;
    const std::vector<uint8_t> file = ReadWhole(Folder().Root / "SFX" / "OGG" / "track.ogg");
    BaselineTimer timer;
    for (auto _ : state) {
        timer.Time(false, [&] {
            const int32_t track = lib.SampleLoadFile("SFX\\OGG\\track.ogg");
            lib.ChannelStop(lib.SamplePlay(track, false, true));
            lib.SampleUnload(track);
        });
        timer.Time(true, [&] { benchmark::DoNotOptimize(StbDecode(file)); });
    }
    timer.Report(state, "decoding the whole track with stb_vorbis");
}
BENCHMARK(BM_StartLongTrack)->Unit(benchmark::kMillisecond);

// One frame's sound work with all eight slots busy (four positional, four day-and-night) and
// the music cross-fading: what the scene tick pays every frame.
void BM_SoundFrameUpdate(benchmark::State& state)
{
    BenchSound bench;
    TzelSound& sound = bench.Sound;
    for (int k = 0; k < 4; ++k)
        SoundPlayPositional(sound, k, 100.0f * float(k), 300, 400);
    for (int k = 4; k < 8; ++k)
        SoundPlayDayNight(sound, k, k % 2 == 0);
    for (int i = 0; i < 3; ++i)
        MusicAddSample(sound.Music, "line" + std::to_string(i) + ".ogg");
    MusicPlayNext(sound.Music);
    BenchSound idle;
    float x = 0;
    BaselineTimer timer;
    for (auto _ : state) {
        for (const bool baseline : {false, true}) {
            TzelSound& s = baseline ? idle.Sound : sound;
            timer.Time(baseline, [&] {
                SoundUpdateMusic(s, 0.02f);
                SoundUpdatePositional(s, x, 320);
                SoundUpdateDayNight(s, int32_t(x) % 101);
            });
        }
        x = x > 800 ? 0 : x + 3;
    }
    timer.Report(state, "the same updates with every slot idle and no music");
}
BENCHMARK(BM_SoundFrameUpdate);

} // namespace
