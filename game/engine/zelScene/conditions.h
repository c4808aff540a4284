// Script conditions (opcodes 101 to 121): each computes a yes/no value for the condition flag.
#pragma once

#include <optional>

struct TzelScene;
struct TzelCommand;

// The value a condition hands to the condition flag; empty when the condition leaves both flags as
// they are (a failed lookup, a sub-operation or an index it does not know).
std::optional<bool> ConditionEvaluate(TzelScene& scene, const TzelCommand& command);
