#include "input.h"

#include "grid.h"
#include "objects.h"
#include "record.h"
#include "script.h"
#include "subtitles.h"
#include "walk.h"

#include <cmath>

namespace {

constexpr size_t kAreaRecordBytes = 24;

bool KeyDown(TzelScene& scene, int32_t vk) { return scene.Input != nullptr && InputKeyTest(*scene.Input, vk); }

int32_t MouseX(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseX : 0; }

int32_t MouseY(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseY : 0; }

bool CursorHidden(const TzelScene& scene) { return scene.Cursor != nullptr && !scene.Cursor->Visible; }

void DropHeldItem(TzelScene& scene) { scene.Inventory.HeldItem = -1; }

// The screen button under the mouse, as the last button update found it; -1 for none.
int32_t HoveredButtonFunction(const TzelScene& scene, bool& found)
{
    const TInventory& inv = scene.Inventory;
    const int32_t b = inv.HoveredButton;
    found = b >= 0 && b < inv.ButtonCount && size_t(b) < inv.Buttons.size();
    return found ? inv.Buttons[size_t(b)].Function : -1;
}

} // namespace

void AreaAdd(TzelScene& scene, float centerX, float centerY, float width, float height)
{
    TzelArea& area = scene.Areas.emplace_back();
    area.Width = width;
    area.Height = height;
    area.CenterX = centerX;
    area.CenterY = centerY;
    area.Active = true;
    scene.AreaCount = int32_t(scene.Areas.size());
}

void AreaSetActive(TzelScene& scene, int32_t i, bool active)
{
    if (i < 0 || i >= scene.AreaCount || size_t(i) >= scene.Areas.size())
        return;
    scene.Areas[size_t(i)].Active = active;
}

bool AreaContainsPoint(const TzelArea& area, int32_t wx, int32_t my)
{
    const float x = float(wx);
    const float y = float(my);
    return area.Active && area.CenterX - area.Width / 2 < x && x < area.CenterX + area.Width / 2 &&
           area.CenterY - area.Height / 2 < y && y < area.CenterY + area.Height / 2;
}

int32_t InputWorldX(const TzelScene& scene, int32_t mx) { return SceneRoundToInt(float(mx) + scene.ScrollX); }

std::vector<int32_t> InputAreasAt(const TzelScene& scene, int32_t wx, int32_t my)
{
    std::vector<int32_t> hits;
    for (int32_t a = 0; a < scene.AreaCount && size_t(a) < scene.Areas.size(); ++a)
        if (AreaContainsPoint(scene.Areas[size_t(a)], wx, my))
            hits.push_back(a);
    return hits;
}

bool InputMouseOverPlayer(const TzelScene& scene, float mx, float my)
{
    if (!ObjectValid(scene, scene.Player) || scene.PlayerHitHalfSize[0] <= 0)
        return false;
    const TSceneNode* sprite = scene.Objects[size_t(scene.Player)].Sprite;
    if (sprite == nullptr)
        return false;
    return std::fabs(mx - sprite->X) < scene.PlayerHitHalfSize[0] * scene.ScaleX &&
           std::fabs(my - sprite->Y) < scene.PlayerHitHalfSize[1] * scene.ScaleY;
}

void InputHandleClick(TzelScene& scene, float dt)
{
    // With the cursor hidden the button counts as up, unless an object is being dragged.
    scene.LeftDown = KeyDown(scene, VK_LBUTTON) && !(CursorHidden(scene) && scene.DraggedObject < 0);
    // A release during the cooldown or a script wait is lost, not deferred.
    bool released = !scene.LeftDown && scene.LeftWasDown && scene.ClickCooldown < 0 && scene.Wait <= 0;
    const int32_t mx = MouseX(scene);
    const int32_t my = MouseY(scene);

    // Every tick: the panel slide and the buttons' hover and pressed pictures.
    InventoryUpdateButtons(scene.Inventory, mx, my, scene.LeftDown && scene.ControlOn, dt);

    // A screen button works with player control off too.
    bool overButton = false;
    const int32_t buttonFunction = HoveredButtonFunction(scene, overButton);
    if (released && overButton) {
        ScriptRunGlobalFunction(scene, buttonFunction, 0, dt);
        released = false;
        DropHeldItem(scene);
    }

    if (released && InputMouseOverPlayer(scene, float(mx), float(my)) && scene.PlayerClickFunction >= 0 &&
        scene.ControlOn) {
        ScriptRunGlobalFunction(scene, scene.PlayerClickFunction, 0, dt);
        released = false;
        DropHeldItem(scene);
    }

    if (!scene.ControlOn || !released) {
        // Control is off: a click only restarts the cooldown and stops a walk under way.
        if (released) {
            scene.ClickCooldown = kClickCooldown;
            if (scene.Walking)
                WalkStop(scene);
        }
        scene.LeftWasDown = scene.LeftDown;
        return;
    }

    scene.ClickCooldown = kClickCooldown;
    bool handled = false;
    scene.SuspendedFunction = -1;

    // The first slot whose square holds the pointer ends the slot test; only a filled one takes the
    // click, selecting the item it shows.
    const int32_t slot = InventorySlotAt(scene.Inventory, mx, my);
    if (slot >= 0 && InventorySlotFilled(scene.Inventory, slot)) {
        InventorySelectItem(scene.Inventory, InventorySlotItem(scene.Inventory, slot));
        if (scene.Inventory.SlotFunction > 0)
            ScriptRunGlobalFunction(scene, scene.Inventory.SlotFunction, 0, dt);
        handled = true;
    }

    const int32_t wx = InputWorldX(scene, mx);
    if (!handled) {
        for (const int32_t a : InputAreasAt(scene, wx, my)) {
            // Overlapping areas all run, in index order; one without a function still takes the click.
            // A function that switched the scene at once has taken the remaining areas with it.
            if (a >= scene.AreaCount || size_t(a) >= scene.Areas.size())
                break;
            if (scene.Areas[size_t(a)].Function > 0)
                ScriptRunFunction(scene, scene.Areas[size_t(a)].Function, 0, dt, false);
            handled = true;
            if (scene.HeldItemSprite != nullptr)
                scene.HeldItemSprite->Visible = false;
            DropHeldItem(scene);
        }
    }

    if (!handled) {
        DropHeldItem(scene);
        if (scene.Player >= 0 && scene.Wait <= 0)
            WalkFindPath(scene, wx / kGridCell, my / kGridCell);
    }
    scene.LeftWasDown = scene.LeftDown;
}

void InputHandleRightClick(TzelScene& scene)
{
    scene.RightDown = KeyDown(scene, VK_RBUTTON);
    const bool released = !scene.RightDown && scene.RightWasDown && scene.ClickCooldown < 0;
    if (released && scene.Wait <= 0) {
        scene.ClickCooldown = kClickCooldown;
        DropHeldItem(scene);
        if (scene.Walking)
            WalkStop(scene);
    }
    if (released && scene.Wait > 0 && scene.SubtitleShown) {
        SubtitleHide(scene); // stops the voice too
        scene.Wait = -1;
        if (scene.IdleAfterWait) {
            PlayerSetAnimation(scene, scene.StandAnimations[3].View(), true);
            scene.IdleAfterWait = false;
        }
    }
    scene.RightWasDown = scene.RightDown;
}

void InputTickClickCooldown(TzelScene& scene, float dt)
{
    if (scene.ClickCooldown > 0) {
        scene.ClickCooldown -= dt;
        if (scene.ClickCooldown <= 0)
            scene.ClickCooldown = -1;
    }
}

void InputClearMouse(TzelScene& scene)
{
    scene.LeftDown = false;
    scene.LeftWasDown = false;
    scene.RightDown = false;
    scene.RightWasDown = false;
}

void InputTickEnd(TzelScene& scene, float dt)
{
    if (!scene.CloseUpActive && scene.Wait <= 0 && scene.SubtitleShown)
        SubtitleHide(scene);
    scene.EscNow = KeyDown(scene, VK_ESCAPE);
    scene.EscPressed = !scene.EscNow && scene.EscWas;
    scene.EscWas = scene.EscNow;
}

void SceneReadAreas(TzelScene& scene, Stream& in)
{
    const int32_t count = in.ReadInt32();
    in.RequireCount(count, kAreaRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        const float width = in.ReadFloat32();
        const float height = in.ReadFloat32();
        const float centerX = in.ReadFloat32();
        const float centerY = in.ReadFloat32();
        AreaAdd(scene, centerX, centerY, width, height);
        TzelArea& area = scene.Areas.back();
        area.Function = in.ReadInt32();
        area.CursorNumber = in.ReadInt32();
    }
}
