// The player's eight facing directions and the short turns between them: a queue of still frames,
// one every 0.04 s, held in place by the script wait.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct TzelScene;

// 0 left, 1 right, 2 up (away from the viewer), 3 down (toward the viewer), 4 down-left,
// 5 up-right, 6 up-left, 7 down-right.
constexpr int kDirectionCount = 8;
constexpr float kTurnFrameSeconds = 0.04f;

// The direction of a heading in degrees (counter-clockwise from +x, y down); a heading outside
// 0..360 counts as right.
int32_t DirectionFromHeading(float heading);
// The direction of the player's heading (its property P3); without a player the facing kept.
int32_t WalkDirectionFromHeading(const TzelScene& scene);
// During a walk: the walk animation of the heading's direction, or a turn to it.
void WalkUpdateFacing(TzelScene& scene);

// The idle animation of a direction; empty outside 0..7.
std::string PlayerIdleAnimation(const TzelScene& scene, int32_t direction);
void PlayerSetDirection(TzelScene& scene, int32_t direction);
void PlayerTurnTo(TzelScene& scene, int32_t direction);
void PlayerQueueTurn(TzelScene& scene, int32_t direction);
void TurnQueuePush(TzelScene& scene, std::string_view name);
void TurnQueueIdle(TzelScene& scene);
void TurnQueueTick(TzelScene& scene, float dt);
