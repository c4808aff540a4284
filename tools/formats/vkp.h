// Writer of graphics packs (.vkp) and of the BMP and TGA pictures embedded in them.
#pragma once

#include "game/engine/texture.h"

#include <string>
#include <vector>

// A Windows bitmap of the picture, 24 or 32 bits, uncompressed, rows bottom-up unless topDown.
std::vector<uint8_t> VkpEncodeBmp(const TImage& image, int bits, bool topDown = false);
// A TGA image of the picture: type 2 (stored) or 10 (run-length), 24 or 32 bits, with an optional
// image ID; rows bottom-up unless topDown (descriptor bit 5).
std::vector<uint8_t> VkpEncodeTga(const TImage& image, int bits, bool runLength, bool topDown = false,
                               const std::string& imageId = {});

struct TVkpEntry {
    std::vector<uint8_t> Picture; // the embedded file, written as it is
    TzelPackEntry Settings;       // tail fields and filter flags; the speeds are not written
};

// Settings as the usual art is made: unscaled, unshifted, full colour, modulate, opaque.
TzelPackEntry VkpDefaultSettings(std::string_view name);

struct TVkpFile {
    std::string PackName;
    std::vector<TVkpEntry> Bitmaps;
    std::vector<TVkpEntry> Tgas;
    // Packs made by older tools end after the bitmap entries or before either block of flags.
    bool WriteTgaCount = true;
    bool WriteBitmapFilters = true;
    bool WriteTgaFilters = true;
};

void VkpWriteEntryTail(Stream& out, const TzelPackEntry& entry);
std::vector<uint8_t> VkpWrite(const TVkpFile& file);
