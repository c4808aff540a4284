// Per-tick motion and animation of scene objects, sprite placement and depth order.
#include "objects.h"
#include "record.h"
#include "script.h"

#include "../texture.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

// Worked in double, so the product is rounded to float only once.
float Radians(float degrees) { return float(double(degrees) * std::numbers::pi / 180.0); }

// Runs the object's arrival function only when its number is positive. The script may change the
// object list, so ObjectTickMotion checks the index and takes its reference again afterwards.
void ObjectRunArrivalFunction(TzelScene& scene, const TzelObject& object, float dt)
{
    if (object.ArrivalFunction > 0)
        ScriptRunFunction(scene, object.ArrivalFunction, 0, dt, true);
}

// The pack entry of a material name, searched over the entries its library holds.
const TzelPackEntry* ChainEntry(const TzelMatLib& pack, const TGLMaterialLibrary* library, std::string_view name)
{
    const int32_t k = PackFindEntry(pack, name);
    // When a library is given, the found index must also fall within its material list; with none,
    // the pack lookup alone decides.
    if (k < 0 || (library != nullptr && size_t(k) >= library->Materials.size()))
        return nullptr;
    return PackEntryAt(pack, k);
}

} // namespace

void ObjectShowChainEntry(TzelObject& object, std::string_view name, std::string_view nextMaterial,
                          int32_t frameTimeMs, bool resetTimer)
{
    // An object without a sprite still keeps the successor and the timing, so its chain runs on
    // unseen.
    object.NextMaterial = std::string(nextMaterial);
    // Milliseconds become seconds: 125 gives 0.125.
    object.FrameTime = float(frameTimeMs) / 1000.0f;
    // Chain steps pass false, so the time left over from the previous frame carries into the next.
    if (resetTimer)
        object.FrameTimer = 0;
    if (object.Sprite != nullptr)
        object.Sprite->MaterialName = std::string(name);
}

void ObjectSetAnimation(TzelScene& scene, int32_t index, std::string_view name, bool resetTimer)
{
    if (!ObjectValid(scene, index))
        return;
    // Ordinary objects look up ObjectMaterials with Library1; the player uses PlayerMaterials with
    // Library2.
    const TzelPackEntry* entry = ChainEntry(scene.ObjectMaterials, scene.Library1, name);
    if (entry == nullptr)
        return; // a name the pack does not hold changes nothing
    ObjectShowChainEntry(scene.Objects[size_t(index)], name, entry->NextMaterial.View(), entry->FrameTime, resetTimer);
}

void PlayerSetAnimation(TzelScene& scene, std::string_view name, bool resetTimer)
{
    if (!ObjectValid(scene, scene.Player))
        return;
    const TzelPackEntry* entry = ChainEntry(scene.PlayerMaterials, scene.Library2, name);
    if (entry == nullptr)
        return;
    ObjectShowChainEntry(scene.Objects[size_t(scene.Player)], name, entry->NextMaterial.View(), entry->FrameTime,
                         resetTimer);
    // Every switch of the player's material plays the step sample paired with the new one,
    // including switches made by the chain in ObjectTickAnimation.
    PlayerStepSound(scene);
}

std::string PlayerStepSample(const TzelScene& scene)
{
    if (!ObjectValid(scene, scene.Player))
        return {};
    const TSceneNode* sprite = scene.Objects[size_t(scene.Player)].Sprite;
    if (sprite == nullptr)
        return {};
    // Each pair holds a material name and a sample name; the first pair that matches the sprite's
    // current material and names a sample wins.
    for (const auto& pair : scene.StepSounds)
        if (pair[0] == sprite->MaterialName && !pair[1].Empty())
            return pair[1].Str();
    return {};
}

void PlayerStepSound(TzelScene& scene)
{
    const std::string sample = PlayerStepSample(scene);
    if (sample.empty())
        return;
    // A sample name the sound bank lacks plays nothing.
    const int32_t i = SoundFindSample(scene.Sound, sample);
    if (i >= 0)
        SoundPlaySample(scene.Sound, i);
}

void ObjectTickAnimation(TzelScene& scene, int32_t index, float dt)
{
    if (!ObjectValid(scene, index))
        return;
    TzelObject& object = scene.Objects[size_t(index)];
    // Nothing advances once the chain has ended or while Animating is off; the timer stands still
    // too.
    if (object.NextMaterial.empty() || !object.Animating)
        return;
    object.FrameTimer += dt;
    // At most one step per tick, and only once the timer strictly passes FrameTime. With FrameTime
    // 0.1, timer 0.08 and dt 0.05, the timer reaches 0.13, switches and keeps 0.03. A successor
    // the pack lacks changes nothing, so the same name is tried each time the timer passes again.
    if (object.FrameTimer > object.FrameTime) {
        object.FrameTimer -= object.FrameTime;
        // Copied: the switch overwrites NextMaterial.
        const std::string next = object.NextMaterial;
        if (index == scene.Player)
            PlayerSetAnimation(scene, next, false);
        else
            ObjectSetAnimation(scene, index, next, false);
    }
}

void ObjectTickVelocity(TzelScene& scene, int32_t index, float dt)
{
    // Expects a valid index; ObjectTickMotion checks it before calling.
    TzelObject& object = scene.Objects[size_t(index)];
    float v = object.VelocitySpeed;
    if (v <= 0)
        return;
    // VelocityAngle is in degrees, like the heading; y is subtracted because screen y grows
    // downward.
    const float a = Radians(object.VelocityAngle);
    ObjectMoveTo(scene, index, object.Props[kPropX] + std::cos(a) * v * dt,
                 object.Props[kPropY] - std::sin(a) * v * dt);
    // After the move the speed grows by the factor 1 + dt: 100 with dt 0.05 moves 5 pixels and
    // becomes 105.
    v = v * dt + v;
    object.VelocitySpeed = v;
    // With Orient positive, the rotation follows the sum of this tick's velocity step, taken at
    // the new speed, and its heading step, plus 90.
    if (object.Orient > 0) {
        const float h = Radians(object.Props[kPropHeading]);
        const float speed = object.Props[kPropSpeed];
        const float dx = std::cos(a) * v * dt + std::cos(h) * speed * dt;
        const float dy = -std::sin(a) * v * dt - std::sin(h) * speed * dt;
        object.Props[kPropRotation] = SceneAngleTo(0, 0, dx, dy) + 90;
    }
}

void ObjectClampBounds(TzelScene& scene, int32_t index, float dt)
{
    TzelObject& object = scene.Objects[size_t(index)];
    if (!object.BoundsOn)
        return;
    float x = object.Props[kPropX];
    float y = object.Props[kPropY];
    bool clamped = false;
    // In this order, so that with min above max the max wins.
    if (x < object.BoundsMinX) {
        x = object.BoundsMinX;
        clamped = true;
    }
    if (x > object.BoundsMaxX) {
        x = object.BoundsMaxX;
        clamped = true;
    }
    if (y < object.BoundsMinY) {
        y = object.BoundsMinY;
        clamped = true;
    }
    if (y > object.BoundsMaxY) {
        y = object.BoundsMaxY;
        clamped = true;
    }
    // An object already inside its box keeps its speeds and runs no function.
    if (!clamped)
        return;
    // A clamp stops both the velocity motion and the heading motion and counts as an arrival.
    ObjectMoveTo(scene, index, x, y);
    object.VelocitySpeed = 0;
    object.Props[kPropSpeed] = 0;
    // Last, since the function may change the object list and nothing here reads the object
    // afterwards.
    ObjectRunArrivalFunction(scene, object, dt);
}

void ObjectTickMotion(TzelScene& scene, int32_t index, float dt)
{
    if (!ObjectValid(scene, index))
        return;
    ObjectTickVelocity(scene, index, dt);
    // The arrival function may run scripts that touch the object list; the reference is taken
    // again after each of them.
    if (scene.Objects[size_t(index)].Props[kPropSpeed] > 0) {
        {
            TzelObject& object = scene.Objects[size_t(index)];
            if (object.Moving) {
                const float dx = object.TargetX - object.Props[kPropX];
                const float dy = object.TargetY - object.Props[kPropY];
                const float dist = std::sqrt(dx * dx + dy * dy);
                // The arrival test uses this tick's step: speed 200 with dt 0.05 covers 10 pixels,
                // so a target 8 away snaps. The speed is zeroed, so the heading move below does
                // not run this tick.
                if (dt * object.Props[kPropSpeed] >= dist) {
                    // Written directly: the circles are not shifted by the snap.
                    object.Props[kPropX] = object.TargetX;
                    object.Props[kPropY] = object.TargetY;
                    object.Props[kPropSpeed] = 0;
                    // Only an object with an arrival function leaves Moving; one without keeps
                    // Moving set with speed 0, so it moves no further until a speed is set again.
                    if (object.ArrivalFunction > 0) {
                        object.Moving = false;
                        ObjectRunArrivalFunction(scene, object, dt);
                    }
                }
            }
        }
        // Checked again because the arrival function may have removed objects.
        if (!ObjectValid(scene, index))
            return;
        {
            const TzelObject& object = scene.Objects[size_t(index)];
            const float speed = object.Props[kPropSpeed];
            // The step along kPropHeading, with y subtracted for screen coordinates.
            if (speed > 0) {
                const float h = Radians(object.Props[kPropHeading]);
                ObjectMoveTo(scene, index, object.Props[kPropX] + std::cos(h) * speed * dt,
                             object.Props[kPropY] - std::sin(h) * speed * dt);
            }
        }
        // Runs on every tick that began with a positive speed, the snapping tick included.
        ObjectClampBounds(scene, index, dt);
        if (!ObjectValid(scene, index))
            return;
    }
    TzelObject& object = scene.Objects[size_t(index)];
    // Spin does not depend on speed: it turns the sprite even while the object stands.
    if (object.Spinning)
        object.Props[kPropRotation] += object.SpinSpeed * dt;
}

void ObjectUpdateSprite(TzelScene& scene, int32_t index)
{
    if (!ObjectValid(scene, index))
        return;
    TzelObject& object = scene.Objects[size_t(index)];
    if (object.Sprite == nullptr)
        return;
    // Screen x is the world x less the scroll, scaled by the parallax: x 1100, scroll 300 and
    // parallax 0.5 give 400.
    const float sx = (object.Props[kPropX] - scene.ScrollX) * object.Parallax;
    // Culling uses the bounding radius: sx -60 with radius 50 reaches only -10, so the sprite is
    // hidden; an invisible object is hidden regardless.
    const bool shown = object.Visible && sx + object.Radius > 0 && sx - object.Radius < kScreenWidth;
    object.Sprite->Visible = shown;
    if (!shown)
        return;
    // The anchors offset the sprite's centre from the ground point; x is already in screen space,
    // and y is not scrolled.
    ObjectSetSpritePosition(object, sx - object.Props[kPropAnchorX], object.Props[kPropY] - object.Props[kPropAnchorY]);
    object.Sprite->Rotation = object.Props[kPropRotation];
    object.Sprite->Width = object.Props[kPropWidth];
    object.Sprite->Height = object.Props[kPropHeight];
}

void SceneSortLayer(TzelScene& scene)
{
    // Only Layers[1] is depth-sorted; the other object layers keep their child order.
    TSceneNode* layer = scene.Layers[1];
    if (layer == nullptr)
        return;
    auto key = [&scene](const std::unique_ptr<TSceneNode>& child) {
        // A child whose tag names no object sorts as minus infinity, so after the reverse it comes
        // first.
        const int32_t tag = child->Tag;
        return ObjectValid(scene, tag) ? scene.Objects[size_t(tag)].Props[kPropY]
                                       : -std::numeric_limits<float>::infinity();
    };
    // Repeatedly moving the lowest remaining child (largest y, the first of equals) to the front
    // ends with the children by ascending y and equal keys in reverse of their previous order:
    // that is a stable sort by descending y, reversed.
    auto& children = layer->Children;
    std::stable_sort(children.begin(), children.end(),
                     [&key](const auto& a, const auto& b) { return key(a) > key(b); });
    std::reverse(children.begin(), children.end());
}
