// The walk grid and its roads.
#pragma once

#include <array>
#include <cstdint>

using TGridColumn = std::array<int32_t, 30>;

struct TzelRoad {
};
