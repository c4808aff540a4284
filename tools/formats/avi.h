// Writer of short uncompressed AVI videos (24-bit frames), for video inserts in tests and the
// sample game.
#pragma once

#include "game/platform/scenegraph.h"

#include <cstdint>
#include <vector>

// Every frame must have the size of the first; fps frames per second.
std::vector<uint8_t> AviWriteRaw(const std::vector<TImage>& frames, int32_t fps);
