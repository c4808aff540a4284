// A scene record built as the game shell builds it, on a root of its own, with an interface
// library whose first material is "absblack".
#pragma once

#include "game/engine/zelScene/record.h"
#include "tools/formats/caption.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

struct SceneFixture {
    TSceneNode Root;
    TGLMaterialLibrary Library1, Library2, Library3;
    TInputState Input;
    std::unique_ptr<TzelScene> Scene = std::make_unique<TzelScene>();

    SceneFixture()
    {
        Library3.Materials.emplace_back().Name = "absblack";
        Scene->Library1 = &Library1;
        Scene->Library2 = &Library2;
        Scene->Library3 = &Library3;
        Scene->Input = &Input;
        CreateWithStartFiles();
    }
    TzelScene& S() { return *Scene; }

    // The scene is made in a folder of its own holding the files it reads at start-up, so the
    // tests' own working folder stays as it was.
    void CreateWithStartFiles()
    {
        const std::filesystem::path previous = std::filesystem::current_path();
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("zel_scene_start_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::vector<uint8_t> captions = CaptionFileBytes({"Item one"});
        std::ofstream(folder / "caption.inv", std::ios::binary)
            .write(reinterpret_cast<const char*>(captions.data()), std::streamsize(captions.size()));
        std::filesystem::current_path(folder);
        SceneCreate(*Scene, Root);
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(folder);
    }

    // A scene of the given width with object 0 as the player at world x.
    void PlacePlayer(int32_t columns, float x)
    {
        Scene->GridColumns = columns;
        Scene->Objects.resize(1);
        Scene->ObjectCount = 1;
        Scene->Player = 0;
        Scene->Objects[0].Props[1] = x;
    }
};
