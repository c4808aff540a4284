// The real program under a virtual X server: started in a game folder as a user would start it,
// driven with real key presses, closed with Alt+F4.
#include "game/platform/stream.h"
#include "tools/formats/sound.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

fs::path BinaryFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

bool ToolsPresent()
{
    return std::system("command -v xvfb-run >/dev/null && command -v xdotool >/dev/null && "
                       "command -v xauth >/dev/null && test -x /usr/bin/import") == 0;
}

std::string ReadText(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<uint8_t> ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct RunResult {
    int ExitCode = -1;
    std::string Log; // standard error of the game
};

// Starts the game in folder on an 800 x 600 screen, waits for its window, lets it run for the
// given seconds, presses Print Screen, grabs the whole screen into "screen.rgba" and closes the
// window with Alt+F4.
RunResult RunGame(const fs::path& folder, double settleSeconds)
{
    const fs::path script = folder / "run.sh";
    std::ofstream(script) << "set -u\n"
                          // A real window on the virtual X server, whatever the tests around use.
                          << "unset SDL_VIDEODRIVER\n"
                          << "cd '" << folder.string() << "'\n"
                          // At exit the D-Bus and GL driver libraries leave allocations behind that
                          // are not the game's; a sanitized build still fails on any other error.
                          << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\"\n"
                          << "ZEL_HEADLESS_MESSAGES=1 '" << (BinaryFolder() / "game").string()
                          << "' 2>game.log & pid=$!\n"
                          << "for i in $(seq 100); do xdotool search --pid $pid >/dev/null 2>&1 && break; sleep 0.1; done\n"
                          << "sleep " << settleSeconds << "\n"
                          << "xdotool key Print\n"
                          << "for i in $(seq 50); do [ -f screen_0000.bmp ] && break; sleep 0.1; done\n"
                          << "/usr/bin/import -window root -depth 8 rgba:screen.rgba\n"
                          << "xdotool keydown alt key F4 keyup alt\n"
                          << "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                          << "kill -0 $pid 2>/dev/null && kill $pid\n"
                          << "wait $pid; echo $? > exit.code\n";
    const std::string command = "timeout 60 xvfb-run -a -s '-screen 0 800x600x24' bash '" + script.string() +
                                "' >/dev/null 2>&1";
    std::system(command.c_str());
    RunResult result;
    const std::string code = ReadText(folder / "exit.code");
    if (!code.empty())
        result.ExitCode = std::stoi(code);
    result.Log = ReadText(folder / "game.log");
    return result;
}

// The bundled sample game, completed with an empty subtitle table where the sample has none.
bool WriteSampleGame(const fs::path& folder)
{
    const std::string command = "'" + (BinaryFolder() / "make_sample_data").string() + "' '" + folder.string() + "'";
    if (std::system(command.c_str()) != 0)
        return false;
    const fs::path comments = folder / "SFX" / "Comments" / "comments.dat";
    if (!fs::exists(comments)) {
        fs::create_directories(comments.parent_path());
        const std::vector<uint8_t> bytes = WriteSubtitleTable({});
        std::ofstream(comments, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    return true;
}

struct Folder {
    fs::path Path = fs::temp_directory_path() / ("zel_e2e_" + std::to_string(::getpid()) + "_" +
                                                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    Folder()
    {
        fs::remove_all(Path);
        fs::create_directories(Path);
    }
    ~Folder() { fs::remove_all(Path); }
};

} // namespace

TEST(GameE2E, ScreenshotOfTheSampleGameIsTheScreenPixelForPixel)
{
    if (!ToolsPresent())
        GTEST_SKIP() << "needs xvfb-run, xauth, xdotool and imagemagick";
    Folder folder;
    ASSERT_TRUE(WriteSampleGame(folder.Path));

    const RunResult run = RunGame(folder.Path, 2.0);
    EXPECT_EQ(run.ExitCode, 0) << run.Log;

    ASSERT_TRUE(fs::exists(folder.Path / "screen_0000.bmp")) << run.Log;
    EXPECT_FALSE(fs::exists(folder.Path / "screen_0001.bmp"));
    Stream bmp(ReadBytes(folder.Path / "screen_0000.bmp"));
    ASSERT_GE(bmp.Size(), 54u + 800u * 600u * 4u);
    EXPECT_EQ(bmp.ReadByte(), 'B');
    EXPECT_EQ(bmp.ReadByte(), 'M');
    bmp.Seek(10);
    const uint32_t offset = bmp.ReadUInt32();
    bmp.Seek(18);
    ASSERT_EQ(bmp.ReadInt32(), 800);
    const int32_t height = bmp.ReadInt32();
    ASSERT_EQ(height, 600); // rows bottom-up
    bmp.ReadUInt16();
    ASSERT_EQ(bmp.ReadUInt16(), 32);

    // The screen as the X server shows it, RGBA rows top-down.
    const std::vector<uint8_t> screen = ReadBytes(folder.Path / "screen.rgba");
    ASSERT_EQ(screen.size(), 800u * 600u * 4u);
    size_t different = 0;
    for (int32_t y = 0; y < 600; ++y) {
        bmp.Seek(offset + size_t(599 - y) * 800 * 4);
        for (int32_t x = 0; x < 800; ++x) {
            const uint8_t b = bmp.ReadByte(), g = bmp.ReadByte(), r = bmp.ReadByte();
            bmp.ReadByte();
            const uint8_t* px = &screen[(size_t(y) * 800 + size_t(x)) * 4];
            if (px[0] != r || px[1] != g || px[2] != b)
                ++different;
        }
    }
    EXPECT_EQ(different, 0u);
}

TEST(GameE2E, MissingStartSceneShowsTheFileErrorAndStandsStill)
{
    if (!ToolsPresent())
        GTEST_SKIP() << "needs xvfb-run, xauth, xdotool and imagemagick";
    Folder folder;
    ASSERT_TRUE(WriteSampleGame(folder.Path));
    fs::remove(folder.Path / "SCENE" / "init.zel");

    const RunResult run = RunGame(folder.Path, 1.0);
    EXPECT_EQ(run.ExitCode, 0) << run.Log;
    EXPECT_NE(run.Log.find("init.zel"), std::string::npos) << run.Log;
    // The window stayed open and answered Print Screen; the frame is black.
    ASSERT_TRUE(fs::exists(folder.Path / "screen_0000.bmp"));
}
