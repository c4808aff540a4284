#include "game/platform/viewport.h"

#include <gtest/gtest.h>

TEST(Viewport, PictureFitsWholeAndCentredWithBarsOnlyWhereTheShapesDiffer)
{
    struct Case {
        int32_t targetWidth, targetHeight;
        TViewport want;
    } cases[] = {
        {800, 600, {0, 0, 800, 600}},      // its own size
        {1600, 1200, {0, 0, 1600, 1200}},  // the same shape, larger: no bars
        {1920, 1080, {240, 0, 1440, 1080}}, // wider: bars left and right
        {1000, 1000, {0, 125, 1000, 750}},  // taller: bars top and bottom
        {400, 500, {0, 100, 400, 300}},     // smaller than the picture
        {1001, 600, {100, 0, 800, 600}},    // an odd bar width: the extra pixel goes right
        {0, 600, {0, 0, 0, 600}},           // a minimised window has no place for it
    };
    for (const Case& c : cases) {
        const TViewport v = ViewportFit(800, 600, c.targetWidth, c.targetHeight);
        EXPECT_EQ(v.X, c.want.X) << c.targetWidth << "x" << c.targetHeight;
        EXPECT_EQ(v.Y, c.want.Y) << c.targetWidth << "x" << c.targetHeight;
        EXPECT_EQ(v.Width, c.want.Width) << c.targetWidth << "x" << c.targetHeight;
        EXPECT_EQ(v.Height, c.want.Height) << c.targetWidth << "x" << c.targetHeight;
    }
}

TEST(Viewport, MousePointsMapBackToThePicturePixelShownThere)
{
    const TViewport wide = ViewportFit(800, 600, 1920, 1080); // 1.8 times, from x 240
    const TViewport small = ViewportFit(800, 600, 400, 500);  // half size, from y 100
    struct Case {
        const char* what;
        TViewport viewport;
        int32_t x, y;
        int32_t wantX, wantY;
    } cases[] = {
        {"top-left pixel", wide, 240, 0, 0, 0},
        {"centre", wide, 960, 540, 400, 300},
        {"last pixel", wide, 1679, 1079, 799, 599},
        {"a pixel of the scaled picture covers 1.8 window pixels", wide, 241, 1, 0, 0},
        {"next picture pixel", wide, 242, 2, 1, 1},
        {"left bar goes to the left edge", wide, 10, 500, 0, 277},
        {"right bar goes to the right edge", wide, 1900, 500, 799, 277},
        {"smaller window: each window pixel is two picture pixels", small, 100, 250, 200, 300},
        {"above the picture", small, 399, 50, 798, 0},
        {"below the picture", small, 0, 499, 0, 599},
    };
    for (const Case& c : cases) {
        const TViewportPoint got = ViewportToPicture(c.viewport, 800, 600, {c.x, c.y});
        EXPECT_EQ(got.X, c.wantX) << c.what;
        EXPECT_EQ(got.Y, c.wantY) << c.what;
    }
}
