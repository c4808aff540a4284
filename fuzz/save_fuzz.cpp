// Save games from arbitrary bytes, restored against the sample game's start scene: the restore must
// end in a message or a whole restored game, never a crash, and the game must go on ticking with
// whatever values it took from the file.
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/save.h"
#include "tools/formats/sample.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// The game reads its files from the working folder; libFuzzer reads and writes its corpus relative
// to the one it was started in. The game's folder is the working folder only inside a run.
struct InGameFolder {
    explicit InGameFolder(const std::filesystem::path& folder) { std::filesystem::current_path(folder); }
    ~InGameFolder() { std::filesystem::current_path(Previous); }
    InGameFolder(const InGameFolder&) = delete;
    InGameFolder& operator=(const InGameFolder&) = delete;
    std::filesystem::path Previous = std::filesystem::current_path();
};

// The game is built once: the sample game in a folder of this process, a scene record as the shell
// makes it, the start scene loaded.
struct FuzzGame {
    std::filesystem::path Folder =
        std::filesystem::temp_directory_path() / ("zel_save_fuzz_" + std::to_string(::getpid()));
    TSceneNode Root;
    std::array<TGLMaterialLibrary, 4> Libraries;
    TInputState Input;
    std::unique_ptr<TzelScene> Scene = std::make_unique<TzelScene>();

    FuzzGame()
    {
        std::filesystem::create_directories(Folder);
        WriteSampleGame(Folder.string());
        const InGameFolder inside(Folder);

        TzelScene& s = *Scene;
        s.Library1 = &Libraries[0];
        s.Library2 = &Libraries[1];
        s.Library3 = &Libraries[2];
        s.Menu.Library = &Libraries[3];
        s.Input = &Input;
        PackReplace(s.PlayerMaterials, s.Library2, "GFX\\person.vkp");
        PackReplace(s.InterfaceMaterials, s.Library3, "system.vkp");
        SceneCreate(s, Root);
        SoundInit(s.Sound);
        SceneLoad(s, "init.zel");
    }
    ~FuzzGame()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static FuzzGame game;
    const InGameFolder inside(game.Folder);
    TzelScene& scene = *game.Scene;
    scene.ErrorMessage.clear();
    Stream file(std::vector<uint8_t>(data, data + size));
    const bool restored = SaveRestoreFromStream(scene, file, "fuzz.save");
    if (restored != scene.ErrorMessage.empty())
        __builtin_trap(); // every restore that stops short says so
    if (restored && file.Remaining() != 0)
        __builtin_trap(); // a whole restore has read the whole file
    try {
        for (int tick = 0; tick < 3; ++tick)
            SceneTick(scene, 0.05f);
    } catch (const ReadError&) {
    } catch (const FileOpenError&) {
        // The shell shows these; a script may name files the sample game does not have.
    }
    return 0;
}
