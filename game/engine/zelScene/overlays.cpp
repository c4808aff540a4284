#include "overlays.h"

#include "cursor.h"
#include "record.h"

namespace {

// Indexes of the frame's pictures in layer 1.
enum : int32_t { kFrameMain = 2, kFrameFollowerA = 3, kFrameFollowerB = 4, kFrameCover = 5, kFrameEdge = 6 };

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
    LayerAddSprite(layer, "mbl_bgr2", 512, 12, 1024, 64);
    LayerAddSprite(layer, "mbl_bgr3", 512, 588, 1024, 64);
    LayerAddSprite(layer, "mbl_bgr1", 400, 300, 800, 512);
    LayerSetMain(layer, kFrameMain);
    LayerAddSprite(layer, "mbl_shad_01", 382, 18, 836, 52);
    LayerSetFollowerA(layer, kFrameFollowerA);
    LayerAddSprite(layer, "mbl_shad_02", 382, 582, 836, 52);
    LayerSetFollowerB(layer, kFrameFollowerB);
    // Sketch pictures: SketchManagerInit (Sketches, layer root, library 1) goes here, between the
    // shadow strips and the cover.
    LayerAddSprite(layer, "absblack", 800, 300, 128, 512);
    LayerSetCover(layer, kFrameCover);
    LayerAddSprite(layer, "locpa_01", 800, 300, 153, 610);
    LayerSetEdge(layer, kFrameEdge);
    if (layer.Root != nullptr)
        layer.Root->Visible = false;
}

void OverlayTick(TzelScene& scene, float dt)
{
    // 1. Slides.
    LayerUpdate(scene.GameLayers[0], dt);
    LayerUpdate(scene.GameLayers[1], dt);
    // 2. Frame closed (JustClosed): the sketch half goes here.
    // 3. Sketch sequence: the sketch half goes here.
    // 4. Close-up views.
    TickCloseUps(scene, dt);
    // 5. The screen is held by a view, by layer 1 while it slides or its cover fades, or by a
    // running sketch sequence (the sketch half adds that term here).
    scene.CloseUpActive = scene.CloseUpActive || scene.GameLayers[1].Running;
    // 6. Nothing holds the screen: a cursor the sketch start hid comes back.
    if (!scene.CloseUpActive && scene.CursorHiddenBySketch) {
        if (scene.Cursor != nullptr)
            scene.Cursor->Visible = true;
        scene.CursorHiddenBySketch = false;
    }
}
