// Pack pictures and the text sprite as the renderer draws them, read back from an offscreen frame.
#include "game/engine/GLHUDString.h"
#include "game/engine/texture.h"
#include "tests/platform/render_fixture.h"
#include "tools/formats/font.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

namespace {

TImage Solid(int32_t w, int32_t h, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    TImage image{w, h, {}};
    for (int32_t i = 0; i < w * h; ++i)
        image.Rgba.insert(image.Rgba.end(), {r, g, b, a});
    return image;
}

class PackPixels : public RenderFixture {
protected:
    static constexpr int32_t kWidth = 200, kHeight = 60;
    PackPixels() : RenderFixture(kWidth, kHeight) {}

    // Loads the written pack through the reader and builds it into the library.
    void Build(const TVkpFile& file)
    {
        TzelMatLib pack;
        Stream in(VkpWrite(file));
        PackLoadFromStream(pack, in);
        PackBuildMaterials(pack, lib);
    }

    // Builds the sample font sheet into the library as "fnt1" and a text sprite drawing from it.
    std::unique_ptr<THUDString> TextSprite(float x, float y, float height)
    {
        const TFontSheet font = FontMakeSheet(512);
        TVkpFile file;
        TVkpEntry fnt{VkpEncodeTga(font.Texture, 32, true), VkpDefaultSettings("fnt1")};
        fnt.Settings.Blending = 2;
        file.Tgas.push_back(fnt);
        Build(file);
        auto hud = HudStringCreate(root);
        hud->Node->Library = &lib;
        hud->Node->MaterialName = "fnt1";
        hud->Node->X = x;
        hud->Node->Y = y;
        hud->Node->Height = height;
        HudStringSetFontWidths(*hud, FontWidthFile(font), 512);
        return hud;
    }
};

} // namespace

// A picture of (200, 50, 0) over a grey of 100; the TGA one stores alpha 128.
TEST_F(PackPixels, BitmapAndTgaEntriesWithEachBlendingCode)
{
    struct Case {
        uint16_t Blending;
        TRgb Bitmap, Tga;
    } cases[] = {
        {0, {255, 150, 100}, {255, 150, 100}}, // additive; RGB textures are opaque
        {1, {200, 50, 0}, {200, 50, 0}},
        {2, {200, 50, 0}, {150, 75, 50}},      // transparency keeps the TGA's alpha
        {3, {78, 20, 0}, {78, 20, 0}},         // multiply
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "blending code " << c.Blending);
        TVkpFile file;
        file.Bitmaps.push_back({VkpEncodeBmp(Solid(4, 4, 100, 100, 100, 255), 24), VkpDefaultSettings("grey")});
        file.Bitmaps.push_back({VkpEncodeBmp(Solid(4, 4, 200, 50, 0, 255), 24), VkpDefaultSettings("bmp")});
        file.Tgas.push_back({VkpEncodeTga(Solid(4, 4, 200, 50, 0, 128), 32, true), VkpDefaultSettings("tga")});
        file.Bitmaps[1].Settings.Blending = c.Blending;
        file.Tgas[0].Settings.Blending = c.Blending;
        Build(file);
        SceneNodeClearChildren(root);
        Sprite("grey", 100, 30, 200, 60);
        Sprite("bmp", 50, 30, 20, 20);
        Sprite("tga", 150, 30, 20, 20);
        const TImage frame = Draw();
        ExpectPixel(frame, 50, 30, c.Bitmap);
        ExpectPixel(frame, 150, 30, c.Tga);
        ExpectPixel(frame, 5, 5, {100, 100, 100}, 0);
    }
}

// A centred line of text lies inside its line box around the position and is drawn upright.
TEST_F(PackPixels, LineOfText)
{
    auto hud = TextSprite(100, 30, 26);
    hud->Alignment = 1;
    HudStringSetText(*hud, "TTT");
    const TImage frame = Draw();

    const float halfWidth = float(hud->LineWidths[0]) * HudStringScale(*hud) / 2;
    int lit = 0;
    int widestRow = -1;
    int widest = 0;
    for (int y = 0; y < kHeight; ++y) {
        int rowLit = 0;
        for (int x = 0; x < kWidth; ++x) {
            if (At(frame, x, y).R < 128)
                continue;
            ++lit;
            ++rowLit;
            EXPECT_GE(x, 100 - halfWidth - 1) << x << "," << y;
            EXPECT_LE(x, 100 + halfWidth + 1) << x << "," << y;
            EXPECT_GE(y, 30 - 13) << x << "," << y;
            EXPECT_LE(y, 30 + 13) << x << "," << y;
        }
        if (rowLit > widest) {
            widest = rowLit;
            widestRow = y;
        }
    }
    EXPECT_GT(lit, 30);
    // The bar of a T is its widest row and lies above its stem.
    EXPECT_LT(widestRow, 30);
}

// Russian text has glyphs: each Cyrillic letter has a width and covers pixels within its own span.
TEST_F(PackPixels, CyrillicGlyphsAreDrawn)
{
    auto hud = TextSprite(4, 30, 32);
    const std::string text = "\xC6\xFF\xA8"; // capital Zhe, small ya, capital Yo
    for (const char ch : text)
        EXPECT_GT(hud->GlyphWidths[uint8_t(ch)], 12) << int(uint8_t(ch));
    HudStringSetText(*hud, text);
    const TImage frame = Draw();

    // Each glyph's own span of columns holds lit pixels.
    float left = 4;
    for (const char ch : text) {
        const float right = left + float(hud->GlyphWidths[uint8_t(ch)]) * HudStringScale(*hud);
        int lit = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = int(left); x < int(right); ++x)
                lit += At(frame, x, y).R >= 128 ? 1 : 0;
        EXPECT_GT(lit, 20) << "code " << int(uint8_t(ch));
        left = right;
    }
}
