// Playlist track header: any bytes end in a length of 0 or more milliseconds or a ReadError.
#include "game/sound/backMusic.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        if (WavePlaylistReadLength(in) < 0)
            std::abort();
    } catch (const ReadError&) {
    }
    return 0;
}
