// A headless scene for the object, walk and mouse tests: a root with the three object layers, the
// per-scene defaults, a grid and an input state the test drives directly.
#pragma once

#include "game/engine/zelScene/files.h"
#include "game/engine/zelScene/record.h"
#include "game/engine/zelScene/timers.h"
#include "game/platform/input.h"

#include <memory>
#include <string>
#include <string_view>

// A pack entry (a material) with its chain successor and frame time.
inline void AddPackEntry(TzelMatLib& pack, std::string_view name, std::string_view next, int32_t frameMs)
{
    PackAddBitmapEntry(pack);
    TzelPackEntry& e = pack.BitmapEntries.back();
    e.Name = name;
    e.NextMaterial = next;
    e.FrameTime = frameMs;
}

struct ObjectsFixture {
    TSceneNode Root;
    TInputState Input;
    std::unique_ptr<TzelScene> Owner = std::make_unique<TzelScene>();
    TzelScene& Scene = *Owner;

    explicit ObjectsFixture(int32_t columns = 40)
    {
        for (auto& layer : Scene.Layers)
            layer = SceneNodeAdd(Root, TNodeKind::DummyCube);
        Scene.Cursor = SceneNodeAdd(Root, TNodeKind::Sprite);
        Scene.HeldItemSprite = SceneNodeAdd(Root, TNodeKind::Sprite);
        Scene.Input = &Input;
        ScriptResetGlobalTimers(Scene);
        SceneResetState(Scene);
        GridSetColumns(Scene, columns);
    }

    // An object at (x, y) with a sprite w x h; its sprite's tag is its index.
    int32_t Add(const std::string& name, float x, float y, int32_t layer = 1, float w = 40, float h = 80)
    {
        ObjectAdd(Scene, name, layer);
        const int32_t i = Scene.ObjectCount() - 1;
        TzelObject& o = Scene.Objects[size_t(i)];
        o.Sprite->Tag = i;
        o.Parallax = 1;
        o.Props[kPropX] = x;
        o.Props[kPropY] = y;
        o.Props[kPropWidth] = w;
        o.Props[kPropHeight] = h;
        ObjectUpdateRadius(o);
        return i;
    }

    TzelObject& Obj(int32_t i) { return Scene.Objects[size_t(i)]; }

    int32_t AddPlayer(float x, float y)
    {
        const int32_t i = Add("player", x, y);
        Scene.Player = i;
        return i;
    }
    TzelObject& Player() { return Obj(Scene.Player); }

    void Block(int32_t c, int32_t r) { GridSetCell(Scene, c, r, kCellBlocked); }
    void BlockColumn(int32_t c, int32_t fromRow, int32_t toRow)
    {
        for (int32_t r = fromRow; r <= toRow; ++r)
            Block(c, r);
    }

    // The mouse at (x, y) with the left button down or up.
    void Mouse(int32_t x, int32_t y, bool left, bool right = false)
    {
        Input.MouseX = x;
        Input.MouseY = y;
        InputKeyEvent(Input, VK_LBUTTON, left);
        InputKeyEvent(Input, VK_RBUTTON, right);
    }
};
