/*
 * Serializes the blocks of a scene file into a Stream: object records with their circles, the walk
 * grid, the click areas and the roads. Each block but the grid starts with an int32 count; the
 * grid starts with its column count. SceneGridSpec keeps the grid's cells column by column, 30
 * rows per column, and MakeSceneGrid sizes that vector and fills it with zeros.
 */
#include "scene_records.h"

void SceneGridSpec::Set(int32_t column, int32_t row, int32_t value)
{
    const size_t at = size_t(column) * 30 + size_t(row);
    // Out-of-range coordinates are ignored. The check uses Columns, not the current size of Cells,
    // so a short Cells vector is first grown to the full Columns * 30 and then written.
    if (column < 0 || row < 0 || row >= 30 || column >= Columns)
        return;
    if (Cells.size() <= at)
        Cells.resize(size_t(Columns) * 30, 0);
    Cells[at] = value;
}

SceneGridSpec MakeSceneGrid(int32_t columns)
{
    SceneGridSpec grid;
    grid.Columns = columns;
    grid.Cells.assign(size_t(columns) * 30, 0);
    return grid;
}

void WriteSceneObjectRecord(Stream& out, const SceneObjectSpec& object)
{
    out.WriteInt32(object.Layer);
    out.WriteString<20>(object.Name);
    out.WriteFloat32(object.X);
    out.WriteFloat32(object.Parallax);
    out.WriteFloat32(object.Y);
    out.WriteFloat32(object.Width);
    out.WriteFloat32(object.Height);
    out.WriteString<30>(object.Material);
    out.WriteInt32(int32_t(object.Circles.size()));
    for (const SceneCircleSpec& c : object.Circles) {
        out.WriteFloat32(c.X);
        out.WriteFloat32(c.Y);
        out.WriteFloat32(c.Radius);
    }
}

void WriteSceneObjects(Stream& out, const std::vector<SceneObjectSpec>& objects)
{
    out.WriteInt32(int32_t(objects.size()));
    for (const SceneObjectSpec& object : objects)
        WriteSceneObjectRecord(out, object);
}

void WriteSceneGrid(Stream& out, const SceneGridSpec& grid)
{
    out.WriteInt32(grid.Columns);
    // A negative column count is still written, but no cells follow it. With 40 columns, 1200
    // values follow, and 0 is written wherever Cells runs short.
    const size_t cells = size_t(grid.Columns < 0 ? 0 : grid.Columns) * 30;
    for (size_t i = 0; i < cells; ++i)
        out.WriteInt32(i < grid.Cells.size() ? grid.Cells[i] : 0);
}

void WriteSceneAreas(Stream& out, const std::vector<SceneAreaSpec>& areas)
{
    out.WriteInt32(int32_t(areas.size()));
    for (const SceneAreaSpec& a : areas) {
        out.WriteFloat32(a.Width);
        out.WriteFloat32(a.Height);
        out.WriteFloat32(a.CenterX);
        out.WriteFloat32(a.CenterY);
        out.WriteInt32(a.Function);
        out.WriteInt32(a.CursorNumber);
    }
}

void WriteSceneRoads(Stream& out, const std::vector<std::vector<SceneRoadPointSpec>>& roads)
{
    out.WriteInt32(int32_t(roads.size()));
    for (const auto& road : roads) {
        out.WriteInt32(int32_t(road.size()));
        for (const SceneRoadPointSpec& p : road) {
            out.WriteInt32(p.X);
            out.WriteInt32(p.Y);
        }
    }
}
