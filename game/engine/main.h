// The main form: the scene viewer, the media player and the game shell, with the handlers that
// start the game, switch the display and pass the player's events on.
#pragma once

#include "zelGame.h"

struct TMainForm {
    TFormHost* Host = nullptr;          // the window around the form
    TSceneViewer GLSV;
    TMediaPlayer* WMP = nullptr;
    TzelGame Game;
    TInputState Input;                  // the keyboard and mouse as the window reports them
    bool TerminateRequested = false;    // the application was asked to end
    int32_t ExitCode = 0;               // the program's exit code: not 0 when the game could not start
};

// The exit code of a game that could not start: no OpenGL, or a data file it needs at start
// missing or damaged.
constexpr int32_t kStartFailedExitCode = kGameFailedExitCode;

// The program's message texts (UTF-8 here; shown in Windows-1251 with CR line breaks).
extern const char* const kMediaPlayerMissingText;
extern const char* const kOpenGLMissingText;
extern const char* const kRefreshRateText;

// Creates the form's game: FormCreate runs, and an error escaping it (a data file the start needs,
// missing or damaged) is shown in the error box (ShellErrorText: for a missing file with the
// working folder the game looked in); the steps after it stay undone, and the form asks to end
// with kStartFailedExitCode.
void MainFormCreate(TMainForm& form);
void FormCreate(TMainForm& form);
void FormActivate(TMainForm& form);
void WMPMouseMove(TMainForm& form);
void WMPPlayStateChange(TMainForm& form, int32_t newState);
// A message text in the form the message box takes: Windows-1251, lines separated by single CRs.
std::string MessageText(const char* utf8);
