// The start program: makes its own folder the working folder, starts "game" from there with the
// launcher's own arguments, in a new process group, pinned to the second logical processor, and
// ends at once. Nothing else passes between the two programs. When the game cannot be started,
// it says so on standard error and ends with a failure.
#pragma once

#include <string>
#include <vector>

// The leading part of the game's command line: the game's full path in double quotes and one blank.
extern std::string LauncherGamePath;
// The launcher's own arguments as one text, kept with the game path as the record of what is started.
extern std::string LauncherArguments;

// The nice value the game starts with: the normal priority, whatever the launcher itself runs at.
constexpr int kLauncherNormalPriority = 0;

// The arguments cut from a whole command line: after the closing quote of a quoted program name and
// the one character that follows it, or after the first blank of an unquoted one. Nothing is trimmed
// or unquoted.
std::string LauncherGetArguments(const std::string& commandLine);

// The folder of a program's full path, its trailing separator kept; empty when there is none.
std::string LauncherFolder(const std::string& programPath);

// The full path of this program's own file; empty when it cannot be read.
std::string LauncherOwnPath();

// Starts program with arguments[0..] as its argv[1..], in its own process group at the given nice
// value, limited to the second logical processor where the machine has one, with SIGCHLD at its
// default whatever the launcher inherited. Does not wait for it.
// 0 when the program was started; otherwise the system's error number.
int LauncherStartProcess(const std::string& program, const std::vector<std::string>& arguments, int priority);

// Builds the game's command line from the launcher's own (argv as it arrived) and starts the game.
// Empty when the game runs; otherwise the message for the user, naming the program that could not
// be started and why.
std::string LauncherMain(int argc, const char* const* argv);

// Releases the two program-wide strings at the end of the program.
void LauncherFinalize();
