/*
 * Object and area script commands 24, 28, 29 and 51 to 67, which CommandsRegisterObjects places
 * into the opcode table. Most procedures find their object by the name in S1 and do nothing when
 * no object has that name. Properties are addressed by index into the object's Props and checked
 * against kObjectProps. Variables are checked through ScriptVarIndexValid. Moves go either through
 * ObjectMoveTo or straight into Props, and only some commands refresh the sprite themselves.
 */
#include "commands.h"
#include "grid.h"
#include "input.h"
#include "record.h"
#include "script.h"
#include "timers.h"

#include <cmath>

namespace {

// The object S1 (or S2), null when the name matches none.
TzelObject* FindObject(TzelScene& scene, std::string_view name)
{
    // Only an index that ObjectValid accepts is turned into a pointer; anything else gives null.
    const int32_t index = ObjectFind(scene, name);
    return ObjectValid(scene, index) ? &scene.Objects[size_t(index)] : nullptr;
}

bool ValidProperty(int64_t k)
{
    // Takes a 64-bit index, so first + i in ForEachProperty cannot overflow even when A1 is near
    // the int32 limit.
    return k >= 0 && k < kObjectProps;
}

// Commands 51, 60 and 61 take their values from A3 on; the record has room for seven of them.
template <typename Step>
void ForEachProperty(const TzelCommand& c, Step step)
{
    const int64_t first = c.A1();
    // The count A2 is capped by the record's integer slots. A count of 0 or less does nothing. A
    // property out of range is skipped, but its value slot is still used: with A1 = -1 and A2 = 3,
    // the value in A3 is dropped, property 0 takes A4 and property 1 takes A5.
    for (int64_t i = 0; i < c.A2() && 2 + i < int64_t(c.A.size()); ++i)
        if (ValidProperty(first + i))
            step(int32_t(first + i), c.A[size_t(2 + i)]);
}

// Command 24: A1 >= 0 switches area A1; A1 = -1 gives area A2 the scene function named S1.
void SetArea(TzelScene& scene, const TzelCommand& c, float)
{
    // Any A1 of 0 or more goes to AreaSetActive without a range check here; an A1 below -1 does
    // nothing.
    if (c.A1() >= 0) {
        AreaSetActive(scene, c.A1(), c.A2() > 0);
    } else if (c.A1() == -1 && c.A2() >= 0 && c.A2() < scene.AreaCount()) {
        scene.Areas[size_t(c.A2())].Function = ScriptFindFunction(scene, c.S1());
    }
}

void FollowWithCamera(TzelScene& scene, const TzelCommand& c, float)
{
    // An unknown name stores whatever ObjectFind returns; CameraFollow then falls back to the
    // player when that index is not valid.
    scene.CameraObject = ObjectFind(scene, c.S1());
}

// Command 29: the area takes clicks while the voice sequence S1 has more to play.
void AreaWhileSequence(TzelScene& scene, const TzelCommand& c, float)
{
    // Sets Active each time the command runs, to true or to false.
    if (c.A1() >= 0 && c.A1() < scene.AreaCount())
        scene.Areas[size_t(c.A1())].Active = SoundSeqHasMore(scene.Sound, c.S1());
}

// Command 51: set properties; an anchor moves the ground point along, so the picture stays put.
void SetProperties(TzelScene& scene, const TzelCommand& c, float)
{
    const int32_t index = ObjectFind(scene, c.S1());
    if (!ObjectValid(scene, index))
        return;
    TzelObject& object = scene.Objects[size_t(index)];
    ForEachProperty(c, [&](int32_t k, int32_t value) {
        object.Props[size_t(k)] = float(value);
        // The new anchor value itself is added to the matching position: setting kPropAnchorX to
        // 10 with X at 100 gives X 110.
        if (k == kPropAnchorX || k == kPropAnchorY) {
            object.Props[k == kPropAnchorX ? kPropX : kPropY] += float(value);
            if (index == scene.Player)
                PlayerPlaceAtStart(scene);
        } else if (k == kPropWidth || k == kPropHeight) {
            ObjectUpdateRadius(object);
        }
    });
}

void ShowObject(TzelScene& scene, const TzelCommand& c, float)
{
    const int32_t index = ObjectFind(scene, c.S1());
    if (!ObjectValid(scene, index))
        return;
    scene.Objects[size_t(index)].Visible = true;
    // The sprite is refreshed right away; HideObject hides the sprite directly instead.
    ObjectUpdateSprite(scene, index);
}

void HideObject(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1())) {
        object->Visible = false;
        if (object->Sprite != nullptr)
            object->Sprite->Visible = false;
    }
}

void AnimateObject(TzelScene& scene, const TzelCommand& c, float)
{
    const int32_t index = ObjectFind(scene, c.S1());
    if (!ObjectValid(scene, index))
        return;
    // With an empty S2, only Animating is set and the current animation stays.
    if (!c.S[1].Empty())
        ObjectSetAnimation(scene, index, c.S2(), true);
    scene.Objects[size_t(index)].Animating = true;
}

void SetVelocity(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1())) {
        object->VelocityAngle = float(c.A1());
        object->VelocitySpeed = float(c.A2());
        object->Orient = float(c.A3());
    }
}

void SetBounds(TzelScene& scene, const TzelCommand& c, float)
{
    TzelObject* object = FindObject(scene, c.S1());
    if (object == nullptr)
        return;
    // Any A1 other than 0 or 1 leaves the bounds unchanged; switching them off keeps the stored
    // limits.
    if (c.A1() == 0) {
        object->BoundsOn = false;
    } else if (c.A1() == 1) {
        object->BoundsOn = true;
        object->BoundsMinX = float(c.A2());
        object->BoundsMaxX = float(c.A3());
        object->BoundsMinY = float(c.A4());
        object->BoundsMaxY = float(c.A5());
    }
}

// Command 57: A1 and A2 are speeds in pixels per second, applied over the running tick.
void MoveBySpeed(TzelScene& scene, const TzelCommand& c, float dt)
{
    const int32_t index = ObjectFind(scene, c.S1());
    if (!ObjectValid(scene, index))
        return;
    const TzelObject& object = scene.Objects[size_t(index)];
    // Example: A1 = 120 with dt = 0.5 moves x by 60. Outside a tick dt is 0, so the object is
    // moved to where it already stands.
    ObjectMoveTo(scene, index, object.Props[kPropX] + float(c.A1()) * dt,
                 object.Props[kPropY] + float(c.A2()) * dt);
}

void SetAnimating(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1()))
        object->Animating = c.A1() > 0;
}

void SetArrivalFunction(TzelScene& scene, const TzelCommand& c, float)
{
    TzelObject* object = FindObject(scene, c.S1());
    // Any A1 other than 1 leaves the arrival function unchanged.
    if (object != nullptr && c.A1() == 1)
        object->ArrivalFunction = ScriptFindFunction(scene, c.S2());
}

void RandomProperties(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1()))
        ForEachProperty(c, [&](int32_t k, int32_t range) { object->Props[size_t(k)] = float(ScriptRandom(range)); });
}

void AddToProperties(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1()))
        ForEachProperty(c, [&](int32_t k, int32_t value) { object->Props[size_t(k)] += float(value); });
}

// Command 62: a random point in a box, from the origin or from another object's position.
void PlaceAtRandom(TzelScene& scene, const TzelCommand& c, float)
{
    const int32_t index = ObjectFind(scene, c.S1());
    if (!ObjectValid(scene, index))
        return;
    float bx = 0;
    float by = 0;
    // An empty S2 means the origin, also when some object has an empty name.
    const TzelObject* base = c.S2().empty() ? nullptr : FindObject(scene, c.S2());
    if (base != nullptr) {
        // The base position is rounded to whole pixels: X 100.4 becomes 100, so with A1 = 20 and
        // an x draw of 7 the object goes to x 127.
        bx = float(SceneRoundToInt(base->Props[kPropX]));
        by = float(SceneRoundToInt(base->Props[kPropY]));
    }
    const int32_t rx = ScriptRandom(c.A3()); // the draw for x first
    const int32_t ry = ScriptRandom(c.A4());
    ObjectMoveTo(scene, index, bx + float(c.A1()) + float(rx), by + float(c.A2()) + float(ry));
}

void SetDragged(TzelScene& scene, const TzelCommand& c, float)
{
    scene.DraggedObject = ObjectFind(scene, c.S1());
}

void PropertyToVariable(TzelScene& scene, const TzelCommand& c, float)
{
    const TzelObject* object = FindObject(scene, c.S1());
    // The float property is rounded to an integer before it is stored in the variable.
    if (object != nullptr && ScriptVarIndexValid(c.A1()) && ValidProperty(c.A2()))
        scene.Vars[size_t(c.A1())] = SceneRoundToInt(object->Props[size_t(c.A2())]);
}

void VariableToProperty(TzelScene& scene, const TzelCommand& c, float)
{
    TzelObject* object = FindObject(scene, c.S1());
    if (object != nullptr && ScriptVarIndexValid(c.A1()) && ValidProperty(c.A2()))
        object->Props[size_t(c.A2())] = float(scene.Vars[size_t(c.A1())]);
}

void MoveToPoint(TzelScene& scene, const TzelCommand& c, float)
{
    if (TzelObject* object = FindObject(scene, c.S1()))
        ObjectSetTarget(*object, float(c.A1()), float(c.A2()), float(c.A3()));
}

void SetSpin(TzelScene& scene, const TzelCommand& c, float)
{
    TzelObject* object = FindObject(scene, c.S1());
    if (object == nullptr)
        return;
    // A1 = 0 starts spinning at speed A2, A1 = 1 stops it and keeps the speed, and any other A1
    // changes nothing.
    if (c.A1() == 0) {
        object->Spinning = true;
        object->SpinSpeed = float(c.A2());
    } else if (c.A1() == 1) {
        object->Spinning = false;
    }
}

} // namespace

// Registration only fills these slots; the other topics fill theirs, and an opcode nobody
// registered does nothing.
void CommandsRegisterObjects(TCommandTable& table)
{
    table[24] = SetArea;
    table[28] = FollowWithCamera;
    table[29] = AreaWhileSequence;
    table[51] = SetProperties;
    table[52] = ShowObject;
    table[53] = HideObject;
    table[54] = AnimateObject;
    table[55] = SetVelocity;
    table[56] = SetBounds;
    table[57] = MoveBySpeed;
    table[58] = SetAnimating;
    table[59] = SetArrivalFunction;
    table[60] = RandomProperties;
    table[61] = AddToProperties;
    table[62] = PlaceAtRandom;
    table[63] = SetDragged;
    table[64] = PropertyToVariable;
    table[65] = VariableToProperty;
    table[66] = MoveToPoint;
    table[67] = SetSpin;
}
