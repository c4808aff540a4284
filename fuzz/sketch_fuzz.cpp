// Sketch files fed arbitrary bytes: the sequence is taken whole or the manager is left as it was,
// and whatever was taken plays to its end without touching anything outside the 16 entries.
#include "game/engine/zelSketch.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSceneNode parent;
    TzelSketchManager manager;
    SketchManagerInit(manager, parent, nullptr);
    manager.Entries[0].MaterialName = "before";
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        SketchManagerReadFile(manager, in);
    } catch (const ReadError&) {
        if (manager.Count != 0 || !(manager.Entries[0].MaterialName == "before") || !manager.FollowUpScene.Empty())
            __builtin_trap();
        return 0;
    }
    if (manager.Count < 0 || manager.Count > kSketchSlots || parent.Children.size() != size_t(kSketchSlots))
        __builtin_trap();
    SketchManagerStart(manager);
    // A bounded number of steps: a sketch that never shrinks holds the sequence for ever.
    for (int step = 0; step < 400 && manager.Current >= 0; ++step) {
        SketchManagerUpdate(manager, 0.05f);
        if (manager.Current > manager.Count)
            __builtin_trap();
    }
    return 0;
}
