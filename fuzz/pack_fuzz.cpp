// The pack reader with its BMP and TGA decoders on arbitrary bytes: it must load or raise ReadError,
// and whatever it loaded must build into materials.
#include "game/engine/texture.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TzelMatLib pack;
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        PackLoadFromStream(pack, in);
    } catch (const ReadError&) {
    }
    if (pack.BitmapPictures.size() != size_t(pack.BitmapCount()) || pack.TgaPictures.size() != size_t(pack.TgaCount()))
        __builtin_trap();
    for (const auto* pictures : {&pack.BitmapPictures, &pack.TgaPictures})
        for (const TPackPicture& p : *pictures)
            if (p == nullptr || p->Rgba.size() != size_t(p->Width) * size_t(p->Height) * 4)
                __builtin_trap();
    TGLMaterialLibrary library;
    PackBuildMaterials(pack, library);
    PackAnimate(pack, library, 0.02f);
    return 0;
}
