// Day and night colouring of the location materials.
#pragma once

#include <cstdint>

struct TzelDayTime {
    bool Enabled = false;
    float Time = 0;
};
