// Writers of the sound files: sound banks, the subtitle table and the sample files themselves.
#pragma once

#include "formats.h"

#include <cstdint>
#include <string>
#include <vector>

struct TBankSampleSpec {
    std::string Name;
    bool Looped = false;
    std::string FileName;
    int32_t CommentIndex = 0;
};

struct TBankSeqSpec {
    std::string Name;
    bool Looped = false;
    std::vector<int32_t> Items;
};

// A sound bank as the game reads it from "SFX\<name>".
std::vector<uint8_t> WriteSoundBank(const std::vector<TBankSampleSpec>& samples, const std::vector<TBankSeqSpec>& seqs);

// The subtitle table image: entries (Windows-1251 text, at most 255 bytes) from entry 0 on.
std::vector<uint8_t> WriteSubtitleTable(const std::vector<std::string>& entries);

// A tone of the given length: a sine at hz with the peak amplitude (0..1), 44100 Hz.
std::vector<float> MakeTone(int32_t ms, float hz, float amplitude, int32_t rate = 44100);

// OGG Vorbis of mono or stereo (interleaved) float frames. A claimed frame count of 0 or more is
// written into the last packet in place of the true one, as a damaged file would.
std::vector<uint8_t> WriteOggVorbis(const std::vector<float>& frames, int32_t channels, int32_t rate,
                                    int64_t claimedFrames = -1);

// 16-bit PCM WAV of mono or stereo (interleaved) float frames.
std::vector<uint8_t> WriteWav(const std::vector<float>& frames, int32_t channels, int32_t rate);
