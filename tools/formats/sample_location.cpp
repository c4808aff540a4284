// The sample location: a courtyard two screens wide with a background, a lamp whose flame runs a
// material chain, a chest, foreground leaves that scroll faster than the floor, and the player;
// a walk grid whose upper part (the wall) and a pond are blocked, a road around the pond, and click
// areas on the chest, the lamp and the way out.
#include "sample.h"

#include "scene_records.h"

namespace {

constexpr int32_t kColumns = 60; // 1200 pixels: the camera scrolls one and a half screens

std::vector<SceneObjectSpec> SampleObjects()
{
    return {
        {0, "background", 600, 1, 300, 1200, 600, "court_back", {}},
        {1, "lamp", 900, 1, 420, 48, 96, "lamp_0", {{900, 390, 30}}},
        {1, "chest", 450, 1, 520, 80, 60, "chest_shut", {{450, 510, 35}}},
        {1, "hero", 200, 1, 500, 64, 128, "hero_stand_3", {{200, 470, 30}}},
        {2, "leaves", 100, 1.3f, 80, 200, 160, "leaves", {}},
    };
}

SceneGridSpec SampleGrid()
{
    SceneGridSpec grid = MakeSceneGrid(kColumns);
    for (int32_t c = 0; c < kColumns; ++c)
        for (int32_t r = 0; r <= 13; ++r)
            grid.Set(c, r, 1); // the wall
    for (int32_t c = 25; c <= 30; ++c)
        for (int32_t r = 20; r <= 25; ++r)
            grid.Set(c, r, 1); // the pond
    grid.Set(10, 25, 2);       // where the player starts
    return grid;
}

std::vector<SceneAreaSpec> SampleAreas()
{
    // Functions: 1 walks to the chest and opens it, 2 walks to the lamp and lights it, 3 leaves.
    return {
        {80, 80, 450, 500, 1, 2},
        {60, 120, 900, 400, 2, 3},
        {40, 300, 1180, 450, 3, 4},
    };
}

std::vector<std::vector<SceneRoadPointSpec>> SampleRoads()
{
    return {{{22, 18}, {22, 27}, {33, 27}, {33, 18}}}; // around the pond
}

} // namespace

// Blocks 3 to 10 of the location's scene file: objects, grid, click areas, roads.
void WriteSampleLocationRecords(Stream& out)
{
    WriteSceneObjects(out, SampleObjects());
    WriteSceneGrid(out, SampleGrid());
    WriteSceneAreas(out, SampleAreas());
    WriteSceneRoads(out, SampleRoads());
}

void WriteSampleLocation(const std::string& folder)
{
    Stream records;
    WriteSampleLocationRecords(records);
    // Later: the scene-file writer frames the records as "SCENE\court.zel" (title "Courtyard")
    // with its functions: 0 sets the player "hero" and starts the lamp's chain; 1 walks the player
    // to cell (22, 26), then shows "chest_open"; 2 walks to cell (45, 22) and animates "lamp_0";
    // 3 walks to cell (58, 22) and switches to the next scene.
    // Later: the pack writer writes the location pack with "court_back", "lamp_0" -> "lamp_1" ->
    // "lamp_0" (120 ms each), "chest_shut", "chest_open", "leaves", and the player pack's
    // "hero_stand_3" and walk frames.
    (void)folder;
}
