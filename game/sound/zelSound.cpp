// Samples, sound banks and the eight effect slots.
#include "zelSound.h"

#include "findByName.h"

#include "../platform/files.h"

#include <cmath>

namespace {

// The per-entry size given to RequireCount for a bank's sample table; the sequence table uses 38.
constexpr size_t kSampleEntryBytes = 71;

int32_t RoundHalfEven(double value)
{
    // lrint in the default rounding mode rounds halves to even: 2.5 gives 2, and 3.5 gives 4.
    return int32_t(std::lrint(value));
}

bool SampleIndexValid(const TzelSound& sound, int32_t index)
{
    return index >= 0 && index < sound.SampleCount();
}

// The slot a start of sample index takes: null when every slot is busy, or when the index is no
// sample of the bank (damaged banks give sequence items past it), so that nothing plays.
TzelSoundSlot* SoundStartSlot(TzelSound& sound, int32_t index)
{
    if (!SampleIndexValid(sound, index))
        return nullptr;
    const int32_t k = SoundFindFreeSlot(sound);
    return k < 0 ? nullptr : &sound.Slots[size_t(k)];
}

} // namespace

TSoundLibrary& SoundLibraryOf(const TzelSound& sound)
{
    return sound.Library ? *sound.Library : SoundLibrarySilent();
}

void SoundInit(TzelSound& sound)
{
    SoundLibraryOf(sound).Init();
    for (auto& slot : sound.Slots) {
        slot.Positional = false;
        slot.DayNight = false;
        slot.SampleHandle = -1;
    }
    // The music shares the record's library, so Library must be set before this call for the music
    // to sound.
    sound.Music.Library = sound.Library;
    MusicInit(sound.Music);
    // An empty BankName means no bank, so the next SoundLoadBank with a non-empty path reads its
    // file.
    sound.BankName.Set("");
    sound.SeqGroups.clear();
}

TzelSoundSample SoundSampleRead(Stream& in)
{
    TzelSoundSample sample;
    // The file holds the name, the looped flag, the file name and the subtitle index in this
    // order, which differs from the order of the fields.
    in.ReadString(sample.Name);
    sample.Looped = in.ReadBool();
    in.ReadString(sample.FileName);
    sample.CommentIndex = in.ReadInt32();
    return sample;
}

void SoundSampleLoad(TzelSound& sound, TzelSoundSample& sample)
{
    sample.Handle = SoundLibraryOf(sound).SampleLoadFile("SFX\\OGG\\" + sample.FileName.Str());
}

void SoundSampleUnload(TzelSound& sound, TzelSoundSample& sample)
{
    SoundLibraryOf(sound).SampleUnload(sample.Handle);
}

void SoundUnloadSamples(TzelSound& sound)
{
    for (auto& sample : sound.Samples)
        SoundSampleUnload(sound, sample);
    sound.Samples.clear();
}

void SoundLoadBankFromStream(TzelSound& sound, Stream& in)
{
    // The whole file is taken apart before anything of the old bank is dropped, so that a short
    // or corrupt file leaves the current bank playing.
    in.ReadInt32();
    // This value and the one before it are read and not used; the sample count follows them.
    in.ReadInt32();
    const int32_t sampleCount = in.ReadInt32();
    // The count is checked against the stream before reserve takes memory for it.
    in.RequireCount(sampleCount, kSampleEntryBytes);
    std::vector<TzelSoundSample> samples;
    samples.reserve(size_t(sampleCount));
    for (int32_t i = 0; i < sampleCount; ++i)
        samples.push_back(SoundSampleRead(in));
    const int32_t seqCount = in.ReadInt32();
    in.RequireCount(seqCount, 38);
    std::vector<TzelSoundSeq> seqs;
    seqs.reserve(size_t(seqCount));
    for (int32_t i = 0; i < seqCount; ++i)
        seqs.push_back(SoundSeqRead(in));

    // Positions are stored while Seqs still holds the old bank's sequences, before they are
    // replaced below.
    SoundStoreSeqPositions(sound);
    SoundUnloadSamples(sound);
    sound.Samples = std::move(samples);
    for (auto& sample : sound.Samples)
        SoundSampleLoad(sound, sample);
    sound.Seqs = std::move(seqs);
}

void SoundLoadBank(TzelSound& sound, std::string_view path)
{
    // Asking for the current bank again changes nothing, and its sequence positions stay as they
    // are.
    if (sound.BankName == path)
        return;
    GameFileReadWith("sound bank", path, [&](Stream& in) { SoundLoadBankFromStream(sound, in); });
    // BankName changes only after the read has succeeded, so an exception leaves the old name with
    // the old bank.
    sound.BankName.Set(path);
    // The new bank's sequences take the positions remembered in the group named after it.
    SoundRestoreSeqPositions(sound, SoundFindSeqGroup(sound, sound.BankName.View()));
}

void SoundUnloadBank(TzelSound& sound)
{
    if (sound.BankName.Empty())
        return;
    SoundStoreSeqPositions(sound);
    SoundUnloadSamples(sound);
    sound.Seqs.clear();
    sound.BankName.Set("");
}

int32_t SoundFindSample(const TzelSound& sound, std::string_view name)
{
    return FindByName(sound.Samples, name);
}

int32_t SoundFindFreeSlot(TzelSound& sound)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    for (int32_t k = 0; k < kSoundSlots; ++k)
        if (lib.ChannelStatus(sound.Slots[size_t(k)].Channel) == 0)
            return k;
    return -1;
}

void SoundPlaySample(TzelSound& sound, int32_t index)
{
    TzelSoundSlot* const free = SoundStartSlot(sound, index);
    if (!free)
        return;
    TzelSoundSlot& slot = *free;
    TSoundLibrary& lib = SoundLibraryOf(sound);
    const TzelSoundSample& sample = sound.Samples[size_t(index)];
    slot.Channel = lib.SamplePlay(sample.Handle, false, true);
    slot.SampleHandle = sample.Handle;
    lib.ChannelSetLoop(slot.Channel, sample.Looped);
    slot.Positional = false;
    slot.DayNight = false;
    slot.SampleIndex = index;
    // Plays at SoundVolume as it is, while positional and day-night slots get their levels from
    // the update procedures.
    lib.ChannelSetVolume(slot.Channel, sound.SoundVolume);
}

void SoundPlayPositional(TzelSound& sound, int32_t index, float x, float y, float radius)
{
    TzelSoundSlot* const free = SoundStartSlot(sound, index);
    if (!free)
        return;
    TzelSoundSlot& slot = *free;
    TSoundLibrary& lib = SoundLibraryOf(sound);
    const TzelSoundSample& sample = sound.Samples[size_t(index)];
    // Held silent until the next listener update gives it its level and pan.
    slot.Channel = lib.SamplePlay(sample.Handle, false, false);
    lib.ChannelSetVolume(slot.Channel, 0);
    lib.ChannelStart(slot.Channel);
    lib.ChannelSetLoop(slot.Channel, sample.Looped);
    slot.Positional = true;
    slot.DayNight = false;
    // SoundUpdatePositional measures the listener against X, Y and Radius.
    slot.X = x;
    slot.Y = y;
    slot.Radius = radius;
    slot.SampleIndex = index;
}

void SoundPlayDayNight(TzelSound& sound, int32_t index, bool inverse)
{
    TzelSoundSlot* const free = SoundStartSlot(sound, index);
    if (!free)
        return;
    TzelSoundSlot& slot = *free;
    TSoundLibrary& lib = SoundLibraryOf(sound);
    const TzelSoundSample& sample = sound.Samples[size_t(index)];
    slot.Channel = lib.SamplePlay(sample.Handle, false, true);
    lib.ChannelSetLoop(slot.Channel, sample.Looped);
    // Stays silent until SoundUpdateDayNight sets its level.
    lib.ChannelSetVolume(slot.Channel, 0);
    slot.DayNight = true;
    slot.Positional = false;
    slot.Inverse = inverse;
    slot.SampleIndex = index;
}

void SoundStopSample(TzelSound& sound, int32_t index)
{
    if (SampleIndexValid(sound, index))
        SoundLibraryOf(sound).SampleStop(sound.Samples[size_t(index)].Handle);
}

void SoundStopSampleHandle(TzelSound& sound, int32_t handle)
{
    SoundLibraryOf(sound).SampleStop(handle);
}

int32_t SoundSampleLengthMs(TzelSound& sound, int32_t index)
{
    if (!SampleIndexValid(sound, index))
        return 0;
    // Gives 0 for an index outside the bank, and otherwise the library's length of the sample's
    // file.
    return SoundLibraryOf(sound).SampleGetFileLengthMs(sound.Samples[size_t(index)].Handle);
}

std::string_view SoundSampleComment(const TzelSound& sound, int32_t index)
{
    if (!SampleIndexValid(sound, index))
        return {};
    const int32_t comment = sound.Samples[size_t(index)].CommentIndex;
    // Index 0 means no subtitle; indexes past the table come from damaged banks.
    if (comment <= 0 || comment >= int32_t(sound.Comments.size()))
        return {};
    return sound.Comments[size_t(comment)].View();
}

void SoundStopSlots(TzelSound& sound)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    // Every one of the eight slots is stopped, free ones included.
    for (const auto& slot : sound.Slots)
        lib.ChannelStop(slot.Channel);
}

void SoundPauseSlots(TzelSound& sound, bool pause)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    for (const auto& slot : sound.Slots)
        lib.ChannelPause(slot.Channel, pause);
}

void SoundUpdatePositional(TzelSound& sound, float lx, float ly)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    for (const auto& slot : sound.Slots) {
        if (!slot.Positional)
            continue;
        const float dx = lx - slot.X;
        const float dy = std::fabs(ly - slot.Y);
        // Distance as a percentage of Radius sets the level: radius 200 at distance 50 gives r =
        // 25 and v = 75, and with SoundVolume 80 the channel gets 60. At or beyond the radius,
        // where r ≥ 100, v is 0.
        const float dist = std::sqrt(dx * dx + dy * dy);
        // A radius of 0 or below has no audible range: the sound stays silent.
        int32_t v = 0;
        if (slot.Radius > 0) {
            const double r = double(dist) / double(slot.Radius) * 100.0;
            v = r >= 100.0 ? 0 : 100 - RoundHalfEven(r);
        }
        if (v < 0)
            v = 0;
        lib.ChannelSetVolume(slot.Channel, RoundHalfEven(double(sound.SoundVolume) * v / 100.0));
        if (v > 0) {
            // Pan moves from the centre 50 by ten per radius of horizontal offset: a listener 100
            // right of the source with radius 200 gives 50 - 5 = 45. A silent slot keeps its
            // previous pan.
            float pan = 50.0f - dx / slot.Radius * 10.0f;
            if (pan > 100.0f)
                pan = 100.0f;
            if (pan < 0.0f)
                pan = 0.0f;
            lib.ChannelSetPan(slot.Channel, RoundHalfEven(pan));
        }
    }
}

void SoundUpdateDayNight(TzelSound& sound, int32_t level)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    for (const auto& slot : sound.Slots) {
        if (!slot.DayNight)
            continue;
        // int64 keeps 100 - level from overflowing. Inverse slots take 100 - level, so level 30
        // gives 70, which becomes 70 at SoundVolume 100. Negative values become 0; values above
        // 100 are not capped.
        int64_t v = slot.Inverse ? 100 - int64_t(level) : int64_t(level);
        if (v < 0)
            v = 0;
        lib.ChannelSetVolume(slot.Channel, RoundHalfEven(double(sound.SoundVolume) * double(v) / 100.0));
    }
}

void SoundUpdateMusic(TzelSound& sound, float dt)
{
    // Fades advance by dt in seconds, at the rate MusicTick uses.
    MusicTick(sound.Music, dt);
}
