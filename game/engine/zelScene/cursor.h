// The game's own mouse cursor, the held item beside it, the dragged object and the walk marker.
#pragma once

#include <cstdint>

struct TzelScene;

// The cursor's centre lies this far right of and below the mouse.
constexpr int32_t kCursorOffset = 22;

void CursorUpdate(TzelScene& scene);
// The cursor follows the mouse with the picture "cursor0" followed by n.
void CursorSetShape(TzelScene& scene, int32_t n);
void WalkMarkerAnimate(TzelScene& scene, float dt);
