// The sound library on OpenAL Soft, with the decoders of sound_decode.h (OGG Vorbis through
// libvorbisfile, PCM WAV itself). A sample file is read and its header checked when it is loaded;
// it is decoded the first time it plays, so that loading a bank of many voice lines costs little.
#pragma once

#include "../sound_library.h"

#include <memory>
#include <vector>

enum class TSoundOutput {
    // The system's sound device; without one, a silent mixer that keeps real time.
    Device,
    // An offline mixer that runs only when Render is called: exact and repeatable, for tests.
    Loopback,
};

class TOpenALSoundLibrary final : public TSoundLibrary {
public:
    static constexpr int kRate = 44100;

    explicit TOpenALSoundLibrary(TSoundOutput output);
    ~TOpenALSoundLibrary() override;
    TOpenALSoundLibrary(const TOpenALSoundLibrary&) = delete;
    TOpenALSoundLibrary& operator=(const TOpenALSoundLibrary&) = delete;

    // True when the output is the system's sound device (false: silent or loopback).
    bool HasDevice() const;
    // Loopback only: mixes the next frames and gives them as interleaved left/right floats.
    std::vector<float> Render(int frames);

    void Init() override;
    int32_t SampleLoadFile(std::string_view gamePath) override;
    void SampleUnload(int32_t sample) override;
    int32_t SamplePlay(int32_t sample, bool loop, bool start) override;
    void SampleStop(int32_t sample) override;
    int32_t SampleGetFileLengthMs(int32_t sample) override;
    void ChannelStart(int32_t channel) override;
    void ChannelStop(int32_t channel) override;
    void ChannelPause(int32_t channel, bool pause) override;
    int32_t ChannelStatus(int32_t channel) override;
    void ChannelSetVolume(int32_t channel, int32_t volume) override;
    int32_t ChannelGetVolume(int32_t channel) override;
    void ChannelSetPan(int32_t channel, int32_t pan) override;
    void ChannelSetLoop(int32_t channel, bool loop) override;
    bool ChannelGetLoop(int32_t channel) override;
    void ChannelSetPlayPosition(int32_t channel, int32_t position) override;
    int32_t ChannelGetPlayPosition(int32_t channel) override;
    int32_t ChannelGetPlayPositionMs(int32_t channel) override;
    int32_t ChannelGetLengthMs(int32_t channel) override;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};
