#include "launcher/launcher.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Polls until the condition holds or two minutes have passed; gives whether it held. The limit only
// catches what never happens: on a busy machine a process takes seconds to start or end.
bool WaitFor(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(LauncherGetArguments, CutsAfterTheProgramName)
{
    struct Case {
        const char* line;
        const char* arguments;
    } cases[] = {
        {R"("C:\Games\launcher.exe" -one two)", "-one two"},
        {R"("C:\Games\launcher.exe")", ""},
        {R"("C:\Games\launcher.exe" )", ""},
        {R"("C:\Games\launcher.exe)", ""},
        {R"("C:\My Games\launcher.exe" "a b"  c)", R"("a b"  c)"},
        // Whatever follows the closing quote is skipped, blank or not.
        {R"("launcher"x rest)", " rest"},
        {"launcher", ""},
        {"launcher  arg", " arg"},
        {"launcher ", ""},
        {"", ""},
        {"\"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LauncherGetArguments(c.line), c.arguments) << c.line;
}

TEST(LauncherFolder, KeepsTheTrailingSeparator)
{
    EXPECT_EQ(LauncherFolder("/opt/My Game/launcher"), "/opt/My Game/");
    EXPECT_EQ(LauncherFolder("/launcher"), "/");
    EXPECT_EQ(LauncherFolder("launcher"), "");
    EXPECT_EQ(LauncherOwnPath(), fs::read_symlink("/proc/self/exe").string());
}

TEST(LauncherStartProcess, MissingProgramIsReported)
{
    EXPECT_EQ(LauncherStartProcess("/nonexistent/zel/game", {"a"}, kLauncherNormalPriority), ENOENT);
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(LauncherRun, WithoutTheGameBesideItNamesTheProgramAndFails)
{
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path() / "launcher";
    ASSERT_TRUE(fs::exists(built));
    const fs::path install = fs::temp_directory_path() / ("zel_launcher_alone_" + std::to_string(::getpid()));
    fs::remove_all(install);
    fs::create_directories(install);
    fs::copy_file(built, install / "launcher");
    const std::string command = "'" + (install / "launcher").string() + "' 2>'" + (install / "err.txt").string() + "'";
    const int status = std::system(command.c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
    const std::string message = ReadText(install / "err.txt");
    EXPECT_NE(message.find("\"" + (install / "game").string() + "\""), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    fs::remove_all(install);
}

// The stand-in game waits for the test's go-ahead, so a launcher that waited for its game could
// not end first (it gives up after 300 s, longer than the test waits for the launcher); then it
// records where and how it runs.
constexpr const char* kRecordingGame = R"(#!/bin/sh
n=0
while [ ! -e go ] && [ $n -lt 6000 ]; do sleep 0.05; n=$((n+1)); done
{
  pwd -P
  echo $$
  cut -d' ' -f5 /proc/$$/stat
  cut -d' ' -f19 /proc/$$/stat
  grep Cpus_allowed_list /proc/$$/status | cut -f2
  echo $#
  for a in "$@"; do printf '%s\n' "$a"; done
} > record.tmp
mv record.tmp record.txt
)";

TEST(LauncherRun, StartsTheGameFromItsOwnFolderAndEndsAtOnce)
{
    const fs::path built = fs::read_symlink("/proc/self/exe").parent_path() / "launcher";
    ASSERT_TRUE(fs::exists(built));
    const fs::path root = fs::temp_directory_path() / ("zel_launcher_" + std::to_string(::getpid()));
    const fs::path install = root / "My Game";
    const fs::path elsewhere = root / "elsewhere";
    fs::remove_all(root);
    fs::create_directories(install);
    fs::create_directories(elsewhere);
    fs::copy_file(built, install / "launcher");
    std::ofstream(install / "game") << kRecordingGame;
    fs::permissions(install / "game", fs::perms::owner_all, fs::perm_options::add);

    const std::vector<std::string> arguments = {"two words", R"(say "hi")", "", "$(touch x);rm", "-last"};
    std::vector<std::string> words = {(install / "launcher").string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string elsewhereText = elsewhere.string();

    const pid_t launcher = ::fork();
    ASSERT_GE(launcher, 0);
    if (launcher == 0) {
        if (::chdir(elsewhereText.c_str()) == 0)
            ::execv(argv[0], argv.data());
        ::_exit(99);
    }
    int status = -1;
    pid_t ended = 0;
    // A launcher that waits for its game never ends here: the game waits for the test's word.
    WaitFor([&] { return (ended = ::waitpid(launcher, &status, WNOHANG)) != 0; });
    EXPECT_EQ(ended, launcher) << "the launcher waited for its game";
    if (ended == 0) {
        ::kill(launcher, SIGKILL);
        ::waitpid(launcher, &status, 0);
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(fs::exists(install / "record.txt"));

    std::ofstream(install / "go").put('\n');
    WaitFor([&] { return fs::exists(install / "record.txt"); });
    std::istringstream record(ReadText(install / "record.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(record, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 6 + arguments.size());

    EXPECT_EQ(lines[0], fs::canonical(install).string());
    EXPECT_EQ(lines[2], lines[1]) << "the game leads a process group of its own";
    EXPECT_NE(lines[2], std::to_string(::getpgrp()));
    // A raised nice value cannot be lowered unprivileged, so the normal priority shows only from
    // a normal start.
    if (::getpriority(PRIO_PROCESS, 0) == 0) {
        EXPECT_EQ(lines[3], "0");
    }
    cpu_set_t own;
    ASSERT_EQ(::sched_getaffinity(0, sizeof own, &own), 0);
    // Without a second processor to run on, the game keeps the affinity it inherited.
    if (CPU_ISSET(1, &own)) {
        EXPECT_EQ(lines[4], "1");
    }
    EXPECT_EQ(lines[5], std::to_string(arguments.size()));
    for (size_t k = 0; k < arguments.size(); ++k)
        EXPECT_EQ(lines[6 + k], arguments[k]);
    EXPECT_FALSE(fs::exists(install / "x"));
    EXPECT_FALSE(fs::exists(elsewhere / "x"));
    fs::remove_all(root);
}

// A fresh folder of this process with a copy of the built launcher in it.
fs::path InstallLauncher(const std::string& name)
{
    const fs::path install = fs::temp_directory_path() / ("zel_launcher_" + name + "_" + std::to_string(::getpid()));
    fs::remove_all(install);
    fs::create_directories(install);
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "launcher", install / "launcher");
    return install;
}

// A SIGCHLD ignored by whatever started the launcher does not reach the game. The stand-in game is
// a copy of cat showing its own signal settings (a shell would set SIGCHLD itself).
TEST(LauncherRun, GameStartsWithSIGCHLDAtItsDefault)
{
    const fs::path install = InstallLauncher("signals");
    fs::copy_file("/bin/cat", install / "game");
    const std::string launcher = (install / "launcher").string();
    const std::string output = (install / "status.tmp").string();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out >= 0 && ::dup2(out, 1) == 1) {
            ::signal(SIGCHLD, SIG_IGN);
            ::execl(launcher.c_str(), launcher.c_str(), "/proc/self/status", nullptr);
        }
        ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // The game writes on after the launcher has ended.
    std::string ignored;
    WaitFor([&] {
        const std::string text = ReadText(install / "status.tmp");
        const size_t at = text.find("SigIgn:\t");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos)
            ignored = text.substr(at + 8, text.find('\n', at) - at - 8);
        return !ignored.empty();
    });
    ASSERT_FALSE(ignored.empty());
    EXPECT_EQ(std::stoull(ignored, nullptr, 16) & (1ull << (SIGCHLD - 1)), 0u) << ignored;
    fs::remove_all(install);
}

// scripts/run.sh holds its lock (one run at a time) on an open file that the launcher passes on to
// the game: the lock lasts until the game ends, not only until the launcher has.
TEST(LauncherRun, GameKeepsTheFilesItsStarterHeldOpen)
{
    const fs::path install = InstallLauncher("lock");
    std::ofstream(install / "game") << "#!/bin/sh\necho $$ >pid.tmp && mv pid.tmp pid && exec sleep 600\n";
    fs::permissions(install / "game", fs::perms::owner_all, fs::perm_options::add);
    const std::string launcher = (install / "launcher").string();
    const std::string lockFile = (install / "run.lock").string();

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int lock = ::open(lockFile.c_str(), O_WRONLY | O_CREAT, 0644);
        if (lock >= 0 && ::flock(lock, LOCK_EX) == 0)
            ::execl(launcher.c_str(), launcher.c_str(), nullptr);
        ::_exit(99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    WaitFor([&] { return fs::exists(install / "pid"); });
    const pid_t game = pid_t(std::atoi(ReadText(install / "pid").c_str()));
    ASSERT_GT(game, 0);

    const int lock = ::open(lockFile.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    EXPECT_NE(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the lock ended with the launcher";
    ::kill(game, SIGKILL);
    const bool free = WaitFor([&] { return ::flock(lock, LOCK_EX | LOCK_NB) == 0; });
    EXPECT_TRUE(free) << "the lock outlived the game";
    ::close(lock);
    fs::remove_all(install);
}

} // namespace
