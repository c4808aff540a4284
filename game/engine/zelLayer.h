// Picture layers with page slides. A layer is a group of screen pictures under one dummy cube; one
// of them may be a main picture that is uncovered from the left edge like a page being turned, with
// a page edge running along its right border, two shadow strips following it and a black cover that
// takes its place when the page is turned back and then fades out.
#pragma once

#include "../platform/scenegraph.h"

#include <cstdint>
#include <string_view>
#include <vector>

// Progress per second of a slide: opening or closing takes half a second, so does the cover fade.
constexpr float kLayerSlideSpeed = 2;
constexpr float kLayerScreenWidth = 800;

struct TzelGameLayer {
    TGLMaterialLibrary* Library = nullptr;
    TSceneNode* Root = nullptr;
    int32_t MainIndex = -1;
    int32_t MainMaterialIndex = -1;
    float MainScaleX = 0;
    float MainWidth = 0;
    float Progress = 0; // 0 closed, 1 open
    int32_t EdgeIndex = -1;
    int32_t CoverIndex = -1;
    float CoverAlpha = 0;
    bool SkipCoverFade = false;
    bool JustClosed = false;
    int32_t FollowerAIndex = -1;
    int32_t FollowerBIndex = -1;
    float FollowerAX = 0;
    float FollowerBX = 0;
    bool Running = false;
    bool Closing = false;
    std::vector<TSceneNode*> Sprites; // owned by Root, in order of adding

    int32_t SpriteCount() const { return static_cast<int32_t>(Sprites.size()); }
};

// Resets the roles and the slide and creates the root under parent. The pictures stay: a layer is
// set up once.
void LayerInit(TzelGameLayer& layer, TSceneNode& parent, TGLMaterialLibrary* library);
void LayerAddSprite(TzelGameLayer& layer, std::string_view material, float x, float y, float width, float height);
// The role setters ignore an index that is not one of the layer's pictures.
void LayerSetMain(TzelGameLayer& layer, int32_t index);
void LayerSetEdge(TzelGameLayer& layer, int32_t index);
void LayerSetCover(TzelGameLayer& layer, int32_t index);
void LayerSetFollowerA(TzelGameLayer& layer, int32_t index);
void LayerSetFollowerB(TzelGameLayer& layer, int32_t index);
// The main picture is shown: the page is opening, open or closing.
bool LayerMainShown(const TzelGameLayer& layer);
// The starts do nothing on a layer without a main picture.
void LayerStartOpen(TzelGameLayer& layer);
void LayerShowOpened(TzelGameLayer& layer);
void LayerStartClose(TzelGameLayer& layer);
// Ends a slide or cover fade where it stands, as a frame rebuilt over it does: the page's material
// gets back the texture step the slide had cut, and the layer is idle and closed.
void LayerStop(TzelGameLayer& layer);
void LayerUpdate(TzelGameLayer& layer, float dt);
// The page edge shows "locpa_01" closed to "locpa_10" open.
void LayerUpdateEdgeFrame(TzelGameLayer& layer);
