#include "zelLayer.h"

#include "zelScene/objects.h"

#include <string>

namespace {

TSceneNode* Picture(const TzelGameLayer& layer, int32_t index)
{
    if (index < 0 || index >= layer.SpriteCount())
        return nullptr;
    return layer.Sprites[size_t(index)];
}

bool Valid(const TzelGameLayer& layer, int32_t index) { return Picture(layer, index) != nullptr; }

// Gives picture index a role; false, and no role, for an index that is none of the layer's pictures.
bool TakeRole(TzelGameLayer& layer, int32_t index, int32_t& role)
{
    if (!Valid(layer, index))
        return false;
    role = index;
    return true;
}

// The cover fades through the first material of the layer's library, which the interface pack keeps
// as its black.
void SetCoverMaterialAlpha(TzelGameLayer& layer, float alpha)
{
    if (layer.Library != nullptr && !layer.Library->Materials.empty())
        layer.Library->Materials[0].Diffuse.A = alpha;
}

void SlideStep(TzelGameLayer& layer, float step)
{
    if (layer.Closing) {
        layer.Progress -= step;
        if (layer.Progress <= 0) {
            layer.Progress = 0;
            layer.JustClosed = true;
            Picture(layer, layer.MainIndex)->Visible = false;
            if (TSceneNode* cover = Picture(layer, layer.CoverIndex)) {
                cover->X = kLayerScreenWidth / 2;
                cover->Width = kLayerScreenWidth;
            }
            if (TSceneNode* a = Picture(layer, layer.FollowerAIndex))
                a->X = layer.FollowerAX;
            if (TSceneNode* b = Picture(layer, layer.FollowerBIndex))
                b->X = layer.FollowerBX;
            // Running stays on for the cover's fade.
        }
    } else {
        layer.Progress += step;
        if (layer.Progress >= 1) {
            layer.Progress = 1;
            layer.Running = false;
        }
    }

    const float right = layer.MainWidth * layer.Progress;
    TSceneNode* main = Picture(layer, layer.MainIndex);
    main->Width = right;
    main->X = right / 2; // the left edge stays at the screen's edge
    // The texture is cut rather than squeezed: its scale shrinks with the picture. A closed page
    // gives its material its own step back: marking the page again (a rebuilt frame) reads the step
    // from the material, and a 0 taken from there would squeeze every later slide to one texel.
    if (layer.Library != nullptr && layer.MainMaterialIndex >= 0 &&
        size_t(layer.MainMaterialIndex) < layer.Library->Materials.size())
        layer.Library->Materials[size_t(layer.MainMaterialIndex)].TextureScale.X =
            main->Visible ? layer.MainScaleX * layer.Progress : layer.MainScaleX;
    if (TSceneNode* edge = Picture(layer, layer.EdgeIndex))
        edge->X = right;
    if (TSceneNode* cover = Picture(layer, layer.CoverIndex); cover != nullptr && cover->Visible) {
        cover->Width = kLayerScreenWidth - right;
        cover->X = kLayerScreenWidth - cover->Width / 2;
    }
    if (TSceneNode* a = Picture(layer, layer.FollowerAIndex))
        a->X = kLayerScreenWidth * layer.Progress + layer.FollowerAX;
    if (TSceneNode* b = Picture(layer, layer.FollowerBIndex))
        b->X = kLayerScreenWidth * layer.Progress + layer.FollowerBX;
}

void CoverStep(TzelGameLayer& layer, float step)
{
    TSceneNode* cover = Picture(layer, layer.CoverIndex);
    if (cover == nullptr)
        return;
    // A cover that no longer shows (hidden with the page by a rebuilt frame) has nothing left to
    // fade: the layer must not hold the screen with nothing drawn.
    if (cover->Visible && layer.CoverAlpha > 0) {
        layer.CoverAlpha -= step;
        if (layer.SkipCoverFade)
            layer.CoverAlpha = -1;
    }
    if (!cover->Visible || layer.CoverAlpha <= 0) {
        cover->Visible = false;
        layer.Running = false;
    } else {
        SetCoverMaterialAlpha(layer, layer.CoverAlpha);
    }
}

} // namespace

bool LayerMainShown(const TzelGameLayer& layer)
{
    const TSceneNode* main = Picture(layer, layer.MainIndex);
    return main != nullptr && main->Visible;
}

void LayerInit(TzelGameLayer& layer, TSceneNode& parent, TGLMaterialLibrary* library)
{
    layer.MainIndex = -1;
    layer.MainMaterialIndex = -1;
    layer.EdgeIndex = -1;
    layer.CoverIndex = -1;
    layer.FollowerAIndex = -1;
    layer.FollowerBIndex = -1;
    layer.Running = false;
    layer.Progress = 0;
    layer.JustClosed = false;
    layer.Library = library;
    layer.Root = SceneNodeAdd(parent, TNodeKind::DummyCube);
}

void LayerAddSprite(TzelGameLayer& layer, std::string_view material, float x, float y, float width, float height)
{
    if (layer.Root == nullptr)
        return;
    TSceneNode* sprite = SceneNodeAdd(*layer.Root, TNodeKind::Sprite);
    sprite->Library = layer.Library;
    sprite->MaterialName = std::string(material);
    sprite->X = x;
    sprite->Y = y;
    sprite->Width = width;
    sprite->Height = height;
    layer.Sprites.push_back(sprite);
}

void LayerSetMain(TzelGameLayer& layer, int32_t index)
{
    TSceneNode* main = Picture(layer, index);
    if (main == nullptr)
        return;
    // A material the library lacks keeps the scale of the previous main picture.
    if (layer.Library != nullptr) {
        const int32_t m = MaterialLibraryIndexOf(*layer.Library, main->MaterialName);
        if (m >= 0) {
            layer.MainScaleX = layer.Library->Materials[size_t(m)].TextureScale.X;
            layer.MainMaterialIndex = m;
        }
    }
    layer.MainWidth = main->Width;
    layer.MainIndex = index;
    main->Visible = false;
    main->Width = 0;
}

void LayerSetEdge(TzelGameLayer& layer, int32_t index)
{
    if (TakeRole(layer, index, layer.EdgeIndex))
        layer.Sprites[size_t(index)]->Visible = false;
}

void LayerSetCover(TzelGameLayer& layer, int32_t index)
{
    if (TakeRole(layer, index, layer.CoverIndex))
        layer.Sprites[size_t(index)]->Visible = false;
}

void LayerSetFollowerA(TzelGameLayer& layer, int32_t index)
{
    if (TakeRole(layer, index, layer.FollowerAIndex))
        layer.FollowerAX = layer.Sprites[size_t(index)]->X;
}

void LayerSetFollowerB(TzelGameLayer& layer, int32_t index)
{
    if (TakeRole(layer, index, layer.FollowerBIndex))
        layer.FollowerBX = layer.Sprites[size_t(index)]->X;
}

void LayerStartOpen(TzelGameLayer& layer)
{
    if (!Valid(layer, layer.MainIndex))
        return;
    layer.Running = true;
    layer.Closing = false;
    layer.Progress = 0;
    layer.Sprites[size_t(layer.MainIndex)]->Visible = true;
}

void LayerShowOpened(TzelGameLayer& layer)
{
    if (!Valid(layer, layer.MainIndex))
        return;
    layer.Running = true;
    layer.Closing = false;
    layer.Progress = 1;
    layer.Sprites[size_t(layer.MainIndex)]->Visible = true;
    // One step past the end completes the opening and lays the pictures out.
    LayerUpdate(layer, 0.1f);
}

void LayerStartClose(TzelGameLayer& layer)
{
    if (!Valid(layer, layer.MainIndex))
        return;
    layer.Running = true;
    layer.Closing = true;
    layer.Progress = 1;
    layer.Sprites[size_t(layer.MainIndex)]->Visible = true;
    if (TSceneNode* cover = Picture(layer, layer.CoverIndex)) {
        cover->Visible = true;
        cover->Width = 0;
        SetCoverMaterialAlpha(layer, 1);
        layer.CoverAlpha = 1;
    }
}

void LayerStop(TzelGameLayer& layer)
{
    if (layer.Running && LayerMainShown(layer) && layer.Library != nullptr && layer.MainMaterialIndex >= 0 &&
        size_t(layer.MainMaterialIndex) < layer.Library->Materials.size())
        layer.Library->Materials[size_t(layer.MainMaterialIndex)].TextureScale.X = layer.MainScaleX;
    layer.Running = false;
    layer.Closing = false;
    layer.Progress = 0;
    layer.JustClosed = false;
    layer.CoverAlpha = 0;
}

void LayerUpdate(TzelGameLayer& layer, float dt)
{
    if (layer.Running) {
        const float step = kLayerSlideSpeed * dt;
        if (LayerMainShown(layer))
            SlideStep(layer, step);
        else
            CoverStep(layer, step);
        LayerUpdateEdgeFrame(layer);
    }
    if (TSceneNode* edge = Picture(layer, layer.EdgeIndex))
        edge->Visible = layer.Running && LayerMainShown(layer);
}

void LayerUpdateEdgeFrame(TzelGameLayer& layer)
{
    TSceneNode* edge = Picture(layer, layer.EdgeIndex);
    if (edge == nullptr)
        return;
    const int32_t n = SceneRoundToInt(layer.Progress * 9) + 1;
    edge->MaterialName = (n < 10 ? "locpa_0" : "locpa_") + std::to_string(n);
}
