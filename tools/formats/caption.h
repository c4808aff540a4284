// The item caption file "caption.inv": 64 entries of string[32], entry k the caption of item id
// k + 1, no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The file's bytes for these captions (Windows-1251 text; missing entries empty, longer lists
// and longer captions cut).
std::vector<uint8_t> CaptionFileBytes(const std::vector<std::string>& captions);
