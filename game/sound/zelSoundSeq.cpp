// Voice sequences, their positions remembered per bank, and the subtitle table.
#include "zelSound.h"

#include "findByName.h"

#include "../platform/files.h"

#include <algorithm>

namespace {

// The live sequence i when it has an item to give, its Position moved back to the first item
// once a looped sequence has run past its end; null otherwise.
TzelSoundSeq* SeqWithNextItem(TzelSound& sound, int32_t index)
{
    if (index < 0 || index >= sound.SeqCount())
        return nullptr;
    TzelSoundSeq& seq = sound.Seqs[size_t(index)];
    if (seq.Position >= seq.Count() && !seq.Looped)
        return nullptr;
    if (seq.Position > seq.Count() - 1 || seq.Position < 0)
        seq.Position = 0;
    // A looped sequence without items has nothing to give either.
    if (seq.Count() <= 0)
        return nullptr;
    return &seq;
}

bool SeqHasMore(const TzelSoundSeq& seq)
{
    return seq.Position < seq.Count() || seq.Looped;
}

} // namespace

void SoundCommentsRead(TzelSound& sound, Stream& in)
{
    // The file is the raw image of the table; a short file fills the first entries (the last one
    // maybe in part) and whatever lies past the table's size is not read.
    for (size_t k = 0; k < size_t(kCommentCount) && in.Remaining() > 0; ++k) {
        ShortString<255>& entry = sound.Comments[k];
        entry = ShortString<255>();
        const size_t take = std::min(in.Remaining(), kCommentBytes);
        entry.Length = in.ReadByte();
        in.ReadBytes(entry.Chars.data(), take - 1);
    }
}

void SoundLoadComments(TzelSound& sound, std::string_view name)
{
    GameFileReadWith("subtitle table", "SFX\\Comments\\" + std::string(name),
                     [&](Stream& in) { SoundCommentsRead(sound, in); });
}

TzelSoundSeq SoundSeqRead(Stream& in)
{
    TzelSoundSeq seq;
    in.ReadString(seq.Name);
    const int32_t count = in.ReadInt32();
    seq.Looped = in.ReadBool();
    in.RequireCount(count, 4);
    seq.Items.resize(size_t(count));
    in.ReadInt32s(seq.Items);
    seq.Position = 0;
    return seq;
}

void SoundSeqWrite(const TzelSoundSeq& seq, Stream& out)
{
    out.WriteString(seq.Name);
    out.WriteInt32(seq.Count());
    out.WriteBool(seq.Looped);
    for (int32_t i = 0; i < seq.Count(); ++i)
        out.WriteInt32(seq.Items[size_t(i)]);
}

int32_t SoundFindSeq(const TzelSound& sound, std::string_view name)
{
    return FindByName(sound.Seqs, name);
}

int32_t SoundSeqPlayNext(TzelSound& sound, int32_t index)
{
    TzelSoundSeq* seq = SeqWithNextItem(sound, index);
    if (!seq)
        return 0;
    const int32_t sample = seq->Items[size_t(seq->Position)];
    // With every slot busy the item is lost, but the sequence still moves on.
    SoundPlaySample(sound, sample);
    const int32_t length = SoundSampleLengthMs(sound, sample);
    seq->Position = seq->Position + 1;
    return length;
}

std::string_view SoundSeqNextComment(TzelSound& sound, int32_t index)
{
    const TzelSoundSeq* seq = SeqWithNextItem(sound, index);
    if (!seq)
        return {};
    return SoundSampleComment(sound, seq->Items[size_t(seq->Position)]);
}

int32_t SoundSeqNextSampleHandle(TzelSound& sound, int32_t index)
{
    const TzelSoundSeq* seq = SeqWithNextItem(sound, index);
    if (!seq)
        return 0;
    const int32_t sample = seq->Items[size_t(seq->Position)];
    if (sample < 0 || sample >= sound.SampleCount())
        return 0;
    return sound.Samples[size_t(sample)].Handle;
}

bool SoundSeqHasMore(const TzelSound& sound, std::string_view name)
{
    const int32_t live = SoundFindSeq(sound, name);
    if (live >= 0)
        return SeqHasMore(sound.Seqs[size_t(live)]);
    // A bank that is not current answers from its remembered group; the last group holding the
    // name decides.
    bool answer = false;
    for (int32_t g = 0; g < sound.SeqGroupCount(); ++g) {
        const TzelSoundSeqGroup& group = sound.SeqGroups[size_t(g)];
        for (int32_t i = 0; i < group.Count(); ++i) {
            if (group.Seqs[size_t(i)].Name == name) {
                answer = SeqHasMore(group.Seqs[size_t(i)]);
                break;
            }
        }
    }
    return answer;
}

void SoundResetSeqPositions(TzelSound& sound)
{
    for (auto& seq : sound.Seqs)
        seq.Position = 0;
}

void SoundAddSeqGroup(TzelSound& sound, std::string_view name)
{
    TzelSoundSeqGroup group;
    group.Name.Set(name);
    sound.SeqGroups.push_back(std::move(group));
}

int32_t SoundFindSeqGroup(const TzelSound& sound, std::string_view name)
{
    return FindByName(sound.SeqGroups, name);
}

void SoundStoreSeqPositions(TzelSound& sound)
{
    if (sound.BankName.Empty())
        return;
    int32_t g = SoundFindSeqGroup(sound, sound.BankName.View());
    if (g < 0) {
        SoundAddSeqGroup(sound, sound.BankName.View());
        g = sound.SeqGroupCount() - 1;
        TzelSoundSeqGroup& fresh = sound.SeqGroups[size_t(g)];
        fresh.Seqs.resize(size_t(sound.SeqCount()));
    }
    // An existing group keeps its own count; it never takes more sequences than it has room for.
    TzelSoundSeqGroup& group = sound.SeqGroups[size_t(g)];
    const int32_t n = std::min(sound.SeqCount(), group.Count());
    for (int32_t i = 0; i < n; ++i)
        group.Seqs[size_t(i)] = sound.Seqs[size_t(i)];
}

void SoundRestoreSeqPositions(TzelSound& sound, int32_t group)
{
    if (group < 0 || group >= sound.SeqGroupCount())
        return;
    const TzelSoundSeqGroup& g = sound.SeqGroups[size_t(group)];
    // A group made from another file of the same name may hold more sequences than the bank.
    const int32_t n = std::min(g.Count(), sound.SeqCount());
    for (int32_t i = 0; i < n; ++i)
        sound.Seqs[size_t(i)].Position = g.Seqs[size_t(i)].Position;
}

void SoundClearSeqGroups(TzelSound& sound)
{
    sound.SeqGroups.clear();
}
