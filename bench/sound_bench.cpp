// Sound costs: loading a bank of 200 one-second voice lines against decoding the same files in
// full (with the reference decoder and with our own), and the per-frame sound updates.
#include "game/platform/openal/openal_sound.h"
#include "game/sound/zelSound.h"
#include "tools/formats/sound.h"

#include <benchmark/benchmark.h>

#define STB_VORBIS_NO_STDIO
#include <stb/stb_vorbis.h> // Debian ships the whole decoder, implementation included, here

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

void BM_SoundLoadBank200(benchmark::State& state)
{
    BenchSound bench;
    TzelSound& sound = bench.Sound;
    for (auto _ : state) {
        sound.BankName.Set(""); // forces a full reload of the same bank
        SoundLoadBank(sound, "SFX\\big.bnk");
        benchmark::DoNotOptimize(sound.SampleCount());
    }
    state.SetItemsProcessed(state.iterations() * kBankSamples);
}
BENCHMARK(BM_SoundLoadBank200)->Unit(benchmark::kMillisecond);

void BM_StbVorbisDecode200(benchmark::State& state)
{
    const auto& files = Folder().Files;
    for (auto _ : state) {
        for (const auto& f : files) {
            int channels = 0, rate = 0;
            short* pcm = nullptr;
            const int frames = stb_vorbis_decode_memory(f.data(), int(f.size()), &channels, &rate, &pcm);
            benchmark::DoNotOptimize(frames);
            std::free(pcm);
        }
    }
    state.SetItemsProcessed(state.iterations() * kBankSamples);
}
BENCHMARK(BM_StbVorbisDecode200)->Unit(benchmark::kMillisecond);

void BM_VorbisfileDecode200(benchmark::State& state)
{
    const auto& files = Folder().Files;
    for (auto _ : state)
        for (const auto& f : files)
            benchmark::DoNotOptimize(SoundDecodeOgg(f).Frames.size());
    state.SetItemsProcessed(state.iterations() * kBankSamples);
}
BENCHMARK(BM_VorbisfileDecode200)->Unit(benchmark::kMillisecond);

// Starting a 30-second music track for the first time: it streams, so the cost is that of its
// first chunks, not of the whole file.
void BM_StartLongTrack(benchmark::State& state)
{
    BenchSound bench;
    TOpenALSoundLibrary& lib = bench.Lib;
    for (auto _ : state) {
        const int32_t track = lib.SampleLoadFile("SFX\\OGG\\track.ogg");
        lib.ChannelStop(lib.SamplePlay(track, false, true));
        lib.SampleUnload(track);
    }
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
    float x = 0;
    for (auto _ : state) {
        SoundUpdateMusic(sound, 0.02f);
        SoundUpdatePositional(sound, x, 320);
        SoundUpdateDayNight(sound, int32_t(x) % 101);
        x = x > 800 ? 0 : x + 3;
    }
}
BENCHMARK(BM_SoundFrameUpdate);

} // namespace
