#include "work_folder.h"

#include "game/engine/GLHUDString.h"
#include "game/platform/stream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// A font whose glyphs are all 10 texels wide (8 in the file), 'W' 40 and the CR glyph 6, in a
// 160-texel texture: cells of 10 texels, so a line height of 10 draws one texel per pixel.
struct HudFixture {
    TSceneNode root;
    std::unique_ptr<THUDString> hud = HudStringCreate(root);

    explicit HudFixture(float height = 10)
    {
        std::vector<uint8_t> widths(256, 8);
        widths['W'] = 38;
        widths[13] = 4;
        HudStringSetFontWidths(*hud, widths, 160);
        hud->Node->Height = height;
    }
};

} // namespace

TEST(HudString, CreatedAsAnEmptyCustomNode)
{
    TSceneNode root;
    const auto hud = HudStringCreate(root);
    ASSERT_EQ(root.Children.size(), 1u);
    EXPECT_EQ(hud->Node, root.Children[0].get());
    EXPECT_EQ(hud->Node->Kind, TNodeKind::Custom);
    EXPECT_EQ(hud->Node->Width, 16);
    EXPECT_EQ(hud->Node->Height, 32);
    EXPECT_TRUE(hud->Text.empty());
    EXPECT_EQ(hud->LineCount(), 0);
}

TEST(HudStringLoadFont, WidthsWrapAndGlyphRectangles)
{
    HudFixture f;
    std::vector<uint8_t> widths(256, 0);
    widths[1] = 10;
    widths[2] = 254;
    widths[3] = 255;
    widths[0x41] = 40; // wider than the 32-texel cell: the rectangle reaches into its neighbours
    HudStringSetFontWidths(*f.hud, widths, 512);
    EXPECT_EQ(f.hud->CellSize, 32);
    EXPECT_EQ(f.hud->GlyphWidths[1], 12);
    EXPECT_EQ(f.hud->GlyphWidths[2], 0);
    EXPECT_EQ(f.hud->GlyphWidths[3], 1);

    const auto& r = f.hud->GlyphRects[1];
    EXPECT_FLOAT_EQ(r[0], 42.0f / 512);
    EXPECT_FLOAT_EQ(r[1], 1 - 32.0f / 512);
    EXPECT_FLOAT_EQ(r[2], 54.0f / 512);
    EXPECT_FLOAT_EQ(r[3], 1 - 1.0f / 512);

    // Code 0x41: column 1, row 4, width 42, pad (32 - 42) div 2 = -5.
    const auto& wide = f.hud->GlyphRects[0x41];
    EXPECT_FLOAT_EQ(wide[0], 27.0f / 512);
    EXPECT_FLOAT_EQ(wide[2], 69.0f / 512);
    EXPECT_FLOAT_EQ(wide[1], 1 - 160.0f / 512);
    EXPECT_FLOAT_EQ(wide[3], 1 - 129.0f / 512);

    f.hud->Node->Height = 26;
    EXPECT_FLOAT_EQ(HudStringScale(*f.hud), 0.8125f);
}

TEST(HudStringLoadFont, ReadsAShortWidthFileAndRaisesForAMissingOne)
{
    const WorkFolder folder;
    folder.Write("fnt1.dat", std::string("\x05\x06"));
    HudFixture f;
    HudStringLoadFont(*f.hud, "FNT1.DAT", 512);
    EXPECT_EQ(f.hud->GlyphWidths[0], 7);
    EXPECT_EQ(f.hud->GlyphWidths[1], 8);
    EXPECT_EQ(f.hud->GlyphWidths[2], 2);
    EXPECT_EQ(f.hud->GlyphWidths[255], 2);
    EXPECT_THROW(HudStringLoadFont(*f.hud, "fnt2.dat", 512), FileOpenError);
}

TEST(HudStringSetText, MeasuresLinesWithTheirLineBreaks)
{
    HudFixture f;
    struct Case {
        const char* Text;
        std::vector<int32_t> Widths;
    } cases[] = {
        {"", {0}},
        {"ab\rc", {26, 10}},
        {"ab\r", {26, 0}},
        {"\r\r", {6, 6, 0}},
        {"aW", {50}},
    };
    for (const auto& c : cases) {
        HudStringSetText(*f.hud, c.Text);
        EXPECT_EQ(f.hud->LineWidths, c.Widths) << c.Text;
        EXPECT_EQ(f.hud->LineCount(), int32_t(c.Widths.size()));
    }
    HudStringSetText(*f.hud, "");
    EXPECT_TRUE(f.hud->Node->Quads.empty());
}

TEST(HudStringLineOffset, ByAlignment)
{
    HudFixture f;
    f.hud->LineWidths = {101};
    struct Case {
        uint8_t Alignment;
        float Offset;
    } cases[] = {{0, 0}, {1, -50}, {2, -101}, {3, 0}, {255, 0}};
    for (const auto& c : cases) {
        f.hud->Alignment = c.Alignment;
        EXPECT_EQ(HudStringLineOffset(*f.hud, 0), c.Offset) << int(c.Alignment);
    }
    f.hud->Alignment = 2;
    EXPECT_EQ(HudStringLineOffset(*f.hud, 1), 0);
    EXPECT_EQ(HudStringLineOffset(*f.hud, -1), 0);
}

TEST(HudStringRender, GlyphQuadsCentredOnTheFirstLine)
{
    HudFixture f(20); // two pixels per texel
    f.hud->Alignment = 1;
    HudStringSetText(*f.hud, "ab\rW");
    const auto& q = f.hud->Node->Quads;
    ASSERT_EQ(q.size(), 12u);
    // Line 0 measures 26 texels with its CR: it starts 13 texels (26 px) left of the position.
    EXPECT_EQ(q[0].X, -26);
    EXPECT_EQ(q[0].Y, -10);
    EXPECT_EQ(q[1].X, -6);
    EXPECT_EQ(q[2].Y, 10);
    EXPECT_EQ(q[4].X, -6);
    EXPECT_EQ(q[5].X, 14);
    // Line 1, one line height lower, centred on its own width of 40 texels.
    EXPECT_EQ(q[8].X, -40);
    EXPECT_EQ(q[8].Y, -30);
    EXPECT_EQ(q[10].X, 40);
    EXPECT_EQ(q[10].Y, -10);

    // Corners: left-bottom, right-bottom, right-top, left-top with the glyph's rectangle.
    const auto& r = f.hud->GlyphRects['a'];
    EXPECT_EQ(q[0].U, r[0]);
    EXPECT_EQ(q[0].V, r[1]);
    EXPECT_EQ(q[1].U, r[2]);
    EXPECT_EQ(q[1].V, r[1]);
    EXPECT_EQ(q[2].U, r[2]);
    EXPECT_EQ(q[2].V, r[3]);
    EXPECT_EQ(q[3].U, r[0]);
    EXPECT_EQ(q[3].V, r[3]);
}

TEST(HudStringWrap, BreaksAtTheRightSpace)
{
    struct Case {
        const char* Text;
        int32_t Width;
        const char* Wrapped;
    } cases[] = {
        {"abcdefghijklmnop", 50, "abcdefghijklmnop"},   // no spaces: never broken
        {"aa bb ccc", 75, "aa bb\rccc"},               // 50 + overflowing 10 < 75: before the third word
        {"aa bb cW", 85, "aa\rbb cW"},                 // 50 + overflowing 40 >= 85: before the second word
        {"aaa bbb ccc", 75, "aaa\rbbb ccc"},           // overflow on a space: the break lies before it
        // After a scan without a break point x keeps what the scan left, so "cccc dddd" is
        // measured short and stays one line.
        {"aaaa bbbb cccc dddd", 45, "aaaa\rbbbb\rcccc dddd"},
        {"aa bb", 35, "aa bb"},                        // the space before the overflow is dropped, not tried
        {"W b", 30, "W b"},                            // a word wider than the line stays whole
        {"  W", 30, "  W"},                            // only spaces before the overflow
        {"aa  bbb", 55, "aa \rbbb"},                     // only the one space at the break is replaced
        {"aa\rbb cc dd", 65, "aa\rbb\rcc dd"},         // a line break restarts the measure
    };
    for (const auto& c : cases) {
        HudFixture f;
        HudStringSetWrappedText(*f.hud, c.Text, c.Width);
        EXPECT_EQ(HudStringGetText(*f.hud), c.Wrapped) << c.Text;
        EXPECT_EQ(f.hud->LineCount(), int32_t(std::count(c.Wrapped, c.Wrapped + std::strlen(c.Wrapped), '\r') + 1));
    }
}
