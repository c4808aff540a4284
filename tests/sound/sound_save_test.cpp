/*
 * Tests how the sound engine saves and restores per-bank sequence positions and the state of its
 * slots, using a fake library and three identical banks. Sequence groups keep a record for each
 * bank that has been current, and loading a bank later restores its positions from that record.
 * Slots are saved as fixed-size blocks and restarted on load. Damaged blocks must throw ReadError.
 */
#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/sound/zelSound.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

namespace {

struct SaveFixture : ::testing::Test {
    TGameFolder folder;
    TFakeSoundLibrary lib;
    TzelSound sound;

    SaveFixture()
    {
        sound.Library = &lib;
        SoundInit(sound);
        // The banks are identical, so any difference in restored positions comes from the saved
        // groups alone.
        for (const char* bank : {"a.bnk", "b.bnk", "c.bnk"})
            folder.Write(std::string("SFX\\") + bank,
                         WriteSoundBank({{"x", true, "x.ogg", 0}, {"y", false, "y.ogg", 0}},
                                        {{"one", false, {0, 1, 0}}, {"two", true, {1, 0}}}));
    }
    void Load(const char* bank) { SoundLoadBank(sound, std::string("SFX\\") + bank); }
};

TEST_F(SaveFixture, GroupsOfThreeBanksComeBack)
{
    Load("a.bnk");
    // Positions left behind: a's sequence 0 at 1, b's sequence 0 at 2, and c's sequence 1 at 1
    // while c is current.
    SoundSeqPlayNext(sound, 0);
    Load("b.bnk");
    SoundSeqPlayNext(sound, 0);
    SoundSeqPlayNext(sound, 0);
    Load("c.bnk");
    SoundSeqPlayNext(sound, 1);
    Stream out;
    SoundSaveSeqGroups(sound, out);
    EXPECT_EQ(sound.SeqGroupCount(), 3); // the current bank's group was made for the save
    const std::vector<uint8_t> saved = out.Bytes();

    TzelSound loaded;
    TFakeSoundLibrary other;
    loaded.Library = &other;
    SoundInit(loaded);
    // With c already current, loading the groups applies its saved position at once.
    SoundLoadBank(loaded, "SFX\\c.bnk");
    Stream in(out.TakeBytes());
    SoundLoadSeqGroups(loaded, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.Seqs[1].Position, 1);
    Stream again;
    SoundSaveSeqGroups(loaded, again);
    EXPECT_EQ(again.Bytes(), saved) << "the group and sequence counts are written back as they were read";
    SoundLoadBank(loaded, "SFX\\a.bnk");
    EXPECT_EQ(loaded.Seqs[0].Position, 1);
    SoundLoadBank(loaded, "SFX\\b.bnk");
    EXPECT_EQ(loaded.Seqs[0].Position, 2);
    EXPECT_EQ(loaded.SeqGroups[1].Seqs[1].Items, (std::vector<int32_t>{1, 0}));
}

TEST_F(SaveFixture, PausedSlotsComeBackPlayingWhereTheyStood)
{
    Load("a.bnk");
    sound.SoundVolume = 70;
    SoundPlaySample(sound, 0); // looped
    SoundPlaySample(sound, 1);
    lib.At(sound.Slots[0].Channel).PositionMs = 1234;
    lib.At(sound.Slots[1].Channel).PositionMs = 99;
    // Slot 1's volume is set on the channel itself, and the restore brings back this 40 rather
    // than SoundVolume.
    lib.ChannelSetVolume(sound.Slots[1].Channel, 40);
    SoundPlayPositional(sound, 1, 5, 6, 7);
    lib.Finish(sound.Slots[2].Channel);
    SoundPauseSlots(sound, true);
    Stream out;
    SoundSaveSlots(sound, out);
    EXPECT_EQ(out.Size(), kSaveSlotBytes * kSoundSlots);

    SoundStopSlots(sound);
    Stream in(out.TakeBytes());
    SoundLoadSlots(sound, in);
    const auto& first = lib.At(sound.Slots[0].Channel);
    // Saved while paused, the slots come back playing at their saved positions and with their loop
    // flags.
    EXPECT_EQ(first.Status, 1);
    EXPECT_TRUE(first.Loop);
    EXPECT_EQ(first.PositionMs, 1234);
    EXPECT_EQ(first.Volume, 70);
    const auto& second = lib.At(sound.Slots[1].Channel);
    EXPECT_FALSE(second.Loop);
    EXPECT_EQ(second.PositionMs, 99);
    EXPECT_EQ(second.Volume, 40);
    EXPECT_EQ(lib.ChannelStatus(sound.Slots[2].Channel), 0); // ended before saving: stays stopped
    EXPECT_TRUE(sound.Slots[2].Positional);
    EXPECT_EQ(sound.Slots[2].Radius, 7);
    EXPECT_EQ(lib.Playing(), 2);
}

TEST_F(SaveFixture, DamagedBlocksRaiseReadError)
{
    Load("a.bnk");
    Stream groups;
    SoundSaveSeqGroups(sound, groups);
    const std::vector<uint8_t> good = groups.TakeBytes();
    std::vector<std::vector<uint8_t>> bad = {
        {}, std::vector<uint8_t>(good.begin(), good.end() - 1), {0xff, 0xff, 0xff, 0x7f}};
    // Offset 4 skips the group count, and 65 skips the group's bytes before its sequence count.
    std::vector<uint8_t> lie = good;
    lie[4 + 65] = 0xff; // sequence count of the group
    bad.push_back(lie);
    for (const auto& bytes : bad) {
        Stream in(bytes);
        EXPECT_THROW(SoundLoadSeqGroups(sound, in), ReadError);
    }
    // Seven zeroed blocks, fewer than kSoundSlots, cut the slot data short.
    Stream shortSlots(std::vector<uint8_t>(kSaveSlotBytes * 7, 0));
    EXPECT_THROW(SoundLoadSlots(sound, shortSlots), ReadError);

    // A slot saved as playing with a sample the bank lacks stays stopped.
    Stream slots;
    // Each hand-made block is 39 bytes: a status of 1, four zero integers, the sample index and 15
    // zero bytes. Only slot 0 names sample 57, which bank a lacks.
    for (int k = 0; k < kSoundSlots; ++k) {
        slots.WriteInt32(1);
        for (int f = 0; f < 4; ++f)
            slots.WriteInt32(0);
        slots.WriteInt32(k == 0 ? 57 : -1);
        slots.WriteBytes(std::vector<uint8_t>(15, 0).data(), 15);
    }
    Stream in(slots.TakeBytes());
    SoundLoadSlots(sound, in);
    EXPECT_EQ(lib.Playing(), 0);
}

} // namespace
