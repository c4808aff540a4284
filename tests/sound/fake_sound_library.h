// A sound library for tests: it plays nothing but keeps what each channel was told, and lets a
// test say how long each file is and move channels along or end them.
#pragma once

#include "game/platform/sound_library.h"

#include <map>
#include <string>
#include <vector>

// Handles and channel ids each count up from 1, and a load of a path listed in Missing returns 0
// without taking a handle. Channel status is 1 playing, 2 paused and 0 ended. Setters on a channel
// that is unknown or ended do nothing, and getters answer 0 or false.
class TFakeSoundLibrary final : public TSoundLibrary {
public:
    // Status is set to 1 by SamplePlay, to 2 or 1 by ChannelPause, and to 0 by ChannelStop,
    // SampleStop or Finish.
    struct Channel {
        int32_t Sample = 0;
        int32_t Status = 0;
        bool Loop = false;
        bool Started = false;
        int32_t Volume = 100;
        int32_t Pan = 50;
        int32_t PositionMs = 0;
        std::vector<int32_t> Volumes; // every volume it was given, in order
    };

    // Length of the files by game path; a path not listed loads with this length.
    std::map<std::string, int32_t> LengthMs;
    // Used by SampleGetFileLengthMs for any loaded path that has no entry in LengthMs.
    int32_t DefaultLengthMs = 1000;
    // Paths that fail to load (handle 0).
    std::vector<std::string> Missing;

    // Every load attempt is recorded here, including paths in Missing that return handle 0.
    std::vector<std::string> Loaded;  // paths, in load order
    std::vector<int32_t> Unloaded;    // handles
    // Every SampleStop argument is recorded here, 0 included, even though a 0 stops nothing.
    std::vector<int32_t> StoppedSamples;
    // Only successful loads get an entry, so asking for the length of handle 0 or of an unknown
    // handle answers 0.
    std::map<int32_t, std::string> Paths;
    // Ended channels are kept with status 0, so At can still inspect them after a stop.
    std::map<int32_t, Channel> Channels;
    int32_t InitCalls = 0;

    // Ends a channel as if its sound had run out.
    void Finish(int32_t channel) { Channels[channel].Status = 0; }
    // Unlike Live, this returns ended channels too, and it throws std::out_of_range for an id that
    // was never created.
    Channel& At(int32_t channel) { return Channels.at(channel); }
    // Paused channels (status 2) are counted as well as playing ones.
    int32_t Playing() const
    {
        int32_t n = 0;
        for (const auto& [id, c] : Channels)
            n += c.Status != 0;
        return n;
    }

    void Init() override { ++InitCalls; }
    // The path is recorded before the Missing check. The counter only moves on success, so
    // successful handles stay consecutive.
    int32_t SampleLoadFile(std::string_view gamePath) override
    {
        const std::string path(gamePath);
        Loaded.push_back(path);
        for (const auto& m : Missing)
            if (m == path)
                return 0;
        const int32_t id = nextSample_++;
        Paths[id] = path;
        return id;
    }
    // Only the handle is recorded. Paths keeps it, so the length is still answered after an
    // unload.
    void SampleUnload(int32_t sample) override { Unloaded.push_back(sample); }
    // Any non-zero handle gets a channel, even one never issued. Status is 1 even when start is
    // false, and only Started shows whether the channel was started.
    int32_t SamplePlay(int32_t sample, bool loop, bool start) override
    {
        if (sample == 0)
            return 0;
        const int32_t id = nextChannel_++;
        Channel& c = Channels[id];
        c.Sample = sample;
        c.Loop = loop;
        c.Started = start;
        c.Status = 1;
        return id;
    }
    // Channels of the sample are ended whether playing or paused. A sample of 0 is logged but ends
    // nothing.
    void SampleStop(int32_t sample) override
    {
        StoppedSamples.push_back(sample);
        for (auto& [id, c] : Channels)
            if (c.Sample == sample && sample != 0)
                c.Status = 0;
    }
    int32_t SampleGetFileLengthMs(int32_t sample) override
    {
        const auto it = Paths.find(sample);
        if (it == Paths.end())
            return 0;
        const auto len = LengthMs.find(it->second);
        return len == LengthMs.end() ? DefaultLengthMs : len->second;
    }
    // Only Started changes, so a paused channel stays at status 2.
    void ChannelStart(int32_t channel) override
    {
        if (Channel* c = Live(channel))
            c->Started = true;
    }
    void ChannelStop(int32_t channel) override
    {
        if (Channel* c = Live(channel))
            c->Status = 0;
    }
    void ChannelPause(int32_t channel, bool pause) override
    {
        if (Channel* c = Live(channel))
            c->Status = pause ? 2 : 1;
    }
    int32_t ChannelStatus(int32_t channel) override
    {
        const Channel* c = Live(channel);
        return c ? c->Status : 0;
    }
    // Volumes grows only for live channels; calls on ended channels leave no trace.
    void ChannelSetVolume(int32_t channel, int32_t volume) override
    {
        if (Channel* c = Live(channel)) {
            c->Volume = volume;
            c->Volumes.push_back(volume);
        }
    }
    int32_t ChannelGetVolume(int32_t channel) override
    {
        const Channel* c = Live(channel);
        return c ? c->Volume : 0;
    }
    void ChannelSetPan(int32_t channel, int32_t pan) override
    {
        if (Channel* c = Live(channel))
            c->Pan = pan;
    }
    void ChannelSetLoop(int32_t channel, bool loop) override
    {
        if (Channel* c = Live(channel))
            c->Loop = loop;
    }
    bool ChannelGetLoop(int32_t channel) override
    {
        const Channel* c = Live(channel);
        return c && c->Loop;
    }
    void ChannelSetPlayPosition(int32_t channel, int32_t position) override
    {
        if (Channel* c = Live(channel))
            c->PositionMs = position;
    }
    // Positions are held in milliseconds here, so both position getters return the same number.
    int32_t ChannelGetPlayPosition(int32_t channel) override { return ChannelGetPlayPositionMs(channel); }
    int32_t ChannelGetPlayPositionMs(int32_t channel) override
    {
        const Channel* c = Live(channel);
        return c ? c->PositionMs : 0;
    }
    int32_t ChannelGetLengthMs(int32_t channel) override
    {
        const Channel* c = Live(channel);
        return c ? SampleGetFileLengthMs(c->Sample) : 0;
    }

private:
    // Returns null for unknown or ended ids. Channel 0 is never handed out by SamplePlay, and
    // Finish only adds entries with status 0, so id 0 is never live.
    Channel* Live(int32_t channel)
    {
        const auto it = Channels.find(channel);
        return it == Channels.end() || it->second.Status == 0 ? nullptr : &it->second;
    }
    // Both counters start at 1 so that 0 stays free to mean a failed load or no channel.
    int32_t nextSample_ = 1;
    int32_t nextChannel_ = 1;
};
