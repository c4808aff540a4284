// Script timers, the per-tick function and the script variables.
#pragma once

#include "../../platform/stream.h"

#include <cstdint>
#include <string_view>

struct TzelScene;

void ScriptStartTimer(TzelScene& scene, int32_t function, bool force, float seconds);
void ScriptStartGlobalTimer(TzelScene& scene, int32_t function, float seconds);
void ScriptCancelTimer(TzelScene& scene, int32_t function);
void ScriptCancelGlobalTimer(TzelScene& scene, int32_t function);
void ScriptCancelAllTimers(TzelScene& scene);
void ScriptCancelAllGlobalTimers(TzelScene& scene);
void ScriptResetGlobalTimers(TzelScene& scene);
bool ScriptTimerPending(const TzelScene& scene, bool global, std::string_view name);
void ScriptTickTimers(TzelScene& scene, float dt);

// Clears variables first .. first + count - 1; nothing unless the whole range lies below 1023.
void ScriptClearVars(TzelScene& scene, int32_t first, int32_t count);
// Variable indexes outside 0 .. 1023 make these do nothing.
void ScriptSwapVars(TzelScene& scene, int32_t a, int32_t b);
bool ScriptVarIndexValid(int64_t index);

// Save-game blocks: the scene timers (20 x function, seconds, force), the global timers
// (20 x function, seconds) and the 1024 variables. A block too short raises ReadError before
// anything changes; a stored function below 0 comes back as a free slot.
void ScriptSaveTimers(const TzelScene& scene, Stream& stream);
void ScriptLoadTimers(TzelScene& scene, Stream& stream);
void ScriptSaveGlobalTimers(const TzelScene& scene, Stream& stream);
void ScriptLoadGlobalTimers(TzelScene& scene, Stream& stream);
void ScriptSaveVars(const TzelScene& scene, Stream& stream);
void ScriptLoadVars(TzelScene& scene, Stream& stream);
