/*
 * Builds the bytes of a scene file from a SceneFile. SceneFileWrite turns its grid and roads into
 * the record types, has the scene_records writers put the object, grid, area and road blocks into
 * one Stream in that order, and SceneFileFrame wraps that block with the title, the description
 * and the functions. The Script helpers build the TzelCommand and TzelFunction values that go into
 * the Functions list.
 */
#include "scene.h"

std::vector<uint8_t> SceneFileFrame(std::string_view title, std::string_view description, const Stream& records,
                                    const std::vector<TzelFunction>& functions)
{
    Stream out;
    out.WriteString<30>(title);
    out.WriteString<150>(description);
    out.WriteBytes(records.Bytes().data(), records.Size());
    out.WriteInt32(int32_t(functions.size()));
    for (const auto& f : functions)
        FunctionSaveToStream(f, out);
    return out.TakeBytes();
}

std::vector<uint8_t> SceneFileWrite(const SceneFile& scene)
{
    // Cells are laid out column by column, 30 per column, so column 2 row 5 lands at cell 2 * 30 +
    // 5 = 65.
    SceneGridSpec grid = MakeSceneGrid(int32_t(scene.Grid.size()));
    for (size_t c = 0; c < scene.Grid.size(); ++c)
        for (size_t r = 0; r < scene.Grid[c].size(); ++r)
            grid.Cells[c * 30 + r] = scene.Grid[c][r];
    std::vector<std::vector<SceneRoadPointSpec>> roads;
    for (const auto& road : scene.Roads) {
        auto& points = roads.emplace_back();
        for (const auto& p : road.Points)
            points.push_back({p[0], p[1]});
    }
    Stream records;
    WriteSceneObjects(records, scene.Objects);
    WriteSceneGrid(records, grid);
    WriteSceneAreas(records, scene.Areas);
    WriteSceneRoads(records, roads);
    return SceneFileFrame(scene.Title, scene.Description, records, scene.Functions);
}

TzelCommand ScriptCommand(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s)
{
    TzelCommand command;
    command.Opcode = opcode;
    // Arguments beyond the size of A or S are dropped without notice, and the slots not given keep
    // their default values.
    size_t i = 0;
    for (const int32_t v : a)
        if (i < command.A.size())
            command.A[i++] = v;
    i = 0;
    for (const auto text : s)
        if (i < command.S.size())
            command.S[i++] = text;
    return command;
}

TzelFunction ScriptFunction(std::string_view name, std::initializer_list<TzelCommand> commands)
{
    TzelFunction function;
    function.Name = name;
    function.Commands.assign(commands);
    return function;
}

TzelCommand ScriptVarIs(int32_t var, int32_t value) { return ScriptCommand(103, {var, value}, {"", "INT"}); }

TzelCommand ScriptSetVar(int32_t var, int32_t value) { return ScriptCommand(18, {var, 1, value}); }
