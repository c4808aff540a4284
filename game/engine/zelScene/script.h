// The script interpreter: the scene and global function lists and the runs over them.
#pragma once

#include "../zelAddLoc.h"

#include <cstdint>
#include <string_view>

struct TzelScene;

void ScriptAddFunction(TzelScene& scene, std::string_view name);
// Appends a global function unless one of that name exists already.
void ScriptAddGlobalFunction(TzelScene& scene, std::string_view name);
int32_t ScriptFindFunction(const TzelScene& scene, std::string_view name);
int32_t ScriptFindGlobalFunction(const TzelScene& scene, std::string_view name);
void ScriptMakeGlobal(TzelScene& scene, int32_t function);
void ScriptClearFunctions(TzelScene& scene);

void ScriptRunCommand(TzelScene& scene, int32_t function, int32_t command, float dt);
// A blocking run (freeMode false) suspends before a command while the player walks or a wait is
// pending; a free run goes to the end at once.
void ScriptRunFunction(TzelScene& scene, int32_t function, int32_t startCommand, float dt, bool freeMode);
void ScriptRunGlobalFunction(TzelScene& scene, int32_t function, int32_t startCommand, float dt);
void ScriptResume(TzelScene& scene, float dt);
void ScriptSetCondition(TzelScene& scene, bool value);
void ScriptTickWait(TzelScene& scene, float dt);

// A script time in milliseconds as the seconds the engine counts in.
float ScriptSeconds(int32_t milliseconds);
// A draw from the game's generator below n; 0 without a draw when n is 0 or below.
int32_t ScriptRandom(int32_t n);

// Carries out one command record through the opcode table, under the condition gate.
void ScriptExecute(TzelScene& scene, const TzelCommand& command, float dt);

// The block of global functions in a save game: a count, then the functions in list order.
void ScriptSaveGlobalFunctions(const TzelScene& scene, Stream& stream);
void ScriptLoadGlobalFunctions(TzelScene& scene, Stream& stream);
