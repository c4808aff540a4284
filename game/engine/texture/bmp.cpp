// Windows bitmaps as they are embedded in a graphics pack: the file header, a core (12-byte) or an
// info header (40 bytes or one of its longer successors), bit-field masks, the colour table, then
// the pixel rows. The length follows from the headers alone, because the pack's entry tail comes
// right after the last pixel byte; the file header's size and offset fields are not trusted.
#include "../texture.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

struct TBitField {
    uint32_t Mask = 0;
    int Shift = 0;
    int Bits = 0;
};

TBitField BitFieldFrom(uint32_t mask)
{
    TBitField f;
    f.Mask = mask;
    if (mask == 0)
        return f;
    f.Shift = std::countr_zero(mask);
    f.Bits = std::popcount(mask);
    return f;
}

// A channel of a bit-field pixel widened (or cut) to 8 bits.
uint8_t BitFieldValue(const TBitField& f, uint32_t pixel)
{
    if (f.Mask == 0)
        return 0;
    const uint32_t v = (pixel & f.Mask) >> f.Shift;
    if (f.Bits >= 8)
        return uint8_t(v >> (f.Bits - 8));
    // Masks need not be contiguous; popcount bits are scaled as if they were.
    const uint32_t max = (1u << f.Bits) - 1;
    const uint32_t clipped = v > max ? max : v;
    return uint8_t((clipped * 255 + max / 2) / max);
}

uint32_t LoadLE(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= uint32_t(p[i]) << (8 * i);
    return v;
}

} // namespace

TImage BitmapDecode(Stream& in)
{
    in.Require(14);
    const uint8_t b = in.ReadByte();
    const uint8_t m = in.ReadByte();
    if (b != 'B' || m != 'M')
        throw ReadError("bitmap: not a Windows bitmap (no \"BM\")");
    in.Skip(12);

    const uint32_t headerSize = in.ReadUInt32();
    int64_t width = 0;
    int64_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t imageSize = 0;
    uint32_t colorsUsed = 0;
    bool core = false;
    std::array<uint32_t, 4> masks{};
    bool headerMasks = false;
    if (headerSize == 12) {
        core = true;
        width = in.ReadUInt16();
        height = in.ReadUInt16();
        in.ReadUInt16(); // planes
        bitCount = in.ReadUInt16();
    } else if (headerSize >= 40 && headerSize <= 1024) {
        width = in.ReadInt32();
        height = in.ReadInt32();
        in.ReadUInt16(); // planes
        bitCount = in.ReadUInt16();
        compression = in.ReadUInt32();
        imageSize = in.ReadUInt32();
        in.Skip(8); // resolution
        colorsUsed = in.ReadUInt32();
        in.Skip(4); // important colours
        // The longer headers carry the masks themselves, alpha included.
        size_t rest = headerSize - 40;
        if (rest >= 16) {
            for (auto& mask : masks)
                mask = in.ReadUInt32();
            headerMasks = true;
            rest -= 16;
        } else if (rest >= 12) {
            for (int i = 0; i < 3; ++i)
                masks[size_t(i)] = in.ReadUInt32();
            headerMasks = true;
            rest -= 12;
        }
        in.Skip(rest);
    } else {
        throw ReadError("bitmap: unknown header size " + std::to_string(headerSize));
    }

    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        throw ReadError("bitmap: unsupported bit count " + std::to_string(bitCount));
    if (compression != 0 && compression != 3)
        throw ReadError("bitmap: compressed bitmaps are not supported");
    if (compression == 3 && bitCount != 16 && bitCount != 32)
        throw ReadError("bitmap: bit-field compression needs 16 or 32 bits");
    if (width < 0)
        throw ReadError("bitmap: negative width");

    if (compression == 3 && !headerMasks) {
        for (int i = 0; i < 3; ++i)
            masks[size_t(i)] = in.ReadUInt32();
        masks[3] = 0;
    }

    // The colour table.
    int64_t tableCount = colorsUsed;
    if (colorsUsed == 0)
        tableCount = bitCount <= 8 ? (int64_t(1) << bitCount) : 0;
    const size_t tableEntrySize = core ? 3 : 4;
    in.RequireCount(tableCount, tableEntrySize);
    std::array<std::array<uint8_t, 4>, 256> palette{};
    for (auto& p : palette)
        p = {0, 0, 0, 255};
    for (int64_t i = 0; i < tableCount; ++i) {
        const uint8_t blue = in.ReadByte();
        const uint8_t green = in.ReadByte();
        const uint8_t red = in.ReadByte();
        if (!core)
            in.ReadByte();
        if (i < 256)
            palette[size_t(i)] = {red, green, blue, 255};
    }

    const bool topDown = height < 0;
    const int64_t rows = topDown ? -height : height;
    const uint64_t rowBytes = ((uint64_t(width) * bitCount + 31) / 32) * 4;
    if (rows != 0 && rowBytes > in.Remaining() / uint64_t(rows))
        throw ReadError("bitmap: pixel data past the end of the pack");
    const uint64_t pixelBytes = rowBytes * uint64_t(rows);
    const uint64_t storedBytes = imageSize != 0 ? imageSize : pixelBytes;
    if (storedBytes < pixelBytes)
        throw ReadError("bitmap: image size smaller than its rows");
    if (storedBytes > in.Remaining())
        throw ReadError("bitmap: pixel data past the end of the pack");
    // Every output pixel comes from at least one stored bit, so the picture is bounded by the file.
    if (uint64_t(width) * uint64_t(rows) > uint64_t(1) << 30)
        throw ReadError("bitmap: picture too large");

    TImage image;
    if (width == 0 || rows == 0) {
        in.Skip(size_t(storedBytes));
        return image;
    }
    image.Width = int32_t(width);
    image.Height = int32_t(rows);
    image.Rgba.resize(size_t(width * rows) * 4);

    std::array<TBitField, 4> fields{};
    if (bitCount == 16 && compression == 0) {
        fields = {BitFieldFrom(0x7C00), BitFieldFrom(0x03E0), BitFieldFrom(0x001F), BitFieldFrom(0)};
    } else if (compression == 3) {
        for (size_t i = 0; i < 4; ++i)
            fields[i] = BitFieldFrom(masks[i]);
    }
    bool anyAlpha = false;
    // Row by row, so that a stream reading a file holds one piece of it at a time.
    for (int64_t r = 0; r < rows; ++r, in.Skip(size_t(rowBytes))) {
        const uint8_t* src = in.Peek(size_t(rowBytes));
        const int64_t y = topDown ? r : rows - 1 - r;
        uint8_t* dst = image.Rgba.data() + size_t(y * width) * 4;
        switch (bitCount) {
        case 24:
            for (int64_t x = 0; x < width; ++x, src += 3, dst += 4) {
                dst[0] = src[2];
                dst[1] = src[1];
                dst[2] = src[0];
                dst[3] = 255;
            }
            break;
        case 32:
            if (compression == 0) {
                for (int64_t x = 0; x < width; ++x, src += 4, dst += 4) {
                    dst[0] = src[2];
                    dst[1] = src[1];
                    dst[2] = src[0];
                    dst[3] = src[3];
                    anyAlpha |= src[3] != 0;
                }
                break;
            }
            [[fallthrough]];
        case 16: {
            const int bytes = bitCount / 8;
            for (int64_t x = 0; x < width; ++x, src += bytes, dst += 4) {
                const uint32_t px = LoadLE(src, bytes);
                dst[0] = BitFieldValue(fields[0], px);
                dst[1] = BitFieldValue(fields[1], px);
                dst[2] = BitFieldValue(fields[2], px);
                dst[3] = fields[3].Mask != 0 ? BitFieldValue(fields[3], px) : 255;
            }
            break;
        }
        default: { // 1, 4, 8 bits: indexes into the colour table, first pixel in the high bits
            const int perByte = 8 / bitCount;
            const uint8_t indexMask = uint8_t((1u << bitCount) - 1);
            for (int64_t x = 0; x < width; ++x, dst += 4) {
                const uint8_t byte = src[x / perByte];
                const int shift = 8 - bitCount * int(x % perByte + 1);
                const uint8_t index = uint8_t((byte >> shift) & indexMask);
                // Indexes past the stored table stay black.
                std::memcpy(dst, palette[index].data(), 4);
            }
            break;
        }
        }
    }
    // A 32-bit bitmap whose fourth bytes are all zero was written without alpha: keep it opaque.
    if (bitCount == 32 && compression == 0 && !anyAlpha)
        for (size_t i = 3; i < image.Rgba.size(); i += 4)
            image.Rgba[i] = 255;

    in.Skip(size_t(storedBytes - pixelBytes));
    return image;
}
