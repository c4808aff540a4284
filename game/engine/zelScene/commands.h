// The opcode table: every script command goes through ScriptExecute. Each topic registers the
// procedures of its own opcodes; an opcode nobody registered does nothing.
#pragma once

#include "../zelAddLoc.h"

#include <array>

struct TzelScene;

constexpr int kOpcodeCount = 122; // 0 .. 121

// One command's action: the scene, the (copied) command record and the tick's dt (0 outside a tick).
using TCommandProc = void (*)(TzelScene& scene, const TzelCommand& command, float dt);
using TCommandTable = std::array<TCommandProc, kOpcodeCount>;

// Each registers the commands of its topic into the table.
void CommandsRegisterPlayer(TCommandTable& table);     // 1, 2, 4-11, 42, 43
void CommandsRegisterFlow(TCommandTable& table);       // 3, 12-23, 27, 30, 31, 33, 34, 39, 44
void CommandsRegisterObjects(TCommandTable& table);    // 24, 28, 29, 51-67
void CommandsRegisterSound(TCommandTable& table);      // 25, 26, 41, 47-50
void CommandsRegisterConditions(TCommandTable& table); // 101-121
void CommandsRegisterOverlays(TCommandTable& table);   // 32, 35-38, 40

// Command 40: one material property of one entry or of every entry of a graphics pack.
void ScriptSetMaterialProperty(TzelScene& scene, const TzelCommand& command, float dt);

// The table, built once from the registrations above.
const TCommandTable& CommandTableGet();
