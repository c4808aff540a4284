#include "overlays.h"

#include "cursor.h"
#include "record.h"
#include "sketches.h"

#include <iterator>

namespace {

// Indexes of the frame's pictures in layer 1.
enum : int32_t { kFrameMain = 2, kFrameFollowerA = 3, kFrameFollowerB = 4, kFrameCover = 5, kFrameEdge = 6 };

struct TFramePicture {
    const char* Material;
    float X, Y, Width, Height;
};

constexpr TFramePicture kFrame[] = {
    {"mbl_bgr2", 512, 12, 1024, 64},   // top bar
    {"mbl_bgr3", 512, 588, 1024, 64},  // bottom bar
    {"mbl_bgr1", 400, 300, 800, 512},  // main picture
    {"mbl_shad_01", 382, 18, 836, 52}, // follower A
    {"mbl_shad_02", 382, 582, 836, 52}, // follower B
    {"absblack", 800, 300, 128, 512},  // cover
    {"locpa_01", 800, 300, 153, 610},  // page edge
};
constexpr int32_t kFramePictures = int32_t(std::size(kFrame));

// Frame picture i: added by the first build; a rebuild puts the first build's picture back as the
// build leaves it, so that rebuilding the frame never leaves pictures behind in the scene graph.
void FramePicture(TzelGameLayer& layer, int32_t i, bool rebuild)
{
    const TFramePicture& p = kFrame[i];
    if (!rebuild) {
        LayerAddSprite(layer, p.Material, p.X, p.Y, p.Width, p.Height);
        return;
    }
    TSceneNode& picture = *layer.Sprites[size_t(i)];
    picture.Library = layer.Library;
    picture.MaterialName = p.Material;
    picture.X = p.X;
    picture.Y = p.Y;
    picture.Width = p.Width;
    picture.Height = p.Height;
    picture.Visible = true;
}

bool LeftButtonDown(TzelScene& scene) { return scene.Input != nullptr && InputKeyTest(*scene.Input, VK_LBUTTON); }

// The visible views take the mouse: each sets the cursor from its areas and tests its own clicks.
void TickCloseUps(TzelScene& scene, float dt)
{
    const int32_t mx = scene.Input != nullptr ? scene.Input->MouseX : 0;
    const int32_t my = scene.Input != nullptr ? scene.Input->MouseY : 0;
    scene.CloseUpActive = false;
    // The list is indexed afresh each time: a view's function may add views or drop them all.
    for (int32_t i = 0; i < scene.CloseUpCount(); ++i) {
        if (!CloseUpShown(scene.CloseUps[size_t(i)]))
            continue;
        CursorSetShape(scene, CloseUpCursorAt(scene.CloseUps[size_t(i)], mx, my));
        scene.CloseUpActive = true;
        const int32_t f = CloseUpClickTest(scene.CloseUps[size_t(i)], mx, my, LeftButtonDown(scene));
        if (f > -1)
            CloseUpRunFunction(scene, i, f, 0, dt);
    }
}

} // namespace

void OverlayLayerCreate(TzelScene& scene, TSceneNode& parent)
{
    LayerInit(scene.GameLayers[1], parent, scene.Library3);
    OverlayFrameBuild(scene);
}

void OverlayFrameBuild(TzelScene& scene)
{
    TzelGameLayer& layer = scene.GameLayers[1];
    // The layer's first pictures are the frame once it has been built: scene creation builds it
    // before any script can add to the layer.
    const bool rebuild = layer.SpriteCount() >= kFramePictures;
    // The rebuild hides the page and ends the sketches: a slide under way ends with them, or the
    // layer would hold the screen with nothing left to draw or finish it.
    if (rebuild)
        LayerStop(layer);
    FramePicture(layer, 0, rebuild);
    FramePicture(layer, 1, rebuild);
    FramePicture(layer, kFrameMain, rebuild);
    LayerSetMain(layer, kFrameMain);
    FramePicture(layer, kFrameFollowerA, rebuild);
    LayerSetFollowerA(layer, kFrameFollowerA);
    FramePicture(layer, kFrameFollowerB, rebuild);
    LayerSetFollowerB(layer, kFrameFollowerB);
    // The sketches draw over the main picture and under the cover and the page edge.
    if (layer.Root != nullptr)
        SketchManagerInit(scene.Sketches, *layer.Root, scene.Library1);
    FramePicture(layer, kFrameCover, rebuild);
    LayerSetCover(layer, kFrameCover);
    FramePicture(layer, kFrameEdge, rebuild);
    LayerSetEdge(layer, kFrameEdge);
    if (layer.Root != nullptr)
        layer.Root->Visible = false;
}

void OverlayFrameStop(TzelScene& scene)
{
    TzelGameLayer& layer = scene.GameLayers[1];
    // Rebuilding the frame ends the slide and the sketches and puts the pictures back as built.
    if (layer.SpriteCount() >= kFramePictures)
        OverlayFrameBuild(scene);
    else
        LayerStop(layer);
    layer.SkipCoverFade = false;
    SketchManagerStop(scene.Sketches);
    scene.CursorHiddenBySketch = false;
}

bool OverlayFramePlays(const TzelScene& scene)
{
    return scene.GameLayers[1].Running || scene.Sketches.Current > -1;
}

void OverlayTick(TzelScene& scene, float dt)
{
    // 1. Slides.
    LayerUpdate(scene.GameLayers[0], dt);
    LayerUpdate(scene.GameLayers[1], dt);
    // 2. The frame has closed behind a sketch sequence.
    if (scene.GameLayers[1].JustClosed)
        SketchSequenceFrameClosed(scene, dt);
    // 3. A sketch sequence plays while the frame stands open.
    if (!scene.GameLayers[1].Running && scene.Sketches.Current >= 0)
        SketchSequenceTick(scene, dt);
    // 4. Close-up views.
    TickCloseUps(scene, dt);
    // 5. The screen is held by a view, by layer 1 while it slides or its cover fades, or by a
    // running sketch sequence.
    scene.CloseUpActive = scene.CloseUpActive || OverlayFramePlays(scene);
    // 6. Nothing holds the screen: a cursor the sketch start hid comes back.
    if (!scene.CloseUpActive && scene.CursorHiddenBySketch) {
        if (scene.Cursor != nullptr)
            scene.Cursor->Visible = true;
        scene.CursorHiddenBySketch = false;
    }
}
