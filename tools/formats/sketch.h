// Writer of sketch files ("SKETCHES\<name>"): a count, one 820-byte record per sketch and the
// follow-up scene name.
#pragma once

#include "formats.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSketchRecord {
    int32_t BaseWidth = 64;
    int32_t BaseHeight = 64;
    int32_t X = 400;
    int32_t Y = 300;
    int32_t Rotation = 0;      // degrees
    int32_t RotationSpeed = 0; // degrees per second
    int32_t Direction = 0;     // degrees, 0 to the right, 90 upwards
    int32_t MoveSpeed = 0;     // pixels per second at scale 1
    int32_t ShrinkSpeed = 1;   // per second
    int32_t ShrinkAcceleration = 0;
    int32_t Scale = 1;
    int32_t DelayMs = 0;
    int32_t HoldMs = 0;
    std::string Text;
    std::string SoundName;
    std::string MaterialName;
};

// The file's bytes (Windows-1251 texts cut to 255 bytes). A claimed count of 0 or more is written
// in place of the true one, as a damaged file would hold it.
std::vector<uint8_t> WriteSketchFile(const std::vector<TSketchRecord>& sketches, const std::string& followUpScene,
                                     int32_t claimedCount = -1);
