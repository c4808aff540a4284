#include "zelAddLoc.h"

#include "zelScene/record.h"
#include "zelScene/script.h"

#include <algorithm>
#include <string>

void FunctionAddCommand(TzelFunction& function, int32_t opcode)
{
    TzelCommand command;
    command.Opcode = opcode;
    function.Commands.push_back(command);
}

void FunctionClear(TzelFunction& function)
{
    function.Commands.clear();
}

// The text fields travel whole, bytes after the length included, so that a function written back
// is byte-identical to the one read. A length byte above a field's size is the stream's to take: a
// scene file's is cut to the field, a save's refused while the save is checked.
void FunctionLoadFromStream(TzelFunction& function, Stream& stream)
{
    FunctionClear(function);
    stream.ReadString(function.Name);
    const int32_t count = stream.ReadInt32();
    stream.RequireCount(count, kCommandBytes);
    function.Commands.reserve(size_t(count));
    for (int32_t k = 0; k < count; ++k) {
        FunctionAddCommand(function, stream.ReadInt32());
        CommandReadArguments(function.Commands.back(), stream);
    }
}

void CommandReadArguments(TzelCommand& command, Stream& stream)
{
    for (int32_t& a : command.A)
        a = stream.ReadInt32();
    for (auto& s : command.S)
        stream.ReadString(s);
}

void FunctionSaveToStream(const TzelFunction& function, Stream& stream)
{
    stream.WriteString(function.Name);
    stream.WriteInt32(function.CommandCount());
    for (int32_t k = 0; k < function.CommandCount(); ++k) {
        const TzelCommand& command = function.Commands[size_t(k)];
        stream.WriteInt32(command.Opcode);
        for (const int32_t a : command.A)
            stream.WriteInt32(a);
        for (const auto& s : command.S)
            stream.WriteString(s);
    }
}

namespace {

// The first active area holding the point, in index order; -1 when none does.
int32_t CloseUpAreaAt(const TzelAddLoc& view, int32_t x, int32_t y)
{
    for (int32_t a = 0; a < view.AreaCount && a < kCloseUpSlots; ++a)
        if (AreaContainsPoint(view.Areas[size_t(a)], x, y))
            return a;
    return -1;
}

// A slot count of the view block: 0 to 16, with bytesEach bytes for each left in the stream.
int32_t ReadSlotCount(Stream& stream, size_t bytesEach, const char* what)
{
    const int32_t count = stream.ReadInt32();
    if (count < 0 || count > kCloseUpSlots)
        throw ReadError(std::string("close-up view: ") + what + " count " + std::to_string(count) + " out of 0..16");
    stream.RequireCount(count, bytesEach);
    return count;
}

} // namespace

void CloseUpAdd(TzelScene& scene)
{
    TzelAddLoc& view = scene.CloseUps.emplace_back();
    if (TSceneNode* parent = scene.GameLayers[1].Root)
        CloseUpInit(view, *parent, scene.Library3);
}

void CloseUpInit(TzelAddLoc& view, TSceneNode& parent, const TGLMaterialLibrary* library)
{
    view.Root = SceneNodeAdd(parent, TNodeKind::DummyCube);
    for (TSceneNode*& sprite : view.Sprites) {
        sprite = SceneNodeAdd(*view.Root, TNodeKind::Sprite);
        sprite->Library = library;
        sprite->Visible = false;
    }
    view.SpriteCount = 0;
    view.AreaCount = 0;
    view.ButtonDown = false;
    view.ButtonWasDown = false;
    view.Root->Visible = false;
}

void CloseUpAddSprite(TzelAddLoc& view, std::string_view material, float x, float y, float width, float height)
{
    if (view.SpriteCount < 0 || view.SpriteCount >= kCloseUpSlots)
        return;
    ++view.SpriteCount;
    TSceneNode* sprite = view.Sprites[size_t(view.SpriteCount - 1)];
    if (sprite == nullptr)
        return;
    sprite->Visible = true;
    sprite->X = x;
    sprite->Y = y;
    sprite->Width = width;
    sprite->Height = height;
    sprite->MaterialName = std::string(material);
}

void CloseUpHideSprites(TzelAddLoc& view)
{
    for (TSceneNode* sprite : view.Sprites)
        if (sprite != nullptr)
            sprite->Visible = false;
}

void CloseUpAddArea(TzelAddLoc& view, int32_t function, int32_t cursor, float centerX, float centerY, float width,
                    float height)
{
    if (view.AreaCount < 0 || view.AreaCount >= kCloseUpSlots)
        return;
    ++view.AreaCount;
    TzelArea& area = view.Areas[size_t(view.AreaCount - 1)];
    area.Width = width;
    area.Height = height;
    area.CenterX = centerX;
    area.CenterY = centerY;
    area.Function = function;
    area.CursorNumber = cursor;
    area.Active = true;
}

void CloseUpAddFunction(TzelAddLoc& view, const TzelFunction& source)
{
    if (view.FunctionCount < 0 || view.FunctionCount >= kCloseUpSlots)
        return;
    ++view.FunctionCount;
    TzelFunction& copy = view.Functions[size_t(view.FunctionCount - 1)];
    FunctionClear(copy);
    copy.Name = source.Name;
    for (const TzelCommand& command : source.Commands) {
        FunctionAddCommand(copy, command.Opcode);
        copy.Commands.back().A = command.A;
        copy.Commands.back().S = command.S;
    }
}

int32_t CloseUpFindFunction(const TzelAddLoc& view, std::string_view name)
{
    for (int32_t f = 0; f < view.FunctionCount && f < kCloseUpSlots; ++f)
        if (view.Functions[size_t(f)].Name == name)
            return f;
    return -1;
}

void CloseUpShow(TzelAddLoc& view)
{
    // A press the view saw before it was hidden belongs to that earlier showing: a view hidden by
    // another view's function on a release is not tested on that tick and would otherwise take the
    // release for a click of its own when it is shown again. A view shown already keeps its press,
    // so that showing it again does not drop its own click on that release.
    if (view.Root == nullptr || view.Root->Visible)
        return;
    view.ButtonDown = false;
    view.ButtonWasDown = false;
    view.Root->Visible = true;
}

void CloseUpHide(TzelAddLoc& view)
{
    if (view.Root != nullptr)
        view.Root->Visible = false;
}

bool CloseUpShown(const TzelAddLoc& view) { return view.Root != nullptr && view.Root->Visible; }

void CloseUpClear(TzelAddLoc& view)
{
    for (TSceneNode*& sprite : view.Sprites) {
        if (sprite != nullptr)
            SceneNodeFree(sprite);
        sprite = nullptr;
    }
    for (TzelFunction& function : view.Functions)
        FunctionClear(function);
    view.SpriteCount = 0;
    view.FunctionCount = 0;
    view.AreaCount = 0;
}

void CloseUpClearAll(TzelScene& scene)
{
    for (TzelAddLoc& view : scene.CloseUps) {
        CloseUpClear(view);
        // A dropped view is never reached again; its empty root would only pile up with each restore.
        if (view.Root != nullptr)
            SceneNodeFree(view.Root);
        view.Root = nullptr;
    }
    scene.CloseUps.clear();
}

int32_t CloseUpCursorAt(const TzelAddLoc& view, int32_t x, int32_t y)
{
    const int32_t a = CloseUpAreaAt(view, x, y);
    return a < 0 ? 1 : view.Areas[size_t(a)].CursorNumber;
}

int32_t CloseUpClickTest(TzelAddLoc& view, int32_t x, int32_t y, bool buttonDown)
{
    view.ButtonDown = buttonDown;
    int32_t result = -1;
    if (view.ButtonWasDown && !view.ButtonDown) {
        const int32_t a = CloseUpAreaAt(view, x, y);
        if (a >= 0)
            result = view.Areas[size_t(a)].Function;
    }
    view.ButtonWasDown = view.ButtonDown;
    return result;
}

void CloseUpRunFunction(TzelScene& scene, int32_t view, int32_t function, int32_t start, float dt)
{
    const auto command = [&](int32_t k) -> const TzelCommand* {
        if (view < 0 || view >= scene.CloseUpCount())
            return nullptr;
        const TzelAddLoc& v = scene.CloseUps[size_t(view)];
        if (function < 0 || function >= v.FunctionCount || function >= kCloseUpSlots)
            return nullptr;
        const TzelFunction& f = v.Functions[size_t(function)];
        if (k < 0 || size_t(k) >= f.Commands.size())
            return nullptr;
        return &f.Commands[size_t(k)];
    };
    if (command(start) == nullptr)
        return;
    scene.Active = true;
    // Looked up afresh for each command: one may add a view and move the list.
    for (int32_t k = start; const TzelCommand* c = command(k); ++k)
        ScriptExecute(scene, *c, dt);
}

void CloseUpAreaWrite(const TzelArea& area, Stream& stream)
{
    stream.WriteFloat32(area.CenterX);
    stream.WriteFloat32(area.CenterY);
    stream.WriteFloat32(area.Width);
    stream.WriteFloat32(area.Height);
    stream.WriteInt32(area.Function);
    stream.WriteInt32(area.CursorNumber);
    stream.WriteBool(area.Active);
}

void CloseUpAreaRead(TzelArea& area, Stream& stream)
{
    area.CenterX = stream.ReadFloat32();
    area.CenterY = stream.ReadFloat32();
    area.Width = stream.ReadFloat32();
    area.Height = stream.ReadFloat32();
    area.Function = stream.ReadInt32();
    area.CursorNumber = stream.ReadInt32();
    area.Active = stream.ReadBool();
}

void CloseUpSaveToStream(const TzelAddLoc& view, Stream& stream)
{
    const int32_t sprites = std::clamp(view.SpriteCount, 0, kCloseUpSlots);
    stream.WriteInt32(sprites);
    for (int32_t k = 0; k < sprites; ++k) {
        const TSceneNode* sprite = view.Sprites[size_t(k)];
        const TSceneNode blank;
        const TSceneNode& s = sprite != nullptr ? *sprite : blank;
        stream.WriteFloat32(s.X);
        stream.WriteFloat32(s.Y);
        stream.WriteFloat32(s.Width);
        stream.WriteFloat32(s.Height);
        stream.WriteString<32>(s.MaterialName);
        stream.WriteBool(sprite != nullptr && s.Visible);
    }
    const int32_t functions = std::clamp(view.FunctionCount, 0, kCloseUpSlots);
    stream.WriteInt32(functions);
    for (int32_t f = 0; f < functions; ++f)
        FunctionSaveToStream(view.Functions[size_t(f)], stream);
    // The areas in use and the free slot behind them. With all 16 in use there is no such slot and
    // an empty record stands in for it.
    const int32_t areas = std::clamp(view.AreaCount, 0, kCloseUpSlots);
    stream.WriteInt32(areas);
    for (int32_t a = 0; a <= areas; ++a)
        CloseUpAreaWrite(a < kCloseUpSlots ? view.Areas[size_t(a)] : TzelArea{}, stream);
}

void CloseUpLoadFromStream(TzelAddLoc& view, Stream& stream)
{
    CloseUpHideSprites(view);
    const int32_t sprites = ReadSlotCount(stream, kCloseUpPictureBytes, "picture");
    for (int32_t k = 0; k < sprites; ++k) {
        const float x = stream.ReadFloat32();
        const float y = stream.ReadFloat32();
        const float width = stream.ReadFloat32();
        const float height = stream.ReadFloat32();
        const ShortString<32> material = stream.ReadString<32>();
        const bool visible = stream.ReadBool();
        if (TSceneNode* sprite = view.Sprites[size_t(k)]) {
            sprite->X = x;
            sprite->Y = y;
            sprite->Width = width;
            sprite->Height = height;
            sprite->MaterialName = material.Str();
            sprite->Visible = visible;
        }
    }
    view.SpriteCount = sprites;

    const int32_t functions = ReadSlotCount(stream, kFunctionHeaderBytes, "function");
    for (int32_t f = 0; f < functions; ++f)
        FunctionLoadFromStream(view.Functions[size_t(f)], stream);
    view.FunctionCount = functions;

    const int32_t areas = ReadSlotCount(stream, kCloseUpAreaBytes, "area");
    stream.RequireCount(int64_t(areas) + 1, kCloseUpAreaBytes);
    for (int32_t a = 0; a <= areas; ++a) {
        TzelArea discard;
        CloseUpAreaRead(a < kCloseUpSlots ? view.Areas[size_t(a)] : discard, stream);
    }
    view.AreaCount = areas;
    view.ButtonDown = false;
    view.ButtonWasDown = false;
}
