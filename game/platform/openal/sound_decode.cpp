/*
 * Decodes sample file bytes held in memory into interleaved 16-bit frames. OGG goes through
 * libvorbisfile, whose callbacks move a MemoryFile cursor over the caller's byte vector: OggProbe
 * opens the stream only for its header, while SoundDecodeOgg reads the whole stream in 8 KB
 * chunks. WAV is walked chunk by chunk with the project's Stream, and any ReadError yields an
 * empty result. The OGG path caps frames by SoundFrameLimit, the WAV path by kSoundMaxFrames.
 */
#include "sound_decode.h"

#include "../stream.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>

int64_t SoundFrameLimit(const std::vector<uint8_t>& bytes)
{
    // A 1000-byte file may give at most 256000 frames; large files are capped at kSoundMaxFrames
    // instead.
    return std::min(kSoundMaxFrames, int64_t(bytes.size()) * kSoundMaxFramesPerByte);
}

namespace {

size_t MemRead(void* ptr, size_t size, size_t nmemb, void* source)
{
    auto* f = static_cast<MemoryFile*>(source);
    const size_t left = f->Bytes->size() - f->Pos;
    // Only whole items are read: with size 4 and 10 bytes left, 2 items are copied and the 2-byte
    // tail stays unread.
    const size_t n = size == 0 ? 0 : std::min(nmemb, left / size);
    // An empty file has no bytes to point at: memcpy must not be handed its null data.
    if (n == 0)
        return 0;
    std::memcpy(ptr, f->Bytes->data() + f->Pos, n * size);
    f->Pos += n * size;
    return n;
}

int MemSeek(void* source, ogg_int64_t offset, int whence)
{
    auto* f = static_cast<MemoryFile*>(source);
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = int64_t(f->Pos);
    else if (whence == SEEK_END)
        base = int64_t(f->Bytes->size());
    const int64_t pos = base + offset;
    // A seek before the start or past the end fails with -1 and leaves Pos where it was.
    if (pos < 0 || pos > int64_t(f->Bytes->size()))
        return -1;
    f->Pos = size_t(pos);
    return 0;
}

long MemTell(void* source)
{
    return long(static_cast<MemoryFile*>(source)->Pos);
}

// No close callback: the decoder never frees the bytes, which stay owned by the caller.
constexpr ov_callbacks kMemoryCallbacks = {MemRead, MemSeek, nullptr, MemTell};

} // namespace

bool OggOpen(OggVorbis_File& vf, MemoryFile& file)
{
    return ov_open_callbacks(&file, &vf, nullptr, 0, kMemoryCallbacks) == 0;
}

bool OggProbe(const std::vector<uint8_t>& bytes, OggHeader& header)
{
    MemoryFile file{&bytes, 0};
    OggVorbis_File vf;
    if (!OggOpen(vf, file))
        return false;
    const vorbis_info* info = ov_info(&vf, -1);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The total is negative when libvorbisfile cannot tell the stream's length, and such a file is
    // refused.
    bool ok = info && (info->channels == 1 || info->channels == 2) && info->rate > 0 && total >= 0;
    if (ok) {
        header.Channels = info->channels;
        header.Rate = int32_t(info->rate);
        header.Frames = std::min<int64_t>(total, SoundFrameLimit(bytes));
    }
    // Clearing is needed after every successful open, whether or not the header was accepted.
    ov_clear(&vf);
    return ok;
}

TDecodedSound SoundDecodeOgg(const std::vector<uint8_t>& bytes)
{
    TDecodedSound out;
    MemoryFile file{&bytes, 0};
    OggVorbis_File vf;
    if (!OggOpen(vf, file))
        return out;
    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate <= 0) {
        ov_clear(&vf);
        return out;
    }
    out.Channels = info->channels;
    out.Rate = int32_t(info->rate);
    const int64_t limit = SoundFrameLimit(bytes);
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total > 0)
        out.Frames.reserve(size_t(std::min<int64_t>(total, limit)) * size_t(out.Channels));
    char buffer[8192];
    int section = 0;
    for (;;) {
        // Asks for little-endian, 2-byte, signed samples, so the bytes can be copied straight into
        // the int16 frames.
        const long n = ov_read(&vf, buffer, sizeof buffer, 0, 2, 1, &section);
        // A hole is a gap in the stream's data; decoding goes on past it.
        if (n == OV_HOLE)
            continue;
        if (n <= 0)
            break;
        // A chained file may change its layout midway; the rest is not ours to play.
        const vorbis_info* now = ov_info(&vf, section);
        if (!now || now->channels != out.Channels)
            break;
        const size_t values = size_t(n) / 2;
        const size_t old = out.Frames.size();
        out.Frames.resize(old + values);
        std::memcpy(out.Frames.data() + old, buffer, values * 2);
        // The limit counts frames, the vector holds values: with a limit of 1000 frames in stereo,
        // the vector is cut to 2000 values.
        if (int64_t(out.Frames.size()) >= limit * out.Channels) {
            out.Frames.resize(size_t(limit) * size_t(out.Channels));
            break;
        }
    }
    ov_clear(&vf);
    return out;
}

TDecodedSound SoundDecodeWav(const std::vector<uint8_t>& bytes)
{
    TDecodedSound out;
    try {
        Stream in(bytes);
        char tag[4];
        in.ReadBytes(tag, 4);
        if (std::memcmp(tag, "RIFF", 4) != 0)
            return out;
        in.ReadUInt32();
        in.ReadBytes(tag, 4);
        if (std::memcmp(tag, "WAVE", 4) != 0)
            return out;
        int32_t channels = 0, rate = 0, bits = 0;
        bool haveFormat = false;
        while (in.Remaining() >= 8) {
            in.ReadBytes(tag, 4);
            const uint32_t size = in.ReadUInt32();
            const size_t body = std::min<size_t>(size, in.Remaining());
            // Chunks are padded to an even length: a 7-byte body puts the next chunk 8 bytes on.
            // The body is clamped to what the file still holds.
            const size_t next = in.Position() + body + (body & 1);
            if (std::memcmp(tag, "fmt ", 4) == 0) {
                const uint16_t format = in.ReadUInt16();
                channels = in.ReadUInt16();
                rate = int32_t(in.ReadUInt32());
                in.ReadUInt32();
                in.ReadUInt16();
                bits = in.ReadUInt16();
                haveFormat = format == 1 && (channels == 1 || channels == 2) && rate > 0 &&
                             (bits == 8 || bits == 16);
            } else if (std::memcmp(tag, "data", 4) == 0 && haveFormat) {
                // Stereo 16-bit gives 4 bytes a frame, so a 10-byte body yields 2 frames.
                const size_t frameBytes = size_t(channels) * size_t(bits / 8);
                const size_t frames = std::min<size_t>(body / frameBytes, size_t(kSoundMaxFrames));
                out.Frames.resize(frames * size_t(channels));
                for (auto& v : out.Frames)
                    v = bits == 16 ? in.ReadInt16() : int16_t((int(in.ReadByte()) - 128) * 256);
                out.Channels = channels;
                out.Rate = rate;
                return out;
            }
            // Seeking to the chunk's end skips any extra fmt fields and any chunk that is not
            // needed, including a data chunk met before a valid fmt chunk.
            in.Seek(std::min(next, in.Size()));
        }
    } catch (const ReadError&) {
    }
    // Reached when no data chunk follows a valid fmt chunk.
    return TDecodedSound{};
}
