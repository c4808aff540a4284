#include "cursor.h"

#include "input.h"
#include "record.h"

#include <cmath>
#include <optional>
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
    // The cell lookup counts a cell outside the grid as blocked, so a narrow grid hides the marker.
    if (GridCellAt(scene, int32_t((int64_t(mouse.X) + scroll) / kGridCell), mouse.Y / kGridCell) == kCellBlocked) {
        marker->Visible = false;
        return;
    }
    marker->X = scene.Cursor->X + 30;
    marker->Y = scene.Cursor->Y - 6;
    marker->Visible = scene.Player >= 0 && scene.Wait <= 0 && !scene.Walking && scene.FadeTime <= 0 &&
                      scene.Cursor->Visible;
}

// The shape under the mouse: the player, else the first active area a click would reach; none for
// neither. The top-right corner always shows the plain cursor.
std::optional<int32_t> CursorTargetShape(const TzelScene& scene, const TMousePoint& mouse)
{
    if (mouse.X >= 736 && mouse.Y <= 44)
        return std::nullopt;
    if (InputMouseOverPlayer(scene, float(mouse.X), float(mouse.Y)))
        return 0;
    const std::vector<int32_t> areas = InputAreasAt(scene, InputWorldX(scene, mouse.X), mouse.Y);
    if (areas.empty())
        return std::nullopt;
    return scene.Areas[size_t(areas.front())].CursorNumber;
}

} // namespace

void CursorSetShape(TzelScene& scene, int32_t n)
{
    PlaceCursor(scene, MousePosition(scene), CursorMaterial(n));
}

void CursorUpdate(TzelScene& scene)
{
    const TMousePoint mouse = MousePosition(scene);
    const std::optional<int32_t> shape = CursorTargetShape(scene, mouse);
    PlaceCursor(scene, mouse, CursorMaterial(shape.value_or(1)));
    ShowHeldItem(scene);
    // Over the player or an area a click does not walk, so no marker shows.
    if (shape) {
        if (scene.WalkMarker != nullptr)
            scene.WalkMarker->Visible = false;
    } else {
        PlaceWalkMarker(scene, mouse, SceneRoundToInt(scene.ScrollX));
    }
    if (scene.DraggedObject >= 0 && scene.Cursor != nullptr) {
        // The object's ground point goes to the mouse as it is, without the scroll.
        ObjectMoveTo(scene, scene.DraggedObject, scene.Cursor->X - kCursorOffset, scene.Cursor->Y - kCursorOffset);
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
