// Subtitles of voice lines: one centred, wrapped line over a panel in the lower part of the screen,
// open while the script waits for the line and closed when the wait ends or the player skips it.
#pragma once

#include <cstdint>
#include <string_view>

struct TSceneNode;
struct TzelScene;

// Where a subtitle line stands and how wide it may grow before it wraps.
constexpr float kSubtitleX = 400;
constexpr float kSubtitleY = 450;
constexpr int32_t kSubtitleWrapWidth = 640;

void SubtitleCreateTexts(TzelScene& scene, TSceneNode& parent);
// Opens a subtitle for the voice line playing sample handle; with subtitles off nothing is drawn,
// but the line still counts as open so that its wait and a right click close it.
void SubtitleShow(TzelScene& scene, int32_t handle, std::string_view text);
// Closes the open subtitle, stops its voice line and ends the script wait.
void SubtitleHide(TzelScene& scene);
