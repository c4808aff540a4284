/*
 * Exercises sequence playback of a loaded sound bank against a fake sound library. The fixture
 * writes two banks into a test folder, gives each voice sample a playing length in the fake
 * library, sets two subtitle texts and loads bank a. Each test then drives SoundSeqPlayNext,
 * SoundSeqHasMore and the comment and handle queries through a sequence. The checks follow
 * positions as they advance, wrap for looped sequences, survive switching banks and reset for a
 * new game. A last test reads the subtitle table file that fills sound.Comments.
 */
#include "fake_sound_library.h"
#include "game_folder.h"

#include "game/platform/files.h"
#include "game/sound/zelSound.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

namespace {

struct SeqFixture : ::testing::Test {
    TGameFolder folder;
    TFakeSoundLibrary lib;
    TzelSound sound;

    SeqFixture()
    {
        // The fake library reports sample lengths from LengthMs and records the channels it opens
        // in Channels, which the tests count and clear.
        sound.Library = &lib;
        SoundInit(sound);
        // Bank a: five voice lines, "talk" plays them in order, "hum" loops over two.
        std::vector<TBankSampleSpec> samples;
        for (int i = 0; i < 5; ++i)
            samples.push_back({"v" + std::to_string(i), false, "v" + std::to_string(i) + ".ogg", i == 1 ? 0 : 10 + i});
        folder.Write("SFX\\a.bnk", WriteSoundBank(samples, {{"talk", false, {0, 1, 2, 3, 4}}, {"hum", true, {3, 4}}}));
        folder.Write("SFX\\b.bnk", WriteSoundBank({{"x", false, "x.ogg", 0}}, {{"other", false, {0}}}));
        for (int i = 0; i < 5; ++i)
            lib.LengthMs["SFX\\OGG\\v" + std::to_string(i) + ".ogg"] = 1000 + i * 100;
        sound.Comments[10].Set("first");
        sound.Comments[12].Set("third");
        SoundLoadBank(sound, "SFX\\a.bnk");
    }

    // The sample index that the last plain start played.
    int32_t LastPlayed()
    {
        // Starting best at 0 means a slot with channel 0 or below never counts, so the result is
        // -1 when no slot qualifies.
        int32_t last = -1, best = 0;
        for (const auto& slot : sound.Slots)
            if (slot.Channel > best) {
                best = slot.Channel;
                last = slot.SampleIndex;
            }
        return last;
    }
};

TEST_F(SeqFixture, PlaysItemsInOrderThenIsExhausted)
{
    // Cuts "talk" to its first three items, so it runs out after three plays.
    sound.Seqs[0].Items.resize(3);
    const int32_t q = SoundFindSeq(sound, "talk");
    ASSERT_EQ(q, 0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(SoundSeqHasMore(sound, "talk"));
        EXPECT_EQ(SoundSeqNextSampleHandle(sound, q), sound.Samples[size_t(i)].Handle);
        // The result is the item's length: the second pass plays v1 and returns 1100.
        EXPECT_EQ(SoundSeqPlayNext(sound, q), 1000 + i * 100);
        EXPECT_EQ(LastPlayed(), i);
    }
    const size_t channels = lib.Channels.size();
    // An exhausted sequence returns 0 and opens no channel.
    EXPECT_EQ(SoundSeqPlayNext(sound, q), 0);
    EXPECT_EQ(lib.Channels.size(), channels);
    EXPECT_FALSE(SoundSeqHasMore(sound, "talk"));
    EXPECT_EQ(SoundSeqNextComment(sound, q), "");
    EXPECT_EQ(SoundSeqNextSampleHandle(sound, q), 0);
    // Bank a has two sequences, so -1 and 2 are both out of range.
    EXPECT_EQ(SoundSeqPlayNext(sound, -1), 0);
    EXPECT_EQ(SoundSeqPlayNext(sound, 2), 0);
}

TEST_F(SeqFixture, CommentsDescribeTheNextItem)
{
    const int32_t q = SoundFindSeq(sound, "talk");
    // Item 0 is v0 with comment index 10, which holds "first".
    EXPECT_EQ(SoundSeqNextComment(sound, q), "first");
    SoundSeqPlayNext(sound, q);
    EXPECT_EQ(SoundSeqNextComment(sound, q), ""); // CommentIndex 0: no subtitle
    SoundSeqPlayNext(sound, q);
    EXPECT_EQ(SoundSeqNextComment(sound, q), "third");
    sound.Samples[2].CommentIndex = 5000; // outside the table
    EXPECT_EQ(SoundSeqNextComment(sound, q), "");
}

TEST_F(SeqFixture, LoopedSequenceStartsAgain)
{
    const int32_t q = SoundFindSeq(sound, "hum");
    for (int round = 0; round < 3; ++round) {
        SoundSeqPlayNext(sound, q);
        // "hum" holds items {3, 4}, so each round plays 3 then 4 and wraps back to 3.
        EXPECT_EQ(LastPlayed(), 3);
        SoundSeqPlayNext(sound, q);
        EXPECT_EQ(LastPlayed(), 4);
        lib.Channels.clear(); // every slot free again
        EXPECT_TRUE(SoundSeqHasMore(sound, "hum"));
    }
}

TEST_F(SeqFixture, FullSlotsLoseTheItemButTheSequenceMovesOn)
{
    // Eight starts of sample 0 are expected to take every slot.
    for (int i = 0; i < 8; ++i)
        SoundPlaySample(sound, 0);
    const int32_t q = SoundFindSeq(sound, "talk");
    // The call still returns v0's 1000 ms and advances the position, although its item could not
    // start.
    EXPECT_EQ(SoundSeqPlayNext(sound, q), 1000);
    EXPECT_EQ(sound.Seqs[size_t(q)].Position, 1);
}

TEST_F(SeqFixture, PositionsAreRememberedPerBank)
{
    const int32_t q = SoundFindSeq(sound, "talk");
    SoundSeqPlayNext(sound, q);
    SoundSeqPlayNext(sound, q);
    // Bank b has only "other", so "talk" is not found in the current bank.
    SoundLoadBank(sound, "SFX\\b.bnk");
    EXPECT_EQ(SoundFindSeq(sound, "talk"), -1);
    // Answered from the remembered group of bank a.
    EXPECT_TRUE(SoundSeqHasMore(sound, "talk"));
    // Index 0 is now "other" of bank b; its single item plays and the sequence is exhausted.
    SoundSeqPlayNext(sound, 0);
    EXPECT_FALSE(SoundSeqHasMore(sound, "other"));

    SoundLoadBank(sound, "SFX\\a.bnk");
    // Reloading bank a restores the position of 2 left by the two earlier plays.
    EXPECT_EQ(sound.Seqs[0].Position, 2);
    SoundSeqPlayNext(sound, 0);
    EXPECT_EQ(LastPlayed(), 2);
    SoundLoadBank(sound, "SFX\\b.bnk");
    EXPECT_EQ(sound.Seqs[0].Position, 1);
    // One remembered group per bank loaded so far: a and b.
    EXPECT_EQ(sound.SeqGroupCount(), 2);
    EXPECT_FALSE(SoundSeqHasMore(sound, "nothing"));
}

TEST_F(SeqFixture, NewGameStartsEverySequenceAfresh)
{
    SoundSeqPlayNext(sound, 0);
    SoundLoadBank(sound, "SFX\\b.bnk");
    SoundSeqPlayNext(sound, 0);
    // Positions are reset and the remembered groups dropped, so reloading bank a cannot bring back
    // its old position.
    SoundResetSeqPositions(sound);
    SoundClearSeqGroups(sound);
    EXPECT_EQ(sound.Seqs[0].Position, 0);
    SoundLoadBank(sound, "SFX\\a.bnk");
    EXPECT_EQ(sound.Seqs[0].Position, 0);
    EXPECT_EQ(sound.BankName, "SFX\\a.bnk");
}

TEST_F(SeqFixture, DamagedSequenceItemsPlayNothing)
{
    folder.Write("SFX\\c.bnk", WriteSoundBank({{"x", false, "x.ogg", 0}}, {{"bad", false, {7, -4}}, {"void", true, {}}}));
    SoundLoadBank(sound, "SFX\\c.bnk");
    // Items 7 and -4 both lie outside bank c's single sample.
    EXPECT_EQ(SoundSeqNextSampleHandle(sound, 0), 0);
    EXPECT_EQ(SoundSeqPlayNext(sound, 0), 0);
    EXPECT_EQ(SoundSeqPlayNext(sound, 0), 0);
    EXPECT_EQ(SoundSeqPlayNext(sound, 1), 0); // looped without items
    // None of these calls started any playback.
    EXPECT_EQ(lib.Playing(), 0);
}

TEST_F(SeqFixture, SequenceEntryRoundTrips)
{
    TzelSoundSeq seq;
    seq.Name.Set("line");
    seq.Items = {4, 0, 9};
    seq.Looped = true;
    seq.Position = 2;
    Stream out;
    SoundSeqWrite(seq, out);
    // The size is 38 bytes plus 4 per item: 3 items give 12.
    EXPECT_EQ(out.Size(), 38u + 12u);
    Stream in(out.TakeBytes());
    const TzelSoundSeq back = SoundSeqRead(in);
    EXPECT_EQ(back.Name, "line");
    EXPECT_EQ(back.Items, seq.Items);
    EXPECT_TRUE(back.Looped);
    // Position does not survive the write and read; it comes back as 0.
    EXPECT_EQ(back.Position, 0);
}

TEST(SubtitleTable, ReadsTheRawImage)
{
    TGameFolder folder;
    TzelSound sound;
    std::vector<std::string> entries(3);
    // The text is stored as Windows-1251 bytes and compared after converting back.
    entries[1] = Utf8ToCp1251("Привет, мир");
    entries[2] = std::string(255, 'x');
    std::vector<uint8_t> bytes = WriteSubtitleTable(entries);
    bytes.resize(bytes.size() + 10, 0); // a part of entry 3
    // Each entry takes 256 bytes. The first byte acts as the entry's length, as the all-ones file
    // below shows. Here 200 claims more text than the 9 bytes left, and the test expects 'a' then
    // a zero byte.
    bytes[3 * 256] = 200;
    bytes[3 * 256 + 1] = 'a';
    folder.Write("SFX\\Comments\\comments.dat", bytes);
    SoundLoadComments(sound, "comments.dat");
    EXPECT_EQ(Cp1251ToUtf8(sound.Comments[1].View()), "Привет, мир");
    EXPECT_EQ(sound.Comments[2].View().size(), 255u);
    EXPECT_EQ(sound.Comments[3].View().substr(0, 2), std::string_view("a\0", 2));
    EXPECT_TRUE(sound.Comments[4].Empty());

    // Nothing past the table is read.
    std::vector<uint8_t> big(size_t(kCommentCount) * 256 + 4096, 1);
    folder.Write("SFX\\Comments\\big.dat", big);
    // Every length byte is 1. Reading stops after kCommentCount entries, so the extra 4096 bytes
    // are ignored.
    SoundLoadComments(sound, "big.dat");
    EXPECT_EQ(sound.Comments.size(), size_t(kCommentCount));
    EXPECT_EQ(sound.Comments[kCommentCount - 1].Length, 1);

    // A file that is not there throws instead of leaving the table empty.
    EXPECT_THROW(SoundLoadComments(sound, "none.dat"), FileOpenError);
}

} // namespace
