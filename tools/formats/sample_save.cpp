// The save folder of the sample game: twelve empty slot files (picture number 0) and the load
// scene "SCENE\loadgame.zel", whose start function restores the save the game names. Writing the
// sample again keeps every save the player made: a slot file that exists is left as it is.
#include "sample.h"
#include "scene.h"

#include <cstdio>
#include <filesystem>

void WriteSampleSaves(const std::string& folder)
{
    const std::filesystem::path root(folder);
    for (int slot = 1; slot <= 12; ++slot) {
        char name[32];
        std::snprintf(name, sizeof name, "slot%02d.save", slot);
        const std::filesystem::path path = root / "save" / name;
        if (!std::filesystem::exists(path))
            SampleWriteFile(path, {0, 0, 0, 0});
    }
    SampleWriteFile(root / "SCENE" / "loadgame.zel", LoadSceneFileWrite());
}

std::vector<uint8_t> LoadSceneFileWrite()
{
    SceneFile scene;
    scene.Title = "loadgame";
    scene.Description = "Restores a saved game";
    scene.Functions = {ScriptFunction("start", {ScriptCommand(34)})};
    return SceneFileWrite(scene);
}
