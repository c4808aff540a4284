// Writer of whole scene files (the game only reads them) and a builder of script commands. The
// object, grid, click-area and road blocks come from their own writers (scene_records.h).
#pragma once

#include "scene_records.h"

#include "game/engine/zelAddLoc.h"
#include "game/platform/stream.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct SceneFileRoad {
    std::vector<std::array<int32_t, 2>> Points; // cell column, cell row
};

struct SceneFile {
    std::string Title;
    std::string Description;
    std::vector<SceneObjectSpec> Objects;
    std::vector<std::array<int32_t, 30>> Grid = std::vector<std::array<int32_t, 30>>(40); // columns, rows top-down
    std::vector<SceneAreaSpec> Areas;
    std::vector<SceneFileRoad> Roads;
    std::vector<TzelFunction> Functions;
};

std::vector<uint8_t> SceneFileWrite(const SceneFile& scene);
// A scene file around blocks written already: the title and description before them, the
// functions after them. records holds the object, grid, click-area and road blocks in order.
std::vector<uint8_t> SceneFileFrame(std::string_view title, std::string_view description, const Stream& records,
                                    const std::vector<TzelFunction>& functions);

// A command with its integer and text arguments given from A1 and S1 on.
TzelCommand ScriptCommand(int32_t opcode, std::initializer_list<int32_t> a = {},
                          std::initializer_list<std::string_view> s = {});
TzelFunction ScriptFunction(std::string_view name, std::initializer_list<TzelCommand> commands);
// The condition "variable var holds value" (command 103) and the setting of one variable (command
// 18).
TzelCommand ScriptVarIs(int32_t var, int32_t value);
TzelCommand ScriptSetVar(int32_t var, int32_t value);
