// The screen-button block of a save game and the item caption file, fed arbitrary bytes: a clear
// ReadError or a restored list, never a crash or an allocation the bytes cannot justify.
#include "game/engine/zelScene/inventory.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);
    TSceneNode root;
    TInventory inv;
    InventoryCreate(inv, root, nullptr);
    try {
        Stream in(bytes);
        InventoryReadButtons(inv, in);
        InventoryUpdateButtons(inv, 400, 300, true, 0.02f);
    } catch (const ReadError&) {
    }
    Stream captions(bytes);
    InventoryReadCaptions(inv, captions);
    for (const auto& caption : inv.Captions)
        (void)caption.Str();
    return 0;
}
