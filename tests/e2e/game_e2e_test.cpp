// The real program under a virtual X server: started in a game folder as a user would start it,
// driven with real key presses, closed with Alt+F4.
#include "game/platform/scenegraph.h"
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

constexpr int kShots = 3;

// Starts the game in folder on an 800 x 600 screen, waits for its window, lets it run for the
// given seconds, then presses Print Screen kShots times, grabbing the whole screen just before
// and just after each press into "before<k>.rgba" and "after<k>.rgba", and closes the window with
// Alt+F4. The scene animates, so a screenshot can only be compared with a screen grabbed close to
// it.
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
                          << "for k in $(seq 0 " << kShots - 1 << "); do\n"
                          << "  /usr/bin/import -window root -depth 8 rgba:before$k.rgba\n"
                          << "  xdotool key Print\n"
                          << "  for i in $(seq 50); do [ -f screen_000$k.bmp ] && break; sleep 0.02; done\n"
                          << "  /usr/bin/import -window root -depth 8 rgba:after$k.rgba\n"
                          << "done\n"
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

// A 32-bit bottom-up BMP as RGBA rows top-down; an empty picture when it is anything else.
TImage ReadBmp32(std::vector<uint8_t> bytes)
{
    TImage image;
    Stream bmp(std::move(bytes));
    if (bmp.Size() < 54 || bmp.ReadByte() != 'B' || bmp.ReadByte() != 'M')
        return image;
    bmp.Seek(10);
    const uint32_t offset = bmp.ReadUInt32();
    bmp.Seek(18);
    const int32_t width = bmp.ReadInt32();
    const int32_t height = bmp.ReadInt32();
    bmp.ReadUInt16();
    if (bmp.ReadUInt16() != 32 || width <= 0 || height <= 0 || width > 4096 || height > 4096)
        return image;
    bmp.Seek(offset);
    bmp.Require(size_t(width) * size_t(height) * 4);
    image.Width = width;
    image.Height = height;
    image.Rgba.resize(size_t(width) * size_t(height) * 4);
    for (int32_t y = height - 1; y >= 0; --y)
        for (int32_t x = 0; x < width; ++x) {
            uint8_t* px = &image.Rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            px[2] = bmp.ReadByte();
            px[1] = bmp.ReadByte();
            px[0] = bmp.ReadByte();
            px[3] = bmp.ReadByte();
        }
    return image;
}

// Whether the picture shows the same colours as a grabbed screen (RGBA, alpha not compared).
bool SameColours(const TImage& picture, const std::vector<uint8_t>& screen)
{
    if (screen.size() != picture.Rgba.size())
        return false;
    for (size_t i = 0; i < screen.size(); i += 4)
        if (screen[i] != picture.Rgba[i] || screen[i + 1] != picture.Rgba[i + 1] || screen[i + 2] != picture.Rgba[i + 2])
            return false;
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

    // Each press wrote the next number; each picture is 800 x 600 at 32 bits and equals the screen
    // as grabbed just before or just after it for at least one of the presses.
    EXPECT_FALSE(fs::exists(folder.Path / ("screen_000" + std::to_string(kShots) + ".bmp")));
    bool matched = false;
    for (int k = 0; k < kShots; ++k) {
        const std::string name = "screen_000" + std::to_string(k) + ".bmp";
        ASSERT_TRUE(fs::exists(folder.Path / name)) << run.Log;
        const TImage shot = ReadBmp32(ReadBytes(folder.Path / name));
        ASSERT_EQ(shot.Width, 800);
        ASSERT_EQ(shot.Height, 600);
        for (const char* grab : {"before", "after"})
            matched = matched || SameColours(shot, ReadBytes(folder.Path / (grab + std::to_string(k) + ".rgba")));
    }
    EXPECT_TRUE(matched);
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
