/*
 * Turns mouse and key state from scene.Input into scene actions once per tick. A left click acts
 * on release, found by comparing LeftDown with the previous tick's LeftWasDown. It goes to the
 * first taker in order: a screen button, the player, a filled inventory slot, every click area
 * under the mouse, and otherwise a walk to the clicked cell. The right click drops the held item
 * and stops a walk, or cuts short a subtitle wait. ClickCooldown, started by each accepted click
 * and counted down by InputTickClickCooldown, blocks releases until it is back at -1.
 */
#include "input.h"

#include "grid.h"
#include "objects.h"
#include "record.h"
#include "script.h"
#include "subtitles.h"
#include "walk.h"

#include <cmath>

namespace {

// Each record holds four float32 fields and two int32 fields of four bytes each.
constexpr size_t kAreaRecordBytes = 24;

bool KeyDown(TzelScene& scene, int32_t vk) { return scene.Input != nullptr && InputKeyTest(*scene.Input, vk); }

int32_t MouseX(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseX : 0; }

int32_t MouseY(const TzelScene& scene) { return scene.Input != nullptr ? scene.Input->MouseY : 0; }

// Without a cursor node the cursor counts as shown.
bool CursorHidden(const TzelScene& scene) { return scene.Cursor != nullptr && !scene.Cursor->Visible; }

void DropHeldItem(TzelScene& scene) { scene.Inventory.HeldItem = -1; }

} // namespace

void AreaAdd(TzelScene& scene, float centerX, float centerY, float width, float height)
{
    TzelArea& area = scene.Areas.emplace_back();
    area.Width = width;
    area.Height = height;
    area.CenterX = centerX;
    area.CenterY = centerY;
    area.Active = true;
}

void AreaSetActive(TzelScene& scene, int32_t i, bool active)
{
    if (i < 0 || i >= scene.AreaCount())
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
    for (int32_t a = 0; a < scene.AreaCount(); ++a)
        if (AreaContainsPoint(scene.Areas[size_t(a)], wx, my))
            hits.push_back(a);
    return hits;
}

bool InputMouseOverPlayer(const TzelScene& scene, float mx, float my)
{
    // A half-size of 0 or below in x switches the player test off. The box is centred on the
    // sprite and scaled with the scene.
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

    TInventory& inv = scene.Inventory;
    // Buttons see the mouse button as held only while the player has control.
    InventoryUpdateButtons(inv, mx, my, scene.LeftDown && scene.ControlOn, dt);
    // Screen buttons take the click also while the player has no control.
    if (released && inv.HoveredButton >= 0 && inv.HoveredButton < inv.ButtonCount()) {
        // The button's function runs and the click ends there, dropping the held item.
        ScriptRunGlobalFunction(scene, inv.Buttons[size_t(inv.HoveredButton)].Function, 0, dt);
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

    // From here on the click is accepted, and the cooldown starts whether or not anything takes
    // it.
    scene.ClickCooldown = kClickCooldown;
    bool handled = false;
    scene.SuspendedFunction = -1;

    // The first slot under the mouse ends the slot test; an empty one leaves the click to the scene.
    const int32_t slot = InventorySlotAt(inv, mx, my);
    if (InventorySlotFilled(inv, slot)) {
        InventorySelectItem(inv, InventorySlotItem(inv, slot));
        // The slot function runs only for a number above 0, but the item is selected either way.
        if (inv.SlotFunction > 0)
            ScriptRunGlobalFunction(scene, inv.SlotFunction, 0, dt);
        handled = true;
    }

    const int32_t wx = InputWorldX(scene, mx);
    if (!handled) {
        // Overlapping areas all run, in index order; one without a function still takes the click.
        // Each area is tested when the loop reaches it, since a function may switch a later area on
        // or off, and a function that switched the scene at once has taken the remaining areas with it.
        const uint32_t serial = scene.SceneSerial;
        // SceneResetState raises SceneSerial, so a changed serial means a function replaced the
        // scene, and the loop stops.
        for (int32_t a = 0; a < scene.AreaCount() && scene.SceneSerial == serial; ++a) {
            if (!AreaContainsPoint(scene.Areas[size_t(a)], wx, my))
                continue;
            if (scene.Areas[size_t(a)].Function > 0)
                ScriptRunFunction(scene, scene.Areas[size_t(a)].Function, 0, dt, false);
            handled = true;
            // Each area hit hides the held item's sprite and drops the item.
            if (scene.HeldItemSprite != nullptr)
                scene.HeldItemSprite->Visible = false;
            DropHeldItem(scene);
        }
    }

    // When nothing took the click, the walk aims at the cell under the mouse: world x and screen y
    // divided by the cell size, so (345, 130) gives cell (17, 6). No walk starts without a player
    // or during a wait.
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
    // A right release is detected the same way. With no wait it stops a walk; during a subtitle
    // wait it ends the wait instead.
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
            // StandAnimations[3] is the idle frame of facing 3, toward the viewer.
            PlayerSetAnimation(scene, scene.StandAnimations[3].View(), true);
            scene.IdleAfterWait = false;
        }
    }
    scene.RightWasDown = scene.RightDown;
}

void InputTickClickCooldown(TzelScene& scene, float dt)
{
    // A cooldown that runs out is set to -1, the value InputHandleClick needs before it accepts a
    // release.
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

void InputSpendPresses(TzelScene& scene)
{
    if (scene.Input != nullptr)
        InputSpendAllKeys(*scene.Input);
    InputClearMouse(scene);
    scene.EscNow = false;
    scene.EscWas = false;
    scene.EscPressed = false;
}

void InputTickEnd(TzelScene& scene, float dt)
{
    // Outside a close-up, the subtitle is hidden as soon as no wait holds it.
    if (!scene.CloseUpActive && scene.Wait <= 0 && scene.SubtitleShown)
        SubtitleHide(scene);
    scene.EscNow = KeyDown(scene, VK_ESCAPE);
    // EscPressed is true only for the one tick in which Esc is let go.
    scene.EscPressed = !scene.EscNow && scene.EscWas;
    scene.EscWas = scene.EscNow;
}

void SceneReadAreas(TzelScene& scene, Stream& in)
{
    const int32_t count = in.ReadInt32();
    in.RequireCount(count, kAreaRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        // Fields come in file order: width, height, centre x, centre y, then the function and the
        // cursor number. AreaAdd makes each area active.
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
