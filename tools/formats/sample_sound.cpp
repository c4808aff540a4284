// Sample sound data: a bank of effects and voice lines, a voice sequence with Russian subtitles,
// and music tracks for a location group and the menu.
#include "sample.h"
#include "sound.h"

#include "game/platform/files.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// A soft stereo chord of three tones with a slow swell, so that music fades can be heard.
std::vector<float> Chord(int32_t ms, float root)
{
    constexpr int32_t kRate = 44100;
    const size_t n = size_t(int64_t(ms) * kRate / 1000);
    std::vector<float> frames(n * 2);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kRate;
        const double swell = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * t / 4);
        const double l = std::sin(2 * std::numbers::pi * root * t) + 0.6 * std::sin(2 * std::numbers::pi * root * 1.25 * t);
        const double r = std::sin(2 * std::numbers::pi * root * t) + 0.6 * std::sin(2 * std::numbers::pi * root * 1.5 * t);
        frames[i * 2] = float(0.18 * swell * l);
        frames[i * 2 + 1] = float(0.18 * swell * r);
    }
    return frames;
}

// A falling beep: a short effect.
std::vector<float> Chirp(int32_t ms, float from, float to)
{
    std::vector<float> frames = MakeTone(ms, from, 0.5f);
    double phase = 0;
    for (size_t i = 0; i < frames.size(); ++i) {
        const double k = double(i) / double(frames.size());
        phase += 2 * std::numbers::pi * (from + (to - from) * k) / 44100;
        frames[i] = float(0.5 * (1 - k) * std::sin(phase));
    }
    return frames;
}

} // namespace

void WriteSampleSound(const std::string& folder)
{
    const std::filesystem::path root(folder);
    const auto ogg = [&](const std::string& name, const std::vector<float>& frames, int32_t channels) {
        SampleWriteFile(root / "SFX" / "OGG" / name, WriteOggVorbis(frames, channels, 44100));
    };
    ogg("door.ogg", Chirp(400, 900, 300), 1);
    ogg("drip.ogg", MakeTone(1500, 660, 0.3f), 1);
    ogg("crickets.ogg", MakeTone(2000, 3200, 0.15f), 1);
    ogg("voice_greet.ogg", MakeTone(2200, 220, 0.35f), 1);
    ogg("voice_ask.ogg", MakeTone(1800, 247, 0.35f), 1);
    ogg("voice_bye.ogg", MakeTone(1500, 196, 0.35f), 1);
    ogg("voice_sketch.ogg", MakeTone(2000, 262, 0.35f), 1);
    ogg("page.ogg", Chirp(150, 1200, 600), 1);
    ogg("music_day1.ogg", Chord(12000, 220), 2);
    ogg("music_day2.ogg", Chord(12000, 196), 2);
    ogg("music_menu.ogg", Chord(10000, 165), 2);

    // Subtitles, entry 0 left empty: it stands for "no subtitle".
    std::vector<std::string> comments(5);
    comments[1] = Utf8ToCp1251("Добрый вечер! Я давно ждал вас у этой двери.");
    comments[2] = Utf8ToCp1251("Вы не видели здесь старый ключ с красной лентой?");
    comments[3] = Utf8ToCp1251("До встречи. Берегите себя в дороге.");
    comments[4] = Utf8ToCp1251("Так начиналась эта история: старый двор, сундук и лампа.");
    SampleWriteFile(root / "SFX" / "Comments" / "comments.dat", WriteSubtitleTable(comments));

    SampleWriteFile(root / "SFX" / "start.bnk",
              WriteSoundBank({{"door", false, "door.ogg", 0},
                              {"drip", true, "drip.ogg", 0},
                              {"crickets", true, "crickets.ogg", 0},
                              {"greet", false, "voice_greet.ogg", 1},
                              {"ask", false, "voice_ask.ogg", 2},
                              {"bye", false, "voice_bye.ogg", 3},
                              // The page sound after each sketch and the sketch sequence's voice line.
                              {"00_esk", false, "page.ogg", 0},
                              {"sketch_voice", false, "voice_sketch.ogg", 4}},
                             {{"talk", false, {3, 4, 5}}}));
}
