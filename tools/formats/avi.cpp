/*
 * Builds an uncompressed RIFF AVI file in memory. The layout is an hdrl list with the main header
 * and one video stream's strh and strf, a movi list with one "00db" chunk per frame, and an idx1
 * index. BeginChunk writes a zero size and records where it sits. EndChunk later patches that size
 * in place. The positions of the open chunks are kept in a vector and closed innermost first. The
 * frame offsets gathered while writing movi feed the index.
 */
#include "tools/formats/avi.h"

#include "game/platform/stream.h"

#include <string_view>

namespace {

// Writes exactly four bytes of code, so every id passed here has four characters, spaces included.
void FourCC(Stream& out, std::string_view code) { out.WriteBytes(code.data(), 4); }

// Starts a chunk and gives the position of its size field, filled in by EndChunk.
size_t BeginChunk(Stream& out, std::string_view id)
{
    FourCC(out, id);
    const size_t at = out.Size();
    out.WriteUInt32(0);
    return at;
}

// Chunk sizes are only known once the contents are written; the size field is patched in place.
void EndChunk(Stream& out, size_t sizeAt)
{
    const size_t end = out.Size();
    out.Seek(sizeAt);
    // The size covers only the contents after the size field. For example, a size field at 4
    // followed by 12 content bytes gives end 20 and size 20 - 4 - 4 = 12.
    out.WriteUInt32(uint32_t(end - sizeAt - 4));
    out.Seek(end);
}

} // namespace

std::vector<uint8_t> AviWriteRaw(const std::vector<TImage>& frames, int32_t fps)
{
    // An empty frame list gives a 0 x 0 video: headers, an empty movi list and an empty index.
    const int32_t width = frames.empty() ? 0 : frames[0].Width;
    const int32_t height = frames.empty() ? 0 : frames[0].Height;
    // Rows are padded to a multiple of 4 bytes. Width 5 gives 15 bytes, and (15 + 3) & ~3 = 16.
    const uint32_t rowBytes = (uint32_t(width) * 3 + 3) & ~3u;
    const uint32_t frameBytes = rowBytes * uint32_t(height);

    Stream out;
    std::vector<size_t> open;
    // Positions 0, 1 and 2 of open are the RIFF, hdrl and strl size fields.
    open.push_back(BeginChunk(out, "RIFF"));
    FourCC(out, "AVI ");
    open.push_back(BeginChunk(out, "LIST"));
    FourCC(out, "hdrl");
    FourCC(out, "avih");
    // The 56-byte main header: microseconds per frame, bytes per second, padding, flags, frame
    // count, initial frames, stream count, buffer size, width, height and four reserved words.
    out.WriteUInt32(56);
    // An fps of 0 or below is treated as 1 here. At 25 fps this gives 40000 µs per frame.
    out.WriteUInt32(uint32_t(1000000 / (fps > 0 ? fps : 1)));
    out.WriteUInt32(frameBytes * uint32_t(fps));
    out.WriteUInt32(0);
    out.WriteUInt32(0x10); // has an index
    out.WriteUInt32(uint32_t(frames.size()));
    out.WriteUInt32(0);
    out.WriteUInt32(1);
    out.WriteUInt32(frameBytes);
    out.WriteInt32(width);
    out.WriteInt32(height);
    for (int i = 0; i < 4; ++i)
        out.WriteUInt32(0);

    open.push_back(BeginChunk(out, "LIST"));
    FourCC(out, "strl");
    // The stream header: "vids" and handler "DIB ", zero flags, priority, language and initial
    // frames, then scale 1 and rate fps. Rate / scale gives frames per second.
    FourCC(out, "strh");
    out.WriteUInt32(56);
    FourCC(out, "vids");
    FourCC(out, "DIB ");
    out.WriteUInt32(0);
    out.WriteUInt16(0);
    out.WriteUInt16(0);
    out.WriteUInt32(0);
    out.WriteUInt32(1);
    out.WriteUInt32(uint32_t(fps));
    out.WriteUInt32(0);
    out.WriteUInt32(uint32_t(frames.size()));
    out.WriteUInt32(frameBytes);
    // A quality of 0xFFFFFFFF asks for the default. The stream's frame rectangle follows as 16-bit
    // values.
    out.WriteUInt32(0xFFFFFFFFu);
    out.WriteUInt32(0);
    out.WriteInt16(0);
    out.WriteInt16(0);
    out.WriteInt16(int16_t(width));
    out.WriteInt16(int16_t(height));
    // A 40-byte bitmap header: planes 1, 24 bits per pixel, compression 0, then the image size and
    // four zero words.
    FourCC(out, "strf");
    out.WriteUInt32(40);
    out.WriteUInt32(40);
    out.WriteInt32(width);
    out.WriteInt32(height); // rows bottom-up
    out.WriteUInt16(1);
    out.WriteUInt16(24);
    out.WriteUInt32(0);
    out.WriteUInt32(frameBytes);
    for (int i = 0; i < 4; ++i)
        out.WriteUInt32(0);

    // The strl list closes before the hdrl list that contains it.
    EndChunk(out, open[2]);
    EndChunk(out, open[1]);

    const size_t moviSize = BeginChunk(out, "LIST");
    // Index offsets are measured from the "movi" code, so the first frame chunk sits at offset 4.
    const size_t moviStart = out.Size();
    FourCC(out, "movi");
    std::vector<uint32_t> offsets;
    for (const TImage& frame : frames) {
        offsets.push_back(uint32_t(out.Size() - moviStart));
        FourCC(out, "00db");
        out.WriteUInt32(frameBytes);
        // Rows go out bottom-up and pixels as B, G, R from the RGBA source, with alpha dropped.
        // Any pixel beyond the frame's own size or buffer is written black.
        for (int32_t y = height - 1; y >= 0; --y) {
            for (int32_t x = 0; x < width; ++x) {
                // The frame's own width sets the source stride, so a frame of another size is
                // still read by its own layout.
                const size_t i = (size_t(y) * size_t(frame.Width) + size_t(x)) * 4;
                const bool inside = x < frame.Width && y < frame.Height && i + 2 < frame.Rgba.size();
                out.WriteByte(inside ? frame.Rgba[i + 2] : 0);
                out.WriteByte(inside ? frame.Rgba[i + 1] : 0);
                out.WriteByte(inside ? frame.Rgba[i] : 0);
            }
            for (uint32_t pad = uint32_t(width) * 3; pad < rowBytes; ++pad)
                out.WriteByte(0);
        }
    }
    EndChunk(out, moviSize);

    FourCC(out, "idx1");
    // Each index entry is 16 bytes: id, flags, offset and size. The size field is written directly
    // rather than patched.
    out.WriteUInt32(uint32_t(frames.size() * 16));
    for (const uint32_t offset : offsets) {
        FourCC(out, "00db");
        out.WriteUInt32(0x10); // key frame
        out.WriteUInt32(offset);
        out.WriteUInt32(frameBytes);
    }
    // The RIFF chunk is closed last so that its size covers the index too.
    EndChunk(out, open[0]);
    return out.TakeBytes();
}
