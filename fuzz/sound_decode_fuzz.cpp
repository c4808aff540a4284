// The sample decoders on arbitrary bytes, OGG through libvorbisfile reading from memory and WAV
// through the stream: an empty or whole result of whole frames, never past the frame limit, and
// the OGG header check agreeing with the decoder on the layout.
#include "game/platform/openal/sound_decode.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

void CheckSound(const TDecodedSound& sound, const std::vector<uint8_t>& bytes)
{
    if (sound.Frames.empty())
        return;
    if (sound.Channels != 1 && sound.Channels != 2)
        __builtin_trap();
    if (sound.Rate <= 0 || sound.Frames.size() % size_t(sound.Channels) != 0)
        __builtin_trap();
    if (int64_t(sound.Frames.size() / size_t(sound.Channels)) > kSoundMaxFrames)
        __builtin_trap();
    (void)bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The zero-length file comes through as an empty vector with no data at all.
    const std::vector<uint8_t> bytes(data, data + size);
    const TDecodedSound ogg = SoundDecodeOgg(bytes);
    CheckSound(ogg, bytes);
    if (!ogg.Frames.empty() && int64_t(ogg.Frames.size() / size_t(ogg.Channels)) > SoundFrameLimit(bytes))
        __builtin_trap();
    OggHeader header;
    if (OggProbe(bytes, header)) {
        if (header.Frames < 0 || header.Frames > SoundFrameLimit(bytes))
            __builtin_trap();
        if (!ogg.Frames.empty() && (header.Channels != ogg.Channels || header.Rate != ogg.Rate))
            __builtin_trap();
    }
    CheckSound(SoundDecodeWav(bytes), bytes);
    return 0;
}
