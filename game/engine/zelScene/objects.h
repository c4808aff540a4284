// Scene objects.
#pragma once

#include <array>

struct TzelObject {
    std::array<float, 30> Props{}; // script properties P0 to P29; P1 is x, P2 is y (world pixels)
};
