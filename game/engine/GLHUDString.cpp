/*
 * Builds a text sprite's glyph quads from a bitmap font. HudStringSetFontWidths fixes each code's
 * width and its rectangle in the 16 x 16 cell grid, HudStringSetText sums each CR-separated line's
 * width, and HudStringWrap turns spaces into CRs so lines fit a pixel width. The setters end in
 * HudStringRender, which places the quads along each line from HudStringLineOffset. Until a font
 * is set, the scale is 0 and nothing has width.
 */
#include "GLHUDString.h"

#include "../platform/files.h"

#include <algorithm>

std::unique_ptr<THUDString> HudStringCreate(TSceneNode& owner)
{
    auto hud = std::make_unique<THUDString>();
    hud->Node = SceneNodeAdd(owner, TNodeKind::Custom);
    hud->Node->Width = 16;
    hud->Node->Height = 32;
    return hud;
}

void HudStringLoadFont(THUDString& hud, std::string_view fileName, int32_t textureSize)
{
    const Stream in = GameFileRead(fileName);
    HudStringSetFontWidths(hud, in.Bytes(), textureSize);
}

void HudStringSetFontWidths(THUDString& hud, const std::vector<uint8_t>& widths, int32_t textureSize)
{
    hud.GlyphWidths.fill(0);
    std::copy_n(widths.begin(), std::min<size_t>(widths.size(), 256), hud.GlyphWidths.begin());
    hud.CellSize = textureSize / 16;
    const int32_t c = hud.CellSize;
    // A texture size below 16 has no cells; its rectangles stay empty rather than dividing by 0.
    const float t = textureSize > 0 ? float(textureSize) : 1.0f;
    for (int n = 0; n < 256; ++n) {
        // The +2 wraps in uint8_t, so a stored 254 becomes 0 and 255 becomes 1.
        hud.GlyphWidths[size_t(n)] = uint8_t(hud.GlyphWidths[size_t(n)] + 2);
        const int32_t w = hud.GlyphWidths[size_t(n)];
        const int32_t col = n % 16;
        const int32_t row = n / 16;
        // pad centres the glyph in its cell, and a glyph wider than the cell gets a negative pad.
        // Example: a 512 texture gives c = 32, and a width byte of 10 gives w = 12 and pad = 10,
        // so code 17 (column 1, row 1) spans u from 42/512 to 54/512.
        const int32_t pad = (c - w) / 2;
        auto& r = hud.GlyphRects[size_t(n)];
        if (c <= 0) {
            r = {0, 0, 0, 0};
            continue;
        }
        r[0] = float(col * c + pad) / t;
        r[1] = 1.0f - float(row * c + c) / t;
        r[2] = float(col * c + c - pad) / t;
        // The top texel row of a cell is left out so that the cell above never bleeds in.
        r[3] = 1.0f - float(row * c + 1) / t;
    }
    HudStringRender(hud);
}

void HudStringSetText(THUDString& hud, std::string_view text)
{
    hud.Text = std::string(text);
    // One line of width 0 to start with, so text without a CR still has a width, and a trailing CR
    // opens a final line of width 0.
    hud.LineWidths.assign(1, 0);
    for (const char ch : hud.Text) {
        // The CR that ends a line counts to its width, as the drawn offsets of centred text expect.
        hud.LineWidths.back() += hud.GlyphWidths[uint8_t(ch)];
        if (ch == kHudLineBreak)
            hud.LineWidths.push_back(0);
    }
    HudStringRender(hud);
}

float HudStringScale(const THUDString& hud)
{
    if (hud.CellSize <= 0 || hud.Node == nullptr)
        return 0;
    return hud.Node->Height / float(hud.CellSize);
}

void HudStringWrap(THUDString& hud, int32_t width)
{
    const float s = HudStringScale(hud);
    const float limit = float(width);
    std::string& text = hud.Text;
    auto glyph = [&](char ch) { return float(hud.GlyphWidths[uint8_t(ch)]) * s; };

    // Positions count from 1 as in the line-breaking rule: start is where the current line began
    // (its CR, when it began at one), i the character just measured.
    float x = 0;
    size_t start = 1;
    for (size_t i = 1; i <= text.size(); ++i) {
        const char ch = text[i - 1];
        if (ch != kHudLineBreak) {
            x += glyph(ch);
        } else {
            x = 0;
            start = i;
        }
        if (!(x > limit))
            continue;
        // measured is the line up to but not including the character that overflowed it. Trailing
        // spaces are dropped so that the break never lands at its very end.
        std::string_view measured(text.data() + start - 1, i - start);
        while (!measured.empty() && measured.back() == ' ')
            measured.remove_suffix(1);
        size_t k = 0;
        // Walking back, x loses each glyph's width until it is under the limit at a space. Example
        // with scale 1, all widths 3, limit 10 and "a bc": x reaches 12 at 'c', measured is "a b",
        // x falls to 9 and then to 6 at the space, so k = 2 and the text becomes "a", CR, "bc".
        for (size_t j = measured.size(); j >= 1; --j) {
            x -= glyph(measured[j - 1]);
            if (limit > x && measured[j - 1] == ' ') {
                k = j;
                break;
            }
        }
        if (k == 0)
            continue; // a word wider than the line stays whole
        // start + k - 2 indexes measured[k - 1] in text, and setting i to start resumes measuring
        // after the new CR.
        text[start + k - 2] = kHudLineBreak;
        start = start + k - 1;
        x = 0;
        i = start;
    }
}

void HudStringSetWrappedText(THUDString& hud, std::string_view text, int32_t width)
{
    hud.Text = std::string(text);
    HudStringWrap(hud, width);
    // The copy keeps the view from pointing into the Text that HudStringSetText reassigns.
    const std::string wrapped = hud.Text;
    HudStringSetText(hud, wrapped);
}

float HudStringLineOffset(const THUDString& hud, int32_t line)
{
    if (line < 0 || size_t(line) >= hud.LineWidths.size())
        return 0;
    const int32_t w = hud.LineWidths[size_t(line)];
    switch (hud.Alignment) {
    // Integer division: a 25-texel line moves 12 texels, not 12.5.
    case 1: return -float(w / 2) * HudStringScale(hud);
    case 2: return -float(w) * HudStringScale(hud);
    default: return 0;
    }
}

const std::string& HudStringGetText(const THUDString& hud) { return hud.Text; }

void HudStringRender(THUDString& hud)
{
    if (hud.Node == nullptr)
        return;
    std::vector<TCustomVertex>& quads = hud.Node->Quads;
    quads.clear();
    const float s = HudStringScale(hud);
    const float height = hud.Node->Height;
    int32_t line = 0;
    float pen = HudStringLineOffset(hud, 0);
    for (const char ch : hud.Text) {
        if (ch == kHudLineBreak) {
            ++line;
            pen = HudStringLineOffset(hud, line);
            continue;
        }
        const uint8_t n = uint8_t(ch);
        const float right = pen + float(hud.GlyphWidths[n]) * s;
        const float top = height / 2 - float(line) * height;
        const float bottom = top - height;
        const auto& r = hud.GlyphRects[n];
        // Corners go bottom-left, bottom-right, top-right, top-left. A CR adds no quad.
        quads.push_back({pen, bottom, r[0], r[1]});
        quads.push_back({right, bottom, r[2], r[1]});
        quads.push_back({right, top, r[2], r[3]});
        quads.push_back({pen, top, r[0], r[3]});
        pen = right;
    }
}
