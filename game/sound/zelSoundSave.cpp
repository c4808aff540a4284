// The sound blocks of save games: remembered sequence groups and the effect slots.
#include "zelSound.h"

namespace {

// Bytes per saved group, given to RequireCount with the stored group count before a vector of that
// many groups is made; the 4 matches the int32 sequence count written after each name.
constexpr size_t kGroupHeaderBytes = 65 + 4;
// Bytes per saved sequence for RequireCount; the trailing 4 matches the int32 Position written
// after each sequence.
constexpr size_t kSavedSeqBytes = 38 + 4;

} // namespace

void SoundSaveSeqGroups(TzelSound& sound, Stream& out)
{
    // The live sequences are copied into the current bank's group first, so the written groups
    // include where the current bank stands.
    SoundStoreSeqPositions(sound);
    out.WriteInt32(sound.SeqGroupCount());
    for (int32_t g = 0; g < sound.SeqGroupCount(); ++g) {
        const TzelSoundSeqGroup& group = sound.SeqGroups[size_t(g)];
        out.WriteString(group.Name);
        out.WriteInt32(group.Count());
        for (int32_t i = 0; i < group.Count(); ++i) {
            SoundSeqWrite(group.Seqs[size_t(i)], out);
            // SoundSeqWrite leaves Position out and SoundSeqRead sets it to 0, so it travels here
            // as its own field.
            out.WriteInt32(group.Seqs[size_t(i)].Position);
        }
    }
}

// Groups are read into a local vector and moved into sound only after every group has been read.
void SoundLoadSeqGroups(TzelSound& sound, Stream& in)
{
    SoundClearSeqGroups(sound);
    const int32_t count = in.ReadInt32();
    in.RequireCount(count, kGroupHeaderBytes);
    std::vector<TzelSoundSeqGroup> groups(static_cast<size_t>(count));
    for (auto& group : groups) {
        in.ReadString(group.Name);
        const int32_t seqs = in.ReadInt32();
        in.RequireCount(seqs, kSavedSeqBytes);
        group.Seqs.reserve(size_t(seqs));
        for (int32_t i = 0; i < seqs; ++i) {
            group.Seqs.push_back(SoundSeqRead(in));
            // Must follow SoundSeqRead, which resets Position to 0.
            group.Seqs.back().Position = in.ReadInt32();
        }
    }
    sound.SeqGroups = std::move(groups);
    // When no group has the current bank's name the index is -1 and the restore changes nothing.
    SoundRestoreSeqPositions(sound, SoundFindSeqGroup(sound, sound.BankName.View()));
}

// Twelve fields per slot with no count in front, so SoundLoadSlots must read the same number of
// slots in the same order.
void SoundSaveSlots(TzelSound& sound, Stream& out)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    for (const auto& slot : sound.Slots) {
        // A slot paused by the menu is saved as playing, so that it plays again after loading.
        const int32_t status = lib.ChannelStatus(slot.Channel);
        out.WriteInt32(status == 2 ? 1 : status);
        out.WriteInt32(lib.ChannelGetPlayPosition(slot.Channel));
        out.WriteInt32(slot.SampleHandle);
        out.WriteInt32(lib.ChannelGetLoop(slot.Channel) ? 1 : 0);
        out.WriteInt32(lib.ChannelGetVolume(slot.Channel));
        out.WriteInt32(slot.SampleIndex);
        out.WriteFloat32(slot.X);
        out.WriteFloat32(slot.Y);
        out.WriteFloat32(slot.Radius);
        out.WriteBool(slot.Positional);
        out.WriteBool(slot.DayNight);
        out.WriteBool(slot.Inverse);
    }
}

void SoundLoadSlots(TzelSound& sound, Stream& in)
{
    TSoundLibrary& lib = SoundLibraryOf(sound);
    in.Require(kSaveSlotBytes * kSoundSlots);
    for (auto& slot : sound.Slots) {
        // Every old channel is stopped, so a slot that is skipped below ends up silent.
        lib.ChannelStop(slot.Channel);
        const int32_t status = in.ReadInt32();
        const int32_t position = in.ReadInt32();
        slot.SampleHandle = in.ReadInt32();
        const int32_t loop = in.ReadInt32();
        const int32_t volume = in.ReadInt32();
        slot.SampleIndex = in.ReadInt32();
        slot.X = in.ReadFloat32();
        slot.Y = in.ReadFloat32();
        slot.Radius = in.ReadFloat32();
        slot.Positional = in.ReadBool();
        slot.DayNight = in.ReadBool();
        slot.Inverse = in.ReadBool();
        // A slot naming no sample of the current bank stays stopped.
        if (status != 1 || slot.SampleIndex < 0 || slot.SampleIndex >= sound.SampleCount())
            continue;
        slot.Channel = lib.SamplePlay(sound.Samples[size_t(slot.SampleIndex)].Handle, loop != 0, true);
        // Position and volume go to the channel just returned, after the play call.
        lib.ChannelSetPlayPosition(slot.Channel, position);
        lib.ChannelSetVolume(slot.Channel, volume);
    }
}
