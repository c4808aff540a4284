/*
 * Tests the sound engine against a fake sound library and a temporary game folder. Banks read from
 * SFX files become samples and sequences, and samples start in a fixed set of slots as plain,
 * positional or day/night sounds. Later updates reset volume and pan only on the slots started in
 * the matching way. A damaged bank must throw and leave the previous bank in place.
 */
#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/sound/zelSound.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct SoundFixture : ::testing::Test {
    TGameFolder folder;
    TFakeSoundLibrary lib;
    TzelSound sound;

    SoundFixture()
    {
        sound.Library = &lib;
        SoundInit(sound);
    }

    void WriteBank(const std::string& name, const std::vector<TBankSampleSpec>& samples,
                   const std::vector<TBankSeqSpec>& seqs = {})
    {
        folder.Write("SFX\\" + name, WriteSoundBank(samples, seqs));
    }

    // A bank of n plain samples "s0" .. named after their index.
    void LoadPlainBank(int n)
    {
        std::vector<TBankSampleSpec> samples;
        for (int i = 0; i < n; ++i)
            samples.push_back({"s" + std::to_string(i), false, "f" + std::to_string(i) + ".ogg", 0});
        WriteBank("plain.bnk", samples);
        SoundLoadBank(sound, "SFX\\plain.bnk");
    }

    TFakeSoundLibrary::Channel& SlotChannel(int k) { return lib.At(sound.Slots[size_t(k)].Channel); }
};

TEST_F(SoundFixture, BankWrittenByHandLoadsSamplesAndSequences)
{
    // Laid out byte by byte from the file's description, not with the project's writer.
    Stream s;
    // The first two integers are header values, one of them negative, that must not disturb the
    // load; the third is the sample count.
    s.WriteInt32(7);
    s.WriteInt32(-3);
    s.WriteInt32(2);
    const auto entry = [&](const char* name, bool looped, const char* file, int32_t comment) {
        // Each sample entry takes 71 bytes: a length-prefixed name in bytes 0 to 32, the loop byte
        // at 33, a length-prefixed file name in 34 to 66 and the comment index from 67.
        uint8_t bytes[71] = {};
        bytes[0] = uint8_t(std::strlen(name));
        std::memcpy(bytes + 1, name, std::strlen(name));
        bytes[33] = looped ? 5 : 0; // any non-zero byte is true
        bytes[34] = uint8_t(std::strlen(file));
        std::memcpy(bytes + 35, file, std::strlen(file));
        bytes[67] = uint8_t(comment);
        s.WriteBytes(bytes, 71);
    };
    entry("door", false, "door1.ogg", 0);
    entry("rain", true, "Rain.OGG", 12);
    s.WriteInt32(1);
    // A sequence entry takes 38 bytes: a length-prefixed name in bytes 0 to 32, the item count at
    // 33 and a byte at 37 left zero; its items follow as 32-bit integers.
    uint8_t seq[38] = {};
    seq[0] = 5;
    std::memcpy(seq + 1, "intro", 5);
    seq[33] = 3;
    seq[37] = 0;
    s.WriteBytes(seq, 38);
    for (int32_t item : {1, 0, 1})
        s.WriteInt32(item);
    folder.Write("SFX\\hand.bnk", s.Bytes());

    SoundLoadBank(sound, "SFX\\hand.bnk");

    ASSERT_EQ(sound.SampleCount(), 2);
    EXPECT_EQ(sound.Samples[0].Name, "door");
    EXPECT_FALSE(sound.Samples[0].Looped);
    EXPECT_EQ(sound.Samples[1].FileName, "Rain.OGG");
    EXPECT_TRUE(sound.Samples[1].Looped);
    EXPECT_EQ(sound.Samples[1].CommentIndex, 12);
    EXPECT_EQ(lib.Loaded, (std::vector<std::string>{"SFX\\OGG\\door1.ogg", "SFX\\OGG\\Rain.OGG"}));
    // The second sample loaded gets handle 2 from the fake library.
    EXPECT_EQ(sound.Samples[1].Handle, 2);
    ASSERT_EQ(sound.SeqCount(), 1);
    EXPECT_EQ(sound.Seqs[0].Name, "intro");
    EXPECT_EQ(sound.Seqs[0].Items, (std::vector<int32_t>{1, 0, 1}));
    EXPECT_EQ(sound.Seqs[0].Position, 0);
    EXPECT_EQ(sound.BankName, "SFX\\hand.bnk");
    // Lookup by name is case-sensitive, so "rain" is found at index 1 and "Rain" gives -1.
    EXPECT_EQ(SoundFindSample(sound, "rain"), 1);
    EXPECT_EQ(SoundFindSample(sound, "Rain"), -1);
}

TEST_F(SoundFixture, CurrentBankIsNotReadAgain)
{
    WriteBank("a.bnk", {{"one", false, "1.ogg", 0}});
    SoundLoadBank(sound, "SFX\\a.bnk");
    // The file now holds two samples, but loading the name that is already current reads nothing,
    // so the count stays 1 and the library loads once.
    WriteBank("a.bnk", {{"x", false, "x.ogg", 0}, {"y", false, "y.ogg", 0}});
    SoundLoadBank(sound, "SFX\\a.bnk");
    EXPECT_EQ(sound.SampleCount(), 1);
    EXPECT_EQ(lib.Loaded.size(), 1u);

    WriteBank("b.bnk", {{"two", false, "2.ogg", 0}});
    SoundLoadBank(sound, "SFX\\b.bnk");
    // Switching banks unloads the old bank's single sample, handle 1, and the new bank's sample
    // takes index 0.
    EXPECT_EQ(lib.Unloaded, std::vector<int32_t>{1});
    EXPECT_EQ(SoundFindSample(sound, "two"), 0);
}

TEST_F(SoundFixture, DamagedOrMissingBankLeavesTheCurrentOne)
{
    WriteBank("good.bnk", {{"one", false, "1.ogg", 0}}, {{"q", false, {0}}});
    SoundLoadBank(sound, "SFX\\good.bnk");
    // The good bank has 12 header bytes, one 71-byte sample entry, a 4-byte sequence count and a
    // 38-byte sequence entry followed by two 4-byte items.
    const std::vector<uint8_t> good = WriteSoundBank({{"a", false, "a.ogg", 0}}, {{"q", false, {0, 0}}});

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    // 40 bytes end inside the first sample entry, which runs from byte 12 to 82.
    cases.push_back({"cut in a sample entry", std::vector<uint8_t>(good.begin(), good.begin() + 40)});
    cases.push_back({"cut in the items", std::vector<uint8_t>(good.begin(), good.end() - 2)});
    {
        Stream s;
        s.WriteInt32(0);
        s.WriteInt32(0);
        s.WriteInt32(0x7fffffff); // a sample count the file cannot hold
        cases.push_back({"huge sample count", s.TakeBytes()});
    }
    {
        Stream s;
        s.WriteInt32(0);
        s.WriteInt32(0);
        s.WriteInt32(0);
        s.WriteInt32(-1);
        cases.push_back({"negative sequence count", s.TakeBytes()});
    }
    {
        std::vector<uint8_t> lie = good;
        // The offset skips the header, the one sample entry and the sequence count to reach byte
        // 33 of the sequence entry.
        lie[12 + 71 + 4 + 33] = 0xff; // item count 255 with two items present
        cases.push_back({"item count lies", lie});
    }
    // Every failure must be all or nothing: the old bank's name, samples and sequences stay, and
    // no sample is unloaded.
    for (const auto& c : cases) {
        folder.Write("SFX\\bad.bnk", c.bytes);
        EXPECT_THROW(SoundLoadBank(sound, "SFX\\bad.bnk"), ReadError) << c.what;
        EXPECT_EQ(sound.BankName, "SFX\\good.bnk") << c.what;
        EXPECT_EQ(SoundFindSample(sound, "one"), 0) << c.what;
        EXPECT_EQ(sound.SeqCount(), 1) << c.what;
        EXPECT_TRUE(lib.Unloaded.empty()) << c.what;
    }
    // A missing file throws FileOpenError rather than ReadError and also keeps the current bank.
    EXPECT_THROW(SoundLoadBank(sound, "SFX\\none.bnk"), FileOpenError);
    EXPECT_EQ(sound.BankName, "SFX\\good.bnk");
}

TEST_F(SoundFixture, NinthStartIsDroppedAndEndedSlotsAreReused)
{
    LoadPlainBank(9);
    for (int i = 0; i < 8; ++i)
        SoundPlaySample(sound, i);
    EXPECT_EQ(lib.Playing(), 8);
    EXPECT_EQ(SoundFindFreeSlot(sound), -1);
    // With every slot busy, each kind of start is dropped and no channel is created.
    SoundPlaySample(sound, 8);
    SoundPlayPositional(sound, 8, 0, 0, 100);
    SoundPlayDayNight(sound, 8, false);
    EXPECT_EQ(lib.Channels.size(), 8u);

    // Once slot 3's channel finishes, the free-slot search returns it and the next start reuses
    // it.
    lib.Finish(sound.Slots[3].Channel);
    EXPECT_EQ(SoundFindFreeSlot(sound), 3);
    SoundPlaySample(sound, 8);
    EXPECT_EQ(sound.Slots[3].SampleIndex, 8);
    EXPECT_EQ(lib.Playing(), 8);
}

TEST_F(SoundFixture, PlainStartTakesVolumeLoopAndHandle)
{
    WriteBank("b.bnk", {{"plain", false, "p.ogg", 0}, {"loop", true, "l.ogg", 0}});
    SoundLoadBank(sound, "SFX\\b.bnk");
    sound.SoundVolume = 63;
    SoundPlaySample(sound, 1);
    // Negative and past-the-end indexes start nothing and take no slot.
    SoundPlaySample(sound, -1);
    SoundPlaySample(sound, 2); // past the bank
    EXPECT_EQ(lib.Channels.size(), 1u);
    const TzelSoundSlot& slot = sound.Slots[0];
    EXPECT_EQ(slot.SampleHandle, sound.Samples[1].Handle);
    EXPECT_TRUE(lib.At(slot.Channel).Loop);
    EXPECT_TRUE(lib.At(slot.Channel).Started);
    EXPECT_EQ(lib.At(slot.Channel).Volume, 63);
    EXPECT_EQ(sound.Slots[1].SampleHandle, -1);

    EXPECT_EQ(SoundSampleLengthMs(sound, 0), 1000);
    EXPECT_EQ(SoundSampleLengthMs(sound, -1), 0);
    EXPECT_EQ(SoundSampleLengthMs(sound, 2), 0);
}

TEST_F(SoundFixture, PositionalVolumeAndPanFollowTheListener)
{
    LoadPlainBank(1);
    sound.SoundVolume = 80;
    SoundPlayPositional(sound, 0, 500, 300, 200);
    TFakeSoundLibrary::Channel& ch = SlotChannel(0);
    EXPECT_EQ(ch.Volume, 0); // silent until the first update
    EXPECT_TRUE(ch.Started);

    // Volume is SoundVolume times (1 - d / radius), rounded: at d 100 it is 80 * 0.5 = 40, and at
    // d 198 it is 0.8, which becomes 1. Pan is 50 plus 10 times the source's horizontal offset
    // over the radius: 50 + 10 * 100 / 200 = 55, and 50 + 10 * 198 / 200 = 59.9, which becomes 60.
    struct Case {
        float lx, ly;
        int32_t volume, pan;
    } cases[] = {
        {500, 300, 80, 50}, // on the source
        {400, 300, 40, 55}, // half the radius away, source to the right: pan above 50
        {600, 300, 40, 45},
        {500, 200, 40, 50}, // straight above: only the distance counts
        {302, 300, 1, 60},  // 99 % of the radius: still audible, the pan at its limit
        {300, 300, 0, 50},  // at the radius: silent, and the pan is left alone
        {0, 300, 0, 50},
    };
    for (const auto& c : cases) {
        // The pan is reset before each update, so the cases at or past the radius show that no pan
        // is written there.
        ch.Pan = 50;
        SoundUpdatePositional(sound, c.lx, c.ly);
        EXPECT_EQ(ch.Volume, c.volume) << c.lx << "," << c.ly;
        EXPECT_EQ(ch.Pan, c.pan) << c.lx << "," << c.ly;
    }

    // Anywhere inside the radius the pan stays within 10 of the centre.
    for (float lx = 301; lx < 700; lx += 7) {
        SoundUpdatePositional(sound, lx, 300);
        if (ch.Volume > 0) {
            EXPECT_GE(ch.Pan, 40);
            EXPECT_LE(ch.Pan, 60);
        }
    }
}

TEST_F(SoundFixture, ZeroRadiusStaysSilent)
{
    LoadPlainBank(1);
    SoundPlayPositional(sound, 0, 10, 10, 0);
    SoundUpdatePositional(sound, 10, 10);
    EXPECT_EQ(SlotChannel(0).Volume, 0);
}

TEST_F(SoundFixture, DayNightLevels)
{
    LoadPlainBank(2);
    sound.SoundVolume = 90;
    SoundPlayDayNight(sound, 0, false);
    SoundPlayDayNight(sound, 1, true);
    EXPECT_EQ(SlotChannel(0).Volume, 0);
    // Plain slots take SoundVolume * level / 100 and inverse slots SoundVolume * (100 - level) /
    // 100. Negative results are held at 0, but there is no upper limit: level -20 gives 0 and 108,
    // and level 130 gives 117 and 0.
    struct Case {
        int32_t level, plain, inverse;
    } cases[] = {{100, 90, 0}, {0, 0, 90}, {50, 45, 45}, {-20, 0, 108}, {130, 117, 0}, {25, 22, 68}};
    // 90 * 25 / 100 = 22.5 rounds to even 22; 90 * 75 / 100 = 67.5 rounds to 68.
    for (const auto& c : cases) {
        SoundUpdateDayNight(sound, c.level);
        EXPECT_EQ(SlotChannel(0).Volume, c.plain) << c.level;
        EXPECT_EQ(SlotChannel(1).Volume, c.inverse) << c.level;
    }
}

TEST_F(SoundFixture, SilentEffectsVolumeSilencesEveryStartAndUpdate)
{
    LoadPlainBank(3);
    sound.SoundVolume = 0;
    SoundPlaySample(sound, 0);
    SoundPlayPositional(sound, 1, 0, 0, 100);
    SoundPlayDayNight(sound, 2, true);
    SoundUpdatePositional(sound, 0, 0);
    SoundUpdateDayNight(sound, 0);
    // Volumes holds every volume set on a channel, so the whole history is checked.
    for (int k = 0; k < 3; ++k)
        for (const int32_t v : SlotChannel(k).Volumes)
            EXPECT_EQ(v, 0) << k;
}

TEST_F(SoundFixture, ASlotFollowsOnlyItsLastKindOfStart)
{
    LoadPlainBank(2);
    SoundPlayDayNight(sound, 0, false);
    lib.Finish(sound.Slots[0].Channel);
    SoundPlayPositional(sound, 1, 0, 0, 100);
    EXPECT_TRUE(sound.Slots[0].Positional);
    EXPECT_FALSE(sound.Slots[0].DayNight);
    const size_t before = SlotChannel(0).Volumes.size();
    // The slot was restarted as positional, so a day/night update sets no volume on it and the
    // history does not grow.
    SoundUpdateDayNight(sound, 100);
    EXPECT_EQ(SlotChannel(0).Volumes.size(), before);

    lib.Finish(sound.Slots[0].Channel);
    SoundPlayDayNight(sound, 0, false);
    const size_t after = SlotChannel(0).Volumes.size();
    SoundUpdatePositional(sound, 0, 0);
    EXPECT_EQ(SlotChannel(0).Volumes.size(), after);
}

TEST_F(SoundFixture, StopPauseAndStopBySample)
{
    LoadPlainBank(2);
    SoundPlaySample(sound, 0);
    SoundPlaySample(sound, 1);
    SoundPauseSlots(sound, true);
    EXPECT_EQ(SlotChannel(0).Status, 2);
    SoundPauseSlots(sound, false);
    EXPECT_EQ(SlotChannel(1).Status, 1);
    // Stopping by sample goes through the library with the sample's handle; index 5 is outside the
    // bank and stops nothing.
    SoundStopSample(sound, 1);
    SoundStopSample(sound, 5);
    EXPECT_EQ(lib.StoppedSamples, std::vector<int32_t>{sound.Samples[1].Handle});
    EXPECT_EQ(SlotChannel(0).Status, 1);
    SoundStopSlots(sound);
    EXPECT_EQ(lib.Playing(), 0);
    EXPECT_EQ(sound.Slots[0].SampleIndex, 0); // indexes and flags stay
}

} // namespace
