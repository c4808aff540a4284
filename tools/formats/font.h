// Writer of bitmap fonts for the text sprite: the 256-byte width file and a font texture of 16 x 16
// glyph cells, one per Windows-1251 code, glyphs centred horizontally in their cells.
#pragma once

#include "game/platform/scenegraph.h"

#include <array>
#include <string_view>
#include <cstdint>
#include <vector>

struct TFontSheet {
    TImage Texture;                  // white glyphs on a transparent background
    std::array<uint8_t, 256> Widths{}; // the width file: drawn width in texels less 2
};

// The outline font the tools draw the glyphs from; the game only reads the finished sheet.
constexpr const char* kFontTrueTypePath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Draws every Windows-1251 character the outline font has (printable ASCII, Cyrillic and the
// punctuation of 0x80 to 0xBF) into a texture of size x size texels; without the font file, only
// printable ASCII from a built-in segment font.
TFontSheet FontMakeSheet(int32_t size);
std::vector<uint8_t> FontWidthFile(const TFontSheet& sheet);

// Draws a line of Windows-1251 text from the sheet into a picture, centred on (centreX, centreY),
// each glyph cell scaled by scale, in the given colour blended over what is there.
void FontDrawText(const TFontSheet& sheet, TImage& image, std::string_view text, float centreX, float centreY,
                  float scale, const std::array<uint8_t, 3>& colour);
