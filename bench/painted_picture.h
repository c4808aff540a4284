// The pictures the benchmarks decode: painted art, flat areas with long runs next to noisy blocks,
// so that run-length coding has both kinds of packets to read.
#pragma once

#include "game/platform/scenegraph.h"

#include <cstdint>

inline TImage PaintedPicture(int32_t width, int32_t height, int32_t block, uint32_t seed)
{
    TImage image{width, height, {}};
    image.Rgba.resize(size_t(width) * size_t(height) * 4);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = image.Rgba.data() + (size_t(y) * size_t(width) + size_t(x)) * 4;
            seed = seed * 1664525u + 1013904223u;
            const bool noisy = ((x / block) + (y / block)) % 3 == 0;
            px[0] = noisy ? uint8_t(seed >> 24) : uint8_t(x / 64 * 16);
            px[1] = noisy ? uint8_t(seed >> 16) : uint8_t(y / 64 * 16);
            px[2] = uint8_t((x / 256) * 60);
            px[3] = 255;
        }
    return image;
}
