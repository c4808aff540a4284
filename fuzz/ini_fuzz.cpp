// The options file is the one text format the game reads: any bytes must give a value or the default.
#include "game/platform/ini.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const char* key : {"sub_titles", "sound_volume", "music_volume", "freq", "auto_freq"})
        IniParseInteger(text, "options", key, 75);
    return 0;
}
