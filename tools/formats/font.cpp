#include "tools/formats/font.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace {

void FontFillRect(TImage& image, float x0, float y0, float x1, float y1)
{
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

} // namespace

TFontSheet FontMakeSheet(int32_t size)
{
    TFontSheet sheet;
    sheet.Texture.Width = size;
    sheet.Texture.Height = size;
    sheet.Texture.Rgba.assign(size_t(size) * size_t(size) * 4, 0);
    const int32_t cell = size / 16;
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
        sheet.Widths[size_t(code)] = uint8_t(std::max(0.0f, advance - 2));
    }
    return sheet;
}

std::vector<uint8_t> FontWidthFile(const TFontSheet& sheet)
{
    return std::vector<uint8_t>(sheet.Widths.begin(), sheet.Widths.end());
}
