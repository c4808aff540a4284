// Pictures of the sample game drawn in code: a canvas of one colour with rectangles painted on it,
// and the pack entry that draws it with its own alpha.
#pragma once

#include "vkp.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

struct TSampleColour {
    uint8_t R, G, B, A;
};

struct TSampleCanvas {
    TImage Image;

    TSampleCanvas(int32_t width, int32_t height, TSampleColour fill = {0, 0, 0, 0})
    {
        Image.Width = width;
        Image.Height = height;
        Image.Rgba.reserve(size_t(width) * size_t(height) * 4);
        for (int32_t i = 0; i < width * height; ++i)
            Image.Rgba.insert(Image.Rgba.end(), {fill.R, fill.G, fill.B, fill.A});
    }
    TSampleCanvas& Rect(int32_t x0, int32_t y0, int32_t x1, int32_t y1, TSampleColour c)
    {
        for (int32_t y = std::max(y0, 0); y < std::min(y1, Image.Height); ++y)
            for (int32_t x = std::max(x0, 0); x < std::min(x1, Image.Width); ++x) {
                uint8_t* px = &Image.Rgba[(size_t(y) * size_t(Image.Width) + size_t(x)) * 4];
                px[0] = c.R;
                px[1] = c.G;
                px[2] = c.B;
                px[3] = c.A;
            }
        return *this;
    }
};

// A TGA entry drawn with its alpha.
inline TVkpEntry SamplePicture(std::string_view name, const TSampleCanvas& canvas)
{
    TVkpEntry entry{VkpEncodeTga(canvas.Image, 32, true), VkpDefaultSettings(name)};
    entry.Settings.Blending = 2;
    return entry;
}
