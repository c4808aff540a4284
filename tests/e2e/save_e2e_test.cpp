// The quick save and quick load of the real program under a virtual X server: in the sample
// courtyard F2 saves, the player walks to the chest and opens it, F3 loads, and the screen shows the
// courtyard as it was at the save, pixel for pixel.
#include <gtest/gtest.h>

#include <algorithm>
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

// Pixels (4 bytes each, after the 54-byte header of the game's screenshots) that differ.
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

TEST(GameE2E, QuickLoadBringsBackTheQuickSave)
{
    if (std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null") != 0)
        GTEST_SKIP() << "needs xvfb-run, xauth and xdotool";
    const fs::path folder = fs::temp_directory_path() / ("zel_e2e_save_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    ASSERT_EQ(std::system(("'" + (ProgramFolder() / "make_sample_data").string() + "' '" + folder.string() + "'").c_str()), 0);

    // Each step waits for what it needs, as the game shows it: F2 saves only while the player has
    // control and no fade runs, so a fresh quick save naming the start scene says its way into the
    // courtyard can be clicked (again, when a voice line held the click back), none says the switch
    // is under way, and one naming the courtyard says it is done. After F3 the screen is grabbed
    // until it shows the saved picture again.
    std::ofstream(folder / "run.sh")
        << "set -u\n"
        << "unset SDL_VIDEODRIVER\n"
        << "cd '" << folder.string() << "'\n"
        << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
        << "ZEL_HEADLESS_MESSAGES=1 '" << (ProgramFolder() / "game").string() << "' 2>game.log & pid=$!\n"
        << "for i in $(seq 100); do xdotool search --pid $pid >/dev/null 2>&1 && break; sleep 0.1; done\n"
        << "shot() { n=$(ls screen_*.bmp 2>/dev/null | wc -l); xdotool key Print;\n"
        << "  for i in $(seq 50); do [ $(ls screen_*.bmp 2>/dev/null | wc -l) -gt $n ] && break; sleep 0.05; done; }\n"
        << "for i in $(seq 100); do\n"
        << "  rm -f save/quick.save; xdotool mousemove 700 100 key F2; sleep 0.3\n"
        << "  grep -q court.zel save/quick.save 2>/dev/null && break\n"
        << "  grep -q init.zel save/quick.save 2>/dev/null && { xdotool mousemove 20 450 click 1; sleep 0.3; }\n"
        << "done\n"
        << "shot\n"
        << "xdotool mousemove 450 500 click 1\n" // the chest
        << "sleep 3; shot\n"
        << "xdotool mousemove 700 100 key F3\n" // the cursor where it was at the save
        << "for i in $(seq 60); do sleep 0.2; shot; cmp -s screen_0000.bmp $(ls screen_*.bmp | tail -1) && break; done\n"
        << "xdotool keydown alt key F4 keyup alt\n"
        << "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
        << "kill -0 $pid 2>/dev/null && kill $pid\n"
        << "wait $pid; echo $? > exit.code\n";
    std::system(("timeout 90 xvfb-run -a -s '-screen 0 800x600x24' bash '" + (folder / "run.sh").string() +
                 "' >/dev/null 2>&1")
                    .c_str());
    std::stringstream log;
    log << std::ifstream(folder / "game.log").rdbuf();

    ASSERT_TRUE(fs::exists(folder / "save" / "quick.save")) << log.str();
    const std::vector<uint8_t> saved = FileBytes(folder / "screen_0000.bmp");
    const std::vector<uint8_t> walked = FileBytes(folder / "screen_0001.bmp");
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".bmp")
            shots.push_back(entry.path());
    ASSERT_GE(shots.size(), 3u) << log.str();
    std::sort(shots.begin(), shots.end());
    const std::vector<uint8_t> loaded = FileBytes(shots.back());
    ASSERT_FALSE(loaded.empty()) << log.str();
    // The walk and the open chest changed the picture; the load brought the saved one back.
    EXPECT_GT(DifferentPixels(saved, walked), 1000u);
    EXPECT_EQ(DifferentPixels(saved, loaded), 0u);
    EXPECT_EQ(log.str().find("Cannot"), std::string::npos) << log.str();
    if (!HasFailure())
        fs::remove_all(folder); // a failed run keeps its screenshots for a look
}
