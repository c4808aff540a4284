// Writers of the game's data formats. The game only reads these files; the tests, the benchmarks
// and the sample-data tool make them here, each writer beside the format it writes.
#pragma once

#include "game/platform/stream.h"
