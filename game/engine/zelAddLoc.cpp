#include "zelAddLoc.h"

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
// is byte-identical to the one read.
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
