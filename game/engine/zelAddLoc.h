// Script functions and their commands, and the close-up views that carry copies of them.
#pragma once

#include "../platform/stream.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

// One script command: 195 bytes in files, the opcode, nine integers and five texts.
struct TzelCommand {
    int32_t Opcode = 0;
    std::array<int32_t, 9> A{}; // A[0] is A1 ... A[8] is A9
    std::array<ShortString<30>, 5> S{}; // S[0] is S1 ... S[4] is S5

    int32_t A1() const { return A[0]; }
    int32_t A2() const { return A[1]; }
    int32_t A3() const { return A[2]; }
    int32_t A4() const { return A[3]; }
    int32_t A5() const { return A[4]; }
    int32_t A6() const { return A[5]; }
    int32_t A7() const { return A[6]; }
    int32_t A8() const { return A[7]; }
    int32_t A9() const { return A[8]; }
    std::string_view S1() const { return S[0].View(); }
    std::string_view S2() const { return S[1].View(); }
    std::string_view S3() const { return S[2].View(); }
    std::string_view S4() const { return S[3].View(); }
    std::string_view S5() const { return S[4].View(); }
};

constexpr size_t kCommandBytes = 195;

struct TzelFunction {
    std::vector<TzelCommand> Commands;
    int32_t CommandCount() const { return static_cast<int32_t>(Commands.size()); }
    ShortString<30> Name;
};

// Bytes of a function without commands in a stream: the name and the command count.
constexpr size_t kFunctionHeaderBytes = 35;

void FunctionAddCommand(TzelFunction& function, int32_t opcode);
// Reads the part of a command record after its opcode: A1 to A9, then S1 to S5.
void CommandReadArguments(TzelCommand& command, Stream& stream);
void FunctionClear(TzelFunction& function);
// Replaces the function's name and commands with the next function of the stream.
void FunctionLoadFromStream(TzelFunction& function, Stream& stream);
void FunctionSaveToStream(const TzelFunction& function, Stream& stream);

struct TzelAddLoc {
};
