// A scripted session of the real program on the sample game under a virtual X server: the sample
// folder, the start of the shell script that drives the game with xdotool, and the screenshots
// it leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;

inline fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

inline bool ToolsPresent()
{
    return std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null") == 0;
}

inline std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Pixels (4 bytes each, after the 54-byte header of the game's screenshots) that differ.
inline size_t DifferentPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.size() < 54)
        return SIZE_MAX;
    size_t n = 0;
    for (size_t i = 54; i + 4 <= a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

// A fresh sample game folder named for the session; false when the sample could not be written.
inline bool MakeSampleFolder(const fs::path& folder)
{
    fs::remove_all(folder);
    fs::create_directories(folder);
    return std::system(("'" + (ProgramFolder() / "make_sample_data").string() + "' '" + folder.string() + "'").c_str()) == 0;
}

// The start of the session script: the game started in folder with its standard error in
// game.log and its process id in $pid, once its window is up; shot takes a screenshot and waits
// for its file.
inline std::string ScriptStart(const fs::path& folder)
{
    std::ostringstream s;
    s << "set -u\n"
      << "unset SDL_VIDEODRIVER\n"
      << "cd '" << folder.string() << "'\n"
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
      << "ZEL_HEADLESS_MESSAGES=1 '" << (ProgramFolder() / "game").string() << "' 2>game.log & pid=$!\n"
      << "for i in $(seq 100); do xdotool search --pid $pid >/dev/null 2>&1 && break; sleep 0.1; done\n"
      << "shot() { n=$(ls screen_*.bmp 2>/dev/null | wc -l); xdotool key Print;\n"
      << "  for i in $(seq 50); do [ $(ls screen_*.bmp 2>/dev/null | wc -l) -gt $n ] && break; sleep 0.05; done; }\n";
    return s.str();
}

// Runs the script on an 800 x 600 virtual screen and gives back the game's log.
inline std::string RunScript(const fs::path& folder, const std::string& script)
{
    std::ofstream(folder / "run.sh") << script;
    std::system(("timeout 90 xvfb-run -a -s '-screen 0 800x600x24' bash '" + (folder / "run.sh").string() +
                 "' >/dev/null 2>&1")
                    .c_str());
    std::stringstream log;
    log << std::ifstream(folder / "game.log").rdbuf();
    return log.str();
}

} // namespace e2e
