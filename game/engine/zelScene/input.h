// Mouse input and click areas: the road of one left click, the right click, the click cooldown
// and the end-of-tick step.
#pragma once

#include "../../platform/stream.h"

#include <cstdint>
#include <vector>

struct TzelScene;

// One click area; the centre is in world x and screen y.
struct TzelArea {
    float Width = 0;
    float Height = 0;
    float CenterX = 0;
    float CenterY = 0;
    int32_t Function = 0; // 0 or below: none
    int32_t CursorNumber = 0;
    bool Active = false;
};

constexpr float kClickCooldown = 0.2f;

void AreaAdd(TzelScene& scene, float centerX, float centerY, float width, float height);
void AreaSetActive(TzelScene& scene, int32_t i, bool active);
// Strict on all four edges; an inactive area contains nothing.
bool AreaContainsPoint(const TzelArea& area, int32_t wx, int32_t my);
// World x of a screen x: plus the scroll, rounded half to even.
int32_t InputWorldX(const TzelScene& scene, int32_t mx);
// Indexes of the areas that contain the point, in index order.
std::vector<int32_t> InputAreasAt(const TzelScene& scene, int32_t wx, int32_t my);
bool InputMouseOverPlayer(const TzelScene& scene, float mx, float my);

void InputHandleClick(TzelScene& scene, float dt);
void InputHandleRightClick(TzelScene& scene);
void InputTickClickCooldown(TzelScene& scene, float dt);
void InputClearMouse(TzelScene& scene);
// A screen that takes the presses made while it is shown (a video as it ends, the menu as it opens
// and closes) spends them, so each press acts on one screen: every remembered press is dropped, a
// key or button held now counts as up until let go and pressed again, and the scene forgets the
// buttons and the Esc it saw last, so that no release is read from the spending either.
void InputSpendPresses(TzelScene& scene);
void InputTickEnd(TzelScene& scene, float dt);

// The click-area block of a scene file: the count and 24-byte records.
void SceneReadAreas(TzelScene& scene, Stream& in);
