// Save games from arbitrary bytes, restored against the sample game: the restore must end in a
// message or a whole restored game, never a crash, and the game must go on ticking with whatever
// values it took from the file. A save's picture number plays no part in a restore: its lowest bit
// chooses how the input is restored, so that each input costs one restore. Even: from memory, where
// the result can be checked. Odd: as F3 loads a save, through the load scene, whose command 34 reads
// the file.
#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/save.h"
#include "tools/formats/sample.h"
#include "tools/formats/vkp.h"

#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>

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

// Every picture of the game's packs made a single pixel. A restore and the rollback of a damaged
// one each run a start function that loads packs (the start scene's menu pack alone holds four
// pages of 1024 x 1024), and decoding them cost most of an input. The save reader sees only the
// packs' entries, their names and settings, and those stay as they were.
void ShrinkPackPictures(const std::filesystem::path& folder)
{
    TImage pixel;
    pixel.Width = pixel.Height = 1;
    pixel.Rgba = {0, 0, 0, 255};
    const std::vector<uint8_t> bitmap = VkpEncodeBmp(pixel, 24);
    const std::vector<uint8_t> tga = VkpEncodeTga(pixel, 32, false);
    for (const auto& file : std::filesystem::recursive_directory_iterator(folder)) {
        if (file.path().extension() != ".vkp")
            continue;
        TzelMatLib pack;
        PackLoadFromFile(pack, std::filesystem::relative(file.path(), folder).string());
        TVkpFile small;
        small.PackName = pack.PackName.Str();
        for (const TzelPackEntry& entry : pack.BitmapEntries)
            small.Bitmaps.push_back({bitmap, entry});
        for (const TzelPackEntry& entry : pack.TgaEntries)
            small.Tgas.push_back({tga, entry});
        SampleWriteFile(file.path(), VkpWrite(small));
    }
}

// The game is built once, before the first input, so that an input costs only its restore: the
// sample game in a folder of this process, a scene record as the shell makes it, the start scene
// loaded.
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
        ShrinkPackPictures(Folder);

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

// The file command 34 restores when an input goes through the load scene.
constexpr std::string_view kFuzzSaveName = "fuzz.save";

FuzzGame& Game()
{
    static FuzzGame game;
    return game;
}

// Runs a step of the game as the shell does: the file errors it shows end the frame, and the game
// goes on (a script may name files the sample game does not have).
template <class Step>
void AsTheShell(const Step& step)
{
    try {
        step();
    } catch (const ReadError&) {
    } catch (const FileOpenError&) {
    }
}

// A few frames of the game with whatever the restore left.
void Tick(TzelScene& scene)
{
    AsTheShell([&] {
        for (int tick = 0; tick < 3; ++tick)
            SceneTick(scene, 0.05f);
    });
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzGame& game = Game();
    const InGameFolder inside(game.Folder);
    TzelScene& scene = *game.Scene;
    scene.ErrorMessage.clear();
    if (size > 0 && (data[0] & 1) != 0) {
        // A scratch file: it needs none of the game's flushed and renamed write.
        std::ofstream(game.Folder / "save" / kFuzzSaveName, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        AsTheShell([&] { SaveLoadThroughLoadScene(scene, kFuzzSaveName); });
    } else {
        Stream file(std::vector<uint8_t>(data, data + size));
        // A file that neither the save nor the game before it can read ends the game, as the shell
        // shows it; what an earlier input left may name such a file.
        bool restored = false;
        bool ended = true;
        AsTheShell([&] {
            restored = SaveRestoreFromStream(scene, file, kFuzzSaveName);
            ended = false;
        });
        if (!ended && restored != scene.ErrorMessage.empty())
            __builtin_trap(); // every restore that stops short says so
        if (restored && file.Remaining() != 0)
            __builtin_trap(); // a whole restore has read the whole file
    }
    Tick(scene);
    return 0;
}
