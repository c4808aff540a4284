// The start scene "SCENE\init.zel": a screen-wide location whose start function shows the
// script at work: player control off during an intro, variables, a call, a wait, a timer that
// hands control back and a per-tick counter; it loads the sample sound bank, sets up the music
// groups, starts a positional and a night sound and says two voice lines.
// Its backdrop comes from the courtyard's pack, and its left edge leads into the courtyard. Like
// every scene of the sample it shows the overlay frame's bars from its start.
#include "sample.h"
#include "scene.h"

#include <filesystem>
#include <fstream>

void WriteSampleScene(const std::string& folder)
{
    SceneFile scene;
    scene.Title = "init";
    scene.Description = "Start scene";
    for (auto& column : scene.Grid)
        for (size_t r = 0; r < 20; ++r)
            column[r] = 1; // the upper two thirds are wall
    scene.Grid[20][25] = 2;
    // The courtyard's painted wall as the backdrop; its pack is the location pack of both scenes.
    scene.Objects = {{0, "backdrop", 400, 1, 300, 800, 600, "court_back", {}}};

    scene.Functions = {
        ScriptFunction("start",
                       {
                           ScriptCommand(23, {0}),                     // control off for the intro
                           // The overlay frame's bars belong to the look of every scene: a
                           // restore shows them, so the game shows them from the start.
                           ScriptCommand(38, {15, 1}),
                           ScriptCommand(49, {0}, {"court.vkp"}),      // the backdrop's pictures
                           ScriptCommand(47),                          // the menu's pictures
                           // Esc may open the menu. Set before the first wait: a restored game
                           // runs this function only up to its first wait.
                           ScriptCommand(12, {1}),
                           ScriptCommand(48, {}, {"start.bnk"}),       // effects and voice lines
                           ScriptCommand(25, {4}, {"music_day1.ogg"}),
                           ScriptCommand(25, {4}, {"music_day2.ogg"}),
                           ScriptCommand(25, {4}, {"music_menu.ogg"}),
                           ScriptCommand(25, {3}, {"day"}),
                           ScriptCommand(25, {5, 0}, {"day"}),
                           ScriptCommand(25, {5, 1}, {"day"}),
                           ScriptCommand(25, {3}, {"menu"}),
                           ScriptCommand(25, {5, 2}, {"menu"}),
                           ScriptCommand(25, {8}, {"menu"}),
                           ScriptCommand(25, {6}, {"day"}),             // the location's music
                           ScriptCommand(25, {1, 200, 400, 500}, {"drip"}), // a positional drip
                           ScriptCommand(25, {2, 1}, {"crickets"}),     // crickets by night
                           ScriptCommand(18, {1, 3, 1, 0, 0}),         // intro running, counters 0
                           ScriptCommand(14, {}, {"tick"}),
                           ScriptCommand(16, {0}, {"setup"}),
                           ScriptCommand(15, {500}),
                           ScriptCommand(17, {3000, 0}, {"intro done"}),
                           ScriptCommand(26, {0, 0}, {"talk"}),         // first line, waited for
                       }),
        ScriptFunction("setup",
                       {
                           ScriptCommand(19, {2, 1, 1}),
                           ScriptCommand(44, {3, 3, 10}), // a random mood for the location
                           ScriptCommand(16, {2}, {"setup"}),
                       }),
        ScriptFunction("tick", {ScriptCommand(19, {4, 1, 1})}),
        ScriptFunction("intro done",
                       {
                           ScriptCommand(18, {1, 1, 0}),
                           ScriptCommand(14, {}, {""}),
                           ScriptCommand(23, {1}),
                           ScriptCommand(26, {0, 0}, {"talk"}), // the next line with its subtitle
                       }),
    };

    SampleAddOverlayScript(scene);
    SampleAddInventoryScript(scene);
    SampleAddSketchScript(scene);
    SampleAddVideoScript(scene);

    // The left edge leads into the courtyard.
    scene.Functions.push_back(ScriptFunction("to courtyard", {ScriptCommand(50, {0}, {"court.zel"})}));
    scene.Areas.push_back({40, 200, 20, 450, int32_t(scene.Functions.size()) - 1, kSampleCursorWayOut});

    WriteSampleLocation(folder);
    WriteSampleMenu(folder); // command 47 reads the menu pack, and a new game opens "mov04.zel"
    WriteSamplePlaylist(folder);

    SampleWriteFile(std::filesystem::path(folder) / "SCENE" / "init.zel", SceneFileWrite(scene));
}
