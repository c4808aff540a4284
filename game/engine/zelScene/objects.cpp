/*
 * Holds the scene's object list and each object's geometry: adding objects with a sprite under
 * their layer node, reading them from a scene stream, freeing them, and the hit tests. An object's
 * position lives in Props[kPropX] and Props[kPropY], while its hit circles carry world centres, so
 * ObjectMoveTo shifts both together and ObjectRead fills the circles after the position.
 * SceneReadObjects drives the read: it appends an object with ObjectAdd, tags its sprite with the
 * object's index, lets ObjectRead fill it and starts its material chain. SceneAngleTo and
 * SceneRoundToInt are the shared angle and rounding helpers that the motion and path code use.
 */
#include "objects.h"

#include "record.h"

#include "../../sound/findByName.h"

#include <climits>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace {

// 80 bytes: layer, name, x, parallax, y, width, height, material, circle count.
constexpr size_t kObjectRecordBytes = 80;
// One stored circle is x, y and radius as float32, so a circle count can be checked against the
// bytes left.
constexpr size_t kCircleBytes = 12;

float CircleDistance(float x1, float y1, float x2, float y2)
{
    const float dx = x2 - x1;
    const float dy = y2 - y1;
    return std::sqrt(dx * dx + dy * dy);
}

} // namespace

bool ObjectValid(const TzelScene& scene, int32_t index)
{
    // Every negative index and any index at or past ObjectCount is refused.
    return index >= 0 && index < scene.ObjectCount();
}

void ObjectAdd(TzelScene& scene, std::string_view name, int32_t layer)
{
    // A bad layer throws before anything is appended, so the list is unchanged.
    if (layer < 0 || layer >= kObjectLayers)
        throw std::out_of_range("object layer " + std::to_string(layer) + " does not exist");
    TzelObject& object = scene.Objects.emplace_back();
    object.Name = name;
    // A record without its scene graph (a headless tool or test) keeps objects without sprites.
    if (TSceneNode* parent = scene.Layers[size_t(layer)]) {
        // The sprite gets Library1 but no tag; SceneReadObjects sets the tag to the object's
        // index.
        object.Sprite = SceneNodeAdd(*parent, TNodeKind::Sprite);
        object.Sprite->Library = scene.Library1;
    }
    object.Visible = true;
    object.Layer = layer;
}

std::string ObjectRead(TzelObject& object, Stream& in)
{
    // Fields are read in file order: name, x, parallax, y, width, height, a 30-byte material name,
    // then the circles.
    in.ReadString(object.Name);
    object.Props[kPropX] = in.ReadFloat32();
    object.Parallax = in.ReadFloat32();
    object.Props[kPropY] = in.ReadFloat32();
    object.Props[kPropWidth] = in.ReadFloat32();
    object.Props[kPropHeight] = in.ReadFloat32();
    const std::string material = in.ReadString<30>().Str();
    if (object.Sprite != nullptr) {
        object.Sprite->Width = object.Props[kPropWidth];
        object.Sprite->Height = object.Props[kPropHeight];
        object.Sprite->MaterialName = material;
    }
    const int32_t circles = in.ReadInt32();
    // A count larger than the bytes left, at 12 per circle, is refused before any circle is added.
    in.RequireCount(circles, kCircleBytes);
    for (int32_t i = 0; i < circles; ++i) {
        // ObjectAddCircle places a radius-30 circle at the ground point; the stored centre and
        // radius then replace both, the radius held at 10 or more (4 gives 10).
        ObjectAddCircle(object);
        TzelHitCircle& c = object.Circles.back();
        c.X = in.ReadFloat32();
        c.Y = in.ReadFloat32();
        ObjectSetCircleRadius(object, i, in.ReadFloat32());
    }
    // The bounding radius is half the diagonal: 60 by 80 gives 50.
    ObjectUpdateRadius(object);
    return material;
}

void SceneReadObjects(TzelScene& scene, Stream& in)
{
    const int32_t count = in.ReadInt32();
    // Every record is at least 80 bytes, so a count the file cannot hold is refused up front.
    in.RequireCount(count, kObjectRecordBytes);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t layer = in.ReadInt32();
        // Checked here as well, so that a bad layer in a file becomes a ReadError naming the
        // record rather than ObjectAdd's out_of_range.
        if (layer < 0 || layer >= kObjectLayers)
            throw ReadError("object " + std::to_string(i) + " names layer " + std::to_string(layer));
        // The name is a placeholder; ObjectRead overwrites it.
        ObjectAdd(scene, "Default", layer);
        const int32_t index = scene.ObjectCount() - 1;
        TzelObject& object = scene.Objects[size_t(index)];
        if (object.Sprite != nullptr)
            object.Sprite->Tag = index;
        const std::string material = ObjectRead(object, in);
        // Resetting the timer starts the chain on its first frame; a material the pack lacks
        // leaves the sprite on the name ObjectRead set, with no successor.
        ObjectSetAnimation(scene, index, material, true);
    }
}

void SceneClearObjects(TzelScene& scene)
{
    for (TzelObject& object : scene.Objects) {
        object.Circles.clear();
        // The sprite is hidden before it is freed.
        if (object.Sprite != nullptr) {
            object.Sprite->Visible = false;
            SceneNodeFree(object.Sprite);
            object.Sprite = nullptr;
        }
    }
    scene.Objects.clear();
    scene.Areas.clear();
    scene.Roads.clear();
}

int32_t ObjectFind(const TzelScene& scene, std::string_view name)
{
    return FindByName(scene.Objects, name);
}

void ObjectSetSpritePosition(TzelObject& object, float x, float y)
{
    if (object.Sprite == nullptr)
        return;
    object.Sprite->X = x;
    object.Sprite->Y = y;
}

void ObjectMoveTo(TzelScene& scene, int32_t index, float x, float y)
{
    if (!ObjectValid(scene, index))
        return;
    TzelObject& object = scene.Objects[size_t(index)];
    // The circles move by the same delta: from (100, 200) to (110, 195), each centre shifts by
    // +10, -5.
    const float dx = x - object.Props[kPropX];
    const float dy = y - object.Props[kPropY];
    for (TzelHitCircle& c : object.Circles) {
        c.X += dx;
        c.Y += dy;
    }
    object.Props[kPropX] = x;
    object.Props[kPropY] = y;
}

void ObjectSetTarget(TzelObject& object, float targetX, float targetY, float speed)
{
    // The heading is taken once, from the current position; ObjectTickMotion then walks along it
    // at speed and snaps on arrival.
    object.Props[kPropHeading] = SceneAngleTo(object.Props[kPropX], object.Props[kPropY], targetX, targetY);
    object.Props[kPropSpeed] = speed;
    object.Moving = true;
    object.TargetX = targetX;
    object.TargetY = targetY;
}

void ObjectAddCircle(TzelObject& object)
{
    object.Circles.push_back({30, object.Props[kPropX], object.Props[kPropY]});
}

void ObjectSetCircleRadius(TzelObject& object, int32_t i, float radius)
{
    if (i < 0 || i >= object.CircleCount())
        return;
    // An index outside the circle list is ignored; radii under 10 become 10.
    object.Circles[size_t(i)].Radius = radius < 10 ? 10 : radius;
}

void ObjectUpdateRadius(TzelObject& object)
{
    const float hw = object.Props[kPropWidth] / 2;
    const float hh = object.Props[kPropHeight] / 2;
    object.Radius = std::sqrt(hw * hw + hh * hh);
}

bool ObjectsTouch(const TzelScene& scene, int32_t a, int32_t b)
{
    if (!ObjectValid(scene, a) || !ObjectValid(scene, b))
        return false;
    const TzelObject& oa = scene.Objects[size_t(a)];
    const TzelObject& ob = scene.Objects[size_t(b)];
    // A hidden object touches nothing, and one without circles never touches; tangent circles
    // count as touching.
    if (!oa.Visible || !ob.Visible)
        return false;
    for (const TzelHitCircle& ca : oa.Circles)
        for (const TzelHitCircle& cb : ob.Circles)
            if (CircleDistance(ca.X, ca.Y, cb.X, cb.Y) <= ca.Radius + cb.Radius)
                return true;
    return false;
}

bool ObjectContainsPoint(const TzelScene& scene, int32_t x, int32_t y, int32_t index)
{
    if (!ObjectValid(scene, index))
        return false;
    // Unlike ObjectsTouch, visibility is not tested here.
    for (const TzelHitCircle& c : scene.Objects[size_t(index)].Circles)
        if (CircleDistance(c.X, c.Y, float(x), float(y)) <= c.Radius)
            return true;
    return false;
}

int32_t SceneRoundToInt(float v)
{
    if (std::isnan(v))
        return 0;
    // std::nearbyint follows the current rounding mode, to nearest by default: 2.5 gives 2, 3.5
    // gives 4, and 3e9 is held at INT32_MAX.
    const double r = std::nearbyint(double(v));
    if (r <= double(INT32_MIN))
        return INT32_MIN;
    if (r >= double(INT32_MAX))
        return INT32_MAX;
    return int32_t(r);
}

float SceneAngleTo(float x1, float y1, float x2, float y2)
{
    // The axis cases come first and are exact, so a point to itself reads as straight down.
    if (x2 == x1)
        return y2 < y1 ? 90.0f : 270.0f;
    if (y2 == y1)
        return x2 > x1 ? 0.0f : 180.0f;
    // theta is the angle off the x axis, from 0 to 90 degrees, and the quadrant picks the result:
    // (0,0) to (10,-10) gives 45, to (10,10) gives 315, to (-10,10) gives 225.
    const float theta = float(std::atan(double(std::fabs(y2 - y1)) / double(std::fabs(x2 - x1))) * 180.0 /
                              std::numbers::pi);
    if (x2 > x1) {
        if (y2 < y1)
            return theta;
        // A slope too shallow for float32 would round up to a full turn.
        const float a = 360.0f - theta;
        return a < 360.0f ? a : 0.0f;
    }
    return y2 < y1 ? 180.0f - theta : 180.0f + theta;
}
