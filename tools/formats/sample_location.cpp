// The sample location "SCENE\court.zel" with its pack "GFX\court.vkp": a courtyard one and a half
// screens wide with a wall over a floor, a pond with a road around it drawn on the ground, a lamp
// whose flame runs a material chain, a chest, foreground leaves that scroll faster than the floor,
// and the player from the person pack; a walk grid whose wall, pond, chest and lamp are blocked and
// whose floor ends above the overlay frame's bottom bar, a road around the pond, and click areas on
// the chest, the lamp and the way out whose functions walk the player to beside them and change the
// objects.
#include "sample.h"
#include "sample_canvas.h"

#include "scene.h"
#include "scene_records.h"
#include "vkp.h"

#include <algorithm>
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

// The courtyard's backdrop: a wall with courses of stone and a dark foot above a paved floor. The
// wall ends at the walk grid's row 14 (y 280 of 600), the floor lies below it.
TImage CourtBackdrop()
{
    TSampleCanvas c(256, 128, {110, 130, 95, 255});
    c.Rect(0, 0, 256, 56, {90, 110, 80, 255}).Rect(0, 56, 256, 60, {55, 60, 45, 255});
    for (int32_t y = 14; y < 56; y += 14)
        c.Rect(0, y, 256, y + 1, {75, 92, 66, 255});
    return c.Rect(0, 0, 2, 128, {60, 70, 50, 255}).Rect(254, 0, 256, 128, {60, 70, 50, 255}).Image;
}

// The pond: water with lighter ripples inside a stone rim, its corners rounded off.
TImage PondPicture()
{
    TSampleCanvas c(128, 128, {150, 150, 140, 255});
    c.Rect(3, 3, 125, 125, {50, 100, 170, 255});
    for (int32_t y = 14; y < 118; y += 30)
        for (int32_t x = 10; x < 112; x += 24)
            c.Rect(x, y, x + 12, y + 3, {110, 160, 215, 255});
    for (int32_t k = 0; k < 8; ++k) // the rounded corners
        c.Rect(0, k, 8 - k, k + 1, {0, 0, 0, 0})
            .Rect(120 + k, k, 128, k + 1, {0, 0, 0, 0})
            .Rect(0, 127 - k, 8 - k, 128 - k, {0, 0, 0, 0})
            .Rect(120 + k, 127 - k, 128, 128 - k, {0, 0, 0, 0});
    return c.Image;
}

// A chest of 80 x 60: shut, a lid over a box with a lock; open, the lid raised behind the box and
// something golden inside.
TImage ChestPicture(bool open)
{
    TSampleCanvas c(80, 60);
    const TSampleColour dark{50, 30, 10, 255};
    if (open)
        c.Rect(4, 0, 76, 22, dark).Rect(7, 3, 73, 19, {150, 95, 45, 255}).Rect(4, 22, 76, 30, {30, 18, 8, 255}).Rect(20, 23, 36, 29, {230, 200, 70, 255});
    else
        c.Rect(4, 12, 76, 30, dark).Rect(6, 14, 74, 28, {140, 85, 40, 255});
    c.Rect(2, 30, 78, 60, dark).Rect(5, 33, 75, 57, {120, 70, 30, 255});
    return c.Rect(36, open ? 31 : 26, 44, open ? 39 : 36, {220, 190, 80, 255}).Image;
}

// A lamp on a post, 48 x 96: a dark post and foot under a glass head of the flame's colour.
TImage LampPicture(TSampleColour flame)
{
    const TSampleColour iron{40, 35, 30, 255};
    TSampleCanvas c(48, 96);
    c.Rect(10, 0, 38, 4, iron).Rect(8, 4, 40, 36, iron).Rect(12, 8, 36, 32, flame);
    return c.Rect(21, 36, 27, 90, iron).Rect(12, 88, 36, 96, iron).Image;
}

TVkpFile LocationPack()
{
    TVkpFile pack;
    pack.PackName = "court";
    SampleAddOverlayLocationPictures(pack);
    pack.Bitmaps.push_back({VkpEncodeBmp(CourtBackdrop(), 24), VkpDefaultSettings("court_back")});
    pack.Tgas.push_back(Entry("lamp_0", LampPicture({250, 200, 60, 255}), "lamp_1", 120));
    pack.Tgas.push_back(Entry("lamp_1", LampPicture({250, 150, 40, 255}), "lamp_0", 120));
    pack.Tgas.push_back(Entry("lamp_off", LampPicture({70, 70, 75, 255})));
    pack.Tgas.push_back(Entry("chest_shut", ChestPicture(false)));
    pack.Tgas.push_back(Entry("chest_open", ChestPicture(true)));
    pack.Tgas.push_back(Entry("leaves", BoxPicture(200, 160, {30, 120, 40, 200}, {20, 60, 20, 255})));
    pack.Tgas.push_back(Entry("pond", PondPicture()));
    pack.Tgas.push_back(Entry("road", BoxPicture(32, 32, {175, 155, 115, 255}, {150, 130, 95, 255})));
    SampleAddSketchPictures(pack);
    SampleAddInventoryLocationPictures(pack);
    return pack;
}

// Grid cells of the courtyard, 20 pixels square: the pond, the road around it, and the cells the
// player walks to beside the chest and the lamp.
constexpr int32_t kPondLeft = 25, kPondTop = 20, kPondRight = 30, kPondBottom = 25;
constexpr int32_t kRoadLeft = 22, kRoadTop = 17, kRoadRight = 33, kRoadBottom = 26;
// The floor ends above the overlay frame's bottom bar (y 556): rows 27 to 29 are blocked.
constexpr int32_t kLastFloorRow = 26;

// The story's variables of the courtyard, kept by the game across scenes: 1 once the chest was
// opened, once the lamp was put out.
constexpr int32_t kChestOpen = 23, kLampOut = 24;

// A stretch of road from cell a to cell b (one of them shared), 40 pixels wide, on the ground layer.
SceneObjectSpec RoadPiece(const char* name, int32_t c0, int32_t r0, int32_t c1, int32_t r1)
{
    const float x0 = float(std::min(c0, c1) * 20 - 10);
    const float x1 = float(std::max(c0, c1) * 20 + 30);
    const float y0 = float(std::min(r0, r1) * 20 - 10);
    const float y1 = float(std::max(r0, r1) * 20 + 30);
    return {0, name, (x0 + x1) / 2, 1, (y0 + y1) / 2, x1 - x0, y1 - y0, "road", {}};
}

SceneFile LocationScene()
{
    SceneFile scene;
    scene.Title = "Courtyard";
    scene.Description = "A courtyard with a pond, a chest and a lamp";
    // Objects on layer 1 are drawn in order of their ground line; each one's anchor (set by the
    // start function) puts that line at its foot, so whoever stands lower on the floor is in front.
    scene.Objects = {
        {0, "background", 600, 1, 300, 1200, 600, "court_back", {}},
        RoadPiece("road west", kRoadLeft, kRoadTop, kRoadLeft, kRoadBottom),
        RoadPiece("road south", kRoadLeft, kRoadBottom, kRoadRight, kRoadBottom),
        RoadPiece("road east", kRoadRight, kRoadTop, kRoadRight, kRoadBottom),
        {0, "pond", (kPondLeft + kPondRight + 1) * 10.0f, 1, (kPondTop + kPondBottom + 1) * 10.0f,
         float((kPondRight - kPondLeft + 1) * 20 + 8), float((kPondBottom - kPondTop + 1) * 20 + 8), "pond", {}},
        {1, "lamp", 900, 1, 400, 48, 96, "lamp_0", {{900, 390, 30}}},
        {1, "chest", 300, 1, 470, 80, 60, "chest_shut", {{300, 470, 35}}},
        {1, "hero", 200, 1, 440, 64, 128, "p_stand_0000", {{200, 440, 30}}},
        {2, "leaves", 100, 1.3f, 80, 200, 160, "leaves", {}},
    };
    scene.Grid.assign(kColumns, {});
    for (auto& column : scene.Grid) {
        for (int32_t r = 0; r <= 13; ++r)
            column[size_t(r)] = 1; // the wall
        for (int32_t r = kLastFloorRow + 1; r < 30; ++r)
            column[size_t(r)] = 1; // below the floor
    }
    const auto block = [&](int32_t c0, int32_t r0, int32_t c1, int32_t r1) {
        for (int32_t c = c0; c <= c1; ++c)
            for (int32_t r = r0; r <= r1; ++r)
                scene.Grid[size_t(c)][size_t(r)] = 1;
    };
    block(kPondLeft, kPondTop, kPondRight, kPondBottom);
    block(13, 22, 16, 24); // the chest
    block(44, 21, 45, 23); // the lamp's foot
    scene.Grid[10][25] = 2; // where the player starts
    scene.Areas = {
        {80, 80, 300, 470, 1, 2},   // the chest
        {60, 120, 900, 400, 2, 3},  // the lamp
        {40, 240, 1180, 400, 3, kSampleCursorWayOut}, // the way out
    };
    scene.Roads = {{{{{kRoadLeft, kRoadTop}}, {{kRoadLeft, kRoadBottom}}, {{kRoadRight, kRoadBottom}}, {{kRoadRight, kRoadTop}}}}};

    std::vector<TzelCommand> start = {
        ScriptCommand(49, {0}, {"court.vkp"}),
        ScriptCommand(49, {1}, {"person.vkp"}),
        // The overlay frame's bars stay shown in every scene, as a restore shows them.
        ScriptCommand(38, {15, 1}),
        ScriptCommand(51, {13, 1, 60}, {"hero"}),  // stands on its feet
        ScriptCommand(51, {13, 1, 30}, {"chest"}), // the chest's and the lamp's foot
        ScriptCommand(51, {13, 1, 48}, {"lamp"}),
        ScriptCommand(1, {}, {"hero"}),
        ScriptCommand(2, {70}, {"p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000"}),
        ScriptCommand(43, {0}, {"p_stand_0000", "p_stand_0000", "p_stand_0000", "p_stand_0000"}),
        ScriptCommand(2, {-1, 24, 60}), // the player's click box
        ScriptCommand(42, {0, 300, 540, 700, 1000}), // smaller toward the wall
        ScriptCommand(54, {}, {"lamp", "lamp_0"}),
        ScriptCommand(12, {2}), // Esc may open the menu; a save here shows picture 2
    };
    for (int32_t d = 0; d < 8; ++d)
        start.push_back(ScriptCommand(43, {4, d},
                                      {"p_walk_0000", "p_walk_0000", "p_walk_0000", "p_walk_0000", "p_walk_0000"}));
    // The chest and the lamp as the player left them; conditions last, as they gate what follows.
    const TzelCommand chestOpen = ScriptCommand(54, {}, {"chest", "chest_open"});
    const TzelCommand lampOff = ScriptCommand(54, {}, {"lamp", "lamp_off"});
    const TzelCommand lampStill = ScriptCommand(58, {0}, {"lamp"});
    start.insert(start.end(), {ScriptVarIs(kChestOpen, 1), chestOpen, ScriptVarIs(kLampOut, 1), lampOff, lampStill});
    TzelFunction startFunction;
    startFunction.Name = "start";
    startFunction.Commands = start;
    scene.Functions = {
        startFunction,
        // The player walks to beside the chest and the lamp, not into them.
        ScriptFunction("chest", {ScriptCommand(8, {18, 24}), chestOpen, ScriptSetVar(kChestOpen, 1)}),
        ScriptFunction("lamp", {ScriptCommand(8, {42, 23}), lampOff, lampStill, ScriptSetVar(kLampOut, 1)}),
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

TVkpFile SampleLocationPack() { return LocationPack(); }
