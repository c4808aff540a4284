// The sketch half of the overlay driver: a script starts a sketch sequence in the frame of game
// layer 1; each tick plays it with its voice lines and subtitles and lets the right mouse button
// hurry it; when the frame has closed behind it the follow-up scene loads or the waiting script
// goes on.
#pragma once

#include <cstdint>
#include <string_view>

struct TzelScene;

// Loads "SKETCHES\" + name and starts it: the subtitle closes, the inventory panel goes down, the
// frame opens with a slide (open 0) or at once (open 1), the cursor hides and the calling script
// function waits. A missing file raises FileOpenError, a damaged one ReadError.
void SketchSequenceStart(TzelScene& scene, std::string_view name, int32_t open, float dt);
// The frame of layer 1 has just closed: the sketches hide, then the follow-up scene loads or the
// script that started the sequence resumes.
void SketchSequenceFrameClosed(TzelScene& scene, float dt);
// One tick of a running sequence while the frame stands open.
void SketchSequenceTick(TzelScene& scene, float dt);
