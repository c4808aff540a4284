// The walk grid and its roads. Cells are 20 pixels square in world coordinates, 30 rows high; the
// tests take cells as (x = column, y = row) and only read the grid.
#pragma once

#include "../../platform/stream.h"

#include <array>
#include <cstdint>
#include <vector>

struct TzelScene;

constexpr int kGridRows = 30;
constexpr int kGridCell = 20;

using TGridColumn = std::array<int32_t, kGridRows>;

struct TzelRoadPoint {
    int32_t X = 0; // cell column
    int32_t Y = 0; // cell row
};

struct TzelRoad {
    std::vector<TzelRoadPoint> Points;
    int32_t Count() const { return static_cast<int32_t>(Points.size()); }
};

// Cell values: only 1 blocks; 2 marks the player's start cell; any other value is walkable.
constexpr int32_t kCellBlocked = 1;
constexpr int32_t kCellStart = 2;

void GridSetColumns(TzelScene& scene, int32_t n);
// The cell's value; a cell outside the grid reads as blocked, so no walk leaves the grid.
int32_t GridCellAt(const TzelScene& scene, int32_t x, int32_t y);
// Writes a cell; nothing for a cell outside the grid.
void GridSetCell(TzelScene& scene, int32_t x, int32_t y, int32_t value);

void RoadAdd(TzelScene& scene);
void RoadAddPoint(TzelRoad& road, int32_t x, int32_t y);
int32_t RoadLength(const TzelRoad& road, int32_t i, int32_t j);

bool GridSegmentFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool GridAngleAllowed(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool GridLineFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
bool GridCornerPathFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t cx, int32_t cy, int32_t x2,
                        int32_t y2);
bool GridLPathFree(const TzelScene& scene, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

void PlayerPlaceAtStart(TzelScene& scene);

// Scene-file blocks: the column count with its cells, and the roads with their points.
void SceneReadGrid(TzelScene& scene, Stream& in);
void SceneReadRoads(TzelScene& scene, Stream& in);
