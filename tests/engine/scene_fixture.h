// A scene record built as the game shell builds it, on a root of its own, with an interface
// library whose first material is "absblack", followed by any others the test names.
#pragma once

#include "game/engine/zelScene/record.h"

#include "work_folder.h"

#include <initializer_list>
#include <memory>

struct SceneFixture {
    WorkFolder Folder;
    TSceneNode Root;
    TGLMaterialLibrary Library1, Library2, Library3;
    TInputState Input;
    std::unique_ptr<TzelScene> Scene = std::make_unique<TzelScene>();

    explicit SceneFixture(std::initializer_list<const char*> interfaceMaterials = {})
    {
        Library3.Materials.emplace_back().Name = "absblack";
        for (const char* name : interfaceMaterials)
            Library3.Materials.emplace_back().Name = name;
        Scene->Library1 = &Library1;
        Scene->Library2 = &Library2;
        Scene->Library3 = &Library3;
        Scene->Input = &Input;
        Folder.WriteSceneTables();
        SceneCreate(*Scene, Root);
    }
    TzelScene& S() { return *Scene; }

    // A scene of the given width with object 0 as the player at world x.
    void PlacePlayer(int32_t columns, float x)
    {
        GridSetColumns(*Scene, columns);
        Scene->Objects.resize(1);
        Scene->Player = 0;
        Scene->Objects[0].Props[1] = x;
    }
};
