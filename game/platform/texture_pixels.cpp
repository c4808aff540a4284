/*
 * Turns a decoded RGBA image into texture upload rows, one row at a time, with each pixel's alpha
 * chosen by an alpha mode. The three colour bytes are always copied unchanged and only the fourth
 * byte differs. An RGB target format forces that byte to 255 whatever the mode. TextureUploadable
 * checks that the pixel vector holds Width × Height pixels before any row is read.
 */
#include "picture.h"

#include <cmath>

namespace {

uint8_t Mean(const uint8_t* p) { return uint8_t((unsigned(p[0]) + p[1] + p[2]) / 3); }

bool SameColour(const uint8_t* a, const uint8_t* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

} // namespace

bool TextureUploadable(const TImage& image)
{
    // Dividing avoids overflowing Width * Height * 4. For example, a 10×3 image needs at least 120
    // bytes.
    return image.Width > 0 && image.Height > 0 && image.Rgba.size() / 4 / size_t(image.Width) >= size_t(image.Height);
}

bool TextureUploadAsStored(TImageAlpha mode, TTextureFormat format)
{
    // True when the converted rows would carry the stored alpha (Default) or a constant 255 (RGB).
    return format == TTextureFormat::RGB || mode == TImageAlpha::Default;
}

void TextureUploadRow(const TImage& image, int32_t y, TImageAlpha mode, TTextureFormat format, uint8_t* out)
{
    const size_t w = size_t(image.Width);
    const uint8_t* const topLeft = image.Rgba.data();
    const uint8_t* src = image.Rgba.data() + size_t(y) * w * 4;
    uint8_t* dst = out;
    for (size_t x = 0; x < w; ++x, src += 4, dst += 4) {
        uint8_t a = src[3];
        switch (mode) {
        case TImageAlpha::Default:
            break;
        case TImageAlpha::AlphaFromIntensity:
        case TImageAlpha::Luminance:
            a = Mean(src);
            break;
        case TImageAlpha::LuminanceSqrt:
            // The square root lifts dark pixels. A mean of 64 gives sqrt(64/255)·255 ≈ 127.7,
            // which rounds to 128.
            a = uint8_t(std::lrint(std::sqrt(Mean(src) / 255.0) * 255.0));
            break;
        case TImageAlpha::Opaque:
            a = 255;
            break;
        case TImageAlpha::SuperBlackTransparent:
            a = (src[0] | src[1] | src[2]) == 0 ? 0 : 255;
            break;
        case TImageAlpha::TopLeftPointColorTransparent:
            a = SameColour(src, topLeft) ? 0 : 255;
            break;
        case TImageAlpha::HEdgeTransparent:
            // Only the first and last columns turn transparent; every other pixel keeps its stored
            // alpha.
            if (x == 0 || x == w - 1)
                a = 0;
            break;
        }
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        dst[3] = format == TTextureFormat::RGB ? 255 : a;
    }
}
