// The program's message boxes: one OK button, error or warning, Windows-1251 texts.
#pragma once

#include <optional>
#include <string>
#include <string_view>

enum class TMessageKind { Error, Warning };

// How the wait for a box ended: the player answered it (or it went to standard error), or SIGTERM,
// SIGINT or SIGHUP took it away and the program is to end.
enum class TMessageBoxEnd { Answered, Interrupted };

// Shows the box and waits for OK. Without a display, or when ZEL_HEADLESS_MESSAGES is set, the
// text goes to standard error, once, after the caption ("Error: ..."), and the call returns at
// once; so it does when the box cannot be shown. The CRs that break the text's lines become line
// feeds in both.
// Once MessageBoxUseProcess has been called, SIGTERM, SIGINT and SIGHUP end the wait too (unless
// the program ignores them): the box goes, the call gives Interrupted, and every later call gives
// Interrupted at once and shows nothing, since the program is ending.
TMessageBoxEnd ShowMessageBox(TMessageKind kind, std::string_view caption, std::string_view text);

// From here on each box is shown by a process of its own, program started with the command line
// that MessageBoxProcessMain takes, in a process group of its own that a signal ends with it. That
// process is sent SIGHUP when the program has gone, however it ended (SIGKILL too), and is not
// shown where the program went before it started. The program must call MessageBoxProcessMain
// first thing.
void MessageBoxUseProcess(std::string program);
// For the command line of a box process: shows that box and gives the process's exit code (0 when
// it was shown and answered, 1 when it could not be shown). None for any other command line.
// SIGHUP and SIGTERM end the box's process group: the box with whatever process shows it.
std::optional<int> MessageBoxProcessMain(int argc, const char* const* argv);
