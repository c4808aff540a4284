// The close-up view block of a save game fed arbitrary bytes: a clear ReadError or a view whose
// counts lie in 0..16 and that writes back and reads again to the same bytes.
#include "game/engine/zelAddLoc.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSceneNode root;
    TzelAddLoc view;
    CloseUpInit(view, root, nullptr);
    try {
        Stream in(std::vector<uint8_t>(data, data + size));
        CloseUpLoadFromStream(view, in);
    } catch (const ReadError&) {
        return 0;
    }
    for (const int32_t count : {view.SpriteCount, view.FunctionCount, view.AreaCount})
        if (count < 0 || count > kCloseUpSlots)
            __builtin_trap();
    (void)CloseUpCursorAt(view, 400, 300);
    (void)CloseUpClickTest(view, 400, 300, false);

    Stream once;
    CloseUpSaveToStream(view, once);
    TzelAddLoc again;
    CloseUpInit(again, root, nullptr);
    Stream in(once.Bytes());
    CloseUpLoadFromStream(again, in);
    Stream twice;
    CloseUpSaveToStream(again, twice);
    if (once.Bytes() != twice.Bytes())
        __builtin_trap();
    return 0;
}
