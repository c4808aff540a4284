// The sample location "SCENE\court.zel" with its pack "GFX\court.vkp": a courtyard one and a half
// screens wide with a background, a lamp whose flame runs a material chain, a chest, foreground
// leaves that scroll faster than the floor, and the player from the person pack; a walk grid whose
// upper part (the wall) and a pond are blocked, a road around the pond, and click areas on the
// chest, the lamp and the way out whose functions walk the player there and change the objects.
#include "sample.h"

#include "scene.h"
#include "scene_records.h"
#include "vkp.h"

#include <filesystem>
#include <fstream>

namespace {

constexpr int32_t kColumns = 60; // 1200 pixels: the camera scrolls half a screen

struct Colour {
    uint8_t R, G, B, A;
};

// A w x h picture of one colour with a border of another, so that its edges show on screenshots.
TImage BoxPicture(int32_t w, int32_t h, Colour fill, Colour border)
{
    TImage image;
    image.Width = w;
    image.Height = h;
    image.Rgba.resize(size_t(w) * size_t(h) * 4);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const bool edge = x < 2 || y < 2 || x >= w - 2 || y >= h - 2;
            const Colour c = edge ? border : fill;
            uint8_t* px = image.Rgba.data() + (size_t(y) * size_t(w) + size_t(x)) * 4;
            px[0] = c.R;
            px[1] = c.G;
            px[2] = c.B;
            px[3] = c.A;
        }
    return image;
}

TVkpEntry Entry(std::string_view name, const TImage& picture, std::string_view next = {}, int32_t frameMs = 0)
{
    TVkpEntry e{VkpEncodeTga(picture, 32, false), VkpDefaultSettings(name)};
    e.Settings.Blending = 2; // drawn with its alpha
    e.Settings.NextMaterial = next;
    e.Settings.FrameTime = frameMs;
    return e;
}

TVkpFile LocationPack()
{
    TVkpFile pack;
    pack.PackName = "court";
    SampleAddOverlayLocationPictures(pack);
    pack.Bitmaps.push_back({VkpEncodeBmp(BoxPicture(256, 128, {90, 110, 80, 255}, {60, 70, 50, 255}), 24),
                            VkpDefaultSettings("court_back")});
    pack.Tgas.push_back(Entry("lamp_0", BoxPicture(48, 96, {250, 200, 60, 255}, {80, 60, 20, 255}), "lamp_1", 120));
    pack.Tgas.push_back(Entry("lamp_1", BoxPicture(48, 96, {250, 150, 40, 255}, {80, 60, 20, 255}), "lamp_0", 120));
    pack.Tgas.push_back(Entry("lamp_off", BoxPicture(48, 96, {70, 70, 70, 255}, {30, 30, 30, 255})));
    pack.Tgas.push_back(Entry("chest_shut", BoxPicture(80, 60, {120, 70, 30, 255}, {50, 30, 10, 255})));
    pack.Tgas.push_back(Entry("chest_open", BoxPicture(80, 60, {200, 160, 60, 255}, {50, 30, 10, 255})));
    pack.Tgas.push_back(Entry("leaves", BoxPicture(200, 160, {30, 120, 40, 200}, {20, 60, 20, 255})));
    return pack;
}

SceneFile LocationScene()
{
    SceneFile scene;
    scene.Title = "Courtyard";
    scene.Description = "A courtyard with a pond, a chest and a lamp";
    scene.Objects = {
        {0, "background", 600, 1, 300, 1200, 600, "court_back", {}},
        {1, "lamp", 900, 1, 420, 48, 96, "lamp_0", {{900, 390, 30}}},
        {1, "chest", 450, 1, 520, 80, 60, "chest_shut", {{450, 510, 35}}},
        {1, "hero", 200, 1, 500, 64, 128, "p_stand_0000", {{200, 470, 30}}},
        {2, "leaves", 100, 1.3f, 80, 200, 160, "leaves", {}},
    };
    scene.Grid.assign(kColumns, {});
    for (auto& column : scene.Grid)
        for (int32_t r = 0; r <= 13; ++r)
            column[size_t(r)] = 1; // the wall
    for (int32_t c = 25; c <= 30; ++c)
        for (int32_t r = 20; r <= 25; ++r)
            scene.Grid[size_t(c)][size_t(r)] = 1; // the pond
    scene.Grid[10][25] = 2;                        // where the player starts
    scene.Areas = {
        {80, 80, 450, 500, 1, 2},   // the chest
        {60, 120, 900, 400, 2, 3},  // the lamp
        {40, 300, 1180, 450, 3, 4}, // the way out
    };
    scene.Roads = {{{{{22, 18}}, {{22, 27}}, {{33, 27}}, {{33, 18}}}}}; // around the pond

    std::vector<TzelCommand> start = {
        ScriptCommand(49, {0}, {"court.vkp"}),
        ScriptCommand(49, {1}, {"person.vkp"}),
        ScriptCommand(1, {}, {"hero"}),
        ScriptCommand(2, {70}, {"p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000"}),
        ScriptCommand(43, {0}, {"p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000"}),
        ScriptCommand(2, {-1, 24, 60}), // the player's click box
        ScriptCommand(42, {0, 300, 560, 700, 1000}), // smaller toward the wall
        ScriptCommand(54, {}, {"lamp", "lamp_0"}),
    };
    for (int32_t d = 0; d < 8; ++d)
        start.push_back(ScriptCommand(43, {4, d},
                                      {"p_walk_0000", "p_walk_0000", "p_walk_0000", "p_walk_0000", "p_walk_0000"}));
    TzelFunction startFunction;
    startFunction.Name = "start";
    startFunction.Commands = start;
    scene.Functions = {
        startFunction,
        ScriptFunction("chest", {ScriptCommand(8, {22, 26}), ScriptCommand(54, {}, {"chest", "chest_open"})}),
        ScriptFunction("lamp", {ScriptCommand(8, {45, 22}), ScriptCommand(54, {}, {"lamp", "lamp_off"}),
                                ScriptCommand(58, {0}, {"lamp"})}),
        ScriptFunction("leave", {ScriptCommand(8, {57, 22}), ScriptCommand(50, {0}, {"init.zel"})}),
    };
    return scene;
}

} // namespace

std::vector<uint8_t> SampleLocationSceneFile() { return SceneFileWrite(LocationScene()); }

void WriteSampleLocation(const std::string& folder)
{
    const std::filesystem::path root(folder);
    SampleWriteFile(root / "SCENE" / "court.zel", SampleLocationSceneFile());
    SampleWriteFile(root / "GFX" / "court.vkp", VkpWrite(LocationPack()));
}
