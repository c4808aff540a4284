/*
 * Builds a font sheet of 16 x 16 glyph cells and draws text from it. FontMakeSheet first tries the
 * outline font file through stb_truetype and draws each Windows-1251 code it has as coverage alpha
 * in white. If the font cannot be read or parsed, it draws printable ASCII instead as filled
 * rectangles from stb_easy_font. Either way, each width entry is the glyph's advance less 2.
 * FontDrawText relies on that rule and on horizontal centring within each cell to place and sample
 * glyphs.
 */
#include "tools/formats/font.h"

#include "game/platform/files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

void FontFillRect(TImage& image, float x0, float y0, float x1, float y1)
{
    // Corners are rounded to the nearest texel and clamped to the image; covered texels become
    // opaque white.
    const int32_t left = std::max<int32_t>(0, int32_t(std::lrint(x0)));
    const int32_t top = std::max<int32_t>(0, int32_t(std::lrint(y0)));
    const int32_t right = std::min<int32_t>(image.Width, int32_t(std::lrint(x1)));
    const int32_t bottom = std::min<int32_t>(image.Height, int32_t(std::lrint(y1)));
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = left; x < right; ++x) {
            uint8_t* px = image.Rgba.data() + (size_t(y) * size_t(image.Width) + size_t(x)) * 4;
            px[0] = px[1] = px[2] = px[3] = 255;
        }
}

std::vector<uint8_t> FontReadFile(const std::string& path)
{
    // A file that cannot be opened yields no bytes, which FontDrawTrueType rejects.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Draws every Windows-1251 code whose character the TrueType font has. False when the font cannot
// be parsed, so that the caller falls back to the built-in segment font.
bool FontDrawTrueType(TFontSheet& sheet, const std::vector<uint8_t>& ttf, int32_t cell)
{
    stbtt_fontinfo info;
    // Only a plain font at offset 0 is accepted, and cells under 4 texels are refused.
    if (ttf.empty() || cell < 4 || stbtt_GetFontOffsetForIndex(ttf.data(), 0) != 0 ||
        stbtt_InitFont(&info, ttf.data(), 0) == 0)
        return false;
    int ascent = 0;
    int descent = 0;
    int lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // The engine leaves out the top texel row of a cell; the font's full height fits below it with
    // one texel to spare, so accents and descenders never reach a neighbouring cell.
    const float scale = stbtt_ScaleForPixelHeight(&info, float(cell - 2));
    const float baseline = 1 + float(ascent) * scale;
    std::vector<unsigned char> coverage(size_t(cell) * size_t(cell));
    TImage& image = sheet.Texture;
    for (int code = 32; code < 256; ++code) {
        if (code == 127)
            continue;
        const uint32_t cp = Cp1251CodePoint(uint8_t(code));
        if (code >= 0x80 && cp < 0x80)
            continue; // the unassigned byte
        const int glyph = stbtt_FindGlyphIndex(&info, int(cp));
        // A code the font lacks keeps width 0 and an empty cell.
        if (glyph == 0)
            continue;
        int advanceUnits = 0;
        int bearingUnits = 0;
        stbtt_GetGlyphHMetrics(&info, glyph, &advanceUnits, &bearingUnits);
        // The advance is clamped to 2..cell, so the width entry ranges from 0 to cell - 2.
        const int32_t advance = std::clamp<int32_t>(int32_t(std::lrint(float(advanceUnits) * scale)), 2, cell);
        sheet.Widths[size_t(code)] = uint8_t(advance - 2);
        // The pen starts where a glyph of that advance, centred in its cell, begins.
        const int32_t cellX = (code % 16) * cell;
        const int32_t cellY = (code / 16) * cell;
        // For cell 16 and advance 9, penX is 3.5. The glyph starts at texel 3 and is rendered with
        // a 0.5 subpixel shift.
        const float penX = float(cell - advance) / 2;
        const float shiftX = penX - std::floor(penX);
        int x0 = 0;
        int y0 = 0;
        int x1 = 0;
        int y1 = 0;
        stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shiftX, 0, &x0, &y0, &x1, &y1);
        // The bitmap is capped at one cell, matching the coverage buffer, whose row stride is
        // cell.
        const int32_t w = std::min<int32_t>(x1 - x0, cell);
        const int32_t h = std::min<int32_t>(y1 - y0, cell);
        if (w <= 0 || h <= 0)
            continue;
        // Cleared for each glyph so that no coverage is left over from the previous glyph.
        std::fill(coverage.begin(), coverage.end(), 0);
        stbtt_MakeGlyphBitmapSubpixel(&info, coverage.data(), w, h, cell, scale, scale, shiftX, 0, glyph);
        const int32_t left = int32_t(std::floor(penX)) + x0;
        const int32_t top = int32_t(std::lrint(baseline)) + y0;
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x) {
                const int32_t cx = left + x;
                const int32_t cy = top + y;
                const uint8_t a = coverage[size_t(y) * size_t(cell) + size_t(x)];
                // Row 0 of the cell stays empty, and anything outside the cell is clipped.
                if (a == 0 || cx < 0 || cx >= cell || cy < 1 || cy >= cell)
                    continue;
                uint8_t* px = image.Rgba.data() +
                              (size_t(cellY + cy) * size_t(image.Width) + size_t(cellX + cx)) * 4;
                px[0] = px[1] = px[2] = 255;
                // Overlapping coverage keeps the larger alpha.
                px[3] = std::max(px[3], a);
            }
    }
    return true;
}

} // namespace

TFontSheet FontMakeSheet(int32_t size)
{
    TFontSheet sheet;
    sheet.Texture.Width = size;
    sheet.Texture.Height = size;
    sheet.Texture.Rgba.assign(size_t(size) * size_t(size) * 4, 0);
    // A 256-texel sheet gives 16-texel cells.
    const int32_t cell = size / 16;
    if (FontDrawTrueType(sheet, FontReadFile(kFontTrueTypePath), cell))
        return sheet;
    // The segment font is 7 units high above its baseline; fill about two thirds of a cell.
    const float scale = std::max(1.0f, std::floor(float(cell) * 2 / 3 / 7));
    std::vector<char> vertices(64 * 1024);
    for (int code = 32; code < 127; ++code) {
        char text[2] = {char(code), 0};
        const float advance = float(stb_easy_font_width(text)) * scale;
        const int32_t col = code % 16;
        const int32_t row = code / 16;
        const float originX = float(col * cell) + (float(cell) - advance) / 2 + scale / 2;
        const float originY = float(row * cell) + (float(cell) - 7 * scale) / 2;
        unsigned char color[4] = {255, 255, 255, 255};
        // Each glyph is printed at the origin in font units, then scaled and moved into its cell.
        const int quads = stb_easy_font_print(0, 0, text, color, vertices.data(), int(vertices.size()));
        for (int q = 0; q < quads; ++q) {
            // Four vertices of 16 bytes per quad: x, y, z floats and a colour; 0 and 2 are opposite.
            float v0[2];
            float v2[2];
            std::memcpy(v0, vertices.data() + size_t(q) * 64, sizeof v0);
            std::memcpy(v2, vertices.data() + size_t(q) * 64 + 32, sizeof v2);
            FontFillRect(sheet.Texture, originX + v0[0] * scale, originY + v0[1] * scale,
                         originX + v2[0] * scale, originY + v2[1] * scale);
        }
        // A segment glyph narrower than 2 units gets width 0.
        sheet.Widths[size_t(code)] = uint8_t(std::max(0.0f, advance - 2));
    }
    return sheet;
}

std::vector<uint8_t> FontWidthFile(const TFontSheet& sheet)
{
    // The 256 width entries become the file's bytes, in code order.
    return std::vector<uint8_t>(sheet.Widths.begin(), sheet.Widths.end());
}

void FontDrawText(const TFontSheet& sheet, TImage& image, std::string_view text, float centreX, float centreY,
                  float scale, const std::array<uint8_t, 3>& colour)
{
    const int32_t cell = sheet.Texture.Width / 16;
    if (cell <= 0 || scale <= 0)
        return;
    float width = 0;
    for (const char ch : text)
        width += float(sheet.Widths[uint8_t(ch)] + 2) * scale;
    float penX = centreX - width / 2;
    const float top = centreY - float(cell) * scale / 2;
    for (const char ch : text) {
        const uint8_t code = uint8_t(ch);
        const float advance = float(sheet.Widths[code] + 2) * scale;
        // The glyph lies centred in its cell; only the part of the cell it covers is copied.
        const float cellLeft = penX - (float(cell) * scale - advance) / 2;
        const int32_t x0 = std::max(0, int32_t(std::floor(penX)));
        const int32_t x1 = std::min(image.Width, int32_t(std::ceil(penX + advance)));
        const int32_t y0 = std::max(0, int32_t(std::floor(top)));
        const int32_t y1 = std::min(image.Height, int32_t(std::ceil(top + float(cell) * scale)));
        for (int32_t y = y0; y < y1; ++y)
            for (int32_t x = x0; x < x1; ++x) {
                // Each target pixel samples the nearest sheet texel through its centre.
                const int32_t u = int32_t((float(x) + 0.5f - cellLeft) / scale);
                const int32_t v = int32_t((float(y) + 0.5f - top) / scale);
                if (u < 0 || v < 0 || u >= cell || v >= cell)
                    continue;
                const int32_t sx = (code % 16) * cell + u;
                const int32_t sy = (code / 16) * cell + v;
                const uint8_t a = sheet.Texture.Rgba[(size_t(sy) * size_t(sheet.Texture.Width) + size_t(sx)) * 4 + 3];
                if (a == 0)
                    continue;
                uint8_t* px = image.Rgba.data() + (size_t(y) * size_t(image.Width) + size_t(x)) * 4;
                for (size_t k = 0; k < 3; ++k)
                    px[k] = uint8_t((int32_t(colour[k]) * a + int32_t(px[k]) * (255 - a)) / 255);
                px[3] = std::max(px[3], a);
            }
        penX += advance;
    }
}
