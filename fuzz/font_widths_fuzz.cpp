// The font widths file on arbitrary bytes and texture sizes: no file is read past its bytes, every
// glyph rectangle is finite, and a glyph no wider than its cell stays within it (a wider one is
// the font's own affair).
#include "game/engine/GLHUDString.h"
#include "game/platform/scenegraph.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    // The first two bytes give the texture size (the game asks for 512), the rest is the file.
    const int32_t textureSize = int32_t(uint16_t(data[0] | data[1] << 8)) - 16;
    const std::vector<uint8_t> widths(data + 2, data + size);
    TSceneNode owner;
    const auto hud = HudStringCreate(owner);
    HudStringSetFontWidths(*hud, widths, textureSize);
    for (const auto& rect : hud->GlyphRects)
        for (const float v : rect)
            if (!std::isfinite(v))
                __builtin_trap();
    if (textureSize >= 16) {
        const float cell = float(textureSize / 16) / float(textureSize);
        for (size_t n = 0; n < 256; ++n) {
            if (hud->GlyphWidths[n] > hud->CellSize)
                continue;
            const auto& r = hud->GlyphRects[n];
            // Left and right within the glyph's own column of the 16 x 16 grid.
            const float column = float(n % 16) * cell;
            if (r[0] < column - 1e-4f || r[2] > column + cell + 1e-4f || r[2] < r[0] - 1e-4f)
                __builtin_trap();
        }
    }
    HudStringSetText(*hud, "\xCF\xF0\xE8\xE2\xE5\xF2\r\xEC\xE8\xF0");
    HudStringWrap(*hud, 100);
    return 0;
}
