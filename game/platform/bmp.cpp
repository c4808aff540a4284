/*
 * Encodes an RGBA image as an uncompressed 32-bit BMP in memory and writes it to a game path.
 */
#include "files.h"
#include "picture.h"

std::vector<uint8_t> BmpEncode(const TImage& image)
{
    const uint32_t w = uint32_t(image.Width > 0 ? image.Width : 0);
    const uint32_t h = uint32_t(image.Height > 0 ? image.Height : 0);
    // Dividing the buffer size, rather than multiplying w * h * 4, cannot overflow. Example: 4 x 3
    // with 40 bytes gives 40 / 4 / 4 = 2 < 3. An image short of pixels like this, or one of zero
    // size, becomes a 0 x 0 bitmap with headers only.
    const bool complete = w != 0 && h != 0 && image.Rgba.size() / 4 / w >= h;
    const uint32_t width = complete ? w : 0;
    const uint32_t height = complete ? h : 0;
    const uint32_t pixelBytes = width * height * 4;
    Stream out;
    out.WriteByte('B');
    out.WriteByte('M');
    out.WriteUInt32(14 + 40 + pixelBytes); // file size
    out.WriteUInt32(0);
    out.WriteUInt32(14 + 40);              // offset of the pixels
    out.WriteUInt32(40);                   // BITMAPINFOHEADER
    out.WriteInt32(int32_t(width));
    out.WriteInt32(int32_t(height));       // positive: rows bottom-up
    out.WriteUInt16(1);
    out.WriteUInt16(32);
    out.WriteUInt32(0);                    // uncompressed
    out.WriteUInt32(pixelBytes);
    out.WriteInt32(2835);                  // 72 dpi
    out.WriteInt32(2835);
    out.WriteUInt32(0);
    out.WriteUInt32(0);
    // Writes the last image row first, with each pixel's bytes reordered to B, G, R, A.
    for (uint32_t y = height; y-- > 0;) {
        const uint8_t* p = image.Rgba.data() + size_t(y) * width * 4;
        for (uint32_t x = 0; x < width; ++x, p += 4) {
            out.WriteByte(p[2]);
            out.WriteByte(p[1]);
            out.WriteByte(p[0]);
            out.WriteByte(p[3]);
        }
    }
    return out.TakeBytes();
}

void BmpWrite(std::string_view gamePath, const TImage& image) { GameFileWrite(gamePath, BmpEncode(image)); }
