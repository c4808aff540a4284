// The sample game's items: their captions, the inventory and cursor pictures of the interface
// pack, the start scene's table, stranger and ways out, and its script around them: items to pick
// up and combine, a screen button, key bindings, a conversation steered by conditions and variables
// and a cut scene that Esc skips.
#include "caption.h"
#include "sample_canvas.h"
#include "sample.h"
#include "scene.h"
#include "vkp.h"

#include "game/platform/files.h"

#include <filesystem>
#include <fstream>

namespace {

// Item pictures: a framed tile with a mark of the item's own colour.
TSampleCanvas ItemPicture(TSampleColour mark, int32_t shape)
{
    TSampleCanvas c(64, 64, {60, 50, 40, 255});
    c.Rect(4, 4, 60, 60, {110, 95, 70, 255});
    if (shape == 0)
        c.Rect(16, 16, 48, 48, mark);
    else if (shape == 1)
        c.Rect(12, 28, 52, 36, mark).Rect(40, 20, 52, 44, mark);
    else
        c.Rect(28, 8, 36, 56, mark).Rect(20, 8, 44, 16, mark);
    return c;
}

// Scene function indexes are positions in the list; each function is appended and its index kept.
int32_t Append(SceneFile& scene, TzelFunction function)
{
    scene.Functions.push_back(std::move(function));
    return int32_t(scene.Functions.size()) - 1;
}

TzelCommand Give(int32_t item, int32_t replacing = 0) { return ScriptCommand(3, {item, replacing}); }
TzelCommand Take(int32_t item) { return ScriptCommand(13, {item}); }

// The story's variables of the start scene. Variables belong to the game, not the scene: what
// they remember holds when the player comes back, until a new game clears them.
constexpr int32_t kTalkStage = 20;   // how far the conversation with the stranger has come
constexpr int32_t kTableEmpty = 22;  // 1 once the key and the rope were taken from the table

} // namespace

void WriteSampleInventory(const std::string& folder)
{
    const std::vector<std::string> captions = {
        Utf8ToCp1251("Pocket watch"), Utf8ToCp1251("Brass key"),  Utf8ToCp1251("Length of rope"),
        Utf8ToCp1251("Key on a rope"), Utf8ToCp1251("Silver coin"), Utf8ToCp1251("Sealed letter"),
    };
    SampleWriteFile(std::filesystem::path(folder) / "caption.inv", CaptionFileBytes(captions));

    // A cut scene: the player has no control for five seconds while the sun crosses the sky over
    // the courtyard's wall and a lamp flickers, then the start scene returns; Esc skips straight
    // back.
    SceneFile cut;
    cut.Title = "cutscene";
    cut.Description = "A cut scene that Esc skips";
    cut.Grid.resize(40);
    cut.Objects = {
        {0, "backdrop", 400, 1, 300, 800, 600, "court_back", {}},
        {0, "sun", 80, 1, 110, 64, 64, "sun", {}},
        {1, "lamp", 400, 1, 400, 48, 96, "lamp_0", {}},
    };
    cut.Functions = {ScriptFunction("start", {
                                                 ScriptCommand(23, {0}),
                                                 ScriptCommand(38, {15, 1}), // the frame's bars, as everywhere
                                                 ScriptCommand(49, {0}, {"court.vkp"}),
                                                 ScriptCommand(27, {}, {"init.zel"}),
                                                 ScriptCommand(54, {}, {"lamp", "lamp_0"}),
                                                 ScriptCommand(66, {720, 110, 130}, {"sun"}),
                                                 ScriptCommand(15, {5000}),
                                                 ScriptCommand(50, {0}, {"init.zel"}),
                                             })};
    SampleWriteFile(std::filesystem::path(folder) / "SCENE" / "cutscene.zel", SceneFileWrite(cut));
}

void SampleAddInventoryPictures(TVkpFile& pack)
{
    pack.Tgas.push_back(SamplePicture("inv_tb", TSampleCanvas(256, 16, {30, 25, 20, 220}).Rect(0, 0, 256, 1, {200, 170, 90, 255})));
    const TSampleColour marks[] = {{230, 230, 240, 255}, {220, 180, 40, 255}, {150, 110, 60, 255},
                                   {200, 150, 60, 255},  {200, 200, 210, 255}, {240, 240, 220, 255}};
    for (int32_t id = 1; id <= 6; ++id)
        pack.Tgas.push_back(SamplePicture("inv_00" + std::to_string(id), ItemPicture(marks[id - 1], id % 3)));

    // Over the player a hand, over an area an eye, over a way out an arrow pointing onward; the
    // plain arrow itself comes with the pack.
    pack.Tgas.push_back(SamplePicture("cursor00", TSampleCanvas(64, 64).Rect(0, 0, 4, 4, {0, 0, 0, 255}).Rect(4, 4, 30, 34, {240, 200, 170, 255})));
    pack.Tgas.push_back(SamplePicture("cursor02", TSampleCanvas(64, 64).Rect(0, 0, 4, 4, {0, 0, 0, 255}).Rect(4, 14, 40, 30, {255, 255, 255, 255}).Rect(16, 16, 28, 28, {30, 60, 160, 255})));
    pack.Tgas.push_back(SamplePicture("cursor03", TSampleCanvas(64, 64).Rect(0, 0, 4, 4, {0, 0, 0, 255}).Rect(4, 10, 36, 34, {120, 200, 120, 255})));
    TSampleCanvas onward(64, 64);
    onward.Rect(0, 0, 4, 4, {0, 0, 0, 255}).Rect(4, 17, 26, 27, {250, 220, 90, 255});
    for (int32_t k = 0; k < 14; ++k) // the head, narrowing to its point
        onward.Rect(26 + k, 8 + k, 27 + k, 36 - k, {250, 220, 90, 255});
    pack.Tgas.push_back(SamplePicture("cursor04", onward));

    // The clock button in its three states.
    const TSampleColour face[] = {{200, 200, 200, 255}, {255, 240, 160, 255}, {160, 140, 60, 255}};
    const char* names[] = {"btn_clock", "btn_clock_h", "btn_clock_p"};
    for (size_t k = 0; k < 3; ++k)
        pack.Tgas.push_back(SamplePicture(names[k], TSampleCanvas(48, 48, {40, 40, 40, 255}).Rect(4, 4, 44, 44, face[k]).Rect(22, 10, 26, 26, {0, 0, 0, 255})));
}

void SampleAddInventoryLocationPictures(TVkpFile& pack)
{
    // The table, with the key and the rope on it until they are taken.
    const auto table = [](bool laden) {
        TSampleCanvas c(120, 72);
        c.Rect(0, 14, 120, 26, {90, 55, 25, 255}).Rect(2, 16, 118, 24, {140, 90, 45, 255});
        c.Rect(8, 26, 16, 72, {90, 55, 25, 255}).Rect(104, 26, 112, 72, {90, 55, 25, 255});
        if (laden) {
            c.Rect(20, 6, 44, 12, {220, 180, 40, 255}).Rect(38, 2, 46, 14, {220, 180, 40, 255}); // the key
            c.Rect(66, 4, 98, 14, {150, 110, 60, 255}).Rect(72, 7, 92, 11, {110, 80, 40, 255}); // the rope
        }
        return c;
    };
    pack.Tgas.push_back(SamplePicture("table_full", table(true)));
    pack.Tgas.push_back(SamplePicture("table_bare", table(false)));

    // The stranger in a green coat and hat, waving now and then: a chain of two frames.
    const auto stranger = [](bool wave) {
        TSampleCanvas c(64, 128);
        c.Rect(18, 0, 46, 6, {30, 40, 30, 255}).Rect(12, 6, 52, 10, {30, 40, 30, 255}); // the hat
        c.Rect(22, 10, 42, 28, {225, 185, 150, 255});                                 // the face
        c.Rect(16, 28, 48, 88, {40, 110, 60, 255});                                   // the coat
        c.Rect(22, 88, 30, 124, {60, 50, 40, 255}).Rect(34, 88, 42, 124, {60, 50, 40, 255});
        if (wave)
            c.Rect(48, 8, 56, 34, {40, 110, 60, 255}).Rect(48, 2, 56, 8, {225, 185, 150, 255});
        else
            c.Rect(48, 30, 54, 70, {40, 110, 60, 255});
        return c;
    };
    TVkpEntry still = SamplePicture("stranger_0", stranger(false));
    still.Settings.NextMaterial = "stranger_1";
    still.Settings.FrameTime = 1600;
    pack.Tgas.push_back(std::move(still));
    TVkpEntry wave = SamplePicture("stranger_1", stranger(true));
    wave.Settings.NextMaterial = "stranger_0";
    wave.Settings.FrameTime = 500;
    pack.Tgas.push_back(std::move(wave));

    // The ways out: an arch into the courtyard at the left edge, a gate at the right edge.
    pack.Tgas.push_back(SamplePicture("arch", TSampleCanvas(40, 200, {45, 40, 35, 255}).Rect(0, 0, 40, 6, {120, 110, 90, 255}).Rect(34, 0, 40, 200, {120, 110, 90, 255})));
    TSampleCanvas gate(80, 120, {0, 0, 0, 0});
    for (int32_t x = 4; x < 80; x += 14)
        gate.Rect(x, 6, x + 5, 120, {50, 50, 60, 255});
    pack.Tgas.push_back(SamplePicture("gate", gate.Rect(0, 0, 80, 8, {50, 50, 60, 255}).Rect(0, 56, 80, 62, {50, 50, 60, 255})));
}

void SampleAddInventoryScript(SceneFile& scene)
{
    scene.Objects.push_back({1, "arch", 20, 1, 450, 40, 200, "arch", {}});
    scene.Objects.push_back({1, "gate", 740, 1, 450, 80, 120, "gate", {}});
    scene.Objects.push_back({1, "table", 160, 1, 464, 120, 72, "table_full", {}});
    scene.Objects.push_back({1, "stranger", 520, 1, 420, 64, 128, "stranger_0", {}});

    // Clicking the table gives the key and the rope, once; combining them in the inventory makes a
    // key on a rope. The stranger talks in stages kept in a variable and trades the letter for it.
    const TzelCommand bareTable = ScriptCommand(54, {}, {"table", "table_bare"});
    const int32_t takeThings = Append(
        scene, ScriptFunction("take things", {ScriptVarIs(kTableEmpty, 0), Give(2), Give(3), bareTable, ScriptSetVar(kTableEmpty, 1)}));
    // On every entry the table shows what is left on it.
    Append(scene, ScriptFunction("table as left", {ScriptVarIs(kTableEmpty, 1), bareTable}));
    SampleCallOnEntry(scene, {"table as left"});
    Append(scene, ScriptFunction("combine", {
                                                ScriptCommand(118, {0, 2}),
                                                ScriptCommand(118, {1, 3}),
                                                ScriptCommand(107),
                                                Take(2),
                                                Give(4, 3),
                                            }));
    const int32_t talk = Append(scene, ScriptFunction("talk", {
                                                                  ScriptVarIs(kTalkStage, 1),
                                                                  ScriptCommand(109, {4}),
                                                                  ScriptCommand(107),
                                                                  Take(4),
                                                                  Give(6),
                                                                  ScriptSetVar(kTalkStage, 2),
                                                                  ScriptVarIs(kTalkStage, 0),
                                                                  Give(5),
                                                                  ScriptSetVar(kTalkStage, 1),
                                                              }));
    const int32_t leave = Append(scene, ScriptFunction("leave", {ScriptCommand(50, {0}, {"cutscene.zel"})}));
    Append(scene, ScriptFunction("clock", {ScriptCommand(19, {21, 1, 1})}));
    // The arrow keys: up finds a coin when none is carried, down lets it go again.
    Append(scene, ScriptFunction("find coin", {ScriptCommand(110, {5}), ScriptCommand(105), Give(5)}));
    Append(scene, ScriptFunction("lose coin", {Take(5)}));

    Append(scene, ScriptFunction("inventory setup", {
                                                        Give(1),
                                                        ScriptCommand(54, {}, {"stranger", "stranger_0"}),
                                                        ScriptCommand(16, {2}, {"combine"}),
                                                        ScriptCommand(38, {3}, {"combine"}),
                                                        ScriptCommand(16, {2}, {"clock"}),
                                                        ScriptCommand(38, {1, 760, 80, 48, 48},
                                                                      {"clock", "btn_clock", "btn_clock_h",
                                                                       "btn_clock_p", "clock"}),
                                                        ScriptCommand(20, {3}, {"find coin"}),
                                                        ScriptCommand(21, {4}, {"lose coin"}),
                                                    }));
    scene.Functions[0].Commands.push_back(ScriptCommand(16, {0}, {"inventory setup"}));

    scene.Areas.push_back({120, 80, 160, 460, takeThings, 2});
    scene.Areas.push_back({100, 160, 520, 440, talk, 3});
    scene.Areas.push_back({80, 120, 740, 450, leave, kSampleCursorWayOut});
}
