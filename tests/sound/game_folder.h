// A scratch working folder for one test whose files are named as the game names them
// ("SFX\OGG\a.ogg").
#pragma once

#include "tests/engine/work_folder.h"

#include <algorithm>

struct TGameFolder : WorkFolder {
    void Write(std::string gamePath, const std::vector<uint8_t>& bytes) const
    {
        std::replace(gamePath.begin(), gamePath.end(), '\\', '/');
        WorkFolder::Write(gamePath, bytes);
    }
};
