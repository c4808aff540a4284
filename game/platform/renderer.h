// The renderer: the only code that talks to OpenGL. It draws a scene-graph tree into the current
// GL context, reads the frame back and keeps the textures of the materials it has drawn.
//
// Drawing rules: one unit is one pixel of the picture, origin top-left, y down; no depth test and no
// culling. The tree is walked depth first, a node before its children, children in their order;
// hidden nodes hide their subtree. Materials with opaque blending are drawn first, in tree order,
// then every blended one, in tree order. Node positions are screen positions: a parent gives its
// children their place in the order and their visibility, not an offset.
//
// Texture coordinates follow GL: (0, 0) is the bottom-left corner of the picture, (1, 1) the
// top-right; texture scale and offset map a coordinate c to c * scale + offset, and the texture
// repeats.
#pragma once

#include "scenegraph.h"
#include "viewport.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

// A material's texture as uploaded: kept until the material, its picture or a property baked into
// the upload changes, until its picture is freed, or until it has not been drawn for a while.
struct TRendererTexture {
    std::weak_ptr<const TImage> Image;
    uint32_t Revision = 0;
    TTextureFormat Format = TTextureFormat::RGB;
    TImageAlpha ImageAlpha = TImageAlpha::Default;
    TMinFilter MinFilter = TMinFilter::Nearest;
    TMagFilter MagFilter = TMagFilter::Nearest;
    uint32_t GLName = 0;
    uint64_t LastUsedFrame = 0;
};

struct TRenderer {
    int32_t Width = 800;  // the picture in pixels
    int32_t Height = 600;
    // The framebuffer it is shown in; 0 means the picture's own size. A target of another size shows
    // the picture scaled to fit and centred, black around it (viewport.h).
    int32_t TargetWidth = 0;
    int32_t TargetHeight = 0;
    TColor4 ClearColor{0, 0, 0, 1};
    // By material address; an entry is only compared, never followed, so a freed material is harmless.
    std::unordered_map<const TGLLibMaterial*, TRendererTexture> Textures;
    uint64_t Frame = 0;
    uint32_t Uploads = 0; // textures uploaded so far; lets tests see that a cache hit uploads nothing
};

// Sets the renderer up for the current context and a picture of the given size, and clears the
// target to the clear colour (black), so that the first swap shows a black window.
void RendererInit(TRenderer& renderer, int32_t width, int32_t height);
// The size of the framebuffer the picture is shown in, from the next frame on.
void RendererSetTarget(TRenderer& renderer, int32_t width, int32_t height);
// Where the picture lies in the target.
TViewport RendererViewport(const TRenderer& renderer);
// Clears the target and draws the tree into the picture's place in it.
void RendererRender(TRenderer& renderer, const TSceneNode& root);
// The picture as drawn so far, at its own size (RGBA, rows top-down, opaque); taken from its
// place in the target and, where the target shows it scaled, sampled back to its own size. Read
// between RendererRender and WindowSwap: after a swap the drawing buffer holds nothing defined, so
// a screenshot taken in the middle of a tick renders the tree first.
TImage RendererReadFrame(const TRenderer& renderer);
// Draws the tree at the picture's own size and reads it back: a screenshot keeps every pixel
// whatever size the window has. A target of another size is left as it was: the picture is drawn
// into a framebuffer of its own (or, where the GL offers none, into the target and read as
// RendererReadFrame). A target of the picture's size is drawn into, as the window shows it.
TImage RendererDrawPicture(TRenderer& renderer, const TSceneNode& root);
// The whole target as drawn so far, the bars around the picture included.
TImage RendererReadTarget(const TRenderer& renderer);
// Waits until the GL has finished every drawing call made so far.
void RendererFinish(TRenderer& renderer);
// Frees every texture; the context must still be current.
void RendererShutdown(TRenderer& renderer);
