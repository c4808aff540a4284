#include "game/engine/zelLayer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

namespace {

// A layer laid out as the overlay frame is: main picture 2, followers 3 and 4, cover 5, edge 6.
struct LayerFixture : ::testing::Test {
    TSceneNode Root;
    TGLMaterialLibrary Library;
    TzelGameLayer Layer;

    LayerFixture()
    {
        Library.Materials.emplace_back().Name = "absblack";
        TGLLibMaterial& page = Library.Materials.emplace_back();
        page.Name = "mbl_bgr1";
        page.TextureScale.X = 2;
        LayerInit(Layer, Root, &Library);
        LayerAddSprite(Layer, "mbl_bgr2", 512, 12, 1024, 64);
        LayerAddSprite(Layer, "mbl_bgr3", 512, 588, 1024, 64);
        LayerAddSprite(Layer, "mbl_bgr1", 400, 300, 800, 512);
        LayerAddSprite(Layer, "mbl_shad_01", 382, 18, 836, 52);
        LayerAddSprite(Layer, "mbl_shad_02", 382, 582, 836, 52);
        LayerAddSprite(Layer, "absblack", 800, 300, 128, 512);
        LayerAddSprite(Layer, "locpa_01", 800, 300, 153, 610);
        LayerSetMain(Layer, 2);
        LayerSetFollowerA(Layer, 3);
        LayerSetFollowerB(Layer, 4);
        LayerSetCover(Layer, 5);
        LayerSetEdge(Layer, 6);
    }
    const TSceneNode& Pic(int32_t i) const { return *Layer.Sprites[size_t(i)]; }
    const TSceneNode& Main() const { return Pic(2); }
    const TSceneNode& Cover() const { return Pic(5); }
    const TSceneNode& Edge() const { return Pic(6); }
    float PageScale() const { return Library.Materials[1].TextureScale.X; }
    float BlackAlpha() const { return Library.Materials[0].Diffuse.A; }
};

} // namespace

TEST_F(LayerFixture, RolesHidePicturesAndIgnoreIndexesOutsideTheLayer)
{
    EXPECT_EQ(Layer.SpriteCount(), 7);
    EXPECT_EQ(Root.Children.size(), 1u);
    EXPECT_EQ(Layer.Root->Children.size(), 7u);
    EXPECT_FALSE(Main().Visible);
    EXPECT_EQ(Main().Width, 0);
    EXPECT_EQ(Layer.MainWidth, 800);
    EXPECT_EQ(Layer.MainMaterialIndex, 1);
    EXPECT_EQ(Layer.MainScaleX, 2);
    EXPECT_FALSE(Cover().Visible);
    EXPECT_FALSE(Edge().Visible);
    EXPECT_TRUE(Pic(3).Visible);
    EXPECT_EQ(Layer.FollowerAX, 382);

    for (const int32_t bad : {-1, 7}) {
        LayerSetMain(Layer, bad);
        LayerSetEdge(Layer, bad);
        LayerSetCover(Layer, bad);
        LayerSetFollowerA(Layer, bad);
        LayerSetFollowerB(Layer, bad);
    }
    EXPECT_EQ(Layer.MainIndex, 2);
    EXPECT_EQ(Layer.EdgeIndex, 6);
    EXPECT_EQ(Layer.CoverIndex, 5);
    EXPECT_EQ(Layer.FollowerAIndex, 3);
    EXPECT_EQ(Layer.FollowerBIndex, 4);

    // A main picture whose material the library lacks keeps the texture of the one before.
    LayerSetMain(Layer, 0);
    EXPECT_EQ(Layer.MainIndex, 0);
    EXPECT_EQ(Layer.MainWidth, 1024);
    EXPECT_EQ(Layer.MainMaterialIndex, 1);
    EXPECT_EQ(Layer.MainScaleX, 2);
}

TEST(Layer, StartsNeedAMainPicture)
{
    TSceneNode root;
    TGLMaterialLibrary library;
    TzelGameLayer layer;
    LayerInit(layer, root, &library);
    LayerAddSprite(layer, "x", 0, 0, 10, 10);
    LayerStartOpen(layer);
    LayerShowOpened(layer);
    LayerStartClose(layer);
    EXPECT_FALSE(layer.Running);
    EXPECT_EQ(layer.Progress, 0);
}

// At the cadencer's longest frame an opening takes ten ticks; the page edge picks its frame from
// the progress, halves rounding to the even neighbour.
TEST_F(LayerFixture, OpeningUncoversThePageFromTheLeft)
{
    LayerStartOpen(Layer);
    EXPECT_TRUE(Main().Visible);
    struct Step {
        int tick;
        float progress;
        const char* edge;
    } steps[] = {{1, 0.1f, "locpa_02"}, {4, 0.4f, "locpa_05"}, {5, 0.5f, "locpa_05"}, {6, 0.6f, "locpa_06"},
                 {9, 0.9f, "locpa_09"}};
    int tick = 0;
    for (const Step& s : steps) {
        while (tick < s.tick) {
            LayerUpdate(Layer, 0.05f);
            ++tick;
        }
        SCOPED_TRACE(s.tick);
        EXPECT_NEAR(Layer.Progress, s.progress, 1e-5);
        EXPECT_TRUE(Layer.Running);
        EXPECT_EQ(Edge().MaterialName, s.edge);
        EXPECT_TRUE(Edge().Visible);
        EXPECT_NEAR(Main().Width, 800 * s.progress, 1e-3);
        EXPECT_NEAR(Main().X, 400 * s.progress, 1e-3);
        EXPECT_NEAR(PageScale(), 2 * s.progress, 1e-5);
        EXPECT_NEAR(Edge().X, 800 * s.progress, 1e-3);
        EXPECT_NEAR(Pic(3).X, 382 + 800 * s.progress, 1e-3);
        EXPECT_NEAR(Pic(4).X, 382 + 800 * s.progress, 1e-3);
    }
    LayerUpdate(Layer, 0.05f);
    EXPECT_EQ(Layer.Progress, 1);
    EXPECT_FALSE(Layer.Running);
    EXPECT_EQ(Edge().MaterialName, "locpa_10");
    EXPECT_FALSE(Edge().Visible);
    EXPECT_EQ(Main().Width, 800);
    EXPECT_EQ(Main().X, 400);
    EXPECT_FALSE(Cover().Visible);

    // An idle layer stays as it is.
    LayerUpdate(Layer, 0.05f);
    EXPECT_EQ(Layer.Progress, 1);
    EXPECT_EQ(Main().Width, 800);
}

TEST_F(LayerFixture, ShowOpenedIsOpenAtOnce)
{
    LayerShowOpened(Layer);
    EXPECT_FALSE(Layer.Running);
    EXPECT_EQ(Layer.Progress, 1);
    EXPECT_TRUE(Main().Visible);
    EXPECT_EQ(Main().Width, 800);
    EXPECT_EQ(PageScale(), 2);
    EXPECT_FALSE(Edge().Visible);
    EXPECT_EQ(Pic(3).X, 1182);
}

// Closing at 0.125 s a tick: the progress falls by a quarter each tick, the cover grows from the
// picture's right edge to the screen's, then fades out by a quarter each tick through material 0.
TEST_F(LayerFixture, ClosingCoversThePageAndFadesTheCoverOut)
{
    LayerShowOpened(Layer);
    LayerStartClose(Layer);
    EXPECT_TRUE(Layer.Running);
    EXPECT_TRUE(Cover().Visible);
    EXPECT_EQ(Cover().Width, 0);
    EXPECT_EQ(BlackAlpha(), 1);
    EXPECT_EQ(Layer.CoverAlpha, 1);

    struct Step {
        float progress, coverWidth, coverX;
        const char* edge;
    } slide[] = {{0.75f, 200, 700, "locpa_08"}, {0.5f, 400, 600, "locpa_05"}, {0.25f, 600, 500, "locpa_03"}};
    for (const Step& s : slide) {
        LayerUpdate(Layer, 0.125f);
        SCOPED_TRACE(s.progress);
        EXPECT_EQ(Layer.Progress, s.progress);
        EXPECT_EQ(Cover().Width, s.coverWidth);
        EXPECT_EQ(Cover().X, s.coverX);
        EXPECT_EQ(Main().Width, 800 * s.progress);
        EXPECT_EQ(Edge().X, 800 * s.progress);
        EXPECT_EQ(Edge().MaterialName, s.edge);
        EXPECT_TRUE(Edge().Visible);
        EXPECT_EQ(Pic(4).X, 382 + 800 * s.progress);
        EXPECT_FALSE(Layer.JustClosed);
    }

    LayerUpdate(Layer, 0.125f);
    EXPECT_EQ(Layer.Progress, 0);
    EXPECT_TRUE(Layer.JustClosed);
    EXPECT_TRUE(Layer.Running);
    EXPECT_FALSE(Main().Visible);
    EXPECT_EQ(Cover().X, 400);
    EXPECT_EQ(Cover().Width, 800);
    EXPECT_EQ(Pic(3).X, 382);
    EXPECT_EQ(Pic(4).X, 382);
    EXPECT_FALSE(Edge().Visible);
    EXPECT_EQ(Edge().MaterialName, "locpa_01");
    EXPECT_EQ(BlackAlpha(), 1);

    for (const float alpha : {0.75f, 0.5f, 0.25f}) {
        LayerUpdate(Layer, 0.125f);
        EXPECT_EQ(Layer.CoverAlpha, alpha);
        EXPECT_EQ(BlackAlpha(), alpha);
        EXPECT_TRUE(Cover().Visible);
        EXPECT_TRUE(Layer.Running);
    }
    LayerUpdate(Layer, 0.125f);
    EXPECT_FALSE(Cover().Visible);
    EXPECT_FALSE(Layer.Running);
    EXPECT_EQ(BlackAlpha(), 0.25f); // the last step hides the cover and leaves the material as it was
}

TEST_F(LayerFixture, SkippedCoverFadeEndsOnTheFirstTickAfterTheSlide)
{
    LayerShowOpened(Layer);
    LayerStartClose(Layer);
    LayerUpdate(Layer, 0.5f);
    ASSERT_TRUE(Layer.JustClosed);
    ASSERT_TRUE(Cover().Visible);
    Layer.SkipCoverFade = true;
    LayerUpdate(Layer, 0.01f);
    EXPECT_FALSE(Cover().Visible);
    EXPECT_FALSE(Layer.Running);
}

// The page marked anew in the middle of a slide (a script giving the role again) is hidden with no
// cover shown: nothing of the slide is drawn any more, so the layer must not keep running.
TEST_F(LayerFixture, SlideWithNothingLeftToDrawEnds)
{
    LayerStartOpen(Layer);
    LayerUpdate(Layer, 0.1f);
    LayerSetMain(Layer, 2);
    LayerUpdate(Layer, 0.1f);
    EXPECT_FALSE(Layer.Running);
    EXPECT_FALSE(Edge().Visible);
    EXPECT_FALSE(Cover().Visible);
}

// Stopped in the middle of the opening slide, of the closing slide or of the cover's fade (as a
// frame rebuilt over it stops it): the layer is idle and closed at once, the page has its own
// texture step back, and the ticks after it move nothing.
TEST_F(LayerFixture, StopEndsASlideWhereItStands)
{
    const auto open = [&] {
        LayerStartOpen(Layer);
        LayerUpdate(Layer, 0.1f);
    };
    const auto close = [&] {
        LayerShowOpened(Layer);
        LayerStartClose(Layer);
        LayerUpdate(Layer, 0.125f);
    };
    const auto fadeCover = [&] {
        LayerShowOpened(Layer);
        LayerStartClose(Layer);
        LayerUpdate(Layer, 0.5f);
        LayerUpdate(Layer, 0.125f);
    };
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"opening", open}, {"closing", close}, {"the cover fading", fadeCover}};
    for (const auto& [what, start] : cases) {
        SCOPED_TRACE(what);
        start();
        ASSERT_TRUE(Layer.Running);
        LayerStop(Layer);
        EXPECT_FALSE(Layer.Running);
        EXPECT_FALSE(Layer.Closing);
        EXPECT_FALSE(Layer.JustClosed);
        EXPECT_EQ(Layer.Progress, 0);
        EXPECT_EQ(Layer.CoverAlpha, 0);
        EXPECT_EQ(PageScale(), 2);
        const float width = Main().Width;
        const float black = BlackAlpha();
        for (int k = 0; k < 3; ++k)
            LayerUpdate(Layer, 0.1f);
        EXPECT_FALSE(Layer.Running);
        EXPECT_EQ(Layer.Progress, 0);
        EXPECT_EQ(Main().Width, width);
        EXPECT_EQ(PageScale(), 2);
        EXPECT_EQ(BlackAlpha(), black);
        EXPECT_FALSE(Edge().Visible);
    }
}
