// Background music on two voices that cross-fade at every change of track.
#include "zelSound.h"

#include "findByName.h"

#include "../platform/random.h"

#include <cmath>

namespace {

// A full fade takes two seconds.
constexpr float kFadePerSecond = 0.5f;

TSoundLibrary& MusicLibrary(const TzelBackMusic& music)
{
    return music.Library ? *music.Library : SoundLibrarySilent();
}

int32_t MusicVoiceVolume(const TzelBackMusic& music, int voice)
{
    // Volume (0 to 100) is scaled by the voice's fade level (0 to 1) and rounded half to even:
    // Volume 100 at level 0.25 gives 25.
    return int32_t(std::lrint(double(music.Volume) * double(music.Levels[size_t(voice)])));
}

} // namespace

void MusicInit(TzelBackMusic& music)
{
    music.Samples.clear();
    music.CurrentVoice = -1;
    music.FadingOut = {};
    music.Levels = {};
    music.CurrentSample = -1;
    music.Volume = 100;
    music.Groups.clear();
    music.CurrentGroup = -1;
}

void MusicAddSample(TzelBackMusic& music, std::string_view name)
{
    // The handle takes the next index of Samples; CurrentSample and group items refer to samples
    // by these indexes, in the order they were added.
    music.Samples.push_back(MusicLibrary(music).SampleLoadFile("SFX\\OGG\\" + std::string(name)));
}

int32_t MusicFindGroup(const TzelBackMusic& music, std::string_view name)
{
    return FindByName(music.Groups, name);
}

void MusicAddGroup(TzelBackMusic& music, std::string_view name)
{
    // Empty names and names already present are ignored, so each group name occurs once.
    if (name.empty() || MusicFindGroup(music, name) >= 0)
        return;
    TzelBMSamplesGroup group;
    group.Name.Set(name);
    music.Groups.push_back(std::move(group));
}

void MusicGroupAddSample(TzelBMSamplesGroup& group, int32_t index)
{
    group.Items.push_back(index);
}

void MusicGroupAdvance(TzelBMSamplesGroup& group)
{
    group.Current = group.Current + 1;
    // Wraps to 0 after the last item; an empty group ends with Current 0, which MusicPlayNext
    // treats as past its end.
    if (group.Current >= group.Count())
        group.Current = 0;
}

void MusicFadeOutAll(TzelBackMusic& music)
{
    // With CurrentVoice at -1, MusicTick's handover test matches no voice, so the chain of tracks
    // stops here.
    music.FadingOut = {true, true};
    music.CurrentVoice = -1;
}

void MusicStartVoice(TzelBackMusic& music, int32_t index)
{
    TSoundLibrary& lib = MusicLibrary(music);
    // Voices alternate: -1 or 1 gives voice 0, and 0 gives voice 1. The voice taken is stopped
    // first, which cuts short any fade-out still running on it.
    int32_t v = music.CurrentVoice + 1;
    if (v > 1)
        v = 0;
    lib.ChannelStop(music.Channels[size_t(v)]);
    // A group item naming no loaded track plays nothing, and the chain moves on past it.
    const int32_t handle = index >= 0 && index < music.SampleCount() ? music.Samples[size_t(index)] : 0;
    const int32_t channel = lib.SamplePlay(handle, false, false);
    music.Channels[size_t(v)] = channel;
    // The new voice starts silent at level 0 and fades in while the other one fades out; MusicTick
    // carries out this cross-fade.
    lib.ChannelSetVolume(channel, 0);
    lib.ChannelStart(channel);
    music.Levels[size_t(v)] = 0;
    music.FadingOut[size_t(v)] = false;
    music.FadingOut[size_t(1 - v)] = true;
    music.CurrentVoice = v;
}

void MusicPlayNext(TzelBackMusic& music)
{
    // Without a valid group the music cycles through every added sample in order, going from -1 to
    // 0 on the first call; with no samples nothing starts.
    if (music.CurrentGroup < 0 || music.CurrentGroup >= music.GroupCount()) {
        music.CurrentSample = music.CurrentSample + 1;
        if (music.CurrentSample >= music.SampleCount())
            music.CurrentSample = 0;
        if (music.CurrentSample >= 0 && music.CurrentSample < music.SampleCount())
            MusicStartVoice(music, music.CurrentSample);
        return;
    }
    TzelBMSamplesGroup& group = music.Groups[size_t(music.CurrentGroup)];
    MusicGroupAdvance(group);
    // Only an empty group gets here, because MusicGroupAdvance keeps Current below Count
    // otherwise.
    if (group.Current >= group.Count())
        MusicFadeOutAll(music);
    else
        MusicStartVoice(music, group.Items[size_t(group.Current)]);
}

void MusicSelectGroup(TzelBackMusic& music, int32_t group)
{
    // -1 is a valid choice meaning no group; other out-of-range numbers fade everything out and
    // leave CurrentGroup unchanged.
    if (group < -1 || group >= music.GroupCount()) {
        MusicFadeOutAll(music);
        return;
    }
    music.CurrentGroup = group;
    if (group >= 0) {
        TzelBMSamplesGroup& g = music.Groups[size_t(group)];
        // Only on a group's first selection is Current set to a random item; MusicPlayNext then
        // advances once, so play begins with the item after it.
        if (g.RandomStart) {
            g.Current = int32_t(RandomBelow(GameRandom(), uint32_t(g.Count())));
            g.RandomStart = false;
        }
    }
    MusicPlayNext(music);
}

void MusicTick(TzelBackMusic& music, float dt)
{
    TSoundLibrary& lib = MusicLibrary(music);
    // At 0.5 per second a level goes from 0 to 1 in two seconds; a 20 ms tick moves it by 0.01.
    const float step = dt * kFadePerSecond;
    // The handover below fires when less than kMusicLeadMs remains: a 180000 ms track at 176500 ms
    // passes, since 180000 < 180500. A handover from voice 0 starts voice 1, which gets its first
    // step in this same pass.
    for (int v = 0; v < kMusicVoices; ++v) {
        float& level = music.Levels[size_t(v)];
        const int32_t channel = music.Channels[size_t(v)];
        if (music.FadingOut[size_t(v)]) {
            level = level - step;
            if (level >= 0) {
                lib.ChannelSetVolume(channel, MusicVoiceVolume(music, v));
            } else {
                lib.ChannelStop(channel);
                music.FadingOut[size_t(v)] = false;
                level = 0;
            }
        } else if (level < 1) {
            level = level + step;
            if (level > 1)
                level = 1;
            lib.ChannelSetVolume(channel, MusicVoiceVolume(music, v));
        }
        // Measured once the voice is at full level, so the next track never cuts a fade-in short.
        if (!music.FadingOut[size_t(v)] && level >= 1 && v == music.CurrentVoice &&
            lib.ChannelGetLengthMs(channel) < lib.ChannelGetPlayPositionMs(channel) + kMusicLeadMs)
            MusicPlayNext(music);
    }
}
