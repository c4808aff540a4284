// The in-game menu of the real program under a virtual X server: in the sample start scene Esc
// opens the menu, its save page writes slot 1, its load page brings that save back, and its quit
// button ends the program by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

std::vector<uint8_t> FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

size_t DifferentPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    if (a.size() != b.size() || a.size() < 54)
        return SIZE_MAX;
    size_t n = 0;
    for (size_t i = 54; i + 4 <= a.size(); i += 4)
        n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2];
    return n;
}

} // namespace

TEST(GameE2E, MenuSavesLoadsAndQuits)
{
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null") != 0)
        GTEST_SKIP() << "needs xvfb-run, xauth and xdotool";
    const fs::path folder = fs::temp_directory_path() / ("zel_e2e_menu_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(std::system(("'" + (ProgramFolder() / "make_sample_data").string() + "' '" + folder.string() + "'").c_str()), 0);

    // The intro hands control back after about four seconds; the main page's buttons are at
    // (388, 164) save, (391, 199) load and (400, 289) quit, slot 1 at (220, 190). A page is built
    // on the tick after the click, a load fades in for a second.
    std::ofstream(folder / "run.sh")
        << "set -u\n"
        << "unset SDL_VIDEODRIVER\n"
        << "cd '" << folder.string() << "'\n"
        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
        << "ZEL_HEADLESS_MESSAGES=1 '" << (ProgramFolder() / "game").string() << "' 2>game.log & pid=$!\n"
        << "for i in $(seq 100); do xdotool search --pid $pid >/dev/null 2>&1 && break; sleep 0.1; done\n"
        << "shot() { n=$(ls screen_*.bmp 2>/dev/null | wc -l); xdotool key Print;\n"
        << "  for i in $(seq 50); do [ $(ls screen_*.bmp 2>/dev/null | wc -l) -gt $n ] && break; sleep 0.05; done; }\n"
        << "sleep 7\n"
        << "xdotool mousemove 700 500; sleep 0.3; shot\n"
        << "xdotool key Escape; sleep 0.5; shot\n"
        << "xdotool mousemove 388 164 click 1; sleep 0.5\n"
        << "xdotool mousemove 220 190 click 1\n"
        << "for i in $(seq 50); do [ $(stat -c %s save/slot01.save) -gt 4 ] && break; sleep 0.05; done\n"
        << "xdotool key Escape; sleep 0.5\n"
        << "xdotool mousemove 391 199 click 1; sleep 0.5\n"
        << "xdotool mousemove 220 190 click 1; sleep 2\n"
        << "xdotool key Escape; sleep 0.5\n"
        << "xdotool mousemove 400 289 click 1\n"
        << "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
        << "kill -0 $pid 2>/dev/null && { echo still running > quit.failed; kill $pid; }\n"
        << "wait $pid; echo $? > exit.code\n";
    std::system(("timeout 90 xvfb-run -a -s '-screen 0 800x600x24' bash '" + (folder / "run.sh").string() +
                 "' >/dev/null 2>&1")
                    .c_str());
    std::stringstream log;
    log << std::ifstream(folder / "game.log").rdbuf();

    EXPECT_GT(fs::file_size(folder / "save" / "slot01.save"), 4u) << log.str();
    // The menu covers the scene.
    EXPECT_GT(DifferentPixels(FileBytes(folder / "screen_0000.bmp"), FileBytes(folder / "screen_0001.bmp")), 100000u);
    EXPECT_FALSE(fs::exists(folder / "quit.failed"));
    std::string code;
    std::ifstream(folder / "exit.code") >> code;
    EXPECT_EQ(code, "0");
    EXPECT_EQ(log.str().find("Cannot"), std::string::npos) << log.str();
    if (!HasFailure())
        fs::remove_all(folder);
}
