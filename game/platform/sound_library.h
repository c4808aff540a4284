// The sound library the sound engine plays through: files become sample handles, playing a
// sample gives a channel id. Handles and channel ids are positive; 0 stands for "none" and is
// accepted everywhere: a channel that is 0, was stopped or has run to its end answers status 0
// and ignores every other call. A file that cannot be loaded gives handle 0, which plays nothing
// and has length 0; the engine does not check for it.
//
// Volumes run from 0 (silent) to 100 (full) and scale the amplitude linearly. Pans run from 0
// (hard left) over 50 (centre) to 100 (hard right) with a linear balance law: at the centre both
// sides play at full level, and moving away from it lowers only the far side, to 0 at the edge
// (left = min(1, (100 - pan) / 50), right = min(1, pan / 50)). A sound at the centre thus plays
// exactly at its volume, and the engine's positional sounds, which stay between 40 and 60, lose at
// most a fifth on one side.
#pragma once

#include <cstdint>
#include <string_view>

class TSoundLibrary {
public:
    virtual ~TSoundLibrary() = default;

    // Opens the output; called once before every other call. Without a sound device the library
    // goes on silently, with channels that still run their course in real time.
    virtual void Init() = 0;

    // The sample handle of a game file (path as "SFX\OGG\name.ogg"); 0 when it cannot be loaded.
    virtual int32_t SampleLoadFile(std::string_view gamePath) = 0;
    // Frees a sample; channels still playing it stop.
    virtual void SampleUnload(int32_t sample) = 0;
    // A new channel for the sample; start true plays at once, false holds it until ChannelStart.
    virtual int32_t SamplePlay(int32_t sample, bool loop, bool start) = 0;
    // Stops every channel that plays the sample.
    virtual void SampleStop(int32_t sample) = 0;
    virtual int32_t SampleGetFileLengthMs(int32_t sample) = 0;

    virtual void ChannelStart(int32_t channel) = 0;
    virtual void ChannelStop(int32_t channel) = 0;
    virtual void ChannelPause(int32_t channel, bool pause) = 0;
    // 0 no sound (free), 1 playing, 2 paused.
    virtual int32_t ChannelStatus(int32_t channel) = 0;
    virtual void ChannelSetVolume(int32_t channel, int32_t volume) = 0;
    virtual int32_t ChannelGetVolume(int32_t channel) = 0;
    virtual void ChannelSetPan(int32_t channel, int32_t pan) = 0;
    virtual void ChannelSetLoop(int32_t channel, bool loop) = 0;
    virtual bool ChannelGetLoop(int32_t channel) = 0;
    // An opaque position: only a value from ChannelGetPlayPosition may be passed back.
    virtual void ChannelSetPlayPosition(int32_t channel, int32_t position) = 0;
    virtual int32_t ChannelGetPlayPosition(int32_t channel) = 0;
    virtual int32_t ChannelGetPlayPositionMs(int32_t channel) = 0;
    virtual int32_t ChannelGetLengthMs(int32_t channel) = 0;
};

// A library that loads nothing and plays nothing: every handle and channel is 0. The sound record
// uses it until the game shell hands it the real one.
TSoundLibrary& SoundLibrarySilent();
