#include "cursor.h"

#include "record.h"

#include <cmath>
#include <string>

namespace {

constexpr float kMarkerFrameSeconds = 0.05f;
constexpr int32_t kMarkerFrames = 8;

struct TMousePoint {
    int32_t X = 0;
    int32_t Y = 0;
};

TMousePoint MousePosition(const TzelScene& scene)
{
    if (scene.Input == nullptr)
        return {};
    return {scene.Input->MouseX, scene.Input->MouseY};
}

void PlaceCursor(TzelScene& scene, const TMousePoint& mouse, const std::string& material)
{
    if (scene.Cursor == nullptr)
        return;
    scene.Cursor->X = float(mouse.X + kCursorOffset);
    scene.Cursor->Y = float(mouse.Y + kCursorOffset);
    scene.Cursor->MaterialName = material;
}

std::string CursorMaterial(int32_t n)
{
    return "cursor0" + std::to_string(n);
}

void ShowHeldItem(TzelScene& scene)
{
    TSceneNode* const icon = scene.HeldItemSprite;
    if (icon == nullptr || scene.Cursor == nullptr)
        return;
    const int32_t held = scene.Inventory.HeldItem;
    icon->Visible = held > 0;
    if (!icon->Visible)
        return;
    icon->X = scene.Cursor->X + 25;
    icon->Y = scene.Cursor->Y - 42;
    icon->MaterialName = InventoryItemMaterialName(scene.Inventory, held);
}

// The walk marker shows where a click would send the player: on a free cell, while the player
// stands ready and the cursor is shown.
void PlaceWalkMarker(TzelScene& scene, const TMousePoint& mouse, int32_t scroll)
{
    TSceneNode* const marker = scene.WalkMarker;
    if (marker == nullptr || scene.Cursor == nullptr)
        return;
    const int64_t column = (int64_t(mouse.X) + scroll) / 20;
    const int64_t row = mouse.Y / 20;
    // A cell outside the grid counts as blocked.
    const bool inGrid = column >= 0 && column < int64_t(scene.Grid.size()) && row >= 0 &&
                        row < int64_t(std::tuple_size_v<TGridColumn>);
    if (!inGrid || scene.Grid[size_t(column)][size_t(row)] == 1) {
        marker->Visible = false;
        return;
    }
    marker->X = scene.Cursor->X + 30;
    marker->Y = scene.Cursor->Y - 6;
    marker->Visible = scene.Player >= 0 && scene.Wait <= 0 && !scene.Walking && scene.FadeTime <= 0 &&
                      scene.Cursor->Visible;
}

} // namespace

void CursorSetShape(TzelScene& scene, int32_t n)
{
    PlaceCursor(scene, MousePosition(scene), CursorMaterial(n));
}

void CursorUpdate(TzelScene& scene)
{
    const TMousePoint mouse = MousePosition(scene);
    PlaceCursor(scene, mouse, CursorMaterial(1));
    ShowHeldItem(scene);
    const int32_t scroll = int32_t(std::nearbyint(scene.ScrollX));

    bool overTarget = false; // the player or an area takes the click, not the walk
    if (!(mouse.X >= 736 && mouse.Y <= 44)) {
        // Later: InputMouseOverPlayer (scene, mouse) gives "cursor00"; otherwise the first active
        // area holding (mouse x + scroll, mouse y) gives "cursor0" + its CursorNumber.
    }
    if (overTarget) {
        if (scene.WalkMarker != nullptr)
            scene.WalkMarker->Visible = false;
    } else {
        PlaceWalkMarker(scene, mouse, scroll);
    }
    if (scene.DraggedObject >= 0 && scene.Cursor != nullptr) {
        // Later: ObjectMoveTo (scene, DraggedObject, cursor x - 22, cursor y - 22).
    }
    InventoryShowCaption(scene, mouse.X, mouse.Y);
}

void WalkMarkerAnimate(TzelScene& scene, float dt)
{
    TSceneNode* const marker = scene.WalkMarker;
    if (marker == nullptr || !marker->Visible)
        return;
    scene.MarkerTimer -= dt;
    if (scene.MarkerTimer >= 0)
        return;
    scene.MarkerTimer = kMarkerFrameSeconds;
    scene.MarkerFrame = scene.MarkerFrame + 1 >= kMarkerFrames || scene.MarkerFrame < 0 ? 0 : scene.MarkerFrame + 1;
    marker->MaterialName = "p_feet_000" + std::to_string(scene.MarkerFrame);
}
