#include "scene.h"

std::vector<uint8_t> SceneFileWrite(const SceneFile& scene)
{
    Stream out;
    out.WriteString<30>(scene.Title);
    out.WriteString<150>(scene.Description);

    out.WriteInt32(int32_t(scene.Objects.size()));
    for (const auto& o : scene.Objects) {
        out.WriteInt32(o.Layer);
        out.WriteString<20>(o.Name);
        out.WriteFloat32(o.X);
        out.WriteFloat32(o.Parallax);
        out.WriteFloat32(o.Y);
        out.WriteFloat32(o.Width);
        out.WriteFloat32(o.Height);
        out.WriteString<30>(o.Material);
        out.WriteInt32(int32_t(o.Circles.size()));
        for (const auto& c : o.Circles) {
            out.WriteFloat32(c.X);
            out.WriteFloat32(c.Y);
            out.WriteFloat32(c.Radius);
        }
    }

    out.WriteInt32(int32_t(scene.Grid.size()));
    for (const auto& column : scene.Grid)
        for (const int32_t cell : column)
            out.WriteInt32(cell);

    out.WriteInt32(int32_t(scene.Areas.size()));
    for (const auto& a : scene.Areas) {
        out.WriteFloat32(a.Width);
        out.WriteFloat32(a.Height);
        out.WriteFloat32(a.CenterX);
        out.WriteFloat32(a.CenterY);
        out.WriteInt32(a.Function);
        out.WriteInt32(a.CursorNumber);
    }

    out.WriteInt32(int32_t(scene.Roads.size()));
    for (const auto& r : scene.Roads) {
        out.WriteInt32(int32_t(r.Points.size()));
        for (const auto& p : r.Points) {
            out.WriteInt32(p[0]);
            out.WriteInt32(p[1]);
        }
    }

    out.WriteInt32(int32_t(scene.Functions.size()));
    for (const auto& f : scene.Functions)
        FunctionSaveToStream(f, out);
    return out.TakeBytes();
}

TzelCommand ScriptCommand(int32_t opcode, std::initializer_list<int32_t> a, std::initializer_list<std::string_view> s)
{
    TzelCommand command;
    command.Opcode = opcode;
    size_t i = 0;
    for (const int32_t v : a)
        if (i < command.A.size())
            command.A[i++] = v;
    i = 0;
    for (const auto text : s)
        if (i < command.S.size())
            command.S[i++] = text;
    return command;
}

TzelFunction ScriptFunction(std::string_view name, std::initializer_list<TzelCommand> commands)
{
    TzelFunction function;
    function.Name = name;
    function.Commands.assign(commands);
    function.CommandCount = int32_t(function.Commands.size());
    return function;
}
