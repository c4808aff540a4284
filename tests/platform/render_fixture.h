// Pixel tests: an offscreen window and renderer of a given size, a library and a tree to draw, and
// helpers to place sprites and read the frame back.
#pragma once

#include "game/platform/renderer.h"
#include "game/platform/window.h"

#include <gtest/gtest.h>

#include <string>

struct TRgb {
    int R, G, B;
};

class RenderFixture : public ::testing::Test {
protected:
    RenderFixture(int32_t width, int32_t height) : width_(width), height_(height) {}

    void SetUp() override
    {
        ASSERT_TRUE(WindowCreate(window, "pixels", width_, height_));
        RendererInit(renderer, width_, height_);
        lib.Materials.reserve(16); // sprites point into the library by name; keep addresses stable
    }
    void TearDown() override
    {
        RendererShutdown(renderer);
        WindowDestroy(window);
    }

    TSceneNode* Sprite(const std::string& material, float x, float y, float w, float h, TSceneNode* parent = nullptr)
    {
        TSceneNode* s = SceneNodeAdd(parent != nullptr ? *parent : root, TNodeKind::Sprite);
        s->Library = &lib;
        s->MaterialName = material;
        s->X = x;
        s->Y = y;
        s->Width = w;
        s->Height = h;
        return s;
    }

    TImage Draw()
    {
        RendererRender(renderer, root);
        return RendererReadFrame(renderer);
    }

    static TRgb At(const TImage& frame, int x, int y)
    {
        const uint8_t* p = frame.Rgba.data() + (size_t(y) * size_t(frame.Width) + size_t(x)) * 4;
        return {p[0], p[1], p[2]};
    }

    static void ExpectPixel(const TImage& frame, int x, int y, TRgb want, int tolerance = 2)
    {
        const TRgb got = At(frame, x, y);
        EXPECT_NEAR(got.R, want.R, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.G, want.G, tolerance) << "at " << x << "," << y;
        EXPECT_NEAR(got.B, want.B, tolerance) << "at " << x << "," << y;
    }

    TGameWindow window;
    TRenderer renderer;
    TGLMaterialLibrary lib;
    TSceneNode root;

private:
    int32_t width_;
    int32_t height_;
};
