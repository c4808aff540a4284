/*
 * Checks how a texture pack's entries become materials in a library and how their speeds animate
 * those materials. Pack fills bitmap entries with one-pixel pictures and TGA entries without
 * pictures, and PackBuildMaterials turns them into materials, bitmaps first and TGA entries after.
 * PackAnimate then moves fades and scrolls over the repeated small steps that Tick drives. Entry
 * values are integers scaled into floats, and the speeds save to and load from a stream of 32-bit
 * values.
 */
#include "game/engine/texture.h"
#include "tools/formats/vkp.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Bitmap entries are named b0, b1, ..., and TGA entries t0, t1, ..., so tests find materials by
// these names.
TzelMatLib Pack(int bitmaps, int tgas)
{
    TzelMatLib pack;
    for (int i = 0; i < bitmaps; ++i) {
        PackAddBitmapEntry(pack);
        pack.BitmapEntries.back() = VkpDefaultSettings("b" + std::to_string(i));
        pack.BitmapPictures.back() = std::make_shared<const TImage>(TImage{1, 1, {1, 2, 3, 4}});
    }
    for (int i = 0; i < tgas; ++i) {
        PackAddTgaEntry(pack);
        pack.TgaEntries.back() = VkpDefaultSettings("t" + std::to_string(i));
    }
    return pack;
}

void Tick(const TzelMatLib& pack, TGLMaterialLibrary& library, float seconds, float dt = 0.02f)
{
    // The step count is rounded from seconds / dt: 1.0 s at 0.02 gives 50 steps and 1.02 s gives
    // 51, where truncating the float quotient could lose one.
    for (int i = 0; i < int(std::lround(seconds / dt)); ++i)
        PackAnimate(pack, library, dt);
}

} // namespace

TEST(PackBuildMaterials, OneConfiguredMaterialPerEntryInIndexOrder)
{
    TzelMatLib pack = Pack(2, 1);
    TzelPackEntry& b1 = pack.BitmapEntries[1];
    // Scale, offset and diffuse values are thousandths: 2500 becomes 2.5 and -750 becomes -0.75.
    b1.ScaleX = 2500;
    b1.ScaleY = -1000;
    b1.OffsetX = 250;
    b1.OffsetY = -750;
    b1.DiffuseR = 0;
    b1.DiffuseG = 500;
    b1.DiffuseB = 1000;
    b1.DiffuseA = 250;
    b1.MinNearest = true;
    b1.Texture2Name = "t0"; // a material added after this one
    pack.TgaEntries[0].MagNearest = true;

    TGLMaterialLibrary library;
    PackBuildMaterials(pack, library);
    ASSERT_EQ(library.Materials.size(), 3u);
    EXPECT_EQ(library.Materials[0].Name, "b0");
    EXPECT_EQ(library.Materials[2].Name, "t0");

    // The untouched entry shows the defaults: scale 1, offset 0, full diffuse, texture on,
    // mipmapped linear minifying.
    const TGLLibMaterial& plain = library.Materials[0];
    EXPECT_EQ(plain.TextureScale.X, 1.0f);
    EXPECT_EQ(plain.TextureScale.Y, 1.0f);
    EXPECT_EQ(plain.TextureOffset.X, 0.0f);
    EXPECT_EQ(plain.Diffuse.R, 1.0f);
    EXPECT_EQ(plain.Diffuse.A, 1.0f);
    EXPECT_FALSE(plain.TextureDisabled);
    EXPECT_EQ(plain.MinFilter, TMinFilter::LinearMipmapLinear);
    EXPECT_EQ(plain.MagFilter, TMagFilter::Linear);
    ASSERT_NE(plain.Image, nullptr);
    EXPECT_EQ(plain.Image->Rgba, (std::vector<uint8_t>{1, 2, 3, 4}));

    const TGLLibMaterial& m = library.Materials[1];
    EXPECT_FLOAT_EQ(m.TextureScale.X, 2.5f);
    EXPECT_FLOAT_EQ(m.TextureScale.Y, -1.0f);
    EXPECT_FLOAT_EQ(m.TextureOffset.X, 0.25f);
    EXPECT_FLOAT_EQ(m.TextureOffset.Y, -0.75f);
    EXPECT_FLOAT_EQ(m.Diffuse.G, 0.5f);
    EXPECT_FLOAT_EQ(m.Diffuse.A, 0.25f);
    // MinNearest changes only the minifying filter, leaving magnification linear.
    EXPECT_EQ(m.MinFilter, TMinFilter::Nearest);
    EXPECT_EQ(m.MagFilter, TMagFilter::Linear);
    EXPECT_EQ(m.Texture2Name, "t0");
    EXPECT_EQ(library.Materials[2].MagFilter, TMagFilter::Nearest);
}

TEST(PackBuildMaterials, CodeTables)
{
    struct Case {
        uint16_t TextureMode, ImageAlpha, Blending;
        TTextureMode Mode;
        TImageAlpha Alpha;
        TBlendingMode Blend;
        TTextureFormat Format;
    } cases[] = {
        {0, 0, 0, TTextureMode::Blend, TImageAlpha::AlphaFromIntensity, TBlendingMode::Additive, TTextureFormat::RGB},
        {1, 1, 1, TTextureMode::Decal, TImageAlpha::Default, TBlendingMode::Opaque, TTextureFormat::RGB},
        {2, 2, 2, TTextureMode::Modulate, TImageAlpha::Luminance, TBlendingMode::Transparency, TTextureFormat::RGBA},
        {3, 3, 3, TTextureMode::Replace, TImageAlpha::LuminanceSqrt, TBlendingMode::Multiply, TTextureFormat::RGB},
        {7, 4, 5, TTextureMode::Modulate, TImageAlpha::Opaque, TBlendingMode::Opaque, TTextureFormat::RGB},
        {4, 5, 4, TTextureMode::Modulate, TImageAlpha::SuperBlackTransparent, TBlendingMode::Opaque, TTextureFormat::RGB},
        {65535, 6, 65535, TTextureMode::Modulate, TImageAlpha::TopLeftPointColorTransparent, TBlendingMode::Opaque, TTextureFormat::RGB},
        {2, 7, 1, TTextureMode::Modulate, TImageAlpha::HEdgeTransparent, TBlendingMode::Opaque, TTextureFormat::RGB},
        {2, 8, 1, TTextureMode::Modulate, TImageAlpha::Default, TBlendingMode::Opaque, TTextureFormat::RGB},
    };
    // Codes past each table fall back to Modulate, Default or Opaque, as the 7, 8, 4, 5 and 65535
    // rows show; only the row with luminance alpha and transparency blending expects RGBA.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.TextureMode << " " << c.ImageAlpha << " " << c.Blending);
        TzelMatLib pack = Pack(1, 0);
        pack.BitmapEntries[0].TextureMode = c.TextureMode;
        pack.BitmapEntries[0].ImageAlpha = c.ImageAlpha;
        pack.BitmapEntries[0].Blending = c.Blending;
        TGLMaterialLibrary library;
        PackBuildMaterials(pack, library);
        const TGLLibMaterial& m = library.Materials[0];
        EXPECT_EQ(m.TextureMode, c.Mode);
        EXPECT_EQ(m.ImageAlpha, c.Alpha);
        EXPECT_EQ(m.BlendingMode, c.Blend);
        EXPECT_EQ(m.TextureFormat, c.Format);
    }
}

TEST(PackBuildMaterials, RebuildReplacesTheLibraryAndRaisesRevisions)
{
    TGLMaterialLibrary library;
    PackBuildMaterials(Pack(3, 0), library);
    const uint32_t before = library.Materials[1].Revision;
    // The rebuilt library holds only the new pack's two materials, and index 1 must carry a higher
    // Revision than the material it replaced.
    PackBuildMaterials(Pack(1, 1), library);
    ASSERT_EQ(library.Materials.size(), 2u);
    EXPECT_EQ(library.Materials[1].Name, "t0");
    EXPECT_GT(library.Materials[1].Revision, before);
}

TEST(PackAnimate, FadesClampAndKeepTheirSpeed)
{
    TzelMatLib pack = Pack(1, 1);
    TGLMaterialLibrary library;
    PackBuildMaterials(pack, library);
    TGLLibMaterial& m = library.Materials[0];

    m.Diffuse.A = 0;
    pack.BitmapEntries[0].FadeSpeedA = 500;
    // Fade speeds are thousandths per second: 500 adds 0.5 in 1 s, and the next 1.5 s would reach
    // 1.25 but stops at 1.
    Tick(pack, library, 1.0f);
    EXPECT_NEAR(m.Diffuse.A, 0.5f, 1e-4);
    Tick(pack, library, 1.5f);
    EXPECT_EQ(m.Diffuse.A, 1.0f);
    EXPECT_EQ(pack.BitmapEntries[0].FadeSpeedA, 500);

    // A speed left in place drives a colour set from elsewhere back to its bound.
    pack.BitmapEntries[0].FadeSpeedR = -1000;
    m.Diffuse.R = 1.0f;
    // -1000 over 51 steps of 0.02 s would pass 0 by 0.02, so red clamps to 0.
    Tick(pack, library, 1.02f);
    EXPECT_EQ(m.Diffuse.R, 0.0f);
    EXPECT_EQ(m.Diffuse.G, 1.0f); // components without a speed stay

    // TGA entries animate their own materials too.
    pack.TgaEntries[0].FadeSpeedB = -250;
    // -250 per second over 2 s takes blue from 1 to 0.5.
    Tick(pack, library, 2.0f);
    EXPECT_NEAR(library.Materials[1].Diffuse.B, 0.5f, 1e-4);
}

TEST(PackAnimate, ScrollGrowsWithoutWrapping)
{
    TzelMatLib pack = Pack(1, 0);
    pack.BitmapEntries[0].ScrollSpeedX = 1000000;
    pack.BitmapEntries[0].ScrollSpeedY = -250000;
    TGLMaterialLibrary library;
    PackBuildMaterials(pack, library);
    // Scroll speeds are millionths per second: 12 steps of 0.25 s give 3.0 and -0.75, with no wrap
    // into 0 to 1.
    Tick(pack, library, 3.0f, 0.25f);
    EXPECT_FLOAT_EQ(library.Materials[0].TextureOffset.X, 3.0f);
    EXPECT_FLOAT_EQ(library.Materials[0].TextureOffset.Y, -0.75f);

    // A library with fewer materials than the pack has entries is animated as far as it goes.
    library.Materials.clear();
    // Must return without touching materials the library does not have.
    PackAnimate(pack, library, 1.0f);
}

TEST(PackSaveAnimation, BitmapSpeedsOnlyWithoutCount)
{
    TzelMatLib pack = Pack(2, 3);
    pack.BitmapEntries[1].ScrollSpeedX = -7;
    pack.BitmapEntries[1].FadeSpeedA = 500;
    pack.TgaEntries[0].FadeSpeedR = 9;
    Stream out;
    PackSaveAnimation(pack, out);
    // 2 bitmap entries * 6 speeds * 4 bytes = 48; TGA speeds and any count stay out of the stream.
    EXPECT_EQ(out.Size(), 48u);

    TzelMatLib loaded = Pack(2, 3);
    loaded.TgaEntries[0].FadeSpeedR = 33;
    Stream in(out.TakeBytes());
    // Loading reads bitmap speeds only, so TGA entry 0 keeps its 33.
    PackLoadAnimation(loaded, in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(loaded.BitmapEntries[1].ScrollSpeedX, -7);
    EXPECT_EQ(loaded.BitmapEntries[1].FadeSpeedA, 500);
    EXPECT_EQ(loaded.TgaEntries[0].FadeSpeedR, 33);

    // The six speeds in their order.
    Stream one;
    TzelPackEntry e;
    e.ScrollSpeedX = 1;
    e.ScrollSpeedY = 2;
    e.FadeSpeedR = 3;
    e.FadeSpeedG = 4;
    e.FadeSpeedB = 5;
    e.FadeSpeedA = 6;
    PackWriteEntryAnimation(e, one);
    Stream back(one.TakeBytes());
    for (int32_t v = 1; v <= 6; ++v)
        EXPECT_EQ(back.ReadInt32(), v);

    // 30 bytes cannot hold the 48 that two bitmap entries need.
    Stream cut(std::vector<uint8_t>(30));
    EXPECT_THROW(PackLoadAnimation(loaded, cut), ReadError);
}
