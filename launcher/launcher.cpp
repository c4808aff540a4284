#include "launcher/launcher.h"

#include "game/platform/exec_report.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

std::string LauncherGamePath;
std::string LauncherArguments;

std::string LauncherGetArguments(const std::string& commandLine)
{
    if (!commandLine.empty() && commandLine[0] == '"') {
        // The closing quote and the one character after it (normally the blank) are skipped.
        const size_t close = commandLine.find('"', 1);
        if (close == std::string::npos || close + 2 >= commandLine.size())
            return {};
        return commandLine.substr(close + 2);
    }
    const size_t blank = commandLine.find(' ');
    if (blank == std::string::npos)
        return {};
    return commandLine.substr(blank + 1);
}

std::string LauncherFolder(const std::string& programPath)
{
    const size_t separator = programPath.rfind('/');
    if (separator == std::string::npos)
        return {};
    return programPath.substr(0, separator + 1);
}

std::string LauncherOwnPath()
{
    // The link's length is not known in advance: grow until the whole path fits, so that a deep
    // install folder is never cut short.
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0)
            return {};
        if (size_t(length) < path.size()) {
            path.resize(size_t(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

int LauncherStartProcess(const std::string& program, const std::vector<std::string>& arguments, int priority)
{
    // Everything the child needs is made before the fork; after it the child only makes system
    // calls, which stays safe even when the caller runs other threads.
    std::vector<std::string> words;
    words.reserve(arguments.size() + 1);
    words.push_back(program);
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    cpu_set_t second;
    CPU_ZERO(&second);
    CPU_SET(1, &second);

    // The child reports a failed exec through this pipe; a successful exec closes it empty.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0)
        return errno;
    const pid_t pid = ::fork();
    if (pid < 0) {
        const int forkError = errno;
        ::close(report[0]);
        ::close(report[1]);
        return forkError;
    }
    if (pid == 0) {
        ::close(report[0]);
        ::setpgid(0, 0);
        // Both may fail (a raised nice value cannot be lowered unprivileged, a one-processor machine
        // has no second processor); the game then runs with what it inherited. Set before the exec,
        // they hold from the game's first instruction on.
        ::setpriority(PRIO_PROCESS, 0, priority);
        ::sched_setaffinity(0, sizeof second, &second);
        // A SIGCHLD ignored by whatever started the launcher would pass on to the game through the
        // exec and have the system take the game's own child processes away before it can wait
        // for them: the game starts with the default.
        ::signal(SIGCHLD, SIG_DFL);
        ::execv(argv[0], argv.data());
        ExecReportFailure(report[1]);
    }
    ::close(report[1]);
    const int execError = ExecReportRead(report[0]);
    if (execError != 0)
        // The child never became the game: collect it so that it leaves no zombie behind.
        ::waitpid(pid, nullptr, 0);
    return execError;
}

std::string LauncherMain(int argc, const char* const* argv)
{
    const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    LauncherArguments.clear();
    for (const auto& argument : arguments) {
        if (&argument != &arguments.front())
            LauncherArguments += ' ';
        LauncherArguments += argument;
    }

    const std::string folder = LauncherFolder(LauncherOwnPath());
    // On failure the game starts in the folder the launcher was started from and finds no data
    // there; it says so itself.
    if (::chdir(folder.c_str()) != 0) {
    }
    LauncherGamePath = "\"" + folder + "game\" ";
    // The arguments go on as the separate words they arrived as, with no shell in between, so
    // nothing in them can change what runs.
    const std::string game = folder + "game";
    const int error = LauncherStartProcess(game, arguments, kLauncherNormalPriority);
    if (error == 0)
        return {};
    return "launcher: cannot start \"" + game + "\": " + std::strerror(error) +
           "\nThe launcher belongs in the game folder, beside the program \"game\".";
}

void LauncherFinalize()
{
    LauncherGamePath.clear();
    LauncherGamePath.shrink_to_fit();
    LauncherArguments.clear();
    LauncherArguments.shrink_to_fit();
}
