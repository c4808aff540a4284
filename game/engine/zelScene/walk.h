// The player character's walk: path finding over the walk grid, the waypoint list, the per-tick
// steering and the perspective bands that scale the player with its position.
#pragma once

#include <cstdint>
#include <string_view>

struct TzelScene;

// Vertical perspective band, screen y: scale Scale1 at or above Y1, Scale2 at or below Y2.
struct TScaleBandY {
    int32_t Y1 = 0;
    int32_t Y2 = 0;
    float Scale1 = 1;
    float Scale2 = 1;
};

// Horizontal perspective band, world x; its scales and rotations are BandScale and BandRotation.
struct TScaleBandX {
    int32_t X1 = 0;
    int32_t X2 = 0;
};

struct TRoadEntryExit {
    int32_t Entry = -1;
    int32_t Exit = -1;
};

// Path finding (cells in, waypoints in world pixels out).
void WalkFindPath(TzelScene& scene, int32_t tx, int32_t ty);
bool WalkTwoLegPath(TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
TRoadEntryExit RoadFindEntryExit(const TzelScene& scene, int32_t sx, int32_t sy, int32_t tx, int32_t ty,
                                 int32_t road);
// Appends a waypoint, merging straight runs and dropping near repeats. False when the list is full
// and the point had to be left out.
bool WalkAddWaypoint(TzelScene& scene, int32_t x, int32_t y);

// Walking.
void PlayerSet(TzelScene& scene, std::string_view name);
void WalkStart(TzelScene& scene);
void WalkStep(TzelScene& scene, float dt);
void WalkArrive(TzelScene& scene);
void WalkStop(TzelScene& scene);
void WalkUpdateSpeed(TzelScene& scene);
void WalkApplyPerspective(TzelScene& scene);
