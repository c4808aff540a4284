/*
 * Tests of the picture helpers used for texture uploads and bitmaps: how each image-alpha mode
 * sets the alpha of one converted row, which pictures can be uploaded at all, and what a bitmap
 * holds when the pixels fall short.
 */
#include "game/platform/picture.h"

#include <gtest/gtest.h>

TEST(TextureUploadRow, ImageAlphaModes)
{
    // Two rows; the second: the top-left colour, pure black, grey with alpha 10, white.
    TImage image;
    image.Width = 4;
    image.Height = 2;
    // Row 1 starts at byte 16.
    image.Rgba = {10, 20, 30, 200, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                  10, 20, 30, 200, 0, 0, 0, 77, 90, 120, 150, 10, 255, 255, 255, 255};
    // The intensity modes give 20 for (10, 20, 30) and 120 for (90, 120, 150). LuminanceSqrt takes
    // the root as a fraction: sqrt(20 / 255) × 255 ≈ 71 and sqrt(120 / 255) × 255 ≈ 175.
    // HEdgeTransparent zeroes only the first and last pixel of the row.
    struct Case {
        TImageAlpha mode;
        uint8_t alpha[4];
    } cases[] = {
        {TImageAlpha::Default, {200, 77, 10, 255}},
        {TImageAlpha::AlphaFromIntensity, {20, 0, 120, 255}},
        {TImageAlpha::Luminance, {20, 0, 120, 255}},
        {TImageAlpha::LuminanceSqrt, {71, 0, 175, 255}},
        {TImageAlpha::Opaque, {255, 255, 255, 255}},
        {TImageAlpha::SuperBlackTransparent, {255, 0, 255, 255}},
        {TImageAlpha::TopLeftPointColorTransparent, {0, 255, 255, 255}},
        {TImageAlpha::HEdgeTransparent, {0, 77, 10, 0}},
    };
    for (const Case& c : cases) {
        uint8_t rgba[16] = {};
        // Converts row 1 only, into a 4-pixel buffer.
        TextureUploadRow(image, 1, c.mode, TTextureFormat::RGBA, rgba);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(rgba[size_t(x) * 4 + 3], c.alpha[x]) << "mode " << int(c.mode) << " pixel " << x;
            EXPECT_EQ(rgba[size_t(x) * 4], image.Rgba[16 + size_t(x) * 4]); // colour untouched
        }
        // The RGB format has no alpha channel to keep, and so takes a picture as it is stored.
        TextureUploadRow(image, 1, c.mode, TTextureFormat::RGB, rgba);
        EXPECT_EQ(rgba[3], 255);
        EXPECT_TRUE(TextureUploadAsStored(c.mode, TTextureFormat::RGB));
        // With RGBA, only Default can upload the stored bytes directly; every other mode rewrites
        // alpha.
        EXPECT_EQ(TextureUploadAsStored(c.mode, TTextureFormat::RGBA), c.mode == TImageAlpha::Default);
    }
}

TEST(TextureUploadable, PicturesWithoutTheirPixelsAreNot)
{
    TImage image;
    image.Width = 1;
    image.Height = 2;
    image.Rgba = {1, 1, 1, 1, 2, 2, 2, 2};
    EXPECT_TRUE(TextureUploadable(image));
    // Height 3 needs 12 bytes, and only 8 are there.
    image.Height = 3; // more rows than pixels
    EXPECT_FALSE(TextureUploadable(image));
    image.Width = -1;
    EXPECT_FALSE(TextureUploadable(image));
    EXPECT_FALSE(TextureUploadable(TImage{}));
}

TEST(BmpEncode, PictureWithTooFewPixelsGivesAnEmptyBitmap)
{
    TImage image;
    image.Width = 100;
    image.Height = 100;
    image.Rgba.resize(16);
    const std::vector<uint8_t> bmp = BmpEncode(image);
    ASSERT_EQ(bmp.size(), 54u);
    // 16 bytes cannot fill 100 × 100 pixels, so the width field is zero and only the 54-byte
    // header remains.
    EXPECT_EQ(bmp[18], 0); // width 0
}
