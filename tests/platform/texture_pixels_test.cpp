#include "game/platform/picture.h"

#include <gtest/gtest.h>

TEST(TextureUploadPixels, ImageAlphaModes)
{
    // One row: the top-left colour, pure black, grey with alpha 10, white.
    TImage image;
    image.Width = 4;
    image.Height = 1;
    image.Rgba = {10, 20, 30, 200, 0, 0, 0, 77, 90, 120, 150, 10, 255, 255, 255, 255};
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
        const std::vector<uint8_t> rgba = TextureUploadPixels(image, c.mode, TTextureFormat::RGBA);
        ASSERT_EQ(rgba.size(), 16u);
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(rgba[size_t(x) * 4 + 3], c.alpha[x]) << "mode " << int(c.mode) << " pixel " << x;
            EXPECT_EQ(rgba[size_t(x) * 4], image.Rgba[size_t(x) * 4]); // colour untouched
        }
        // The RGB format has no alpha channel to keep.
        EXPECT_EQ(TextureUploadPixels(image, c.mode, TTextureFormat::RGB)[3], 255);
    }
}

TEST(TextureUploadPixels, RowsGoBottomUpAndBadPicturesGiveNothing)
{
    TImage image;
    image.Width = 1;
    image.Height = 2;
    image.Rgba = {1, 1, 1, 1, 2, 2, 2, 2};
    const std::vector<uint8_t> rgba = TextureUploadPixels(image, TImageAlpha::Default, TTextureFormat::RGBA);
    EXPECT_EQ(rgba, (std::vector<uint8_t>{2, 2, 2, 2, 1, 1, 1, 1}));

    image.Height = 3; // more rows than pixels
    EXPECT_TRUE(TextureUploadPixels(image, TImageAlpha::Default, TTextureFormat::RGBA).empty());
    image.Width = -1;
    EXPECT_TRUE(TextureUploadPixels(image, TImageAlpha::Default, TTextureFormat::RGBA).empty());
}

TEST(BmpEncode, PictureWithTooFewPixelsGivesAnEmptyBitmap)
{
    TImage image;
    image.Width = 100;
    image.Height = 100;
    image.Rgba.resize(16);
    const std::vector<uint8_t> bmp = BmpEncode(image);
    ASSERT_EQ(bmp.size(), 54u);
    EXPECT_EQ(bmp[18], 0); // width 0
}
