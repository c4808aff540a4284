/*
 * Produces audio data files: sound banks and the subtitle table through Stream, sine tones for
 * sample data, and encoders that turn interleaved float frames into Ogg Vorbis (through libvorbis
 * and libogg) or into 16-bit PCM WAV. Both encoders take the channel count and step through the
 * frames by it.
 */
#include "sound.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

std::vector<uint8_t> WriteSoundBank(const std::vector<TBankSampleSpec>& samples, const std::vector<TBankSeqSpec>& seqs)
{
    Stream out;
    // Two zero int32s lead the bank, before the sample count.
    out.WriteInt32(0);
    out.WriteInt32(0);
    out.WriteInt32(int32_t(samples.size()));
    for (const auto& s : samples) {
        out.WriteString<32>(s.Name);
        out.WriteBool(s.Looped);
        out.WriteString<32>(s.FileName);
        out.WriteInt32(s.CommentIndex);
    }
    out.WriteInt32(int32_t(seqs.size()));
    for (const auto& q : seqs) {
        out.WriteString<32>(q.Name);
        // Within a sequence the item count is written before the looped flag, an order that
        // differs from the fields of TBankSeqSpec.
        out.WriteInt32(int32_t(q.Items.size()));
        out.WriteBool(q.Looped);
        for (const int32_t item : q.Items)
            out.WriteInt32(item);
    }
    return out.TakeBytes();
}

std::vector<uint8_t> WriteSubtitleTable(const std::vector<std::string>& entries)
{
    Stream out;
    // No count is written; the entries follow one another, each in the fixed-width field of
    // WriteString<255>.
    for (const auto& e : entries)
        out.WriteString<255>(e);
    return out.TakeBytes();
}

std::vector<float> MakeTone(int32_t ms, float hz, float amplitude, int32_t rate)
{
    // The 64-bit product keeps ms * rate from overflowing; 500 ms at 44100 Hz gives 22050 samples.
    const size_t n = size_t(int64_t(ms) * rate / 1000);
    std::vector<float> frames(n);
    for (size_t i = 0; i < n; ++i)
        frames[i] = amplitude * float(std::sin(2.0 * std::numbers::pi * hz * double(i) / rate));
    return frames;
}

namespace {

void AppendPage(std::vector<uint8_t>& out, const ogg_page& page)
{
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<uint8_t> WriteOggVorbis(const std::vector<float>& frames, int32_t channels, int32_t rate,
                                    int64_t claimedFrames)
{
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    // If the encoder cannot be set up, an empty vector is returned, after clearing the only
    // structure set up so far.
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.6f) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // The three header packets are flushed onto their own pages before any audio, so no audio
    // packet shares a page with them.
    while (ogg_stream_flush(&os, &page) != 0)
        AppendPage(out, page);

    const size_t total = frames.size() / size_t(channels);
    size_t done = 0;
    constexpr size_t kChunk = 4096;
    bool eos = false;
    while (!eos) {
        // Once all frames are fed, n is 0 and vorbis_analysis_wrote(0) marks the end of the input.
        // The loop keeps draining blocks until a page that carries the end-of-stream flag comes
        // out.
        const size_t n = std::min(kChunk, total - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, int(n));
            for (size_t i = 0; i < n; ++i)
                for (int32_t c = 0; c < channels; ++c)
                    buffer[c][i] = frames[(done + i) * size_t(channels) + size_t(c)];
            vorbis_analysis_wrote(&vd, int(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&vd, 0);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                // Only the end-of-stream packet's granule position is replaced, so the stored
                // length can disagree with the audio actually encoded.
                if (packet.e_o_s && claimedFrames >= 0)
                    packet.granulepos = claimedFrames;
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page))
                        eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<uint8_t> WriteWav(const std::vector<float>& frames, int32_t channels, int32_t rate)
{
    Stream out;
    // Each sample takes two bytes. 44100 mono frames give 88200 data bytes and a RIFF size of
    // 88236, where the 36 covers the header after the size field.
    const uint32_t dataBytes = uint32_t(frames.size() * 2);
    out.WriteBytes("RIFF", 4);
    out.WriteUInt32(36 + dataBytes);
    out.WriteBytes("WAVE", 4);
    out.WriteBytes("fmt ", 4);
    out.WriteUInt32(16);
    out.WriteUInt16(1);
    out.WriteUInt16(uint16_t(channels));
    out.WriteUInt32(uint32_t(rate));
    out.WriteUInt32(uint32_t(rate * channels * 2));
    out.WriteUInt16(uint16_t(channels * 2));
    out.WriteUInt16(16);
    out.WriteBytes("data", 4);
    out.WriteUInt32(dataBytes);
    for (const float f : frames)
        out.WriteInt16(int16_t(std::lrint(std::clamp(f, -1.0f, 1.0f) * 32767.0f)));
    return out.TakeBytes();
}
