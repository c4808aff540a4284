// The sample files' decoders: OGG Vorbis through libvorbisfile reading from memory, and PCM WAV
// read by the project's stream. A short or damaged file gives an empty result, never an error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// No sample decodes to more than fifteen minutes at the mixer's 44100 Hz; a damaged file that
// claims more is cut there.
constexpr int64_t kSoundMaxFrames = int64_t(44100) * 60 * 15;
// Nor to more frames per byte of its file than this: real files, silence included, stay far
// below, while a small file that lies about its length cannot make us hold much memory.
constexpr int64_t kSoundMaxFramesPerByte = 256;

// The most frames a file of these bytes may decode to.
int64_t SoundFrameLimit(const std::vector<uint8_t>& bytes);

// The decoded sound of a file: interleaved 16-bit frames.
struct TDecodedSound {
    int32_t Channels = 0;
    int32_t Rate = 0;
    std::vector<int16_t> Frames;
};
TDecodedSound SoundDecodeOgg(const std::vector<uint8_t>& bytes);
TDecodedSound SoundDecodeWav(const std::vector<uint8_t>& bytes);

struct OggVorbis_File; // libvorbisfile's decoder

// An OGG file held in memory as libvorbisfile reads it; the bytes must outlive the decoder.
struct MemoryFile {
    const std::vector<uint8_t>* Bytes = nullptr;
    size_t Pos = 0;
};
// Opens the decoder on the file; false when it is no Vorbis stream (nothing to clear then).
bool OggOpen(OggVorbis_File& vf, MemoryFile& file);

struct OggHeader {
    int32_t Channels = 0;
    int32_t Rate = 0;
    int64_t Frames = 0; // at most SoundFrameLimit of the file
};
// Reads the header of a mono or stereo Vorbis file; false for anything else.
bool OggProbe(const std::vector<uint8_t>& bytes, OggHeader& header);
