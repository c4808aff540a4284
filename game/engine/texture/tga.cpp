// TGA images as they are embedded in a graphics pack: true colour only, 24 or 32 bits, stored or
// run-length encoded, no colour map and no footer. The pack's entry tail follows the last pixel or
// the last run-length packet, so the decoder stops exactly there.
#include "../texture.h"

#include <cstring>
#include <vector>

namespace {

// Converts count stored BGR(A) pixels to RGBA.
void TgaCopyPixels(const uint8_t* src, uint8_t* dst, size_t count, int bytesPerPixel)
{
    if (bytesPerPixel == 4) {
        // Four pixels at a time with red and blue exchanged (the host is little-endian).
        using Pixels4 = uint32_t __attribute__((vector_size(16)));
        for (; count >= 4; count -= 4, src += 16, dst += 16) {
            Pixels4 p;
            std::memcpy(&p, src, 16);
            p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            std::memcpy(dst, &p, 16);
        }
        for (size_t i = 0; i < count; ++i, src += 4, dst += 4) {
            uint32_t p;
            std::memcpy(&p, src, 4);
            p = (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
            std::memcpy(dst, &p, 4);
        }
    } else {
        for (size_t i = 0; i < count; ++i, src += 3, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
    }
}

void TgaFlipRows(TImage& image)
{
    // Whole rows through one spare row: three block copies per pair instead of a byte loop.
    const size_t rowBytes = size_t(image.Width) * 4;
    uint8_t* const data = image.Rgba.data();
    std::vector<uint8_t> spare(rowBytes);
    for (int32_t top = 0, bottom = image.Height - 1; top < bottom; ++top, --bottom) {
        uint8_t* const a = data + size_t(top) * rowBytes;
        uint8_t* const b = data + size_t(bottom) * rowBytes;
        std::memcpy(spare.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, spare.data(), rowBytes);
    }
}

} // namespace

TImage TgaDecode(Stream& in)
{
    in.Require(18);
    const uint8_t idLength = in.ReadByte();
    const uint8_t colorMapType = in.ReadByte();
    const uint8_t imageType = in.ReadByte();
    in.Skip(5); // colour-map fields
    in.Skip(4); // origin
    const uint16_t width = in.ReadUInt16();
    const uint16_t height = in.ReadUInt16();
    const uint8_t bits = in.ReadByte();
    const uint8_t descriptor = in.ReadByte();
    in.Skip(idLength);

    if (colorMapType != 0)
        throw ReadError("TGA: colour-mapped images are not supported");
    TImage image;
    if (imageType == 0)
        return image;
    if (imageType != 2 && imageType != 10)
        throw ReadError("TGA: unsupported image type " + std::to_string(imageType));
    if (bits != 24 && bits != 32)
        throw ReadError("TGA: unsupported bit depth " + std::to_string(bits));

    const int bytesPerPixel = bits / 8;
    const size_t pixels = size_t(width) * height;
    if (pixels == 0)
        return image;
    if (imageType == 2) {
        in.RequireCount(int64_t(pixels), size_t(bytesPerPixel));
    } else {
        // A packet covers at most 128 pixels, so a shorter rest cannot hold the picture.
        in.RequireCount(int64_t((pixels + 127) / 128), size_t(1 + bytesPerPixel));
    }

    image.Width = width;
    image.Height = height;
    image.Rgba.resize(pixels * 4);
    uint8_t* const dst = image.Rgba.data();

    const bool topDown = (descriptor & 0x20) != 0;
    if (imageType == 2) {
        // Stored rows go straight to their place, so they need no flip afterwards; one at a time, so
        // that a stream reading a file holds one piece of it at a time.
        const size_t rowIn = size_t(width) * size_t(bytesPerPixel);
        for (size_t r = 0; r < height; ++r, in.Skip(rowIn)) {
            const size_t y = topDown ? r : height - 1 - r;
            TgaCopyPixels(in.Peek(rowIn), dst + y * width * 4, width, bytesPerPixel);
        }
        return image;
    } else {
        size_t done = 0;
        while (done < pixels) {
            const uint8_t header = in.ReadByte();
            const size_t count = size_t(header & 0x7F) + 1;
            if (count > pixels - done)
                throw ReadError("TGA: run-length packet past the end of the picture");
            if (header & 0x80) {
                uint8_t pixel[4];
                TgaCopyPixels(in.Peek(size_t(bytesPerPixel)), pixel, 1, bytesPerPixel);
                in.Skip(size_t(bytesPerPixel));
                uint8_t* out = dst + done * 4;
                for (size_t i = 0; i < count; ++i, out += 4)
                    std::memcpy(out, pixel, 4);
            } else {
                TgaCopyPixels(in.Peek(count * size_t(bytesPerPixel)), dst + done * 4, count, bytesPerPixel);
                in.Skip(count * size_t(bytesPerPixel));
            }
            done += count;
        }
    }

    // Without descriptor bit 5 the first stored row is the bottom one.
    if (!topDown)
        TgaFlipRows(image);
    return image;
}
