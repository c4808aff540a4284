// Scene objects: the pictures of a scene that scripts name, move, show, hide and animate, the
// player character among them. Each owns one sprite under one of the three object layers.
#pragma once

#include "../../platform/scenegraph.h"
#include "../../platform/stream.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TzelScene;

constexpr int kObjectProps = 30;
constexpr int kObjectLayers = 3;

// A hit circle; its centre is in world coordinates, not relative to the object.
struct TzelHitCircle {
    float Radius = 0;
    float X = 0;
    float Y = 0;
};

// Script properties with a fixed meaning; the others are free for scripts.
enum : int {
    kPropX = 1,        // ground point, world x
    kPropY = 2,        // ground point, screen y
    kPropHeading = 3,  // degrees, counter-clockwise from +x
    kPropRotation = 4, // sprite rotation, degrees
    kPropSpeed = 5,    // along the heading, pixels per second
    kPropAnchorX = 12, // the sprite's centre lies this far left of the ground point
    kPropAnchorY = 13, // ... and this far above it
    kPropWidth = 14,
    kPropHeight = 15,
};

struct TzelObject {
    TSceneNode* Sprite = nullptr; // owned by its layer; its Tag is the object's index
    ShortString<20> Name;
    std::vector<TzelHitCircle> Circles;
    int32_t CircleCount() const { return static_cast<int32_t>(Circles.size()); }
    std::array<float, kObjectProps> Props{};
    float Parallax = 0;
    float TargetX = 0;
    float TargetY = 0;
    bool Moving = false;
    bool BoundsOn = false;
    float BoundsMinX = 0;
    float BoundsMaxX = 0;
    float BoundsMinY = 0;
    float BoundsMaxY = 0;
    float VelocitySpeed = 0;
    float VelocityAngle = 0;
    float Orient = 0;
    float SpinSpeed = 0;
    bool Spinning = false;
    float Radius = 0; // bounding radius for the on-screen test
    bool Visible = false;
    int32_t Layer = 0;
    bool Animating = false;
    std::string NextMaterial; // empty: the chain has ended
    float FrameTimer = 0;
    float FrameTime = 0;
    int32_t ArrivalFunction = 0;
};

// Appends an object with a new sprite under Layers[layer]; layer must be 0, 1 or 2.
void ObjectAdd(TzelScene& scene, std::string_view name, int32_t layer);
// Reads an object record from the name on (the layer index is already read). Returns the start
// material, which the sprite now shows.
std::string ObjectRead(TzelObject& object, Stream& in);
// Reads the object block of a scene file: the count and every record, each object placed on its
// layer, tagged with its index and started on its material.
void SceneReadObjects(TzelScene& scene, Stream& in);
// Frees every object with its sprite, every click area and every road.
void SceneClearObjects(TzelScene& scene);

int32_t ObjectFind(const TzelScene& scene, std::string_view name);
void ObjectSetSpritePosition(TzelObject& object, float x, float y);
// Moves the ground point and shifts the hit circles with it.
void ObjectMoveTo(TzelScene& scene, int32_t index, float x, float y);
void ObjectSetTarget(TzelObject& object, float targetX, float targetY, float speed);
void ObjectAddCircle(TzelObject& object);
void ObjectSetCircleRadius(TzelObject& object, int32_t i, float radius);
void ObjectUpdateRadius(TzelObject& object);
bool ObjectsTouch(const TzelScene& scene, int32_t a, int32_t b);
bool ObjectContainsPoint(const TzelScene& scene, int32_t x, int32_t y, int32_t index);
// The nearest integer, halves to the even neighbour; a value beyond the int32 range is held at
// its end and NaN gives 0, so a position from a file or a script never makes a wild cell index.
int32_t SceneRoundToInt(float v);
// Direction from the first point to the second: degrees counter-clockwise from +x, screen y down.
float SceneAngleTo(float x1, float y1, float x2, float y2);

// Per-tick motion, animation and depth order.
void ObjectTickAnimation(TzelScene& scene, int32_t index, float dt);
void ObjectTickMotion(TzelScene& scene, int32_t index, float dt);
void ObjectTickVelocity(TzelScene& scene, int32_t index, float dt);
void ObjectClampBounds(TzelScene& scene, int32_t index, float dt);
void ObjectUpdateSprite(TzelScene& scene, int32_t index);
void SceneSortLayer(TzelScene& scene);
void ObjectSetAnimation(TzelScene& scene, int32_t index, std::string_view name, bool resetTimer);
void PlayerSetAnimation(TzelScene& scene, std::string_view name, bool resetTimer);
// Shows one entry of a material chain: its name on the sprite, its successor and its frame time.
void ObjectShowChainEntry(TzelObject& object, std::string_view name, std::string_view nextMaterial,
                          int32_t frameTimeMs, bool resetTimer);
void PlayerStepSound(TzelScene& scene);
// The sample paired with the player's current material, empty when none.
std::string PlayerStepSample(const TzelScene& scene);

// True when index names an object of the scene.
bool ObjectValid(const TzelScene& scene, int32_t index);
