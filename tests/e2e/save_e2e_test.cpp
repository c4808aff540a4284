// The quick save and quick load of the real program under a virtual X server: in the sample
// courtyard F2 saves, the player walks to the chest and opens it, F3 loads, and the screen shows the
// courtyard as it was at the save.
#include "e2e_session.h"

TEST(GameE2E, QuickLoadBringsBackTheQuickSave)
{
    namespace fs = std::filesystem;
    if (!e2e::ToolsPresent())
        GTEST_SKIP() << "needs xvfb-run, xauth and xdotool";
    const fs::path folder = fs::temp_directory_path() / ("zel_e2e_save_" + std::to_string(::getpid()));
    ASSERT_TRUE(e2e::MakeSampleFolder(folder));

    // Each step waits for what it needs: the intro hands control back after about four seconds,
    // a scene switch fades for a second, the walk to the chest takes about two.
    const std::string log = e2e::RunScript(
        folder, e2e::ScriptStart(folder) +
                    "sleep 7\n"
                    "xdotool mousemove 20 450 click 1\n" // the way into the courtyard
                    "sleep 3\n"
                    "xdotool mousemove 700 100 key F2\n"
                    "for i in $(seq 50); do [ -f save/quick.save ] && break; sleep 0.05; done\n"
                    "sleep 0.5; shot\n"
                    "xdotool mousemove 450 500 click 1\n" // the chest
                    "sleep 4; shot\n"
                    "xdotool mousemove 700 100 key F3\n" // the cursor where it was at the save
                    "sleep 2; shot\n"
                    "xdotool keydown alt key F4 keyup alt\n"
                    "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                    "kill -0 $pid 2>/dev/null && kill $pid\n"
                    "wait $pid; echo $? > exit.code\n");

    ASSERT_TRUE(fs::exists(folder / "save" / "quick.save")) << log;
    const std::vector<uint8_t> saved = e2e::FileBytes(folder / "screen_0000.bmp");
    const std::vector<uint8_t> walked = e2e::FileBytes(folder / "screen_0001.bmp");
    const std::vector<uint8_t> loaded = e2e::FileBytes(folder / "screen_0002.bmp");
    ASSERT_FALSE(loaded.empty()) << log;
    // The walk and the open chest changed the picture; the load brought the saved one back.
    EXPECT_GT(e2e::DifferentPixels(saved, walked), 1000u);
    EXPECT_EQ(e2e::DifferentPixels(saved, loaded), 0u);
    EXPECT_EQ(log.find("Cannot"), std::string::npos) << log;
    if (!HasFailure())
        fs::remove_all(folder); // a failed run keeps its screenshots for a look
}
