/*
 * Provides the silent sound library: one static instance whose every call does nothing and whose
 * every query answers 0 or false. Each handle and channel it gives out is therefore the "none"
 * value that the interface accepts everywhere.
 */
#include "sound_library.h"

namespace {

class TSilentSoundLibrary final : public TSoundLibrary {
public:
    void Init() override {}
    int32_t SampleLoadFile(std::string_view) override { return 0; }
    void SampleUnload(int32_t) override {}
    int32_t SamplePlay(int32_t, bool, bool) override { return 0; }
    void SampleStop(int32_t) override {}
    int32_t SampleGetFileLengthMs(int32_t) override { return 0; }
    void ChannelStart(int32_t) override {}
    void ChannelStop(int32_t) override {}
    void ChannelPause(int32_t, bool) override {}
    int32_t ChannelStatus(int32_t) override { return 0; }
    void ChannelSetVolume(int32_t, int32_t) override {}
    int32_t ChannelGetVolume(int32_t) override { return 0; }
    void ChannelSetPan(int32_t, int32_t) override {}
    void ChannelSetLoop(int32_t, bool) override {}
    bool ChannelGetLoop(int32_t) override { return false; }
    void ChannelSetPlayPosition(int32_t, int32_t) override {}
    int32_t ChannelGetPlayPosition(int32_t) override { return 0; }
    int32_t ChannelGetPlayPositionMs(int32_t) override { return 0; }
    int32_t ChannelGetLengthMs(int32_t) override { return 0; }
};

} // namespace

// A function-local static, built on first use and shared by every caller.
TSoundLibrary& SoundLibrarySilent()
{
    static TSilentSoundLibrary library;
    return library;
}
