// The program's message boxes: one OK button, error or warning, Windows-1251 texts.
#pragma once

#include <string_view>

enum class TMessageKind { Error, Warning };

// Shows the box and waits for OK. Without a display, or when ZEL_HEADLESS_MESSAGES is set, the
// text goes to standard error, once, after the caption ("Error: ..."), and the call returns at
// once. The CRs that break the text's lines become line feeds in both.
void ShowMessageBox(TMessageKind kind, std::string_view caption, std::string_view text);
