/*
 * Writes 64 string[32] entries back to back; entries past the list are written empty.
 */
#include "caption.h"

#include "game/platform/stream.h"

std::vector<uint8_t> CaptionFileBytes(const std::vector<std::string>& captions)
{
    Stream out;
    for (size_t k = 0; k < 64; ++k)
        out.WriteString<32>(k < captions.size() ? captions[k] : std::string());
    return out.TakeBytes();
}
