// Subtitle table reader: any bytes fill at most the table's entries, each within its own bytes.
#include "fresh_record.h"

#include "game/sound/zelSound.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FreshRecord<TzelSound> record;
    TzelSound& sound = *record;
    Stream in(std::vector<uint8_t>(data, data + size));
    SoundCommentsRead(sound, in);
    size_t total = 0;
    for (const auto& entry : sound.Comments)
        total += entry.View().size();
    if (total > size_t(kCommentCount) * 255)
        __builtin_trap();
    return 0;
}
