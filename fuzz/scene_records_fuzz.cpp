// The object, grid, click-area and road blocks of a scene file, read in file order from arbitrary
// bytes: every input ends in a complete read or a ReadError.
#include "fresh_record.h"

#include "game/engine/zelScene/record.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TSceneNode root; // outlives the scene, whose sprites hang in it
    const FreshRecord<TzelScene> scene;
    for (auto& layer : scene->Layers)
        layer = SceneNodeAdd(root, TNodeKind::DummyCube);
    Stream in(std::vector<uint8_t>(data, data + size));
    try {
        SceneReadObjects(*scene, in);
        SceneReadGrid(*scene, in);
        SceneReadAreas(*scene, in);
        SceneReadRoads(*scene, in);
        // What was read must be safe to use.
        for (int32_t i = 0; i < scene->ObjectCount(); ++i) {
            ObjectTickMotion(*scene, i, 0.05f);
            ObjectUpdateSprite(*scene, i);
        }
        SceneSortLayer(*scene);
        PlayerSet(*scene, "hero");
        if (scene->Player < 0 && scene->ObjectCount() > 0)
            scene->Player = 0;
        WalkFindPath(*scene, 5, 5);
        WalkStep(*scene, 0.05f);
    } catch (const ReadError&) {
    }
    return 0;
}
