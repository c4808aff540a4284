#include "commands.h"
#include "record.h"
#include "script.h"

namespace {

enum class TGate { Never, Active, Always };

TGate OpcodeGate(int32_t opcode)
{
    if (opcode >= 101 && opcode <= 121)
        return TGate::Always; // conditions; each ends with ScriptSetCondition itself
    if (opcode < 1 || opcode > 67 || opcode == 45 || opcode == 46)
        return TGate::Never;
    if (opcode == 20 || opcode == 21 || opcode == 22 || opcode == 47)
        return TGate::Always;
    return TGate::Active;
}

} // namespace

void ScriptExecute(TzelScene& scene, const TzelCommand& command, float dt)
{
    // The record is copied first: a command that switches the scene at once or restores a game
    // frees the function that holds the original.
    const TzelCommand copy = command;
    const TGate gate = OpcodeGate(copy.Opcode);
    if (gate == TGate::Never || (gate == TGate::Active && !scene.Active))
        return;
    const TCommandProc proc = CommandTableGet()[size_t(copy.Opcode)];
    if (proc != nullptr)
        proc(scene, copy, dt);
}
