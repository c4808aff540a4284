/*
 * Pixel tests of the renderer. Each test fills the fixture's material library, hangs sprites or
 * custom nodes under the root, draws, and checks single pixels of the read-back frame against
 * exact or near colours. Two helpers build materials: one draws only a diffuse colour, and one
 * wraps MaterialLibraryAddTextureMaterial with nearest filtering so texel edges stay sharp. Tests
 * that loop over cases clear the library and the tree first, because sprites find their material
 * by name. A second fixture draws a 40 x 30 picture into a 100 x 60 window and checks how the
 * picture is scaled and centred in targets of other sizes, while the frame read back keeps the
 * picture's own size.
 */
#include "game/platform/files.h"
#include "game/platform/picture.h"
#include "game/platform/renderer.h"
#include "game/platform/window.h"
#include "tests/platform/render_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// Builds a shared picture from raw RGBA bytes, four per pixel, with rows from the top of the
// picture; the byte count is not compared with width times height here.
std::shared_ptr<const TImage> Picture(int32_t w, int32_t h, std::vector<uint8_t> rgba)
{
    auto image = std::make_shared<TImage>();
    image->Width = w;
    image->Height = h;
    image->Rgba = std::move(rgba);
    return image;
}

// A 1 x 1 picture of one colour; alpha defaults to 255, so with a white diffuse in Modulate the
// colour reaches the frame unchanged.
std::shared_ptr<const TImage> Solid(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255)
{
    return Picture(1, 1, {r, g, b, a});
}

// A material drawing only its diffuse colour.
TGLLibMaterial& ColourMaterial(TGLMaterialLibrary& lib, const char* name, TColor4 diffuse,
                               TBlendingMode blending = TBlendingMode::Opaque)
{
    // Appends to the library's vector, so the returned reference is only good until the vector
    // grows past its reserved capacity or is cleared; the tests that keep it add few enough
    // materials to stay within the fixture's reserve of 16.
    TGLLibMaterial& m = lib.Materials.emplace_back();
    m.Name = name;
    m.Diffuse = diffuse;
    m.BlendingMode = blending;
    return m;
}

class Renderer : public RenderFixture {
protected:
    // One size for both the window and the renderer's picture, so a scene unit is one frame pixel.
    static constexpr int32_t kSize = 32;
    Renderer() : RenderFixture(kSize, kSize) {}
};

} // namespace

TEST_F(Renderer, SpriteCoversItsPixelsWithTheOriginTopLeft)
{
    ColourMaterial(lib, "red", {1, 0, 0, 1});
    Sprite("red", 10, 6, 4, 2); // pixels x 8..11, y 5..6
    const TImage frame = Draw();
    ASSERT_EQ(frame.Width, kSize);
    ASSERT_EQ(frame.Rgba.size(), size_t(kSize * kSize * 4));
    // Tolerance 0: a flat opaque colour must reach the frame exactly, and the black pixels just
    // outside each edge show that X and Y are the centre and that row 0 of the frame is the top.
    ExpectPixel(frame, 8, 5, {255, 0, 0}, 0);
    ExpectPixel(frame, 11, 6, {255, 0, 0}, 0);
    ExpectPixel(frame, 7, 5, {0, 0, 0}, 0);
    ExpectPixel(frame, 12, 5, {0, 0, 0}, 0);
    ExpectPixel(frame, 8, 4, {0, 0, 0}, 0);
    ExpectPixel(frame, 8, 7, {0, 0, 0}, 0);
    // Byte 3 is the alpha of pixel (0, 0), which is background; it reads 255, so the read-back
    // frame is opaque even where nothing was drawn.
    EXPECT_EQ(frame.Rgba[3], 255);
}

TEST_F(Renderer, HiddenSubtreesAndMissingMaterialsDrawNothing)
{
    ColourMaterial(lib, "white", {1, 1, 1, 1});
    // The DummyCube only groups; hiding it must hide its sprite child even though the child's own
    // Visible stays true.
    TSceneNode* group = SceneNodeAdd(root, TNodeKind::DummyCube);
    Sprite("white", 8, 8, 4, 4, group);
    // The name is not in the library, so the lookup finds no material and the sprite is skipped
    // rather than drawn with some default.
    Sprite("no such material", 24, 24, 4, 4);
    group->Visible = false;
    TImage frame = Draw();
    ExpectPixel(frame, 8, 8, {0, 0, 0}, 0);
    ExpectPixel(frame, 24, 24, {0, 0, 0}, 0);
    // Visibility is read again on every draw, so showing the group brings its child back.
    group->Visible = true;
    frame = Draw();
    ExpectPixel(frame, 8, 8, {255, 255, 255}, 0);
}

TEST_F(Renderer, BlendingModesOverAnOpaqueBackground)
{
    // Each case puts an 8 x 8 sprite of 200, 50, 0 at alpha 0.5 on a grey 100 sprite. For example,
    // Multiply gives 200 × 100 / 255 ≈ 78 and 50 × 100 / 255 ≈ 20, while Opaque ignores the alpha.
    struct Case {
        TBlendingMode mode;
        TRgb want;
    } cases[] = {
        {TBlendingMode::Opaque, {200, 50, 0}},
        {TBlendingMode::Transparency, {150, 75, 50}}, // half of each
        {TBlendingMode::Additive, {200, 125, 100}},   // source times its alpha, added
        {TBlendingMode::Multiply, {78, 20, 0}},        // source times target
    };
    for (const Case& c : cases) {
        // Clearing both each pass keeps the previous case's sprites and materials from being found
        // again.
        SceneNodeClearChildren(root);
        lib.Materials.clear();
        ColourMaterial(lib, "grey", {100 / 255.0f, 100 / 255.0f, 100 / 255.0f, 1});
        ColourMaterial(lib, "top", {200 / 255.0f, 50 / 255.0f, 0, 0.5f}, c.mode);
        // Drawn first in the tree, yet the blended sprite must land on the opaque one.
        if (c.mode != TBlendingMode::Opaque)
            Sprite("top", 16, 16, 8, 8);
        Sprite("grey", 16, 16, 16, 16);
        // Opaque gets no reordering to rely on, so here the top sprite comes after the grey one in
        // the tree.
        if (c.mode == TBlendingMode::Opaque)
            Sprite("top", 16, 16, 8, 8);
        const TImage frame = Draw();
        SCOPED_TRACE(int(c.mode));
        ExpectPixel(frame, 16, 16, c.want);
        // (9, 9) lies on the grey sprite, which covers 8..23, but outside the top sprite's 12..19,
        // so it stays 100 in every mode.
        ExpectPixel(frame, 9, 9, {100, 100, 100});
    }
}

TEST_F(Renderer, NodeAlphaScalesTheDiffuseAlpha)
{
    ColourMaterial(lib, "white", {1, 1, 1, 1}, TBlendingMode::Transparency);
    Sprite("white", 16, 16, 8, 8)->AlphaChannel = 0.5f;
    // White at diffuse alpha 1 times node alpha 0.5, over the black background: 255 × 0.5 ≈ 128.
    ExpectPixel(Draw(), 16, 16, {128, 128, 128});
}

// The text node's alpha is set, not multiplied: 0.8 over a half-transparent material draws at 0.8;
// left at 1 it leaves the material's own alpha.
TEST_F(Renderer, TextNodeAlphaReplacesTheMaterialAlpha)
{
    ColourMaterial(lib, "font", {1, 1, 1, 0.5f}, TBlendingMode::Transparency);
    TSceneNode* text = SceneNodeAdd(root, TNodeKind::Custom);
    text->Library = &lib;
    text->MaterialName = "font";
    text->X = 16;
    text->Y = 16;
    // Corners as x, y, u, v around the node's position; ±4 spans 8 pixels centred on (16, 16).
    text->Quads = {{-4, -4, 0, 0}, {4, -4, 1, 0}, {4, 4, 1, 1}, {-4, 4, 0, 1}};
    text->AlphaChannel = 0.8f;
    // 255 × 0.8 = 204; a product with the material's 0.5 would give 102 instead.
    ExpectPixel(Draw(), 16, 16, {204, 204, 204});
    text->AlphaChannel = 1;
    // At 1 the material's own 0.5 applies: 255 × 0.5 ≈ 128.
    ExpectPixel(Draw(), 16, 16, {128, 128, 128});
    // The node's alpha must not be written back into the shared material.
    EXPECT_EQ(lib.Materials[0].Diffuse.A, 0.5f);
}

namespace {

// Sets a white diffuse so that Modulate shows the texture as it is, and nearest filtering both
// ways so each texel covers whole pixels and colours can be checked exactly.
TGLLibMaterial& TextureMaterial(TGLMaterialLibrary& lib, const char* name, std::shared_ptr<const TImage> image,
                                TTextureMode mode = TTextureMode::Modulate)
{
    TGLLibMaterial& m = MaterialLibraryAddTextureMaterial(lib, name, std::move(image));
    m.Diffuse = {1, 1, 1, 1};
    m.TextureMode = mode;
    m.MinFilter = TMinFilter::Nearest;
    m.MagFilter = TMagFilter::Nearest;
    return m;
}

} // namespace

TEST_F(Renderer, TextureModesCombineTextureAndDiffuse)
{
    // The texture is 200, 100, 50 at alpha 128 (about 0.5) and the diffuse is 0.5, 1, 1. Decal
    // gives 200 × 0.5 + 127.5 × 0.5 ≈ 164. Blend gives diffuse × (1 − texture): 127.5 × 55 / 255 ≈
    // 28 and 255 × 205 / 255 = 205.
    struct Case {
        TTextureMode mode;
        TRgb want;
    } cases[] = {
        {TTextureMode::Modulate, {100, 100, 50}},
        {TTextureMode::Replace, {200, 100, 50}},
        {TTextureMode::Decal, {164, 177, 152}}, // texture over diffuse by the texture's alpha
        {TTextureMode::Blend, {28, 155, 205}},  // diffuse times one minus the texture
    };
    for (const Case& c : cases) {
        lib.Materials.clear();
        SceneNodeClearChildren(root);
        TGLLibMaterial& m = TextureMaterial(lib, "t", Solid(200, 100, 50, 128), c.mode);
        // RGBA keeps the picture's alpha of 128, which Decal depends on; RGB would upload alpha
        // 255.
        m.TextureFormat = TTextureFormat::RGBA;
        // A half-red diffuse makes each mode's result differ from the texture alone.
        m.Diffuse = {0.5f, 1, 1, 1};
        Sprite("t", 16, 16, 8, 8);
        SCOPED_TRACE(int(c.mode));
        ExpectPixel(Draw(), 16, 16, c.want);
    }
}

TEST_F(Renderer, PictureTopIsTheSpriteTopAndScaleOffsetRepeat)
{
    // 2 x 2: red, green over blue, white.
    TGLLibMaterial& m = TextureMaterial(lib, "t", Picture(2, 2, {255, 0, 0, 255, 0, 255, 0, 255,
                                                                 0, 0, 255, 255, 255, 255, 255, 255}));
    Sprite("t", 16, 16, 8, 8); // pixels 12..19
    TImage frame = Draw();
    ExpectPixel(frame, 12, 12, {255, 0, 0}, 0);
    ExpectPixel(frame, 19, 12, {0, 255, 0}, 0);
    ExpectPixel(frame, 12, 19, {0, 0, 255}, 0);
    ExpectPixel(frame, 19, 19, {255, 255, 255}, 0);

    // An offset of half the texture in u moves sampling by one texel, so the left half now shows
    // green.
    m.TextureOffset = {0.5f, 0};
    frame = Draw();
    ExpectPixel(frame, 12, 12, {0, 255, 0}, 0);
    ExpectPixel(frame, 19, 12, {255, 0, 0}, 0); // the texture wraps round

    m.TextureOffset = {0, 0};
    // A scale of 2 in u repeats the picture twice across the sprite, so each texel covers 2
    // pixels: red, green, red, green at 12, 14, 16, 18.
    m.TextureScale = {2, 1};
    frame = Draw();
    for (const auto& [x, want] : {std::pair{12, TRgb{255, 0, 0}}, {14, {0, 255, 0}}, {16, {255, 0, 0}}, {18, {0, 255, 0}}})
        ExpectPixel(frame, x, 12, want, 0);
}

TEST_F(Renderer, SpritesRotateCounterClockwise)
{
    // 1 x 2: red over green on a tall sprite; a quarter turn to the left puts red on the left.
    TextureMaterial(lib, "t", Picture(1, 2, {255, 0, 0, 255, 0, 255, 0, 255}));
    Sprite("t", 16, 16, 4, 12)->Rotation = 90;
    const TImage frame = Draw();
    // After the turn the sprite spans x 10..21 and y 14..17; column 11 shows the picture's top and
    // column 20 its bottom.
    ExpectPixel(frame, 11, 16, {255, 0, 0}, 0);
    ExpectPixel(frame, 20, 16, {0, 255, 0}, 0);
    // (16, 12) lay inside the upright sprite, rows 10..21, but is outside the turned one.
    ExpectPixel(frame, 16, 12, {0, 0, 0}, 0); // no longer tall
}

TEST_F(Renderer, CustomNodeQuadsUseAYUpFrameAroundTheNode)
{
    ColourMaterial(lib, "white", {1, 1, 1, 1});
    TSceneNode* n = SceneNodeAdd(root, TNodeKind::Custom);
    n->Library = &lib;
    n->MaterialName = "white";
    n->X = 10;
    n->Y = 20;
    n->Quads = {{0, 0, 0, 0}, {4, 0, 1, 0}, {4, 4, 1, 1}, {0, 4, 0, 1}, {9, 9, 0, 0}}; // a stray vertex is ignored
    TImage frame = Draw();
    // With y up, quad y 0..4 maps to screen rows 16..19 above the node's row 20, and x 0..4 to
    // columns 10..13.
    ExpectPixel(frame, 10, 16, {255, 255, 255}, 0);
    ExpectPixel(frame, 13, 19, {255, 255, 255}, 0);
    ExpectPixel(frame, 10, 20, {0, 0, 0}, 0);
    ExpectPixel(frame, 9, 16, {0, 0, 0}, 0);

    n->Rotation = 180; // now left of and below the node
    frame = Draw();
    // Turned half round, the quad covers columns 6..9 and rows 20..23.
    ExpectPixel(frame, 7, 21, {255, 255, 255}, 0);
    ExpectPixel(frame, 10, 16, {0, 0, 0}, 0);
}

TEST_F(Renderer, SecondTextureModulatesTheFirst)
{
    TextureMaterial(lib, "base", Solid(255, 255, 255));
    TextureMaterial(lib, "tint", Solid(255, 128, 0));
    Sprite("base", 16, 16, 8, 8);
    ExpectPixel(Draw(), 16, 16, {255, 255, 255});
    // The second texture is found by name in the same library; 255, 128, 0 times the white base
    // gives 255, 128, 0.
    lib.Materials[0].Texture2Name = "tint";
    ExpectPixel(Draw(), 16, 16, {255, 128, 0});
    // An unknown second name leaves the first texture drawn alone.
    lib.Materials[0].Texture2Name = "missing";
    ExpectPixel(Draw(), 16, 16, {255, 255, 255});
}

TEST_F(Renderer, TexturesUploadAgainOnlyWhenTheirPictureChanges)
{
    TGLLibMaterial& m = TextureMaterial(lib, "t", Solid(255, 0, 0));
    Sprite("t", 16, 16, 8, 8);
    Sprite("t", 4, 4, 4, 4);
    Draw();
    Draw();
    // Two sprites sharing one material, over two draws, still make one upload, so the texture is
    // kept across sprites and frames.
    EXPECT_EQ(renderer.Uploads, 1u);

    // A new picture object forces an upload.
    m.Image = Solid(0, 255, 0);
    ExpectPixel(Draw(), 16, 16, {0, 255, 0}, 0);
    EXPECT_EQ(renderer.Uploads, 2u);

    // A higher Revision counts as a change even though the picture is the same object.
    ++m.Revision;
    Draw();
    EXPECT_EQ(renderer.Uploads, 3u);

    // Changing how the picture is converted, its alpha mode and format, also forces an upload.
    m.ImageAlpha = TImageAlpha::Opaque;
    m.TextureFormat = TTextureFormat::RGBA;
    Draw();
    EXPECT_EQ(renderer.Uploads, 4u);

    // A rebuilt library frees the old pictures, and with them their textures.
    lib.Materials.clear();
    Draw();
    // The cache is emptied during the first draw after the library is cleared.
    EXPECT_TRUE(renderer.Textures.empty());
    TextureMaterial(lib, "t", Solid(0, 0, 255));
    // A new material of the same name gets a texture of its own picture, not the freed one's.
    ExpectPixel(Draw(), 16, 16, {0, 0, 255}, 0);
}

TEST_F(Renderer, MipmapsAverageAShrunkenPicture)
{
    std::vector<uint8_t> checker;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const uint8_t v = (x + y) % 2 ? 255 : 0;
            checker.insert(checker.end(), {v, v, v, 255});
        }
    TGLLibMaterial& m = TextureMaterial(lib, "t", Picture(32, 32, checker));
    Sprite("t", 16, 16, 8, 8);
    // 32 texels shrink onto 8 pixels; mipmapping averages the 0/255 checker to about 128, while
    // nearest sampling lands on a single texel.
    m.MinFilter = TMinFilter::LinearMipmapLinear;
    const TRgb mipmapped = At(Draw(), 16, 16);
    EXPECT_NEAR(mipmapped.R, 128, 24);
    m.MinFilter = TMinFilter::Nearest;
    const TRgb nearest = At(Draw(), 16, 16);
    EXPECT_TRUE(nearest.R == 0 || nearest.R == 255) << nearest.R;
}

TEST_F(Renderer, LinearMagnificationBlendsNeighbouringTexels)
{
    TGLLibMaterial& m = TextureMaterial(lib, "t", Picture(2, 1, {0, 0, 0, 255, 255, 255, 255, 255}));
    Sprite("t", 16, 16, 16, 4); // pixels 8..23; the texel centres fall on 12 and 20
    m.MagFilter = TMagFilter::Linear;
    TImage frame = Draw();
    // Column 16 lies halfway between the texel centres, so linear filtering gives about half of
    // 255.
    EXPECT_NEAR(At(frame, 16, 16).R, 128, 20);
    // Values rise from left to right between the centres.
    EXPECT_LT(At(frame, 13, 16).R, At(frame, 15, 16).R);
    m.MagFilter = TMagFilter::Nearest;
    frame = Draw();
    // With nearest sampling, column 15 falls in the left texel, 8..15, and 16 in the right.
    ExpectPixel(frame, 15, 16, {0, 0, 0}, 0);
    ExpectPixel(frame, 16, 16, {255, 255, 255}, 0);
}

TEST_F(Renderer, ImageAlphaCutsOutTransparentPixels)
{
    // Black and red: the super-black mode makes the black half see-through.
    TGLLibMaterial& m = TextureMaterial(lib, "t", Picture(2, 1, {0, 0, 0, 255, 255, 0, 0, 255}), TTextureMode::Replace);
    m.TextureFormat = TTextureFormat::RGBA;
    // Super-black sets alpha 0 on pure black texels; with Transparency blending, the blue sprite
    // underneath shows through the left half. Replace keeps the diffuse out of the colour.
    m.ImageAlpha = TImageAlpha::SuperBlackTransparent;
    m.BlendingMode = TBlendingMode::Transparency;
    ColourMaterial(lib, "blue", {0, 0, 1, 1});
    Sprite("blue", 16, 16, 16, 16);
    Sprite("t", 16, 16, 8, 8);
    const TImage frame = Draw();
    // The textured sprite covers 12..19; column 13 is in the black texel and 18 in the red one.
    ExpectPixel(frame, 13, 16, {0, 0, 255}, 0);
    ExpectPixel(frame, 18, 16, {255, 0, 0}, 0);
}

TEST_F(Renderer, FrameWritesAsA32BitBmp)
{
    ColourMaterial(lib, "red", {1, 0, 0, 1});
    Sprite("red", 2, 2, 4, 4);
    const TImage frame = Draw();
    // A folder of the process's own in the temp directory; the working directory is switched
    // because both calls are given a bare file name.
    const auto folder = std::filesystem::temp_directory_path() / ("zel_bmp_" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(folder);
    BmpWrite("screen_0000.bmp", frame);
    Stream in = GameFileRead("screen_0000.bmp");
    // The working directory is restored and the folder removed before any ASSERT below can return
    // early.
    std::filesystem::current_path(old);
    std::filesystem::remove_all(folder);

    // 54 header bytes plus 4 bytes per pixel with no row padding: 54 + 32 × 32 × 4 = 4150.
    ASSERT_EQ(in.Size(), size_t(54 + kSize * kSize * 4));
    EXPECT_EQ(in.ReadByte(), 'B');
    EXPECT_EQ(in.ReadByte(), 'M');
    // Bytes 2..5 hold the whole file size.
    EXPECT_EQ(in.ReadUInt32(), in.Size());
    // Width and height start at offset 18, followed by the plane count and the bits per pixel.
    in.Seek(18);
    EXPECT_EQ(in.ReadInt32(), kSize);
    EXPECT_EQ(in.ReadInt32(), kSize); // bottom-up rows
    EXPECT_EQ(in.ReadUInt16(), 1);
    EXPECT_EQ(in.ReadUInt16(), 32);
    // The last row in the file is the top of the screen, where the red sprite is: BGRA.
    in.Seek(54 + size_t(kSize - 1) * kSize * 4);
    // The red sprite covers screen pixel (0, 0); its bytes B 0, G 0, R 255, A 255, read
    // little-endian, are 0xFFFF0000.
    EXPECT_EQ(in.ReadUInt32(), 0xFFFF0000u);
    in.Seek(54);
    // The first row in the file is the screen's bottom row, opaque black background.
    EXPECT_EQ(in.ReadUInt32(), 0xFF000000u);
}

namespace {

// A window of 100 x 60 showing a 40 x 30 picture: red left half, blue right half.
class ScaledRenderer : public RenderFixture {
protected:
    ScaledRenderer() : RenderFixture(100, 60) {}
    void SetUp() override
    {
        RenderFixture::SetUp();
        // The second init sets the picture to 40 x 30, while the window stays 100 x 60; the red
        // sprite fills picture columns 0..19 and the blue 20..39, at full height.
        RendererInit(renderer, 40, 30);
        ColourMaterial(lib, "red", {1, 0, 0, 1});
        ColourMaterial(lib, "blue", {0, 0, 1, 1});
        Sprite("red", 10, 15, 20, 30);
        Sprite("blue", 30, 15, 20, 30);
    }
};

constexpr TRgb kBlack{0, 0, 0};
constexpr TRgb kRed{255, 0, 0};
constexpr TRgb kBlue{0, 0, 255};

} // namespace

TEST_F(ScaledRenderer, LargerTargetShowsThePictureScaledToFitAndCentred)
{
    RendererSetTarget(renderer, 100, 60); // twice the size, 10 pixels of bar left and right
    RendererRender(renderer, root);
    const TImage target = RendererReadTarget(renderer);
    ASSERT_EQ(target.Width, 100);
    ASSERT_EQ(target.Height, 60);
    // The scale is min(100 / 40, 60 / 30) = 2, giving 80 x 60, so every row is full height: red
    // fills 10..49 and blue 50..89.
    for (const int y : {0, 30, 59}) {
        ExpectPixel(target, 9, y, kBlack, 0);
        ExpectPixel(target, 10, y, kRed, 0);
        ExpectPixel(target, 49, y, kRed, 0);
        ExpectPixel(target, 50, y, kBlue, 0);
        ExpectPixel(target, 89, y, kBlue, 0);
        ExpectPixel(target, 90, y, kBlack, 0);
    }
    // Screenshots and save pictures keep the picture's own size.
    const TImage frame = RendererReadFrame(renderer);
    ASSERT_EQ(frame.Width, 40);
    ASSERT_EQ(frame.Height, 30);
    ExpectPixel(frame, 0, 0, kRed, 0);
    ExpectPixel(frame, 19, 29, kRed, 0);
    ExpectPixel(frame, 20, 0, kBlue, 0);
    ExpectPixel(frame, 39, 29, kBlue, 0);
}

TEST_F(ScaledRenderer, SmallerTargetShowsThePictureShrunkWithBarsAboveAndBelow)
{
    RendererSetTarget(renderer, 20, 30); // half the size, 7 rows of bar above and 8 below
    RendererRender(renderer, root);
    const TImage target = RendererReadTarget(renderer);
    ASSERT_EQ(target.Width, 20);
    ASSERT_EQ(target.Height, 30);
    // The scale is min(20 / 40, 30 / 30) = 0.5, giving 20 x 15 in rows 7..21; red is in columns
    // 0..9 and blue in 10..19.
    ExpectPixel(target, 0, 6, kBlack, 0);
    ExpectPixel(target, 0, 7, kRed, 0);
    ExpectPixel(target, 9, 21, kRed, 0);
    ExpectPixel(target, 10, 7, kBlue, 0);
    ExpectPixel(target, 19, 21, kBlue, 0);
    ExpectPixel(target, 19, 22, kBlack, 0);
    const TImage frame = RendererReadFrame(renderer);
    ASSERT_EQ(frame.Width, 40);
    ExpectPixel(frame, 0, 0, kRed, 0);
    ExpectPixel(frame, 19, 15, kRed, 0);
    ExpectPixel(frame, 20, 15, kBlue, 0);
    ExpectPixel(frame, 39, 29, kBlue, 0);
}

TEST_F(Renderer, PictureDrawnForAScreenshotKeepsEveryColumnWhateverTheTarget)
{
    // 40 one-pixel columns, each of its own colour, in a 40 x 30 picture shown in targets scaled by
    // factors that are not whole, smaller and larger.
    RendererInit(renderer, 40, 30);
    // Red and green change by 6 per column, and blue alternates, so neighbouring columns always
    // differ.
    const auto colour = [](int x) { return TRgb{6 * x, 255 - 6 * x, x % 2 == 0 ? 0 : 255}; };
    for (int x = 0; x < 40; ++x) {
        const std::string name = "c" + std::to_string(x);
        const TRgb c = colour(x);
        ColourMaterial(lib, name.c_str(), {c.R / 255.0f, c.G / 255.0f, c.B / 255.0f, 1});
        // One unit wide and centred on x + 0.5, each sprite covers exactly picture column x.
        Sprite(name, x + 0.5f, 15, 1, 30);
    }
    // The widths scale by 0.75, 1.45 and 1.75, and a 30-pixel target cannot hold 40 distinct
    // columns.
    for (const auto& [width, height] : {std::pair{30, 22}, std::pair{58, 45}, std::pair{70, 52}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        RendererSetTarget(renderer, width, height);
        RendererRender(renderer, root);
        const TImage shown = RendererReadTarget(renderer);
        // Drawn at the picture's own size, every one-pixel column comes back within 1 of its
        // colour.
        const TImage picture = RendererDrawPicture(renderer, root);
        ASSERT_EQ(picture.Width, 40);
        ASSERT_EQ(picture.Height, 30);
        for (int x = 0; x < 40; ++x)
            for (const int y : {0, 15, 29})
                ExpectPixel(picture, x, y, colour(x), 1);
        // The window's own picture stays as it was drawn.
        const TImage after = RendererReadTarget(renderer);
        EXPECT_EQ(after.Rgba, shown.Rgba);
    }
}
