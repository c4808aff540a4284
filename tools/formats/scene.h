// Writer of scene files (the game only reads them) and a builder of script commands.
#pragma once

#include "game/engine/zelAddLoc.h"
#include "game/platform/stream.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

struct SceneFileCircle {
    float X = 0, Y = 0, Radius = 30;
};

struct SceneFileObject {
    int32_t Layer = 0;
    std::string Name;
    float X = 0, Parallax = 1, Y = 0, Width = 0, Height = 0;
    std::string Material;
    std::vector<SceneFileCircle> Circles;
};

struct SceneFileArea {
    float Width = 0, Height = 0, CenterX = 0, CenterY = 0;
    int32_t Function = 0;
    int32_t CursorNumber = 0;
};

struct SceneFileRoad {
    std::vector<std::array<int32_t, 2>> Points; // cell column, cell row
};

struct SceneFile {
    std::string Title;
    std::string Description;
    std::vector<SceneFileObject> Objects;
    std::vector<std::array<int32_t, 30>> Grid; // one entry per column, rows top-down
    std::vector<SceneFileArea> Areas;
    std::vector<SceneFileRoad> Roads;
    std::vector<TzelFunction> Functions;
};

std::vector<uint8_t> SceneFileWrite(const SceneFile& scene);

// A command with its integer and text arguments given from A1 and S1 on.
TzelCommand ScriptCommand(int32_t opcode, std::initializer_list<int32_t> a = {},
                          std::initializer_list<std::string_view> s = {});
TzelFunction ScriptFunction(std::string_view name, std::initializer_list<TzelCommand> commands);
