// The text sprite: lines of text drawn from a bitmap font, one quad per glyph, as a custom-drawn
// node of the scene graph. The font is a square texture of 16 x 16 glyph cells, one per
// Windows-1251 code, and a 256-byte width file ("fnt1.dat") with each glyph's width in texels.
//
// The node's X and Y are the sprite's position in screen pixels; its Height is the line height.
// The first line is centred vertically on the position, each further line one Height lower; a
// left-aligned line starts at X, a centred one is centred on it, a right-aligned one ends at it.
#pragma once

#include "../platform/scenegraph.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr char kHudLineBreak = 13;

struct THUDString {
    TSceneNode* Node = nullptr; // owned by its parent in the scene graph
    // Per character code: left u, bottom v, right u, top v (v = 1 is the top edge of the picture).
    std::array<std::array<float, 4>, 256> GlyphRects{};
    std::array<uint8_t, 256> GlyphWidths{}; // texels, the width file's value plus 2
    int32_t CellSize = 0;                   // texels: the texture size div 16
    std::vector<int32_t> LineWidths;        // texels, per line of Text
    int32_t LineCount() const { return static_cast<int32_t>(LineWidths.size()); }
    std::string Text;      // Windows-1251; lines separated by CR
    uint8_t Alignment = 0; // 0 left, 1 centred, 2 right; others act as 0
};

// Creates the text sprite as the last child of owner: width 16, height 32, no text.
std::unique_ptr<THUDString> HudStringCreate(TSceneNode& owner);
// Reads the width file (FileOpenError when it is missing) for a font texture of textureSize texels.
void HudStringLoadFont(THUDString& hud, std::string_view fileName, int32_t textureSize);
// The same from the width file's bytes; a shorter file leaves the remaining widths at 0.
void HudStringSetFontWidths(THUDString& hud, const std::vector<uint8_t>& widths, int32_t textureSize);
void HudStringSetText(THUDString& hud, std::string_view text);
// Breaks Text into lines of at most width pixels at spaces; does not measure.
void HudStringWrap(THUDString& hud, int32_t width);
void HudStringSetWrappedText(THUDString& hud, std::string_view text, int32_t width);
// x offset in pixels of line i's first glyph from the sprite position.
float HudStringLineOffset(const THUDString& hud, int32_t line);
const std::string& HudStringGetText(const THUDString& hud);
// Pixels per texel: the line height over the cell size.
float HudStringScale(const THUDString& hud);
// Rebuilds the node's glyph quads from Text, the node's Height and Alignment. The setters call it;
// a caller that changes the Height or the Alignment directly calls it afterwards.
void HudStringRender(THUDString& hud);
