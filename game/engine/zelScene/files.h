// Scene files under "SCENE\": reading, opening, the full load, and the per-scene defaults.
#pragma once

#include "../../platform/stream.h"

#include <string>
#include <string_view>

struct TzelScene;

// Reads one scene file into a scene whose lists are empty (SceneResetState has run). A file that
// ends inside a record or counts more than it holds raises ReadError and leaves the scene empty
// with its defaults, as a missing file does.
void SceneReadFile(TzelScene& scene, Stream& stream);
// Reads "SCENE\" + name; raises FileOpenError when the file cannot be opened.
void SceneOpenFile(TzelScene& scene, std::string_view name);
void SceneLoad(TzelScene& scene, std::string_view name);
// Why "SCENE\" + name cannot be entered, found by reading it whole into a scratch record before
// anything of the running game changes; empty when it reads.
std::string SceneCheckFile(std::string_view name);
void SceneClear(TzelScene& scene);
void SceneResetState(TzelScene& scene);
