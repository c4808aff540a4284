// Writers of the object, walk-grid, click-area and road blocks of scene files.
#pragma once

#include "game/platform/stream.h"

#include <cstdint>
#include <string>
#include <vector>

struct SceneCircleSpec {
    float X = 0;
    float Y = 0;
    float Radius = 30;
};

struct SceneObjectSpec {
    int32_t Layer = 1;
    std::string Name;
    float X = 0;
    float Parallax = 1;
    float Y = 0;
    float Width = 32;
    float Height = 32;
    std::string Material;
    std::vector<SceneCircleSpec> Circles;
};

struct SceneAreaSpec {
    float Width = 0;
    float Height = 0;
    float CenterX = 0;
    float CenterY = 0;
    int32_t Function = 0;
    int32_t CursorNumber = 0;
};

struct SceneRoadPointSpec {
    int32_t X = 0;
    int32_t Y = 0;
};

// Cells column by column, 30 rows each.
struct SceneGridSpec {
    int32_t Columns = 40;
    std::vector<int32_t> Cells; // Columns * 30 values; missing values are written as 0

    void Set(int32_t column, int32_t row, int32_t value);
};

SceneGridSpec MakeSceneGrid(int32_t columns);

void WriteSceneObjectRecord(Stream& out, const SceneObjectSpec& object);
void WriteSceneObjects(Stream& out, const std::vector<SceneObjectSpec>& objects);
void WriteSceneGrid(Stream& out, const SceneGridSpec& grid);
void WriteSceneAreas(Stream& out, const std::vector<SceneAreaSpec>& areas);
void WriteSceneRoads(Stream& out, const std::vector<std::vector<SceneRoadPointSpec>>& roads);

// The sample location's scene file, "SCENE\court.zel".
std::vector<uint8_t> SampleLocationSceneFile();
