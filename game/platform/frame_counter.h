// The number of frames the main loop has run, kept in a small file that another process maps while
// the game runs. The end-to-end tests press and release keys and buttons across frames of the game's
// own, as a hand does, and wait for the frames after a release before they move the pointer on;
// the picture cannot tell them that a frame has passed, since a still menu or scene draws the same
// picture frame after frame. The game keeps the count only when the environment names the file.
#pragma once

#include <cstdint>
#include <string>

// The environment variable that names the counter's file.
inline constexpr const char* kFrameCounterVariable = "ZEL_FRAME_COUNTER";

struct TFrameCounter {
    void* Mapped = nullptr; // the file's first 8 bytes, mapped shared; null while closed
};

// Maps the first 8 bytes of the file, created (and grown to 8 bytes) when it is shorter; never
// shrinks it, so that a reader that mapped it first keeps its mapping. The count is not changed.
// False, with the counter closed, when the file cannot be opened, grown or mapped.
bool FrameCounterOpen(TFrameCounter& counter, const std::string& path);
// The file the environment names, its count set to 0; closed (and true) when it names none.
bool FrameCounterOpenFromEnvironment(TFrameCounter& counter);
void FrameCounterClose(TFrameCounter& counter);
// One more frame; nothing while closed. The count is stored whole, so that a reader never sees
// half of an update.
void FrameCounterStep(const TFrameCounter& counter);
// The count; 0 while closed.
uint64_t FrameCounterRead(const TFrameCounter& counter);
