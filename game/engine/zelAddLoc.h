// Script functions and close-up views.
#pragma once

#include "../platform/stream.h"

#include <cstdint>
#include <vector>

struct TzelFunction {
};

struct TzelAddLoc {
};
