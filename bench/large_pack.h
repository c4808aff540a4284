// Graphics packs of a real game's size for the benchmarks, and the floor a pack's load is measured
// against: the file read once into a buffer of its size, every picture decoded once with the
// game's own decoders.
#pragma once

#include "painted_picture.h"

#include "game/engine/texture.h"
#include "tools/formats/vkp.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

// Adds pictures of a real game's sizes until the pack holds at least megabytes MB of them: per
// 1200 x 600 backdrop (stored and run-length by turns) four 256 x 256 sprites, TGA, 32 bits.
inline void AddLargePackEntries(TVkpFile& file, int megabytes)
{
    const TImage backdrop = PaintedPicture(1200, 600, 96, 7);
    const TImage sprite = PaintedPicture(256, 256, 96, 11);
    const std::vector<uint8_t> pictures[] = {
        VkpEncodeTga(backdrop, 32, false), VkpEncodeTga(backdrop, 32, true),
        VkpEncodeTga(sprite, 32, false), VkpEncodeTga(sprite, 32, true),
    };
    size_t bytes = 0;
    for (int k = 0; bytes < size_t(megabytes) << 20; ++k) {
        const std::vector<uint8_t>& picture = k % 5 == 0 ? pictures[k / 5 % 2] : pictures[2 + k % 2];
        file.Tgas.push_back({picture, VkpDefaultSettings("large" + std::to_string(k))});
        bytes += picture.size() + 8 + kPackEntryTailSize;
    }
}

// The floor: the file into a buffer of its size in one read, then each picture decoded once; the
// pictures decoded before are let go first. The buffer is the caller's: one kept from an earlier
// run is read into again, as the game's own read reuses its buffer, so that the floor pays no page
// faults the game does not.
inline void PackFloorLoad(const char* filePath, std::vector<uint8_t>& buffer, std::vector<TImage>& pictures)
{
    pictures.clear();
    const int fd = ::open(filePath, O_RDONLY);
    struct stat st {};
    ::fstat(fd, &st);
    buffer.resize(size_t(st.st_size));
    size_t done = 0;
    while (done < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + done, buffer.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
    Stream in(std::move(buffer));
    in.Skip(10 + 4 + 21);
    for (const bool tga : {false, true}) {
        if (in.Remaining() == 0)
            break;
        const int32_t count = in.ReadInt32();
        pictures.reserve(pictures.size() + size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            in.Skip(8);
            pictures.push_back(tga ? TgaDecode(in) : BitmapDecode(in));
            in.Skip(kPackEntryTailSize);
        }
    }
    buffer = in.TakeBytes();
}
