// A game for the save tests: a working folder with a small known scene "room.zel" (a player, a door
// with a two-frame chain, a lamp, two click areas), its location pack, the person pack, a sound
// bank and the load scene; and scene records built as the shell builds them, each with a sound
// library of its own.
#pragma once

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/save.h"
#include "game/engine/zelScene/script.h"
#include "game/engine/zelScene/timers.h"
#include "tests/sound/fake_sound_library.h"
#include "tools/formats/sample.h"
#include "tools/formats/scene.h"
#include "tools/formats/sound.h"
#include "tools/formats/vkp.h"

#include "work_folder.h"

#include <memory>

// One scene record with its scene graph, libraries and sound library.
struct SaveGameRecord {
    TSceneNode Root;
    std::array<TGLMaterialLibrary, 4> Libraries;
    TFakeSoundLibrary Sound;
    TInputState Input;
    std::unique_ptr<TzelScene> Scene = std::make_unique<TzelScene>();

    SaveGameRecord()
    {
        TzelScene& s = *Scene;
        Libraries[2].Materials.emplace_back().Name = "absblack";
        s.Library1 = &Libraries[0];
        s.Library2 = &Libraries[1];
        s.Library3 = &Libraries[2];
        s.Menu.Library = &Libraries[3];
        s.Input = &Input;
        s.Sound.Library = &Sound;
        PackReplace(s.PlayerMaterials, s.Library2, "GFX\\person.vkp");
        SceneCreate(s, Root);
        // Close-up views hang under game layer 1.
        if (s.GameLayers[1].Root == nullptr)
            s.GameLayers[1].Root = SceneNodeAdd(Root, TNodeKind::DummyCube);
        SoundInit(s.Sound);
        // Two music groups, as the game's music list makes them: 0 and 1, one piece each.
        for (const char* group : {"day", "night"}) {
            MusicAddSample(s.Sound.Music, std::string(group) + ".ogg");
            MusicAddGroup(s.Sound.Music, group);
            MusicGroupAddSample(s.Sound.Music.Groups.back(), s.Sound.Music.SampleCount() - 1);
        }
    }
    TzelScene& operator*() const { return *Scene; }
    TzelScene* operator->() const { return Scene.get(); }
};

inline std::vector<uint8_t> SaveTestPack(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    TImage pixel;
    pixel.Width = pixel.Height = 2;
    pixel.Rgba.assign(16, 200);
    TVkpFile pack;
    pack.PackName = "test";
    for (const auto& [name, next] : entries) {
        TVkpEntry entry{VkpEncodeBmp(pixel, 24), VkpDefaultSettings(name)};
        entry.Settings.NextMaterial = next;
        entry.Settings.FrameTime = 100;
        pack.Bitmaps.push_back(entry);
    }
    return VkpWrite(pack);
}

// The room: function 0 loads the pack and the bank, makes "hero" the player and sets the save
// picture 3, or 7 when the scene was entered from a save.
inline SceneFile SaveTestRoom()
{
    SceneFile room;
    room.Title = "room";
    room.Grid.resize(60); // 1200 pixels: the camera scrolls
    room.Objects = {
        {1, "hero", 300, 1, 400, 40, 80, "p_stand", {}},
        {1, "door", 500, 1, 350, 60, 120, "door_a", {{500, 350, 30}}},
        {0, "lamp", 100, 1, 100, 20, 20, "lamp", {}},
    };
    room.Areas = {{40, 40, 200, 300, 1, 1}, {60, 60, 600, 300, 1, 2}};
    room.Functions = {
        ScriptFunction("start",
                       {
                           ScriptCommand(49, {0}, {"room.vkp"}),
                           ScriptCommand(48, {}, {"room.bnk"}),
                           ScriptCommand(1, {}, {"hero"}),
                           ScriptCommand(12, {3}),
                           ScriptCommand(114),
                           ScriptCommand(12, {7}),
                       }),
        ScriptFunction("knock", {ScriptCommand(19, {10, 1, 1})}),
        ScriptFunction("tick", {}),
        ScriptFunction("shared", {ScriptCommand(19, {11, 1, 1})}),
    };
    return room;
}

struct SaveGameFolder {
    WorkFolder Folder;

    SaveGameFolder()
    {
        Folder.WriteSceneTables();
        Folder.Write("GFX/person.vkp", SaveTestPack({{"p_stand", ""}, {"p_walk", "p_stand"}}));
        Folder.Write("GFX/room.vkp", SaveTestPack({{"door_a", "door_b"}, {"door_b", "door_a"}, {"lamp", ""}}));
        Folder.Write("SFX/room.bnk", WriteSoundBank({{"drip", true, "drip.ogg", 0}, {"hello", false, "hello.ogg", 1}},
                                                    {{"talk", false, {1, 0, 1}}, {"hum", true, {0}}}));
        Folder.Write("SCENE/room.zel", SceneFileWrite(SaveTestRoom()));
        Folder.Write("SCENE/loadgame.zel", LoadSceneFileWrite());
        std::filesystem::create_directories(Folder.Path / "save");
    }

    // A record in the room, as a scene load leaves it.
    std::unique_ptr<SaveGameRecord> InRoom() const
    {
        auto game = std::make_unique<SaveGameRecord>();
        SceneLoad(**game, "room.zel");
        return game;
    }
    std::vector<uint8_t> Read(const std::string& name) const { return Folder.Read(name); }
};
