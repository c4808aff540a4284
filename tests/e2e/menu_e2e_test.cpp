// The in-game menu of the real program under a virtual X server: in the sample start scene Esc
// opens the menu, its save page writes slot 1, its load page brings that save back, and its quit
// button ends the program by itself.
#include "e2e_session.h"

TEST(GameE2E, MenuSavesLoadsAndQuits)
{
    namespace fs = std::filesystem;
    if (!e2e::ToolsPresent())
        GTEST_SKIP() << "needs xvfb-run, xauth and xdotool";
    const fs::path folder = fs::temp_directory_path() / ("zel_e2e_menu_" + std::to_string(::getpid()));
    ASSERT_TRUE(e2e::MakeSampleFolder(folder));

    // The intro hands control back after about four seconds; the main page's buttons are at
    // (388, 164) save, (391, 199) load and (400, 289) quit, slot 1 at (220, 190). A page is built
    // on the tick after the click, a load fades in for a second. Esc after the load works only when
    // the restored scene allows the menu again.
    const std::string log = e2e::RunScript(
        folder, e2e::ScriptStart(folder) +
                    "sleep 7\n"
                    "xdotool mousemove 700 500; sleep 0.3; shot\n"
                    "xdotool key Escape; sleep 0.5; shot\n"
                    "xdotool mousemove 388 164 click 1; sleep 0.5\n"
                    "xdotool mousemove 220 190 click 1\n"
                    "for i in $(seq 50); do [ $(stat -c %s save/slot01.save) -gt 4 ] && break; sleep 0.05; done\n"
                    "xdotool key Escape; sleep 0.5\n"
                    "xdotool mousemove 391 199 click 1; sleep 0.5\n"
                    "xdotool mousemove 220 190 click 1; sleep 2\n"
                    "xdotool key Escape; sleep 0.5\n"
                    "xdotool mousemove 400 289 click 1\n"
                    "for i in $(seq 100); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done\n"
                    "kill -0 $pid 2>/dev/null && { echo still running > quit.failed; kill $pid; }\n"
                    "wait $pid; echo $? > exit.code\n");

    EXPECT_GT(fs::file_size(folder / "save" / "slot01.save"), 4u) << log;
    // The menu covers the scene.
    EXPECT_GT(e2e::DifferentPixels(e2e::FileBytes(folder / "screen_0000.bmp"), e2e::FileBytes(folder / "screen_0001.bmp")),
              100000u);
    EXPECT_FALSE(fs::exists(folder / "quit.failed"));
    std::string code;
    std::ifstream(folder / "exit.code") >> code;
    EXPECT_EQ(code, "0");
    EXPECT_EQ(log.find("Cannot"), std::string::npos) << log;
    if (!HasFailure())
        fs::remove_all(folder);
}
